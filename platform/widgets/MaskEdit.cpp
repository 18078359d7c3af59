/*
 * Runs a line edit against an edit mask. The mask is parsed into positions, each a literal or an
 * input place holding one character or none, and these values are the truth, not the widget's
 * text. Keys, input methods, paste and the context menu change the values and then render them
 * into the QLineEdit; text set past that path is read back into them. While the field is edited it
 * also filters the application's events, so that leaving it changed but incomplete is refused.
 * Without a mask the handlers pass their events on to QLineEdit.
 */
#include "platform/widgets/MaskEdit.h"

#include "platform/core/HandlerGuard.h"
#include "platform/core/Messages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

// Held as UTF-8 bytes; Refuse decodes them with fromUtf8, which the umlauts need.
static const char* const InvalidInput =
    "Ungültiger Eingabewert. Benutzen Sie die ESC-Taste, um die "
    "Änderungen rückgängig zu machen.";

TMaskEdit::TMaskEdit(QWidget* parent) : QLineEdit(parent)
{
    // Changes that bypass the key handling (QLineEdit::setText through a
    // base pointer, clear(), ...) are read against the mask.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Render's own setText emits textChanged too; without the flag it would be adopted and
        // rendered again from inside itself.
        if (!m_rendering && IsMasked())
            Adopt(t);
    });
}

TMaskEdit::~TMaskEdit()
{
    if (m_filtering)
        qApp->removeEventFilter(this);
}

// Parses "mask;keep literals;blank". "!90:00;1;_" gives five positions: an optional digit, a
// required one, the literal ':' and two required digits; '!' takes no position itself. The text is
// then refilled under the new mask and becomes the state Reset returns to.
void TMaskEdit::SetEditMask(const QString& mask)
{
    // Read before the positions are cleared, because Text() builds its result from the old ones.
    const QString current = Text();
    m_mask = mask;
    m_positions.clear();
    m_leadingBlanks = false;
    m_keepLiterals = true;
    m_blank = u'_';

    int caseMode = 0;
    qsizetype i = 0;
    for (; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u';')
            break;
        // The escaped character becomes a literal even if it is a mask character or ';'. A lone
        // backslash at the end falls through and is a literal itself.
        if (c == u'\\' && i + 1 < mask.size()) {
            TPosition p;
            p.Def = mask[++i];
            p.Literal = true;
            m_positions.append(p);
            continue;
        }
        if (c == u'!') {
            m_leadingBlanks = true;
            continue;
        }
        // The case applies to the positions that follow, until changed; "<>" or "><" switches it
        // off. ">LL<>LL" makes the first two letters upper case and leaves the others as typed.
        if (c == u'>' || c == u'<') {
            const QChar other = c == u'>' ? u'<' : u'>';
            if (i + 1 < mask.size() && mask[i + 1] == other) {
                caseMode = 0;
                ++i;
            } else {
                caseMode = c == u'>' ? 1 : -1;
            }
            continue;
        }
        TPosition p;
        p.Def = c;
        p.Case = caseMode;
        switch (c.unicode()) {
        case u'0':
        case u'L':
        case u'A':
        case u'C':
            p.Required = true;
            break;
        case u'9':
        case u'#':
        case u'l':
        case u'a':
        case u'c':
            break;
        default:
            p.Literal = true;
            break;
        }
        m_positions.append(p);
    }
    // Here i stands on the first unescaped ';'. An empty or absent field keeps its default, and
    // any text but "0" keeps the literals.
    if (i < mask.size()) {
        const QStringList fields = mask.mid(i + 1).split(u';');
        if (!fields.value(0).isEmpty())
            m_keepLiterals = fields[0] != QStringLiteral("0");
        if (!fields.value(1).isEmpty())
            m_blank = fields[1][0];
    }

    setMaxLength(IsMasked() ? int(m_positions.size()) : 32767);
    if (IsMasked())
        Fill(current, false);
    m_saved = Values();
    m_modified = false;
    if (IsMasked())
        Render(-1);
    else
        QLineEdit::setText(current);
}

