/*
 * Drives the real message box while its call blocks. Each test queues a zero-delay timer and then
 * calls a box function; the timer fires in the box's own event loop, finds the box as the active
 * modal widget, checks it and closes it by key, click or close event. The call then returns and
 * its result or the variables set by the lambda are checked. That order matters: nothing after the
 * call runs until the lambda has closed the box. Clearing the message responder before each test
 * is what lets the calls reach the real box.
 */
#include "platform/core/Application.h"
#include "platform/core/Timer.h"
#include "platform/widgets/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

// Lets the kind be a column of the data tables, since addColumn and QFETCH carry values by their
// meta type.
Q_DECLARE_METATYPE(TMessageBox::TKind)

// The real message box, driven from inside its own loop.
class TstMessages : public QObject
{
    Q_OBJECT

    static QDialog* OpenBox() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

    // Captions are matched exactly, mnemonic ampersand included: "&Ja" finds the button, "Ja"
    // yields null.
    static QPushButton* Button(QDialog* box, const QString& caption)
    {
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }

    // Keys go to the child that holds the box's focus, as real typing would, or to the box itself
    // if none does. QWidget::focusWidget answers for an inactive window too.
    static QWidget* Focus(QDialog* box) { return box->focusWidget() ? box->focusWidget() : box; }

private slots:
    // QtTest runs this before each test function and again before each data row, so no row
    // inherits a responder or a title from another.
    void init()
    {
        SetMessageResponder({});
        SetApplicationTitle(QStringLiteral("Sagotron - Anrufbeantworter-Extension"));
    }

