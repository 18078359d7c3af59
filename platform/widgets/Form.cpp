#include "platform/widgets/Form.h"

#include "platform/core/Exceptions.h"
#include "platform/core/HandlerGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

TForm::TForm(QWidget* parent) : QDialog(parent)
{
    // Dialog border with the system menu only: no size grip, no help button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

TForm::~TForm()
{
    if (m_loop)
        m_loop->exit();
    // The buttons die after this body; their destroyed() must not reach the
    // already destroyed table.
    for (QAbstractButton* b : m_buttons.keys())
        disconnect(b, nullptr, this, nullptr);
}

void TForm::SetModalResult(int result)
{
    m_modalResult = result;
    // The loop looks at the result when control is back in it.
    if (result != mrNone && m_loop)
        m_loop->exit();
}

int TForm::ShowModal()
{
    if (m_loop)
        throw Exception(QStringLiteral("Das Fenster wird bereits modal angezeigt"));
    m_modalResult = mrNone;
    QPointer<QWidget> previous = QApplication::activeWindow();
    setWindowModality(Qt::ApplicationModal);
    show();
    activateWindow();

    QEventLoop loop;
    m_loop = &loop;
    QPointer<TForm> self(this);
    while (m_modalResult == mrNone) {
        loop.exec(QEventLoop::DialogExec);
        if (!self)
            return mrCancel;
    }
    m_loop = nullptr;
    hide();
    // Back to the window that opened the form, as the system does for an
    // owned window (not every window system does it by itself).
    if (previous && previous != this && previous->isVisible())
        previous->activateWindow();
    return m_modalResult;
}

TForm::TButtonSetup& TForm::Setup(QAbstractButton* button)
{
    auto it = m_buttons.find(button);
    if (it != m_buttons.end())
        return *it;
    connect(button, &QAbstractButton::clicked, this, [this, button] { ButtonClicked(button); });
    connect(button, &QObject::destroyed, this, [this, button] { m_buttons.remove(button); });
    return m_buttons[button];
}

void TForm::SetButtonKind(QAbstractButton* button, int result)
{
    Setup(button).Result = result;
    if (button->icon().isNull()) {
        if (result == mrOk)
            button->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, button));
        else if (result == mrAbort)
            button->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, button));
    }
}

void TForm::OnClick(QAbstractButton* button, std::function<void()> handler)
{
    Setup(button).Handler = std::move(handler);
}

void TForm::CancelClose()
{
    m_closeCancelled = true;
    m_modalResult = mrNone;
}

void TForm::ButtonClicked(QAbstractButton* button)
{
    const auto it = m_buttons.constFind(button);
    if (it == m_buttons.constEnd())
        return;
    // A copy: the handler may replace the setup or delete the button.
    const TButtonSetup setup = *it;
    // Clicks nest when a handler runs a loop of its own (preview playback).
    const bool outerCancelled = m_closeCancelled;
    m_closeCancelled = false;
    bool completed = false;
    QPointer<TForm> self(this);
    Guarded([&] {
        if (setup.Handler)
            setup.Handler();
        completed = true;
    });
    if (!self)
        return;
    const bool cancelled = m_closeCancelled;
    m_closeCancelled = outerCancelled;
    // A handler that failed (or aborted) does not close the form.
    if (completed && !cancelled && setup.Result != mrNone)
        SetModalResult(setup.Result);
}

void TForm::SetDefaultButton(QPushButton* button)
{
    if (m_defaultButton)
        m_defaultButton->setDefault(false);
    m_defaultButton = button;
    if (button)
        button->setDefault(true);
}

void TForm::SetClientSize(int width, int height)
{
    setFixedSize(width, height);
}

void TForm::done(int r)
{
    SetModalResult(r == QDialog::Rejected ? int(mrCancel) : r);
}

void TForm::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (e->key()) {
        case Qt::Key_Escape:
            e->accept();
            if (m_cancelButton && m_cancelButton->isVisible() && m_cancelButton->isEnabled())
                m_cancelButton->click();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Only reaches the form when the focused control did not take
            // Enter itself (push buttons do).
            e->accept();
            if (m_defaultButton && m_defaultButton->isVisible() && m_defaultButton->isEnabled())
                m_defaultButton->click();
            return;
        default:
            break;
        }
    }
    e->ignore();
}

void TForm::closeEvent(QCloseEvent* e)
{
    if (m_loop) {
        e->ignore();
        SetModalResult(mrCancel);
        return;
    }
    QWidget::closeEvent(e);
}

void TForm::showEvent(QShowEvent* e)
{
    if (m_position == poScreenCenter && !e->spontaneous())
        CenterOnScreen();
    QDialog::showEvent(e);
}

void TForm::hideEvent(QHideEvent* e)
{
    // Hidden from outside while the loop runs: a form nobody can see must
    // not keep the program modal.
    if (m_loop && !e->spontaneous() && m_modalResult == mrNone)
        SetModalResult(mrCancel);
    QDialog::hideEvent(e);
}

void TForm::CenterOnScreen()
{
    QScreen* screen = nullptr;
    if (QWidget* p = parentWidget())
        screen = p->window()->screen();
    if (!screen)
        screen = this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = frameGeometry().size();
    const QSize client = size();
    // Before the first show the frame is not known yet.
    const QSize outer = frame.width() >= client.width() ? frame : client;
    // move() places the frame.
    move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
}
