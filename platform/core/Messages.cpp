/*
 * Builds message boxes and routes each to whoever can answer it. The public functions describe a
 * box, and Show passes it to the responder if one is set, otherwise to the presenter, otherwise to
 * standard error with a default answer. Both handlers are process-wide state and can be replaced
 * at run time; the button result travels back unchanged to the caller.
 */
#include "platform/core/Messages.h"

#include "platform/core/Application.h"
#include "platform/core/PrivateProfile.h"

#include <cstdio>

static TMessageResponder& Responder()
{
    // Local statics are built on first use, so a handler can be set even while other static
    // objects are still being initialised.
    static TMessageResponder r;
    return r;
}

static TMessageResponder& Presenter()
{
    static TMessageResponder p;
    return p;
}

void SetMessageResponder(TMessageResponder responder)
{
    // An empty responder removes the current one and hands the boxes back to the presenter.
    Responder() = std::move(responder);
}

void SetMessagePresenter(TMessageResponder presenter)
{
    Presenter() = std::move(presenter);
}

// Without a presenter (a program or test without windows) the box goes to
// standard error and is answered as Escape would answer it.
static int Unpresented(const TMessageBox& box)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(box.Title), qPrintable(box.Text));
    // Cancel is looked for before No: a box with Ja, Nein and Abbruch gives mrCancel, plain Ja and
    // Nein gives mrNo, and a box with OK alone gives mrOk.
    for (const TMessageButton& b : box.Buttons)
        if (b.Result == mrCancel)
            return mrCancel;
    for (const TMessageButton& b : box.Buttons)
        if (b.Result == mrNo)
            return mrNo;
    return mrOk;
}

TMessageBox DescribeMessage(TMessageBox::TKind kind, const QString& text)
{
    TMessageBox box;
    box.Kind = kind;
    box.Text = text;
    switch (kind) {
    case TMessageBox::Information:
        box.Title = QStringLiteral("Information");
        box.Buttons = {{QStringLiteral("&OK"), mrOk}};
        break;
    case TMessageBox::Error:
        box.Title = QStringLiteral("Fehler");
        box.Buttons = {{QStringLiteral("&OK"), mrOk}};
        break;
    case TMessageBox::Confirmation:
        box.Title = QStringLiteral("Bestätigen");
        box.Buttons = {{QStringLiteral("&Ja"), mrYes}, {QStringLiteral("&Nein"), mrNo}};
        break;
    case TMessageBox::StandardError:
        box.Title = ApplicationTitle();
        box.Buttons = {{QStringLiteral("&OK"), mrOk}};
        break;
    }
    return box;
}

static int Show(const TMessageBox& box)
{
    // A real box runs an event loop, which a write batch notices by itself;
    // an answer without one must find the files as a real box would.
    if (Presenter() && !Responder())
        return Presenter()(box);
    // Reached with a responder or with no handler at all; it must run before the answer is given.
    ProfileEventLoopStarts();
    return Responder() ? Responder()(box) : Unpresented(box);
}

int MessageDlg(const QString& text, TMsgDlgType type)
{
    // Types other than Error and Confirmation are shown as Information.
    TMessageBox::TKind kind = TMessageBox::Information;
    if (type == TMsgDlgType::Error)
        kind = TMessageBox::Error;
    else if (type == TMsgDlgType::Confirmation)
        kind = TMessageBox::Confirmation;
    return Show(DescribeMessage(kind, text));
}

int MessageDlgMitAbbruch(const QString& text)
{
    TMessageBox box = DescribeMessage(TMessageBox::Confirmation, text);
    box.Buttons << TMessageButton{QStringLiteral("&Abbruch"), mrCancel};
    return Show(box);
}

int MessageDlgMitAbbruch(const QString& text, const QString& Haken, bool& Angehakt)
{
    TMessageBox box = DescribeMessage(TMessageBox::Confirmation, text);
    box.Buttons << TMessageButton{QStringLiteral("&Abbruch"), mrCancel};
    box.Haken = Haken;
    // The box holds a pointer to the caller's variable, so a handler can read and set the tick
    // directly, but must not keep the box beyond the call. Unpresented leaves the value as it was.
    box.Angehakt = &Angehakt;
    return Show(box);
}

void ShowException(const QString& message)
{
    // The result is dropped, since OK is the one button this kind has.
    Show(DescribeMessage(TMessageBox::StandardError, message));
}