// Tests the mask character alone. An escaped literal such as "\0" still carries '0' in Def and
// would accept digits, so callers must pass input positions only.
bool TMaskEdit::Accepts(const TPosition& p, QChar c) const
{
    const bool digit = c >= u'0' && c <= u'9';
    switch (p.Def.unicode()) {
    case u'0':
    case u'9':
        return digit;
    case u'#':
        return digit || c == u'+' || c == u'-';
    case u'L':
    case u'l':
        return c.isLetter();
    case u'A':
    case u'a':
        return digit || c.isLetter();
    case u'C':
    // A space stands for an empty position, so it cannot be a value, even here.
    case u'c':
        return c.isPrint() && c != u' ';
    default:
        return false;
    }
}

QChar TMaskEdit::Converted(const TPosition& p, QChar c) const
{
    if (p.Case > 0)
        return c.toUpper();
    if (p.Case < 0)
        return c.toLower();
    return c;
}

// Gives exactly one character per position, so that an index into the shown text, such as the
// cursor, is also an index into m_positions.
QString TMaskEdit::Display(bool editing) const
{
    QString s;
    for (const TPosition& p : m_positions) {
        if (p.Literal)
            s += p.Def;
        else if (p.Value.isNull())
            s += editing ? m_blank : QChar(u' ');
        else
            s += p.Value;
    }
    return s;
}

QString TMaskEdit::EditText() const
{
    return IsMasked() ? Display(true) : QLineEdit::text();
}

QString TMaskEdit::Text() const
{
    if (!IsMasked())
        return QLineEdit::text();
    // Empty positions are dropped unless the mask has '!', which keeps them as spaces. With
    // "00:00" and the second digit empty, 1, 3 and 4 give "1:34"; with "!00:00" they give "1 :34".
    QString s;
    for (const TPosition& p : m_positions) {
        if (p.Literal) {
            if (m_keepLiterals)
                s += p.Def;
        } else if (!p.Value.isNull()) {
            s += p.Value;
        } else if (m_leadingBlanks) {
            s += u' ';
        }
    }
    return s;
}

void TMaskEdit::SetText(const QString& text)
{
    if (!IsMasked()) {
        QLineEdit::setText(text);
        m_modified = false;
        return;
    }
    // Characters the mask does not accept leave their position empty. The outcome counts as
    // unmodified, and Reset returns to it.
    Fill(text, false);
    m_saved = Values();
    m_modified = false;
    Render(-1);
}

// Optional positions may stay empty; with no positions at all the answer is true.
bool TMaskEdit::IsComplete() const
{
    for (const TPosition& p : m_positions)
        if (p.Required && p.Value.isNull())
            return false;
    return true;
}

// A negative cursor leaves it where setText puts it, at the end. Other callers must read the
// cursor before rendering, since setText moves it.
void TMaskEdit::Render(int cursor)
{
    m_rendering = true;
    QLineEdit::setText(Display(m_editing));
    m_rendering = false;
    if (cursor >= 0)
        setCursorPosition(cursor);
}

// display: t holds every position (the screen's form); otherwise the
// literals only when they are kept.
void TMaskEdit::Fill(const QString& text, bool display)
{
    // The positions that take a character from the text, in order; the text is then fitted to
    // their number.
    QVector<int> targets;
    for (int k = 0; k < m_positions.size(); ++k)
        if (display || m_keepLiterals || !m_positions[k].Literal)
            targets << k;
    const qsizetype n = targets.size();
    // For "!9999" the text "12" is padded to "  12" and lands in the last two positions; without
    // '!' it lands in the first two. Text that is too long loses its left part with '!', otherwise
    // its right part.
    QString t = text;
    if (t.size() < n)
        t = m_leadingBlanks ? QString(n - t.size(), u' ') + t : t + QString(n - t.size(), u' ');
    else if (t.size() > n)
        t = m_leadingBlanks ? t.right(n) : t.left(n);
    for (qsizetype j = 0; j < n; ++j) {
        TPosition& p = m_positions[targets[j]];
        // A literal uses up its character in the text, whatever that character is.
        if (p.Literal)
            continue;
        const QChar c = t[j];
        // A refused character empties its own position and does not shift the ones after it.
        p.Value = c != m_blank && Accepts(p, c) ? Converted(p, c) : QChar();
    }
}

