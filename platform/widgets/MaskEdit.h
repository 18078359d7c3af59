#pragma once
// The masked edit field. Qt's input masks cannot express the program's time
// mask "!90:00;1;_" (they fill from the left and read '9' and '0' the other
// way round), so the mask is ours, on a plain QLineEdit.
//
// Edit mask: "<positions>[;<keep literals>[;<blank>]]"
//   0  digit, required        9  digit, optional
//   #  digit, '+' or '-', optional
//   L  letter, required       l  letter, optional
//   A  letter or digit, req.  a  letter or digit, optional
//   C  any character, req.    c  any character, optional
//   \x the literal x          >  upper case from here, <  lower case, <> off
//   !  an omitted optional character is a blank in Text (leading blanks)
//   any other character is a literal (skipped while typing)
//   keep literals: "0" leaves the literals out of Text, anything else keeps
//   them (default); blank: the character shown for an unfilled position
//   while editing (default '_').
//
// Text(): the literals (when kept) and the filled positions; an unfilled
// position is a blank ' ' with '!', and left out without it. The blank
// character never appears in Text(). "!90:00;1;_" with "_8:05" on screen
// gives " 8:05"; with "1_:__" it gives "1 :  ".
//
// SetText(t): t is read position by position against the mask (against the
// input positions only when literals are not kept); a character a position
// does not accept leaves it unfilled. A shorter or longer t is aligned to
// the right with '!' (" 8:05", "8:05" and "08:05" all fill the time mask)
// and to the left without it. SetText clears Modified().
//
// Editing: the field is as long as the mask. Typing overwrites the position
// at the cursor and skips literals; typing a literal's own character jumps
// behind it, and with '!' first moves the characters typed before it to
// the right within their group when the positions left free are optional
// ("8:05" typed gives "_8:05"). Blank or the blank character clears a
// position; Backspace clears the position before the cursor, Delete the one
// after it, both clear a selection. While the field has the focus unfilled
// positions show the blank character, otherwise a blank.
//
// While a required position is unfilled after the user changed the text,
// the field refuses to lose the focus to another control of its window
// (Tab, click, mnemonic, programmatic focus): it beeps and shows
// "Ungültiger Eingabewert. Benutzen Sie die ESC-Taste, um die Änderungen
// rückgängig zu machen." in the standard error box, and keeps the focus.
// Escape undoes the changes made since the field got the focus. Switching to
// another window is never refused.
//
// text()/setText() are Text()/SetText() here (also for uic-generated code);
// QLineEdit::text() reached through a base pointer is the display.
#include <QLineEdit>
#include <QVector>

class TMaskEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
public:
    explicit TMaskEdit(QWidget* parent = nullptr);
    ~TMaskEdit() override;

    QString EditMask() const { return m_mask; }
    // Keeps the current text, read against the new mask.
    void SetEditMask(const QString& mask);
    bool IsMasked() const { return !m_positions.isEmpty(); }

    QString Text() const;
    void SetText(const QString& text);
    QString text() const { return Text(); }
    void setText(const QString& text) { SetText(text); }

    // The text shown while editing: unfilled positions as the blank character.
    QString EditText() const;
    // Every required position is filled.
    bool IsComplete() const;
    // The user changed the text since SetText (or the last undo).
    bool Modified() const { return m_modified; }
    // Escape's undo: back to the text the field had when it got the focus.
    void Reset();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct TPosition
    {
        QChar Def;
        bool Literal = false;
        bool Required = false;
        int Case = 0; // 1 upper, -1 lower
        QChar Value;  // null: unfilled
    };

    bool Accepts(const TPosition& p, QChar c) const;
    QChar Converted(const TPosition& p, QChar c) const;
    QString Display(bool editing) const;
    void Render(int cursor);
    void Fill(const QString& text, bool display);
    void Adopt(const QString& display);
    QVector<QChar> Values() const;
    void SetValues(const QVector<QChar>& values);

    int NextInput(int from) const;
    int PreviousInput(int before) const;
    int SkipLiterals(int from) const;
    void ClearRange(int from, int to);
    void TypeText(const QString& text);
    void TypeChar(QChar c, int& cursor);
    void RightAlignGroup(int literal);
    void Backspace();
    void DeleteForward();
    void CutSelection();
    void DeleteSelection();
    void Paste();
    void Edited(int cursor);

    bool NeedsRefusal() const;
    void Refuse();
    bool WouldTakeFocus(QWidget* target) const;

    QString m_mask;
    QVector<TPosition> m_positions;
    bool m_leadingBlanks = false;
    bool m_keepLiterals = true;
    QChar m_blank = u'_';

    QVector<QChar> m_saved;
    bool m_modified = false;
    bool m_editing = false;
    bool m_rendering = false;
    bool m_refusing = false;
    bool m_filtering = false;
};
