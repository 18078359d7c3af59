#pragma once
// "sagotron --status --alle": the check of every line of this account.
#include <QDateTime>

class QTextStream;

// One line of "--status" for each line: the default line (when its settings
// file is there, or no other line is known) and every line that started
// once (Linie.h), its folder there or not, each with its name and folder
// after the state, the worst first. The exit code is the worst state's:
// CRITICAL before UNKNOWN before WARNING before OK.
int StatusAllerLinien(QTextStream& aus, QTextStream& fehler, const QDateTime& zeitpunkt = {});
