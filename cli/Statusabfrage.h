#pragma once
// The command line: "--status" for scripts and monitoring, "--help" and
// "--version". None of them opens a window or takes the instance lock.
#include <QDateTime>
#include <QString>
#include <QStringList>

class QTextStream;

// True when the arguments ask for one of these rather than for the window.
bool OhneFenster(int argc, char** argv);

// Runs what the arguments ask for (a QCoreApplication exists) and gives the
// process's exit code.
int Kommandozeile(const QStringList& argumente, QTextStream& aus, QTextStream& fehler);

// Options the window would not understand: prints the error and gives 1;
// -1 when the window may open. With "--ordner" the line is set and its
// folder made; when that cannot be, the reason is printed, also given in
// grund (for the window's box), and the result is 1.
int PruefeFensterAufruf(const QStringList& argumente, QTextStream& fehler,
                        QString* grund = nullptr);

// The window's and the status's word for a settings file over the limit.
QString EinstellungsdateiZuGross(const QString& datei);

// The states of a check as monitoring plugins give them, and their exit codes.
enum TPruefstufe
{
    Ok = 0,       // the target holds what the plan says, a program runs
    Warnung = 1,  // the minute's copy is still due, the program tells of a failed copy, what
                  // plays then or next is flawed
    Kritisch = 2, // the target differs, is missing, unplayable or silent; no program runs
    Unbekannt = 3 // no readable settings file, no target chosen
};

// What the plan of the settings file has the target hold now and next, and
// whether the target and the running program are as they should be: one
// line "SAGOTRON <state> - <text> | <performance data>", the state as exit
// code. With a valid `zeitpunkt`: what the plan has the target hold then,
// why, and the next change after it (the target and the program are not
// looked at).
int Statusabfrage(QTextStream& aus, QTextStream& fehler, const QDateTime& zeitpunkt = {});
