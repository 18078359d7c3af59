#pragma once
// The base of the program's modal forms (the dialogs).
//
// ShowModal() runs the form's own loop until ModalResult is not mrNone, and
// looks at ModalResult only when control is back in that loop. A handler that
// processes events itself (the preview playback) therefore keeps the form
// open although a result was set meanwhile; the last result set decides.
// Afterwards the form is hidden (not destroyed), the window that was active
// before is activated again, and the result returned. A form hidden from
// outside while its loop runs ends with mrCancel.
//
// Keys and closing:
// - Enter presses the default button (SetDefaultButton) from any control
//   that is not itself a push button; a focused push button takes Enter
//   itself.
// - Escape does nothing, unless the form names a cancel button
//   (SetCancelButton): then Escape clicks it.
// - The title bar's close sets mrCancel; it does not close the form by
//   itself (the loop does, when it sees the result).
// - QDialog's accept()/reject()/done(r) only set the result (mrOk, mrCancel,
//   r); exec() is ShowModal(). QDialog::open() is not for these forms.
//
// Buttons: SetButtonKind makes a button a standard OK/Abort kind button; its
// click runs the OnClick handler first and then sets ModalResult to the
// kind's result, unless the handler called CancelClose() or raised (a failed
// handler does not close the form). A kind button without an icon gets the
// style's OK or cancel icon. Every handler runs through the handler guard
// (HandlerGuard.h), so no exception crosses Qt's event loop.
//
// Lifetime, one rule for every dialog:
// - A form lives on the stack of the handler that shows it, with that
//   handler's own window as parent (`TNeuForm dlg(this, ...)`), and is read
//   after ShowModal() returns. The parent cannot go while the form's loop
//   runs: a closed window is deleted later (deleteLater), and that waits
//   until the loop that asked for it runs again.
// - A dialog whose parent the caller does not own (a message box or file
//   dialog over whatever window is active) lives on the heap behind a
//   QPointer; after its loop the caller checks the pointer before touching
//   it, and deletes it.
#include "platform/core/Messages.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <functional>

class QAbstractButton;
class QEventLoop;

class TForm : public QDialog
{
    Q_OBJECT
public:
    enum TPosition
    {
        poDesigned,
        poScreenCenter
    };
    Q_ENUM(TPosition)
    Q_PROPERTY(TPosition Position READ Position WRITE SetPosition)

    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result);

    // Shows the form application-modal and runs its loop; returns the result.
    int ShowModal();

    // The button's click sets ModalResult := result after its handler.
    void SetButtonKind(QAbstractButton* button, int result);
    // The button's click handler (one per button; a later call replaces it).
    void OnClick(QAbstractButton* button, std::function<void()> handler);
    // Called from a click handler: this click sets no result, and a result set
    // earlier in the form's loop is taken back (ModalResult := mrNone).
    void CancelClose();

    // Enter presses this button from any control that is not a push button.
    void SetDefaultButton(QPushButton* button);
    QPushButton* DefaultButton() const { return m_defaultButton; }
    // Escape clicks this button.
    void SetCancelButton(QAbstractButton* button) { m_cancelButton = button; }

    // Fixed size of the client area (the whole form: dialogs have no menu).
    void SetClientSize(int width, int height);
    // poScreenCenter: centred on the screen whenever it is shown.
    void SetPosition(TPosition position) { m_position = position; }
    TPosition Position() const { return m_position; }

    int exec() override { return ShowModal(); }
    void done(int r) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    struct TButtonSetup
    {
        std::function<void()> Handler;
        int Result = mrNone;
    };
    TButtonSetup& Setup(QAbstractButton* button);
    void ButtonClicked(QAbstractButton* button);
    void CenterOnScreen();

    int m_modalResult = mrNone;
    QEventLoop* m_loop = nullptr;
    bool m_closeCancelled = false;
    QHash<QAbstractButton*, TButtonSetup> m_buttons;
    QPointer<QPushButton> m_defaultButton;
    QPointer<QAbstractButton> m_cancelButton;
    TPosition m_position = poDesigned;
};
