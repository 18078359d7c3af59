/*
 * Drives TForm's modal life from the outside. ShowModal blocks, so the tests queue zero timers
 * beforehand; these fire in the form's loop, click or type, and look at ModalResult while the form
 * is still open. A result set by a button, the title bar or reject() closes the form only when
 * control is back in that loop, which lets handlers veto it and lets later results replace earlier
 * ones. The remaining tests cover timers, write batches and the position on the screen.
 */
#include "platform/core/Exceptions.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/Timer.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/MaskEdit.h"
#include "platform/widgets/MessageBox.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

// A form like the program's dialogs: an edit field, a check box, a preview
// button whose handler runs its own loop, and OK / Abort kind buttons.
struct TTestForm : TForm
{
    // SetButtonKind ties a button to the result its click gives, and SetDefaultButton makes Ok the
    // target of Enter in the fields. The children belong to the form through their parent, so the
    // pointers need no delete.
    TTestForm()
    {
        SetClientSize(361, 228);
        Edit = new QLineEdit(this);
        Edit->setGeometry(10, 10, 100, 24);
        Time = new TMaskEdit(this);
        Time->SetEditMask(QStringLiteral("!90:00;1;_"));
        Time->setGeometry(120, 10, 39, 24);
        Check = new QCheckBox(QStringLiteral("Montag"), this);
        Check->setGeometry(10, 40, 100, 20);
        Play = new QPushButton(QStringLiteral("&Anhören"), this);
        Play->setGeometry(10, 70, 95, 32);
        Ok = new QPushButton(QStringLiteral("OK"), this);
        Ok->setGeometry(12, 188, 95, 32);
        Abort = new QPushButton(QStringLiteral("Abbruch"), this);
        Abort->setGeometry(252, 188, 95, 32);
        SetButtonKind(Ok, mrOk);
        SetButtonKind(Abort, mrAbort);
        SetDefaultButton(Ok);
        // This loop keeps the click handler on the stack until an event clears Playing.
        // WaitForMoreEvents sleeps between events, so the flag has to be cleared from within one,
        // as resultsDuringNestedLoop does with a timer.
        OnClick(Play, [this] {
            Playing = true;
            while (Playing)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        });
    }
    QLineEdit* Edit;
    TMaskEdit* Time;
    QCheckBox* Check;
    QPushButton* Play;
    QPushButton* Ok;
    QPushButton* Abort;
    bool Playing = false;
};

// Sends the close event to the native window, the way the window system does, instead of calling
// QWidget::close(). The form must have been shown, as windowHandle() is null before that.
static void CloseFromTitleBar(QWidget* w)
{
    QCloseEvent close;
    QApplication::sendEvent(w->windowHandle(), &close);
}

