#pragma once
// Records every message box and answers from a script (default: the first
// button's answer).
#include "platform/core/Messages.h"

#include <QList>

class TScriptedMessages
{
public:
    TScriptedMessages()
    {
        SetMessageResponder([this](const TMessageBox& box) {
            Shown.append(box);
            if (box.Angehakt && !Haken.isEmpty())
                *box.Angehakt = Haken.takeFirst();
            if (!Answers.isEmpty())
                return Answers.takeFirst();
            return box.Kind == TMessageBox::Confirmation ? int(mrYes) : int(mrOk);
        });
    }
    ~TScriptedMessages() { SetMessageResponder({}); }

    QStringList Texts() const
    {
        QStringList t;
        for (const TMessageBox& b : Shown)
            t << b.Text;
        return t;
    }

    QList<TMessageBox> Shown;
    QList<int> Answers;
    // The states a box's check box is left in, in order (empty: as it came).
    QList<bool> Haken;
};