void TMaskEdit::Adopt(const QString& display)
{
    const int cursor = cursorPosition();
    // The values are compared, not the text, so a change that leaves them the same does not mark
    // the field as modified.
    const QVector<QChar> before = Values();
    Fill(display, true);
    if (Values() != before)
        m_modified = true;
    Render(cursor);
}

QVector<QChar> TMaskEdit::Values() const
{
    QVector<QChar> v;
    for (const TPosition& p : m_positions)
        v << p.Value;
    return v;
}

void TMaskEdit::SetValues(const QVector<QChar>& values)
{
    for (int k = 0; k < m_positions.size() && k < values.size(); ++k)
        m_positions[k].Value = values[k];
}

// The search includes from itself, while PreviousInput starts below its argument: with "00:00",
// NextInput(2) is 3 and PreviousInput(3) is 1. Both give -1 when there is none.
int TMaskEdit::NextInput(int from) const
{
    for (int k = std::max(from, 0); k < m_positions.size(); ++k)
        if (!m_positions[k].Literal)
            return k;
    return -1;
}

int TMaskEdit::PreviousInput(int before) const
{
    for (int k = std::min(before, int(m_positions.size())) - 1; k >= 0; --k)
        if (!m_positions[k].Literal)
            return k;
    return -1;
}

// May return the number of positions, which is the valid cursor place behind the last character.
int TMaskEdit::SkipLiterals(int from) const
{
    while (from < m_positions.size() && m_positions[from].Literal)
        ++from;
    return from;
}

// The end is exclusive. Literals in the range are unaffected, as they are shown from Def and not
// from Value.
void TMaskEdit::ClearRange(int from, int to)
{
    for (int k = std::max(from, 0); k < to && k < m_positions.size(); ++k)
        m_positions[k].Value = QChar();
}

// Overwrites the next input position and moves the cursor past it and any literals behind it. A
// character that fits neither that position nor a literal further right is dropped, and the cursor
// stays.
void TMaskEdit::TypeChar(QChar c, int& cursor)
{
    const int q = NextInput(cursor);
    if (c == u' ' || c == m_blank) {
        if (q >= 0) {
            m_positions[q].Value = QChar();
            cursor = SkipLiterals(q + 1);
        }
        return;
    }
    if (q >= 0 && Accepts(m_positions[q], c)) {
        m_positions[q].Value = Converted(m_positions[q], c);
        cursor = SkipLiterals(q + 1);
        return;
    }
    // A literal's own character jumps behind that literal.
    for (int r = std::max(cursor, 0); r < m_positions.size(); ++r) {
        // With "00:00" and the cursor at 1, typing ':' moves the cursor to 3.
        if (m_positions[r].Literal && m_positions[r].Def == c) {
            if (m_leadingBlanks)
                RightAlignGroup(r);
            cursor = SkipLiterals(r + 1);
            return;
        }
    }
}

