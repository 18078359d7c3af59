#pragma once
// The command line: "--status" for scripts and monitoring, "--help" and
// "--version". None of them opens a window or takes the instance lock.
#include <QString>
#include <QStringList>

class QTextStream;

// True when the arguments ask for one of these rather than for the window.
bool OhneFenster(int argc, char** argv);

// Runs what the arguments ask for (a QCoreApplication exists) and gives the
// process's exit code.
int Kommandozeile(const QStringList& argumente, QTextStream& aus, QTextStream& fehler);

// Options the window would not understand: prints the error and gives 1;
// -1 when the window may open.
int PruefeFensterAufruf(const QStringList& argumente, QTextStream& fehler);

// The window's and the status's word for a settings file over the limit.
QString EinstellungsdateiZuGross(const QString& datei);

// What the plan of the settings file has the target hold now and next, and
// whether the target holds it (its bytes): 0 it does, 1 it does not (a copy
// is due), 2 no target chosen or the settings file cannot be read.
int Statusabfrage(QTextStream& aus, QTextStream& fehler);
