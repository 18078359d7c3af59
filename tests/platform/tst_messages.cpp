/*
 * Opens real message boxes and operates them the way a user would. Showing a box blocks until it
 * is closed, so the checks and key presses are queued beforehand, or run from a timer, and execute
 * inside the box's own event loop. Whatever they do there must end by closing the box, and its
 * result then comes back to the test. Responder and application title are shared by the whole
 * process and are set again before each test.
 */
#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

// Lets the enum be stored in a QVariant, which test data columns rely on.
Q_DECLARE_METATYPE(TMessageBox::TKind)

// The real message box, driven from inside its own loop.
class TstMessages : public QObject
{
    Q_OBJECT

    static QDialog* OpenBox() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

    // Captions are compared with their ampersand, so "&Ja" matches and "Ja" does not. Returns null
    // if no button fits.
    static QPushButton* Button(QDialog* box, const QString& caption)
    {
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }

    // Key presses go where a user's would, to the widget with the focus, or to the dialog itself
    // if none has it.
    static QWidget* Focus(QDialog* box) { return box->focusWidget() ? box->focusWidget() : box; }

private slots:
    // Qt Test calls this before each data row as well. The empty responder lets messages reach the
    // real box, and the title is what the standard error row expects to see.
    void init()
    {
        SetMessageResponder({});
        SetApplicationTitle(QStringLiteral("Sagotron - Anrufbeantworter-Extension"));
    }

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
        // The angle brackets would be open to reading as markup if the label guessed its format;
        // the line break has to survive too.
        const QString text = QStringLiteral("Keine Einträge im Profil <>\nzweite Zeile");
        bool seen = false;
        // Queued now, run once ShowMessageBox has started its loop. Capturing locals by reference
        // works because that call returns before they go out of scope.
        QTimer::singleShot(0, this, [&] {
            QDialog* box = OpenBox();
            QVERIFY(box);
            seen = true;
            QCOMPARE(box->windowTitle(), title);
            QCOMPARE(box->windowModality(), Qt::ApplicationModal);
            QStringList captions;
            for (QPushButton* b : box->findChildren<QPushButton*>())
                captions << b->text();
            QCOMPARE(captions, buttons);
            auto* label = box->findChild<QLabel*>(QStringLiteral("Text"));
            QVERIFY(label);
            QCOMPARE(label->text(), text);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            auto* iconLabel = box->findChild<QLabel*>(QStringLiteral("Icon"));
            QVERIFY(iconLabel);
            // Takes the size from the icon shown, so no fixed size is demanded, and draws the
            // expected icon with the box's own style. Images are compared because they can be
            // checked pixel by pixel.
            const QPixmap shown = iconLabel->pixmap();
            const QPixmap expected = box->style()
                                         ->standardIcon(QStyle::StandardPixmap(icon), nullptr, box)
                                         .pixmap(shown.deviceIndependentSize().toSize());
            QCOMPARE(shown.toImage(), expected.toImage());
            // This click ends the box's loop and lets ShowMessageBox return.
            Button(box, buttons.first())->click();
        });
        ShowMessageBox(DescribeMessage(kind, text));
        // A QVERIFY inside the lambda leaves just the lambda, so the flag proves that it ran and
        // found a box.
        QVERIFY(seen);
    }

    // Escape and the title bar's close button are different answers. On a confirmation Escape
    // means mrNo, on a box with OK alone it means mrOk, while closing from the title bar gives
    // mrCancel for all the kinds tested.
    void results_data()
    {
        // clang-format off
        QTest::addColumn<TMessageBox::TKind>("kind");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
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
            if (action == QStringLiteral("escape")) {
                QTest::keyClick(Focus(box), Qt::Key_Escape);
            } else if (action == QStringLiteral("enter")) {
                // Return goes to the focused widget, so the mrYes expected for a confirmation also
                // shows that "&Ja" is the default.
                QTest::keyClick(Focus(box), Qt::Key_Return);
            } else if (action == QStringLiteral("close")) {
                // What the window manager's close button delivers.
                QCloseEvent close;
                // Sent to the window behind the dialog, not to the dialog, so it takes the path of
                // a real close and not that of Escape.
                QApplication::sendEvent(box->windowHandle(), &close);
            } else {
                QPushButton* b = Button(box, action);
                QVERIFY(b);
                QTest::mouseClick(b, Qt::LeftButton);
            }
        });
        QCOMPARE(ShowMessageBox(DescribeMessage(kind, QStringLiteral("Frage?"))), result);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // MessageDlg reaches the real box when no responder is set, and the box's
    // loop serves the window timers.
    void timerRunsWhileBoxIsOpen()
    {
        // Declared before the timer, so it is still alive for as long as the timer's handler can
        // use it.
        int ticks = 0;
        TTimer timer;
        timer.SetInterval(5);
        timer.OnTimer = [&] {
            // Tests for exactly 3 so that Escape is sent once, even if the timer ticks again
            // before the box is gone.
            if (++ticks == 3) {
                QDialog* box = OpenBox();
                QVERIFY(box);
                QTest::keyClick(Focus(box), Qt::Key_Escape);
            }
        };
        timer.SetEnabled(true);
        // Returns only because the third tick closes the box; mrNo is the answer to Escape, as in
        // the results table.
        QCOMPARE(MessageDlg(QStringLiteral("Warten"), TMsgDlgType::Confirmation), int(mrNo));
        QVERIFY(ticks >= 3);
    }
};

// Widgets need a QApplication, which this macro creates when QtWidgets is in use.
QTEST_MAIN(TstMessages)
#include "tst_messages.moc"