// With '!' the characters typed into the group of input positions before the
// literal move to its right end, when the positions left free are optional.
void TMaskEdit::RightAlignGroup(int literal)
{
    // With "!99:00", typing 7 and then ':' first leaves 7 in position 0; it moves to position 1,
    // so the field shows "_7:__".
    int start = literal;
    while (start > 0 && !m_positions[start - 1].Literal)
        --start;
    QVector<QChar> filled;
    for (int k = start; k < literal; ++k)
        if (!m_positions[k].Value.isNull())
            filled << m_positions[k].Value;
    const int n = literal - start;
    const int k = int(filled.size());
    if (k == 0 || k == n)
        return;
    for (int j = start; j < literal - k; ++j)
        if (m_positions[j].Required)
            return;
    // Checked before anything is cleared, so the group moves as a whole or not at all.
    for (int j = 0; j < k; ++j)
        if (!Accepts(m_positions[literal - k + j], filled[j]))
            return;
    ClearRange(start, literal);
    for (int j = 0; j < k; ++j)
        m_positions[literal - k + j].Value = filled[j];
}

// Typed, pasted and composed text all come through here. A selection is emptied first, its
// literals staying in place, and the field is rendered once after the last character.
void TMaskEdit::TypeText(const QString& text)
{
    const QVector<QChar> before = Values();
    int cursor = cursorPosition();
    if (hasSelectedText()) {
        cursor = selectionStart();
        ClearRange(cursor, cursor + selectionLength());
    }
    for (const QChar c : text)
        TypeChar(c, cursor);
    if (Values() != before)
        m_modified = true;
    Edited(cursor);
}

void TMaskEdit::Edited(int cursor)
{
    Render(cursor);
    // QLineEdit emits textEdited only for its own editing, not for setText, so listeners depend on
    // this signal.
    emit textEdited(QLineEdit::text());
}

void TMaskEdit::DeleteSelection()
{
    // Taken before rendering, which drops the selection. The characters behind the gap keep their
    // positions.
    const int from = selectionStart();
    const QVector<QChar> before = Values();
    ClearRange(from, from + selectionLength());
    if (Values() != before)
        m_modified = true;
    Edited(from);
}

void TMaskEdit::Backspace()
{
    if (hasSelectedText()) {
        DeleteSelection();
        return;
    }
    // Passes over literals: with "00:00" and the cursor at 3, position 1 is emptied and the cursor
    // goes there.
    const int q = PreviousInput(cursorPosition());
    if (q < 0)
        return;
    if (!m_positions[q].Value.isNull())
        m_modified = true;
    m_positions[q].Value = QChar();
    Edited(q);
}

void TMaskEdit::DeleteForward()
{
    if (hasSelectedText()) {
        DeleteSelection();
        return;
    }
    const int cursor = cursorPosition();
    // Also passes over literals, but the cursor stays, so pressing Delete again addresses the same
    // position.
    const int q = NextInput(cursor);
    if (q < 0)
        return;
    if (!m_positions[q].Value.isNull())
        m_modified = true;
    m_positions[q].Value = QChar();
    Edited(cursor);
}

void TMaskEdit::CutSelection()
{
    if (!hasSelectedText())
        return;
    // Must come before the deletion, whose rendering removes the selection.
    copy();
    DeleteSelection();
}

void TMaskEdit::Paste()
{
    const QString t = QGuiApplication::clipboard()->text();
    if (!t.isEmpty())
        TypeText(t);
}

void TMaskEdit::Reset()
{
    if (!IsMasked())
        return;
    const int cursor = cursorPosition();
    // m_saved holds the values from the last SetText or SetEditMask, or from the start of editing
    // if that was later.
    SetValues(m_saved);
    m_modified = false;
    Render(cursor);
}

