#pragma once
// "sagotron --sofort" and "--planmaessig": the running program does the
// work over its D-Bus interface; this process writes nothing itself.
#include <QString>
#include <QStringList>

class QTextStream;

// Exit codes: 0 done, 1 refused (its text on fehler), 3 no program answers.
int FernSofort(const QString& datei, const QString& bis, bool umwandeln, QTextStream& fehler);
int FernPlanmaessig(QTextStream& fehler);

// What the running program with process id `pid` lists in its property
// "Probleme": empty when no session bus is there to be found (none is
// started for it), when this line's name on the bus is another process's,
// or when it does not answer within two seconds.
QStringList FernProbleme(qint64 pid);
