#include "platform/widgets/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace {

// Word wrap breaks only at blanks: a long path would still make the box as
// wide as itself. Runs wider than the line get break chances after path
// separators, and between characters where that is not enough.
QString Umbrechbar(const QString& text, const QFontMetrics& fm, int breite)
{
    static const QChar Chance(0x200B); // zero-width space
    QString aus;
    qsizetype anfang = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text[i].isSpace())
            continue;
        const QString wort = text.mid(anfang, i - anfang);
        if (fm.horizontalAdvance(wort) <= breite) {
            aus += wort;
        } else {
            QString stueck;
            for (const QChar c : wort) {
                if (!stueck.isEmpty() && fm.horizontalAdvance(stueck + c) > breite) {
                    aus += stueck + Chance;
                    stueck.clear();
                }
                stueck += c;
                if (c == u'/' || c == u'\\') {
                    aus += stueck + Chance;
                    stueck.clear();
                }
            }
            aus += stueck;
        }
        if (i < text.size())
            aus += text[i];
        anfang = i + 1;
    }
    return aus;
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
        m_escapeResult = box.Kind == TMessageBox::Confirmation ? mrNo : mrOk;
        // Where a box can be called off, Escape calls it off.
        for (const TMessageButton& button : box.Buttons)
            if (button.Result == mrCancel)
                m_escapeResult = mrCancel;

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
        // Never wider than 60 % of the screen: long texts wrap.
        const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        const int hoechstens = screen ? screen->availableGeometry().width() * 6 / 10 : 768;
        const int zeile = std::max(100, hoechstens - size - 10 -
                                            2 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin));
        auto* text = new QLabel(this);
        text->setObjectName(QStringLiteral("Text"));
        text->setTextFormat(Qt::PlainText);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        const QFontMetrics fm(text->font());
        int natuerlich = 0;
        for (const QString& z : box.Text.split(u'\n'))
            natuerlich = std::max(natuerlich, fm.horizontalAdvance(z));
        if (natuerlich > zeile) {
            text->setText(Umbrechbar(box.Text, fm, zeile));
            text->setWordWrap(true);
            text->setMinimumWidth(zeile);
            text->setMaximumWidth(zeile);
        } else {
            text->setText(box.Text);
        }

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        QPushButton* first = nullptr;
        for (const TMessageButton& button : box.Buttons) {
            auto* b = new QPushButton(button.Caption, this);
            const int result = button.Result;
            connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
            buttons->addWidget(b);
            m_buttons << b;
            if (!first)
                first = b;
        }
        buttons->addStretch();
        if (first) {
            first->setDefault(true);
            first->setFocus();
        }

        auto* top = new QHBoxLayout;
        top->addWidget(iconLabel);
        top->addSpacing(10);
        top->addWidget(text, 1);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(top);
        if (!box.Haken.isEmpty() && box.Angehakt) {
            // After the buttons in the tab order; its mnemonic reaches it at once.
            auto* haken = new QCheckBox(box.Haken, this);
            haken->setObjectName(QStringLiteral("Haken"));
            haken->setChecked(*box.Angehakt);
            bool* ziel = box.Angehakt;
            connect(haken, &QCheckBox::toggled, this, [ziel](bool an) { *ziel = an; });
            layout->addSpacing(6);
            layout->addWidget(haken);
            m_haken = haken;
            if (first)
                QWidget::setTabOrder(m_buttons.back(), haken);
        }
        layout->addSpacing(10);
        layout->addLayout(buttons);
        // Room for the whole title beside the title bar's own buttons; the
        // window system would cut "Sagotron - Anrufbeantworter-Extension".
        const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
        const int bar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        layout->addStrut(
            std::min(hoechstens - 2 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin),
                     title.horizontalAdvance(box.Title) + 4 * bar));
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            done(m_escapeResult);
            return;
        }
        // The letter alone presses its button, as in the system's boxes; the
        // check box answers to it and to Alt with it.
        const Qt::KeyboardModifiers mod = e->modifiers() & ~Qt::ShiftModifier;
        if ((mod == Qt::NoModifier || mod == Qt::AltModifier) && e->key() >= Qt::Key_A &&
            e->key() <= Qt::Key_Z) {
            const QKeySequence alt(QKeyCombination(Qt::AltModifier, Qt::Key(e->key())));
            if (m_haken && QKeySequence::mnemonic(m_haken->text()) == alt) {
                m_haken->toggle();
                m_haken->setFocus();
                return;
            }
        }
        if (mod == Qt::NoModifier && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) {
            const QKeySequence alt(QKeyCombination(Qt::AltModifier, Qt::Key(e->key())));
            for (QPushButton* b : m_buttons)
                if (QKeySequence::mnemonic(b->text()) == alt) {
                    b->click();
                    return;
                }
        }
        QDialog::keyPressEvent(e);
    }
    // Reached from the title bar's close (closeEvent) and nothing else.
    void reject() override { done(mrCancel); }

private:
    int m_escapeResult = mrOk;
    QList<QPushButton*> m_buttons;
    QCheckBox* m_haken = nullptr;
};

// The window a box belongs to. Right after an earlier box of the same
// command closed, the window system may not have made any window active yet;
// the box still goes over the window it interrupted, else the main window.
QWidget* Owner()
{
    static QPointer<QWidget> last;
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    if (!w && last && last->isVisible())
        w = last;
    if (!w)
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow*>(t) && t->isVisible()) {
                w = t;
                break;
            }
    if (w)
        last = w;
    return w;
}

} // namespace

int ShowMessageBox(const TMessageBox& box)
{
    QWidget* parent = Owner();
    // On the heap: a parent destroyed while the box is open takes the box
    // with it.
    QPointer<QWidget> previous = QApplication::activeWindow();
    QPointer<TMessageDialog> dlg = new TMessageDialog(box, parent);
    const int result = dlg->exec();
    if (!dlg)
        return mrCancel;
    delete dlg;
    // Back to the window the box interrupted, as the system does for an
    // owned window (not every window system does it by itself).
    if (previous && previous->isVisible())
        previous->activateWindow();
    return result == QDialog::Rejected ? int(mrCancel) : result;
}

void InstallMessageBoxes()
{
    SetMessagePresenter(ShowMessageBox);
}