void TMaskEdit::keyPressEvent(QKeyEvent* e)
{
    if (!IsMasked() || isReadOnly()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // The keypad flag is removed so that a key there counts as pressed without a modifier.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        // Unchanged: the key goes on to the form.
        if (m_modified) {
            // The first Escape undoes the changes; the next one finds the field unmodified and is
            // ignored, so that it reaches the parent.
            Reset();
            e->accept();
        } else {
            e->ignore();
        }
        return;
    }
    e->accept();
    // Shortcuts are matched before the bare key codes, since Shift+Delete can mean Cut and would
    // otherwise delete without copying.
    if (e->matches(QKeySequence::Undo)) {
        Reset();
    } else if (e->matches(QKeySequence::Cut)) {
        CutSelection();
    } else if (e->matches(QKeySequence::Paste)) {
        Paste();
    } else if (e->key() == Qt::Key_Backspace) {
        Backspace();
    } else if (e->key() == Qt::Key_Delete) {
        DeleteForward();
    } else if (e->matches(QKeySequence::Redo) || e->matches(QKeySequence::DeleteEndOfLine) ||
               e->matches(QKeySequence::DeleteEndOfWord) ||
               e->matches(QKeySequence::DeleteStartOfWord) ||
               e->matches(QKeySequence::DeleteCompleteLine) ||
               (e->key() == Qt::Key_Insert && mods == Qt::NoModifier)) {
        // Editing that does not fit a fixed-width field.
    } else if (!e->text().isEmpty() &&
               !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
               e->text().at(0).isPrint()) {
        TypeText(e->text());
    } else {
        // Moving, selecting, copying, Enter (which goes on to the form).
        QLineEdit::keyPressEvent(e);
    }
}

void TMaskEdit::inputMethodEvent(QInputMethodEvent* e)
{
    if (!IsMasked() || isReadOnly()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // Only committed text enters the mask; a composition still in progress is not shown in the
    // field.
    if (!e->commitString().isEmpty())
        TypeText(e->commitString());
    e->accept();
}

void TMaskEdit::focusInEvent(QFocusEvent* e)
{
    if (IsMasked()) {
        // Still set when the focus returns from a popup or another window, and then the saved
        // values must not be replaced by half-typed ones.
        if (!m_editing) {
            // Escape goes back to this.
            m_saved = Values();
            m_editing = true;
        }
        if (!m_filtering) {
            qApp->installEventFilter(this);
            m_filtering = true;
        }
        // Done before the base class runs, because that selects the text on Tab and a later
        // setText would drop the selection.
        Render(cursorPosition());
    }
    QLineEdit::focusInEvent(e);
}

void TMaskEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (!IsMasked() || !m_editing)
        return;
    const Qt::FocusReason reason = e->reason();
    // The user is expected back from another window, a popup or the menu bar, so editing goes on
    // and nothing is checked.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason)
        return;
    // Tab, clicks and mnemonics are refused before the focus moves (below);
    // what still gets through, such as setFocus() from code, is taken back
    // once the focus change is complete.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus())
                return;
            QWidget* now = QApplication::focusWidget();
            // Refused only when the focus is nowhere or in the same window; if another window has
            // it, editing ends even with an incomplete value.
            if (NeedsRefusal() && (!now || now->window() == window())) {
                Refuse();
                return;
            }
            m_editing = false;
            if (m_filtering) {
                qApp->removeEventFilter(this);
                m_filtering = false;
            }
            // With m_editing off, empty positions now appear as spaces instead of the blank
            // character.
            Render(-1);
        },
        Qt::QueuedConnection);
}

bool TMaskEdit::NeedsRefusal() const
{
    // An incomplete field that was not changed may be left, so the user can tab through an empty
    // one. m_refusing prevents a second refusal during the first, and a hidden or disabled field
    // could not take the focus back.
    return IsMasked() && m_modified && !m_refusing && !IsComplete() && isVisible() && isEnabled();
}

void TMaskEdit::Refuse()
{
    QPointer<TMaskEdit> self(this);
    // Set before the focus moves and the message appears, as both cause events that lead back to
    // NeedsRefusal. The QPointer covers a field destroyed in the meantime.
    m_refusing = true;
    setFocus(Qt::OtherFocusReason);
    QApplication::beep();
    Guarded([] { ShowException(QString::fromUtf8(InvalidInput)); });
    if (self)
        m_refusing = false;
}

