#pragma once
// Records every file-open request and answers from a queue; an empty queue
// (or an empty answer) is a cancelled dialog.
#include "platform/widgets/FileDialog.h"

#include <QList>
#include <QStringList>

class TScriptedFiles
{
public:
    TScriptedFiles()
    {
        SetFileDialogResponder([this](const TOpenDialogOptions& options) {
            Requests.append(options);
            return Answers.isEmpty() ? QString() : Answers.takeFirst();
        });
    }
    ~TScriptedFiles() { SetFileDialogResponder({}); }

    QList<TOpenDialogOptions> Requests;
    QStringList Answers;
};
