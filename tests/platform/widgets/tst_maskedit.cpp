/*
 * Tests TMaskEdit with a time mask of two digits, a colon and two digits. The field has two views
 * of its content: the screen, with '_' for open places while it is being edited, and Text(), with
 * blanks there. Typing, SetText and deletion are checked against both, then the rule for leaving:
 * a field the user left incomplete refuses to give up the focus and shows an error until it is
 * filled or Escape restores the old text. FormatSettings is shared by all tests, so init() resets
 * the separators.
 */
#include "platform/core/FormatSettings.h"
#include "platform/core/TimeText.h"
#include "platform/widgets/MaskEdit.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

static const char* const Mask = "!90:00;1;_";
static const QString Refusal = QStringLiteral(
    "Ungültiger Eingabewert. Benutzen Sie die ESC-Taste, um die Änderungen rückgängig zu machen.");

// Counts the focus a widget gets.
struct TFocusCounter : QObject
{
    // Returning false passes the event on, so counting does not disturb the focus change.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            ++Count;
        return false;
    }
    int Count = 0;
};

// A window with the time field, a plain field and a button after it.
struct TWindow
{
    // The mask is set before the text, so "00:00" is read against it. The filter sits on the other
    // two widgets but not on Time: any count means that the focus really got away from the field.
    TWindow()
    {
        auto* layout = new QVBoxLayout(&Window);
        Time = new TMaskEdit(&Window);
        Time->SetEditMask(QString::fromLatin1(Mask));
        Time->SetText(QStringLiteral("00:00"));
        Other = new QLineEdit(&Window);
        Button = new QPushButton(QStringLiteral("&OK"), &Window);
        QObject::connect(Button, &QPushButton::clicked, [this] { ++Clicks; });
        layout->addWidget(Time);
        layout->addWidget(Other);
        layout->addWidget(Button);
        Other->installEventFilter(&OthersFocus);
        Button->installEventFilter(&OthersFocus);
        Window.show();
        Window.activateWindow();
        Time->setFocus(Qt::TabFocusReason);
    }
    // TMaskEdit has a text() of its own that gives blanks for open places; the cast reaches
    // QLineEdit's, which holds what is on the screen.
    QString Display() const { return static_cast<const QLineEdit*>(Time)->text(); }
    // Declared before Window and therefore destroyed after it: the filter outlives the widgets it
    // watches.
    TFocusCounter OthersFocus;
    QWidget Window;
    TMaskEdit* Time;
    QLineEdit* Other;
    QPushButton* Button;
    int Clicks = 0;
};