    // The icon column is an int that looks() casts back to QStyle::StandardPixmap, which saves
    // declaring a second enum as a meta type.
    void looks_data()
    {
        // clang-format off
        QTest::addColumn<TMessageBox::TKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("icon");
        QTest::newRow("information") << TMessageBox::Information << "Information" << QStringList{"&OK"}
            << int(QStyle::SP_MessageBoxInformation);
        QTest::newRow("error") << TMessageBox::Error << "Fehler" << QStringList{"&OK"}
            << int(QStyle::SP_MessageBoxCritical);
        QTest::newRow("confirmation") << TMessageBox::Confirmation << "Bestätigen" << QStringList{"&Ja", "&Nein"}
            << int(QStyle::SP_MessageBoxQuestion);
        // The only kind here whose caption is the application title; the text must equal the one
        // set in init().
        QTest::newRow("standard error") << TMessageBox::StandardError << "Sagotron - Anrufbeantworter-Extension" << QStringList{"&OK"}
            << int(QStyle::SP_MessageBoxCritical);
        // clang-format on
    }
    void looks()
    {
        QFETCH(TMessageBox::TKind, kind);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        QFETCH(int, icon);
        // The angle brackets and the line break check that the text is shown literally; as rich
        // text they could be swallowed.
        const QString text = QStringLiteral("Keine Einträge im Profil <>\nzweite Zeile");
        // Set only from inside the box's loop. Without it, a call that returned without opening a
        // box would pass unnoticed.
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            QDialog* box = OpenBox();
            QVERIFY(box);
            seen = true;
            QCOMPARE(box->windowTitle(), title);
            QCOMPARE(box->windowModality(), Qt::ApplicationModal);
            QStringList captions;
            for (QPushButton* b : box->findChildren<QPushButton*>())
                captions << b->text();
            // Compares order as well as captions, so Ja has to come before Nein.
            QCOMPARE(captions, buttons);
            auto* label = box->findChild<QLabel*>(QStringLiteral("Text"));
            QVERIFY(label);
            QCOMPARE(label->text(), text);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            auto* iconLabel = box->findChild<QLabel*>(QStringLiteral("Icon"));
            QVERIFY(iconLabel);
            const QPixmap shown = iconLabel->pixmap();
            // The reference icon is drawn at the logical size the box chose, so the test pins
            // which icon is shown but not how large it is.
            const QPixmap expected = box->style()
                                         ->standardIcon(QStyle::StandardPixmap(icon), nullptr, box)
                                         .pixmap(shown.deviceIndependentSize().toSize());
            QCOMPARE(shown.toImage(), expected.toImage());
            // Ends the modal loop; ShowMessageBox below does not return before this.
            Button(box, buttons.first())->click();
        });
        ShowMessageBox(DescribeMessage(kind, text));
        QVERIFY(seen);
    }

    // The action is a small script: "escape", "enter", "close", a button caption, or steps parted
    // by ", ", each being "close" or a modifier word and a letter.
    void results_data()
    {
        // clang-format off
        QTest::addColumn<TMessageBox::TKind>("kind");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        // Escape and the title bar differ on purpose in this table: Escape answers with mrNo, or
        // mrOk where OK is the only button, while closing the window gives mrCancel for every kind
        // listed.
        QTest::newRow("confirmation Escape") << TMessageBox::Confirmation << "escape" << int(mrNo);
        QTest::newRow("confirmation title bar") << TMessageBox::Confirmation << "close" << int(mrCancel);
        QTest::newRow("confirmation Ja") << TMessageBox::Confirmation << "&Ja" << int(mrYes);
        QTest::newRow("confirmation Nein") << TMessageBox::Confirmation << "&Nein" << int(mrNo);
        QTest::newRow("confirmation Enter") << TMessageBox::Confirmation << "enter" << int(mrYes);
        QTest::newRow("information Escape") << TMessageBox::Information << "escape" << int(mrOk);
        QTest::newRow("information title bar") << TMessageBox::Information << "close" << int(mrCancel);
        QTest::newRow("error OK") << TMessageBox::Error << "&OK" << int(mrOk);
        QTest::newRow("error Escape") << TMessageBox::Error << "escape" << int(mrOk);
        QTest::newRow("standard error title bar") << TMessageBox::StandardError << "close" << int(mrCancel);
        // A plain mnemonic letter presses its button, as Alt+letter does.
        QTest::newRow("confirmation J") << TMessageBox::Confirmation << "key J" << int(mrYes);
        QTest::newRow("confirmation N") << TMessageBox::Confirmation << "key N" << int(mrNo);
        QTest::newRow("confirmation Shift+N") << TMessageBox::Confirmation << "shift N" << int(mrNo);
        // O belongs to neither button, so the box must stay open and leave the answer to the N
        // that follows.
        QTest::newRow("confirmation other letter") << TMessageBox::Confirmation << "key O, key N" << int(mrNo);
        QTest::newRow("information O") << TMessageBox::Information << "key O" << int(mrOk);
        // Ctrl+O must not press OK. The closing step tells the cases apart: mrCancel if the key
        // was ignored, mrOk if it was taken.
        QTest::newRow("error Ctrl+O") << TMessageBox::Error << "ctrl O, close" << int(mrCancel);
        // clang-format on
    }
    void results()
    {
        QFETCH(TMessageBox::TKind, kind);
        QFETCH(QString, action);
        QFETCH(int, result);
        QTimer::singleShot(0, this, [&] {
            QDialog* box = OpenBox();
            QVERIFY(box);
            const QStringList keys = action.split(QStringLiteral(", "));
            // A blank marks a script of steps. "key J" comes in here, "&Ja" and "escape" have no
            // blank and go on to the single actions below.
            if (keys.size() > 1 || action.contains(u' ')) {
                const QHash<QString, Qt::KeyboardModifiers> mods = {{"key", Qt::NoModifier},
                                                                    {"shift", Qt::ShiftModifier},
                                                                    {"alt", Qt::AltModifier},
                                                                    {"ctrl", Qt::ControlModifier}};
                for (const QString& k : keys) {
                    if (k == QStringLiteral("close")) {
                        QCloseEvent close;
                        QApplication::sendEvent(box->windowHandle(), &close);
                        continue;
                    }
                    const QStringList parts = k.split(u' ');
                    // The step before must not have closed the box. For "key O, key N" this is the
                    // check that O did nothing.
                    QVERIFY(OpenBox() == box);
                    // "shift N" splits into "shift" and "N", sent as the character N with
                    // ShiftModifier.
                    QTest::keyClick(Focus(box), parts[1].at(0).toLatin1(), mods.value(parts[0]));
                }
                return;
            }
            if (action == QStringLiteral("escape")) {
                QTest::keyClick(Focus(box), Qt::Key_Escape);
            } else if (action == QStringLiteral("enter")) {
                QTest::keyClick(Focus(box), Qt::Key_Return);
            } else if (action == QStringLiteral("close")) {
                // What the window manager's close button delivers.
                QCloseEvent close;
                QApplication::sendEvent(box->windowHandle(), &close);
            } else {
                QPushButton* b = Button(box, action);
                QVERIFY(b);
                QTest::mouseClick(b, Qt::LeftButton);
            }
        });
        QCOMPARE(ShowMessageBox(DescribeMessage(kind, QStringLiteral("Frage?"))), result);
        // No modal widget may be left behind, or OpenBox() in the next row could pick up the wrong
        // one.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Boxes go over the main window also when no window is active, as right
    // after an earlier box of the same command closed.
    // The question with a way back: Escape and "A" go back, nothing says
    // yes by accident.
    void mitAbbruch_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        // Unlike the question with two buttons, where Escape means mrNo, Escape here takes the way
        // back.
        QTest::newRow("Escape") << "escape" << int(mrCancel);
        QTest::newRow("A") << "A" << int(mrCancel);
        QTest::newRow("J") << "J" << int(mrYes);
        QTest::newRow("N") << "N" << int(mrNo);
        QTest::newRow("title bar") << "close" << int(mrCancel);
    }
    void mitAbbruch()
    {
        QFETCH(QString, action);
        QFETCH(int, result);
        QTimer::singleShot(0, this, [&] {
            QDialog* box = OpenBox();
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Bestätigen"));
            QStringList captions;
            for (QPushButton* b : box->findChildren<QPushButton*>())
                captions << b->text();
            // The extra parentheses keep the commas of the braced list from splitting the macro's
            // arguments.
            QCOMPARE(captions, (QStringList{"&Ja", "&Nein", "&Abbruch"}));
            if (action == QStringLiteral("escape")) {
                QTest::keyClick(Focus(box), Qt::Key_Escape);
            } else if (action == QStringLiteral("close")) {
                QCloseEvent close;
                QApplication::sendEvent(box->windowHandle(), &close);
            } else {
                // The letter is sent without Alt, so the plain mnemonic has to work here as well.
                QTest::keyClick(Focus(box), action.at(0).toLatin1());
            }
        });
        QCOMPARE(MessageDlgMitAbbruch(QStringLiteral("Umwandeln?")), result);
    }

    // A check box below the question: its state goes in and comes back,
    // its mnemonic reaches it, and it comes after the buttons.
    void mitHaken()
    {
        // Goes in as true and is written back by the call: the box must open checked, and the
        // variable must be false after the toggle.
        bool an = true;
        bool gesehen = false;
        QTimer::singleShot(0, this, [&] {
            QDialog* box = OpenBox();
            QVERIFY(box);
            auto* haken = box->findChild<QCheckBox*>(QStringLiteral("Haken"));
            QVERIFY(haken);
            QCOMPARE(haken->text(), QStringLiteral("auf gleiche &Lautheit bringen"));
            QVERIFY(haken->isChecked());
            // Nothing may stand between the last button and the check box in the Tab order.
            QCOMPARE(Button(box, QStringLiteral("&Abbruch"))->nextInFocusChain(), haken);
            // Alt+L is a shortcut, and Qt serves shortcuts to the active window.
            box->activateWindow();
            QTest::keyClick(Focus(box), Qt::Key_L, Qt::AltModifier);
            gesehen = !haken->isChecked();
            // The focus is looked up afresh because the mnemonic may have moved it; J must answer
            // the question from wherever it is now.
            QTest::keyClick(Focus(box), 'J');
        });
        QCOMPARE(MessageDlgMitAbbruch(QStringLiteral("Umwandeln?"),
                                      QStringLiteral("auf gleiche &Lautheit bringen"), an),
                 int(mrYes));
        QVERIFY(gesehen);
        QVERIFY(!an);
    }

    void zentriertAufHauptfenster()
    {
        QMainWindow main;
        main.setGeometry(30, 40, 450, 300);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QList<QPoint> mitten;
        // The second pass opens its box just after an earlier one has closed.
        for (int i = 0; i < 2; ++i) {
            // With no active window, the box cannot get its parent from there and has to find the
            // main window another way.
            QApplication::setActiveWindow(nullptr);
            QVERIFY(!QApplication::activeWindow());
            QTimer::singleShot(0, this, [&] {
                QDialog* box = OpenBox();
                QVERIFY(box);
                QCOMPARE(box->parentWidget(), &main);
                mitten << box->frameGeometry().center();
                QTest::keyClick(Focus(box), Qt::Key_Return);
            });
            MessageDlg(QStringLiteral("Meldung %1").arg(i), TMsgDlgType::Information);
        }
        // Both lambdas must have got as far as noting a centre; an empty list would let the loop
        // below pass.
        QCOMPARE(mitten.size(), 2);
        // The distance is the sum of both offsets, leaving a few pixels for rounding: 2 across and
        // 2 down passes, 3 and 2 does not.
        for (const QPoint& p : mitten)
            QVERIFY2((p - main.frameGeometry().center()).manhattanLength() <= 4,
                     qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    }

    // The window system shows the title only as far as the box is wide.
    void breitGenugFuerTitel()
    {
        int breite = 0;
        QTimer::singleShot(0, this, [&] {
            QDialog* box = OpenBox();
            QVERIFY(box);
            // Noted while the box is open, for the comparison after the call.
            breite = box->width();
            QTest::keyClick(Focus(box), Qt::Key_Return);
        });
        // A single short word, so that the long title rather than the text calls for the width.
        ShowException(QStringLiteral("Bereichsüberschreitung"));
        const QFontMetrics titel(QFontDatabase::systemFont(QFontDatabase::TitleFont));
        const int leiste = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // Room for the title text plus twice the bar's height: a title 300 wide in a bar 24 high
        // asks for at least 348.
        QVERIFY(breite >= titel.horizontalAdvance(ApplicationTitle()) + 2 * leiste);
    }

    // Long texts wrap (a path too, where it has no blanks) and the box stays
    // within 60 % of the screen with all of its text shown; short texts
    // stay on one line.
    void schmalGenug_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("umbrochen");
        // 368 characters without a blank, with runs of 150 and 200 equal letters, so wrapping at
        // words alone cannot break it.
        const QString pfad = QStringLiteral("/home/nutzer/") + QString(150, u'a') +
                             QStringLiteral("/") + QString(200, u'b') + QStringLiteral(".wav");
        QTest::newRow("path") << QStringLiteral("Der Pfad ist zu lang:\n") + pfad << true;
        QTest::newRow("sentence") << QStringLiteral("Ein Satz, der sich wiederholt. ").repeated(30)
                                  << true;
        QTest::newRow("short") << QStringLiteral("Startzeit größer als Endzeit!") << false;
    }
    void schmalGenug()
    {
        QFETCH(QString, text);
        QFETCH(bool, umbrochen);
        QMainWindow main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // The available width leaves out areas such as panels. At 1920 the box, frame included,
        // may be 1152 wide.
        const int bildschirm = main.screen()->availableGeometry().width();
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            QDialog* box = OpenBox();
            QVERIFY(box);
            seen = true;
            auto* label = box->findChild<QLabel*>(QStringLiteral("Text"));
            QVERIFY(label);
            QVERIFY2(box->frameGeometry().width() <= bildschirm * 6 / 10,
                     qPrintable(QString::number(box->frameGeometry().width())));
            QCOMPARE(label->wordWrap(), umbrochen);
            // Every line fits: no part of the text lies outside the label.
            const QRect noetig = label->fontMetrics().boundingRect(
                QRect(0, 0, label->width(), 100000), Qt::TextWordWrap, label->text());
            // The text was laid out at the label's width with practically unlimited height. A
            // piece that cannot be broken makes the rectangle wider than the label, too many lines
            // make it higher.
            QVERIFY(noetig.width() <= label->width());
            QVERIFY(noetig.height() <= label->height());
            // A copy, since remove() changes the string in place. Zero-width spaces are allowed as
            // break points in the shown text; without them it must equal the text passed in.
            QString gezeigt = label->text();
            QCOMPARE(gezeigt.remove(QChar(0x200B)), text);
            QTest::keyClick(Focus(box), Qt::Key_Return);
        });
        MessageDlg(text, TMsgDlgType::Error);
        QVERIFY(seen);
    }

    // MessageDlg reaches the real box when no responder is set, and the box's
    // loop serves the window timers.
    void timerRunsWhileBoxIsOpen()
    {
        int ticks = 0;
        TTimer timer;
        timer.SetInterval(5);
        timer.OnTimer = [&] {
            // Exactly the third tick closes the box; with >= a later tick would look for a box
            // that may be gone.
            if (++ticks == 3) {
                QDialog* box = OpenBox();
                QVERIFY(box);
                QTest::keyClick(Focus(box), Qt::Key_Escape);
            }
        };
        timer.SetEnabled(true);
        // Only the timer closes this box, so the call returns only if ticks arrive during the
        // modal loop. The mrNo comes from Escape.
        QCOMPARE(MessageDlg(QStringLiteral("Warten"), TMsgDlgType::Confirmation), int(mrNo));
        QVERIFY(ticks >= 3);
    }
};

// Provides the QApplication that widgets need, then runs the test slots.
QTEST_MAIN(TstMessages)
#include "tst_messages.moc"
