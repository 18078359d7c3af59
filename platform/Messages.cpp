#include "platform/Messages.h"

#include "platform/Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

static TMessageResponder& Responder()
{
    static TMessageResponder r;
    return r;
}

void SetMessageResponder(TMessageResponder responder)
{
    Responder() = std::move(responder);
}

TMessageBox DescribeMessage(TMessageBox::TKind kind, const QString& text)
{
    TMessageBox box;
    box.Kind = kind;
    box.Text = text;
    switch (kind) {
    case TMessageBox::Information:
        box.Title = QStringLiteral("Information");
        box.Buttons = {QStringLiteral("&OK")};
        break;
    case TMessageBox::Error:
        box.Title = QStringLiteral("Fehler");
        box.Buttons = {QStringLiteral("&OK")};
        break;
    case TMessageBox::Confirmation:
        box.Title = QStringLiteral("Bestätigen");
        box.Buttons = {QStringLiteral("&Ja"), QStringLiteral("&Nein")};
        break;
    case TMessageBox::StandardError:
        box.Title = ApplicationTitle();
        box.Buttons = {QStringLiteral("&OK")};
        break;
    }
    return box;
}

static int Show(const TMessageBox& box)
{
    if (Responder())
        return Responder()(box);
    return ShowMessageBox(box);
}

int MessageDlg(const QString& text, TMsgDlgType type)
{
    TMessageBox::TKind kind = TMessageBox::Information;
    if (type == TMsgDlgType::Error)
        kind = TMessageBox::Error;
    else if (type == TMsgDlgType::Confirmation)
        kind = TMessageBox::Confirmation;
    return Show(DescribeMessage(kind, text));
}

void ShowException(const QString& message)
{
    Show(DescribeMessage(TMessageBox::StandardError, message));
}

int ShowMessageBox(const TMessageBox& box)
{
    QMessageBox mb;
    mb.setWindowTitle(box.Title);
    mb.setText(box.Text);
    switch (box.Kind) {
    case TMessageBox::Information:
        mb.setIcon(QMessageBox::Information);
        break;
    case TMessageBox::Confirmation:
        mb.setIcon(QMessageBox::Question);
        break;
    default:
        mb.setIcon(QMessageBox::Critical);
        break;
    }
    QList<QPushButton*> buttons;
    for (const QString& b : box.Buttons)
        buttons << mb.addButton(b, QMessageBox::AcceptRole);
    mb.exec();
    const int i = buttons.indexOf(qobject_cast<QPushButton*>(mb.clickedButton()));
    if (box.Kind == TMessageBox::Confirmation)
        return i == 0 ? mrYes : mrNo;
    return mrOk;
}