class TstMaskEdit : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before every test function and data row. The separator is '.', so the ':'
    // the tests expect in the field has to come from the mask, not from the settings. It also
    // undoes the change made in typing().
    void init()
    {
        FormatSettings().TimeSeparator = u'.';
        FormatSettings().DecimalSeparator = u',';
    }

    void typing_data()
    {
        // clang-format off
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("zeit"); // empty: incomplete
        // A ':' after a single digit moves that digit to the units place: "8" stands as "8_:__",
        // and the ':' makes it "_8:__".
        QTest::newRow("leading digit omitted") << "8:05" << "_8:05" << " 8:05" << "08:05";
        QTest::newRow("blank typed") << " 805" << "_8:05" << " 8:05" << "08:05";
        QTest::newRow("four digits") << "0805" << "08:05" << "08:05" << "08:05";
        QTest::newRow("with separator") << "18:05" << "18:05" << "18:05" << "18:05";
        QTest::newRow("at most five") << "123456" << "12:34" << "12:34" << "12:34";
        QTest::newRow("letters refused") << "x8a:0b5" << "_8:05" << " 8:05" << "08:05";
        QTest::newRow("one digit") << "1" << "1_:__" << "1 :  " << "";
        QTest::newRow("minutes missing") << "8:" << "_8:__" << " 8:  " << "";
        // clang-format on
    }
    // For each row the same content is read in four ways: the screen and EditText() show '_' for
    // an open place, Text() and text() a blank.
    void typing()
    {
        QFETCH(QString, keys);
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QString, zeit);
        TScriptedMessages msgs;
        TWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.Window));
        QVERIFY(w.Time->hasFocus());
        // With everything selected, the first key replaces the "00:00" from the constructor.
        w.Time->selectAll();
        QTest::keyClicks(w.Time, keys);
        QCOMPARE(w.Display(), edit);
        QCOMPARE(w.Time->EditText(), edit);
        QCOMPARE(w.Time->Text(), text);
        QCOMPARE(w.Time->text(), text);
        // A blank in the tens place of the hour still counts as complete, as in " 8:05"; "1 :  "
        // does not.
        QCOMPARE(w.Time->IsComplete(), !zeit.isEmpty());
        if (!zeit.isEmpty()) {
            // The field's text reads as a time of day with ':' as separator.
            FormatSettings().TimeSeparator = u':';
            double value = -1;
            QVERIFY(TryStrToTime(w.Time->Text(), value));
            QCOMPARE(FormatHHMM(value), zeit);
            QVERIFY(msgs.Shown.isEmpty());
        }
    }

    // Text is aligned to the right end of the mask's five places: "8:05" gets a blank in front,
    // and "118:05" loses its first character. Characters that don't fit their place become blanks,
    // so "ab:cd" leaves just the colon.
    void setText_data()
    {
        // clang-format off
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("text");
        QTest::newRow("hh:mm") << "08:05" << "08:05";
        QTest::newRow("leading blank") << " 8:05" << " 8:05";
        QTest::newRow("short, aligned right") << "8:05" << " 8:05";
        QTest::newRow("blank character") << "_8:05" << " 8:05";
        QTest::newRow("empty") << "" << "  :  ";
        QTest::newRow("not digits") << "ab:cd" << "  :  ";
        QTest::newRow("too long, right part") << "118:05" << "18:05";
        // clang-format on
    }
    void setText()
    {
        QFETCH(QString, in);
        QFETCH(QString, text);
        TMaskEdit e;
        e.SetEditMask(QString::fromLatin1(Mask));
        e.SetText(in);
        QCOMPARE(e.Text(), text);
        // Not focused: unfilled positions are blanks on the screen too.
        QCOMPARE(static_cast<QLineEdit&>(e).text(), text);
        // Text set by the program does not count as a change by the user; leaving() relies on this
        // too.
        QVERIFY(!e.Modified());
        // What Text() returns can be put back unchanged, blanks included.
        e.SetText(e.Text());
        QCOMPARE(e.Text(), text);
        // QLineEdit's own setter is read against the mask as well (within
        // its length limit).
        if (in.size() <= e.maxLength()) {
            // Rows longer than the mask's five places, here "118:05", are left out.
            static_cast<QLineEdit&>(e).setText(in);
            QCOMPARE(e.Text(), text);
        }
    }

    // Forms set the text before the mask when their layout lists it first.
    void maskAfterText()
    {
        TMaskEdit e;
        e.setText(QStringLiteral("00:00"));
        QCOMPARE(e.Text(), QStringLiteral("00:00"));
        // Set by property name, the way a form's layout does it; the text already there is then
        // read against the new mask.
        e.setProperty("EditMask", QString::fromLatin1(Mask));
        QCOMPARE(e.Text(), QStringLiteral("00:00"));
        QCOMPARE(e.maxLength(), 5);
    }

    void clearingAndUndo()
    {
        TScriptedMessages msgs;
        TWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.Window));
        w.Time->SetText(QStringLiteral("18:05"));
        w.Time->setCursorPosition(5);
        // Deleting empties a place and does not pull the rest to the left: "18:05" becomes
        // "18:0_".
        QTest::keyClick(w.Time, Qt::Key_Backspace);
        QCOMPARE(w.Display(), QStringLiteral("18:0_"));
        QTest::keyClick(w.Time, Qt::Key_Backspace);
        // The second Backspace leaves "18:__" with the cursor behind the colon; this one steps
        // across it and clears the 8, which puts the cursor at 1.
        QTest::keyClick(w.Time, Qt::Key_Backspace); // over the ':'
        QCOMPARE(w.Display(), QStringLiteral("1_:__"));
        QCOMPARE(w.Time->cursorPosition(), 1);
        QTest::keyClick(w.Time, Qt::Key_Home);
        QTest::keyClick(w.Time, Qt::Key_Delete);
        QCOMPARE(w.Display(), QStringLiteral("__:__"));
        QVERIFY(w.Time->Modified());
        // Escape goes back to the text last given to SetText, not to the "00:00" from the
        // constructor, and takes back all deletions at once.
        QTest::keyClick(w.Time, Qt::Key_Escape);
        QCOMPARE(w.Time->Text(), QStringLiteral("18:05"));
        QVERIFY(!w.Time->Modified());
        QVERIFY(msgs.Shown.isEmpty());
    }

    void leaving_data()
    {
        // clang-format off
        QTest::addColumn<QString>("keys"); // typed over the whole text
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("refused");
        QTest::newRow("incomplete, Tab") << "1" << "tab" << true;
        QTest::newRow("incomplete, Shift+Tab") << "1" << "backtab" << true;
        QTest::newRow("incomplete, click on field") << "1" << "click field" << true;
        QTest::newRow("incomplete, click on button") << "1" << "click button" << true;
        QTest::newRow("incomplete, setFocus") << "1" << "setFocus" << true;
        QTest::newRow("incomplete, button's mnemonic") << "1" << "mnemonic" << true;
        QTest::newRow("complete, Tab") << "8:05" << "tab" << false;
        QTest::newRow("complete, click on button") << "8:05" << "click button" << false;
        QTest::newRow("unchanged") << "" << "tab" << false;
        // clang-format on
    }
    // Tries to take the focus from the field in one of six ways. A complete or untouched field
    // lets it go to target; otherwise one error box appears, the text stays as typed and the focus
    // remains in the field.
    void leaving()
    {
        QFETCH(QString, keys);
        QFETCH(QString, how);
        QFETCH(bool, refused);
        TScriptedMessages msgs;
        TWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.Window));
        QVERIFY(w.Time->hasFocus());
        if (keys.isEmpty()) {
            // Leaves "  :  " without setting Modified(), so the Tab that follows is not refused
            // although the field is incomplete.
            w.Time->SetText(QString()); // incomplete, but not the user's doing
        } else {
            w.Time->selectAll();
            QTest::keyClicks(w.Time, keys);
        }
        QWidget* target = w.Other;
        auto clickAt = [&](QWidget* on) {
            // Through the window, the way a real click arrives.
            QTest::mouseClick(w.Window.windowHandle(), Qt::LeftButton, {},
                              on->mapTo(&w.Window, on->rect().center()));
        };
        if (how == QStringLiteral("tab")) {
            QTest::keyClick(w.Time, Qt::Key_Tab);
        } else if (how == QStringLiteral("backtab")) {
            target = w.Button;
            QTest::keyClick(w.Time, Qt::Key_Backtab, Qt::ShiftModifier);
        } else if (how == QStringLiteral("click field")) {
            clickAt(w.Other);
        } else if (how == QStringLiteral("click button")) {
            target = w.Button;
            clickAt(w.Button);
        } else if (how == QStringLiteral("mnemonic")) {
            // Alt+O is the mnemonic of "&OK". target is left as it is, since this way occurs just
            // in a refused row.
            QTest::keyClick(w.Time, Qt::Key_O, Qt::AltModifier);
        } else {
            w.Other->setFocus();
        }
        // Handles posted events first, so that a late message or focus change is seen by the
        // checks below.
        QApplication::processEvents();
        if (!refused) {
            QVERIFY(msgs.Shown.isEmpty());
            QVERIFY(target->hasFocus());
            QCOMPARE(w.Display(), w.Time->Text()); // no '_' once left
            return;
        }
        QCOMPARE(msgs.Shown.size(), 1);
        QCOMPARE(msgs.Shown[0].Kind, TMessageBox::StandardError);
        QCOMPARE(msgs.Shown[0].Text, Refusal);
        QVERIFY(w.Time->hasFocus());
        // The click on the button and its mnemonic are dropped along with the focus change, so OK
        // does not act on an incomplete time.
        QCOMPARE(w.Clicks, 0);
        // Refused before the focus moved, except where code moved it.
        QCOMPARE(w.OthersFocus.Count, how == QStringLiteral("setFocus") ? 1 : 0);
        QCOMPARE(w.Display(), QStringLiteral("1_:__"));
        // Escape undoes the change; then the field lets the focus go.
        QTest::keyClick(w.Time, Qt::Key_Escape);
        // The value from TWindow's constructor, the last one set by the program.
        QCOMPARE(w.Time->Text(), QStringLiteral("00:00"));
        QTest::keyClick(w.Time, Qt::Key_Tab);
        QApplication::processEvents();
        QVERIFY(w.Other->hasFocus());
        // Still the one message from before: the second Tab went through without another.
        QCOMPARE(msgs.Shown.size(), 1);
    }

    // With the real error box the field has the focus again once the box is
    // answered.
    void refusalWithTheRealBox()
    {
        // An empty responder means that no script answers and the real box opens.
        SetMessageResponder({});
        TWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.Window));
        w.Time->selectAll();
        QTest::keyClicks(w.Time, QStringLiteral("1"));
        QString shown;
        // Queued before the Tab key, because keyClick does not return until the box has been
        // answered.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(box);
            // The label is found by its object name, so the box has to keep a QLabel called
            // "Text".
            shown = box->findChild<QLabel*>(QStringLiteral("Text"))->text();
            QTest::keyClick(box->focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(w.Time, Qt::Key_Tab);
        QCOMPARE(shown, Refusal);
        // The box was the active window; the field can't have the focus again until its own window
        // is active.
        QVERIFY(QTest::qWaitForWindowActive(&w.Window));
        QTRY_VERIFY(w.Time->hasFocus());
        QCOMPARE(w.Display(), QStringLiteral("1_:__"));
    }
};

QTEST_MAIN(TstMaskEdit)
#include "tst_maskedit.moc"