class TstForm : public QObject
{
    Q_OBJECT
private slots:
    void endings_data()
    {
        // clang-format off
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::newRow("OK clicked") << "ok" << int(mrOk);
        QTest::newRow("Abbruch clicked") << "abort" << int(mrAbort);
        QTest::newRow("Enter in edit field") << "enter edit" << int(mrOk);
        QTest::newRow("Enter in masked field") << "enter time" << int(mrOk);
        QTest::newRow("Enter on check box") << "enter check" << int(mrOk);
        QTest::newRow("Enter on focused Abbruch") << "enter abort" << int(mrAbort);
        QTest::newRow("title bar close") << "close" << int(mrCancel);
        QTest::newRow("reject()") << "reject" << int(mrCancel);
        // clang-format on
    }
    // Each row ends the form in one way. The result is compared twice: as ShowModal's return value
    // and as ModalResult, which keeps it after the form has closed.
    void endings()
    {
        QFETCH(QString, action);
        QFETCH(int, result);
        TTestForm f;
        bool stillOpen = false;
        QTimer::singleShot(0, &f, [&] {
            if (action == QStringLiteral("ok"))
                QTest::mouseClick(f.Ok, Qt::LeftButton);
            else if (action == QStringLiteral("abort"))
                QTest::mouseClick(f.Abort, Qt::LeftButton);
            else if (action == QStringLiteral("enter edit"))
                QTest::keyClick(f.Edit, Qt::Key_Return);
            else if (action == QStringLiteral("enter time"))
                QTest::keyClick(f.Time, Qt::Key_Return);
            else if (action == QStringLiteral("enter check"))
                QTest::keyClick(f.Check, Qt::Key_Return);
            else if (action == QStringLiteral("enter abort"))
                QTest::keyClick(f.Abort, Qt::Key_Return);
            else if (action == QStringLiteral("close"))
                CloseFromTitleBar(&f);
            else
                f.reject();
            // The loop closes the form, not the event itself.
            stillOpen = f.isVisible();
        });
        QCOMPARE(f.ShowModal(), result);
        QVERIFY(stillOpen);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.ModalResult(), result);
    }

    // Escape would end an ordinary QDialog through reject().
    void escapeDoesNothing()
    {
        TTestForm f;
        QTimer::singleShot(0, &f, [&] {
            QTest::keyClick(f.Edit, Qt::Key_Escape);
            QTest::keyClick(f.Time, Qt::Key_Escape);
            QTest::keyClick(f.Ok, Qt::Key_Escape);
            // A second timer gives the form's loop a turn after the keys; a result set by Escape
            // would have closed the form by then. The click on Abort is what ends ShowModal.
            QTimer::singleShot(0, &f, [&] {
                QVERIFY(f.isVisible());
                QCOMPARE(f.ModalResult(), int(mrNone));
                QTest::mouseClick(f.Abort, Qt::LeftButton);
            });
        });
        QCOMPARE(f.ShowModal(), int(mrAbort));
    }

    void resultIsSetAfterTheHandler()
    {
        TTestForm f;
        int duringHandler = -1;
        // The handler is added to a button that already has a kind; both take effect, the handler
        // first. The start value -1 would show that it did not run at all.
        f.OnClick(f.Ok, [&] { duringHandler = f.ModalResult(); });
        QTimer::singleShot(0, &f, [&] { f.Ok->click(); });
        QCOMPARE(f.ShowModal(), int(mrOk));
        QCOMPARE(duringHandler, int(mrNone));
    }

    void handlerKeepsTheFormOpen_data()
    {
        // clang-format off
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("CancelClose") << "cancel" << QString();
        QTest::newRow("EAbort") << "abort" << QString();
        QTest::newRow("exception") << "throw" << "Bereichsüberschreitung";
        // clang-format on
    }
    // The first click on Ok is stopped by the handler in one of three ways, the second passes. So
    // a stopped click must leave the result at mrNone and the button usable.
    void handlerKeepsTheFormOpen()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        // Catches the message boxes, so that none opens and waits for an answer.
        TScriptedMessages msgs;
        TTestForm f;
        int clicks = 0;
        f.OnClick(f.Ok, [&] {
            if (++clicks > 1)
                return;
            if (how == QStringLiteral("cancel"))
                f.CancelClose();
            else if (how == QStringLiteral("abort"))
                throw EAbort();
            else
                throw ERangeError();
        });
        QTimer::singleShot(0, &f, [&] {
            f.Ok->click();
            // Looks one turn of the loop later, when a result left over from the first click would
            // already have closed the form.
            QTimer::singleShot(0, &f, [&] {
                QVERIFY(f.isVisible());
                QCOMPARE(f.ModalResult(), int(mrNone));
                f.Ok->click();
            });
        });
        QCOMPARE(f.ShowModal(), int(mrOk));
        QCOMPARE(clicks, 2);
        // ERangeError is reported with its text, while EAbort and CancelClose stay silent.
        QCOMPARE(msgs.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // While the preview handler runs its own loop, OK, the title bar and
    // Abbruch each set a result; the form stays open until the handler
    // returns, and the last result decides.
    void resultsDuringNestedLoop()
    {
        TTestForm f;
        QList<int> seen;
        bool openWhilePlaying = true;
        QTimer::singleShot(0, &f, [&] {
            // Queued before the click on Play, which does not return until Playing is false. From
            // here on the timers run in the handler's loop, nested in the form's.
            QTimer::singleShot(0, &f, [&] {
                QTest::mouseClick(f.Ok, Qt::LeftButton);
                seen << f.ModalResult();
                QTimer::singleShot(0, &f, [&] {
                    // Each step starts from a new timer, so the nested loop has turned since the
                    // last result was set and the form had its chance to close.
                    openWhilePlaying = openWhilePlaying && f.isVisible();
                    CloseFromTitleBar(&f);
                    seen << f.ModalResult();
                    QTimer::singleShot(0, &f, [&] {
                        QTest::mouseClick(f.Abort, Qt::LeftButton);
                        seen << f.ModalResult();
                        QTimer::singleShot(0, &f, [&] {
                            openWhilePlaying = openWhilePlaying && f.isVisible();
                            // Lets the handler return; back in the form's loop, the last result,
                            // mrAbort, ends ShowModal.
                            f.Playing = false;
                        });
                    });
                });
            });
            f.Play->click();
        });
        QCOMPARE(f.ShowModal(), int(mrAbort));
        QCOMPARE(seen, (QList<int>{mrOk, mrCancel, mrAbort}));
        QVERIFY(openWhilePlaying);
    }

    // Timer ticks must be delivered by the modal loop. The third one closes the form from inside
    // the tick handler, and ShowModal returns before a fourth can arrive.
    void timerRunsWhileFormIsOpen()
    {
        TTestForm f;
        int ticks = 0;
        TTimer timer;
        timer.SetInterval(5);
        timer.OnTimer = [&] {
            if (++ticks == 3)
                f.Abort->click();
        };
        QCOMPARE(f.ShowModal(), int(mrAbort));
        QCOMPARE(ticks, 3);
    }

    // The loops the program opens inside a write batch (a context menu, a
    // modal form, a message box) each find the batch's edits on the disk
    // while they are open, and no edit is lost at the batch's end.
    void loopsInsideBatchSeeTheFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("context menu") << 0;
        QTest::newRow("modal form") << 1;
        QTest::newRow("message box") << 2;
    }
    void loopsInsideBatchSeeTheFile()
    {
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("S.INI"));
        const QString a = QStringLiteral("a"), b = QStringLiteral("b");
        const QString one = QStringLiteral("1"), two = QStringLiteral("2");
        // Reads the file itself instead of asking the profile functions, which could answer from
        // edits not yet written.
        const auto onDisk = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QByteArray seen;
        {
            // The batch lasts until the end of this block; its edits have to be on the disk after
            // that.
            TProfileBatch batch;
            QVERIFY(WritePrivateProfileString(QStringLiteral("S"), &a, &one, file));
            QWidget owner;
            owner.show();
            QMenu menu(&owner);
            menu.addAction(QStringLiteral("Eintrag"));
            TTestForm form;
            // Queued before the choice below, so it fires in whichever of the three loops opens.
            // It first records the file, then ends that loop by the means that fits its kind.
            QTimer::singleShot(0, [&] {
                seen = onDisk();
                QWidget* w = QApplication::activeModalWidget();
                if (kind == 0)
                    menu.close();
                else if (kind == 1)
                    form.SetModalResult(mrOk);
                else if (w)
                    QTest::keyClick(w, Qt::Key_Return);
            });
            if (kind == 0)
                menu.exec(QPoint(10, 10));
            else if (kind == 1)
                form.ShowModal();
            else
                ShowMessageBox(DescribeMessage(TMessageBox::Information, QStringLiteral("Hallo")));
            // This edit comes after the write that the loop caused: the batch must go on
            // collecting and still write b=2 at its end.
            QVERIFY(WritePrivateProfileString(QStringLiteral("S"), &b, &two, file));
        }
        // seen was taken while the loop ran, so it proves that a=1 was written before the batch
        // ended.
        QVERIFY2(seen.contains("a=1"), seen.constData());
        QVERIFY(onDisk().contains("a=1"));
        QVERIFY(onDisk().contains("b=2"));
    }

    void centredWithFixedClientSize()
    {
        TTestForm f;
        f.SetPosition(TForm::poScreenCenter);
        QRect shown;
        QTimer::singleShot(0, &f, [&] {
            // Taken while the form is on the screen; the frame includes the title bar and borders,
            // and it is the frame that is centred.
            shown = f.frameGeometry();
            QTest::mouseClick(f.Abort, Qt::LeftButton);
        });
        f.ShowModal();
        QCOMPARE(f.size(), QSize(361, 228));
        const QPoint centre = f.screen()->availableGeometry().center();
        // Two pixels in all, across and down together, allow for the rounding of odd sizes.
        QVERIFY2(
            (shown.center() - centre).manhattanLength() <= 2,
            qPrintable(QStringLiteral("%1,%2").arg(shown.center().x()).arg(shown.center().y())));
    }
};

QTEST_MAIN(TstForm)
#include "tst_form.moc"
