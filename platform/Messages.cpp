/*
 * Describes message boxes as plain data, then shows them as a modal dialog or hands them to a
 * responder that answers in the user's place. MessageDlg and ShowException both go through
 * DescribeMessage and Show, which picks between the two. A button's result is derived from its
 * caption, so the captions set in DescribeMessage and those tested in ButtonResult must change
 * together.
 */
#include "platform/Messages.h"

#include "platform/Application.h"
#include "platform/PrivateProfile.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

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
        // The title is read when the box is described, so a later SetApplicationTitle does not
        // alter this box.
        box.Title = ApplicationTitle();
        box.Buttons = {QStringLiteral("&OK")};
        break;
    }
    return box;
}

static int Show(const TMessageBox& box)
{
    // Called ahead of the branch, so it happens with a responder as well. ShowMessageBox repeats
    // the call for callers that reach it directly.
    ProfileEventLoopStarts();
    if (Responder())
        return Responder()(box);
    return ShowMessageBox(box);
}

int MessageDlg(const QString& text, TMsgDlgType type)
{
    // A type other than Error or Confirmation is shown as Information.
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

namespace {

int ButtonResult(const QString& caption)
{
    if (caption == QStringLiteral("&Ja"))
        return mrYes;
    if (caption == QStringLiteral("&Nein"))
        return mrNo;
    // "&OK" and any caption not tested above end here.
    return mrOk;
}

// QMessageBox turns the title bar's close into a click on its escape button;
// this box keeps the two apart.
class TMessageDialog : public QDialog
{
public:
    TMessageDialog(const TMessageBox& box, QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("MessageBox"));
        setWindowTitle(box.Title);
        setWindowModality(Qt::ApplicationModal);
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        // Escape answers a question with No and acknowledges any other box, whereas the title
        // bar's close gives mrCancel.
        m_escapeResult = box.Kind == TMessageBox::Confirmation ? mrNo : mrOk;

        QStyle::StandardPixmap icon = QStyle::SP_MessageBoxCritical;
        if (box.Kind == TMessageBox::Information)
            icon = QStyle::SP_MessageBoxInformation;
        else if (box.Kind == TMessageBox::Confirmation)
            icon = QStyle::SP_MessageBoxQuestion;
        auto* iconLabel = new QLabel(this);
        iconLabel->setObjectName(QStringLiteral("Icon"));
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        iconLabel->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(size, size));
        iconLabel->setAlignment(Qt::AlignTop);

        // Plain text: a message such as "Keine Einträge im Profil <>" must not
        // be taken for markup.
        auto* text = new QLabel(box.Text, this);
        text->setObjectName(QStringLiteral("Text"));
        text->setTextFormat(Qt::PlainText);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        QPushButton* first = nullptr;
        for (const QString& caption : box.Buttons) {
            auto* b = new QPushButton(caption, this);
            const int result = ButtonResult(caption);
            // The result is captured by value because the local variable is gone when the click
            // arrives.
            connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
            buttons->addWidget(b);
            if (!first)
                first = b;
        }
        buttons->addStretch();
        if (first) {
            // The first caption takes Enter, which for a confirmation means Ja.
            first->setDefault(true);
            first->setFocus();
        }

        auto* top = new QHBoxLayout;
        top->addWidget(iconLabel);
        top->addSpacing(10);
        top->addWidget(text, 1);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(top);
        layout->addSpacing(10);
        layout->addLayout(buttons);
        // The dialog keeps the size its contents need and cannot be resized by the user.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Plain Escape is caught before QDialog sees it, since the base class would call reject()
        // and turn it into mrCancel.
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            done(m_escapeResult);
            return;
        }
        QDialog::keyPressEvent(e);
    }
    // Reached from the title bar's close (closeEvent) and nothing else.
    void reject() override { done(mrCancel); }

private:
    int m_escapeResult = mrOk;
};

} // namespace

int ShowMessageBox(const TMessageBox& box)
{
    ProfileEventLoopStarts();
    // The active modal dialog comes first as parent, so that a box raised from within it lies
    // above it.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    // On the heap: a parent destroyed while the box is open takes the box
    // with it.
    QPointer<QWidget> previous = QApplication::activeWindow();
    // Both pointers are guarded because exec() runs a nested event loop, in which either the box
    // or the previous window can be destroyed.
    QPointer<TMessageDialog> dlg = new TMessageDialog(box, parent);
    const int result = dlg->exec();
    // The box went with its parent, so there is nothing left to delete, and the caller gets the
    // same answer as for a closed box.
    if (!dlg)
        return mrCancel;
    delete dlg;
    // Back to the window the box interrupted, as the system does for an
    // owned window (not every window system does it by itself).
    if (previous && previous->isVisible())
        previous->activateWindow();
    // A box hidden without done() leaves QDialog's own Rejected as the result; callers get
    // mrCancel for it.
    return result == QDialog::Rejected ? int(mrCancel) : result;
}
