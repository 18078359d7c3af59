#pragma once
// "sagotron --sofort" and "--planmaessig": the running program does the
// work over its D-Bus interface; this process writes nothing itself.
#include <QString>

class QTextStream;

// Exit codes: 0 done, 1 refused (its text on fehler), 3 no program answers.
int FernSofort(const QString& datei, const QString& bis, bool umwandeln, QTextStream& fehler);
int FernPlanmaessig(QTextStream& fehler);
