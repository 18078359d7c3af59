#pragma once
// Requests for message dialogs and the application's standard error box,
// with one seam that tests replace by a scripted responder. Who shows them is
// installed from outside: this layer knows no window.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Modal results of the component library.
enum TModalResult : int
{
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrYes = 6,
    mrNo = 7,
};

enum class TMsgDlgType
{
    Information,
    Error,
    Confirmation
};

struct TMessageButton
{
    QString Caption;
    // The box's result when this button is pressed.
    int Result = mrOk;
};

struct TMessageBox
{
    enum TKind
    {
        Information,
        Error,
        Confirmation,
        StandardError
    };
    TKind Kind = Information;
    QString Title;
    QString Text;
    QList<TMessageButton> Buttons;
    // A check box below the text (empty: none); its state goes in and comes
    // back through Angehakt.
    QString Haken;
    bool* Angehakt = nullptr;
};

// Shows a message box of the given kind; returns mrOk (information, error),
// mrYes or mrNo (confirmation; Escape answers No), or mrCancel when the box
// was closed from its title bar.
int MessageDlg(const QString& text, TMsgDlgType type);
// A confirmation that can be called off: "&Ja", "&Nein", "&Abbruch"; returns
// mrYes, mrNo or mrCancel (Abbruch, Escape or the title bar).
int MessageDlgMitAbbruch(const QString& text);
// The same with a check box below the text, Haken its caption; Angehakt is
// its state before and after.
int MessageDlgMitAbbruch(const QString& text, const QString& Haken, bool& Angehakt);
// The application's standard error box: title = application title, error
// icon, "&OK".
void ShowException(const QString& message);

// The box that would be shown, with its title and buttons.
TMessageBox DescribeMessage(TMessageBox::TKind kind, const QString& text);

// Replaces the real boxes; an empty function restores them.
using TMessageResponder = std::function<int(const TMessageBox&)>;
void SetMessageResponder(TMessageResponder responder);
// Who shows the boxes when no responder is set: the windowed program
// installs its message boxes here (platform/widgets/MessageBox.h).
void SetMessagePresenter(TMessageResponder presenter);