bool TMaskEdit::focusNextPrevChild(bool next)
{
    if (NeedsRefusal()) {
        Refuse();
        // True reports the Tab as handled, so the focus stays here.
        return true;
    }
    return QLineEdit::focusNextPrevChild(next);
}

// Mirrors the way a mouse press gives the focus: the first enabled widget
// from the target up that takes the focus by click.
bool TMaskEdit::WouldTakeFocus(QWidget* target) const
{
    for (QWidget* w = target; w; w = w->parentWidget()) {
        // A click on this field or a child of it does not leave it.
        if (w == this)
            return false;
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            QWidget* f = w;
            // The focus goes to the end of the proxy chain; if that is this field, nothing is
            // lost.
            while (f->focusProxy())
                f = f->focusProxy();
            return f != this;
        }
        if (w->isWindow())
            break;
    }
    return false;
}

bool TMaskEdit::eventFilter(QObject* watched, QEvent* e)
{
    // The filter sits on the application and sees the events of all its objects, so it gives up
    // early unless this field is being edited.
    if (!m_editing || m_refusing || !hasFocus())
        return QLineEdit::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Caught at the window, before Qt hands the focus to the control.
        auto* w = qobject_cast<QWindow*>(watched);
        if (!w || w != window()->windowHandle())
            break;
        const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
        // childAt gives null over the bare form, and then the window itself is the target.
        QWidget* target = window()->childAt(pos);
        if (!target)
            target = window();
        if (WouldTakeFocus(target) && NeedsRefusal()) {
            Refuse();
            // Swallows the press, so the control under the mouse does not react either.
            return true;
        }
        break;
    }
    case QEvent::Shortcut: {
        auto* target = qobject_cast<QWidget*>(watched);
        // A mnemonic of another control in this window would act on it or move the focus there, so
        // it is stopped like a click.
        if (target && target != this && target->window() == window() && NeedsRefusal()) {
            Refuse();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QLineEdit::eventFilter(watched, e);
}

void TMaskEdit::contextMenuEvent(QContextMenuEvent* e)
{
    if (!IsMasked()) {
        QLineEdit::contextMenuEvent(e);
        return;
    }
    // Qt's standard menu would edit past the mask (and speaks English).
    // On the heap: the field may be gone when the menu's loop returns.
    QPointer<QMenu> menu = new QMenu(this);
    auto add = [&](const QString& caption, QKeySequence::StandardKey key, bool enabled,
                   std::function<void()> command) {
        QString text = caption;
        // The shortcut is only caption text behind a tab, not set on the action; the keys
        // themselves are handled in keyPressEvent.
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        if (!shortcut.isEmpty())
            text += u'\t' + shortcut;
        QAction* a = menu->addAction(text);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, std::move(command));
    };
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    add(QStringLiteral("&Rückgängig"), QKeySequence::Undo, editable && m_modified,
        [this] { Reset(); });
    menu->addSeparator();
    add(QStringLiteral("&Ausschneiden"), QKeySequence::Cut, editable && selected,
        [this] { CutSelection(); });
    add(QStringLiteral("&Kopieren"), QKeySequence::Copy, selected, [this] { copy(); });
    add(QStringLiteral("&Einfügen"), QKeySequence::Paste,
        editable && !QGuiApplication::clipboard()->text().isEmpty(), [this] { Paste(); });
    // UnknownKey has no key text, so this entry shows no shortcut.
    add(QStringLiteral("&Löschen"), QKeySequence::UnknownKey, editable && selected,
        [this] { DeleteSelection(); });
    menu->addSeparator();
    add(QStringLiteral("Alles &markieren"), QKeySequence::SelectAll, true, [this] { selectAll(); });
    menu->exec(e->globalPos());
    // If the field was destroyed during exec, it took the menu along; the pointer is then null and
    // the delete does nothing.
    delete menu;
}
