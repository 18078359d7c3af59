#pragma once
// The file-open dialog, with one seam that tests replace by a script.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct TOpenDialogOptions
{
    QString Title;
    // The program's form: "Name|*.ext|Name|*.*"; several patterns of one
    // entry are separated by ';'.
    QString Filter;
    QString InitialDir;
    // Only an existing file (in an existing folder) can be chosen.
    bool MustExist = true;
};

// Runs the dialog (application-modal; its loop serves the timers) and gives
// the chosen file's full native path, or an empty text when cancelled.
QString RunOpenDialog(QWidget* parent, const TOpenDialogOptions& options);

// The program's filter in Qt's form, one entry per choice: "Name (patterns)".
// The name is kept exactly (the dialog shows only the name); "*.*" becomes
// "*", which on this system also matches names without an extension.
QStringList QtNameFilters(const QString& filter);

// Replaces the real dialog; an empty function restores it.
using TFileDialogResponder = std::function<QString(const TOpenDialogOptions&)>;
void SetFileDialogResponder(TFileDialogResponder responder);
