/*
 * Opens the week view through the main window's menu and checks that the picture follows the plan
 * and the clock, and that a double-click in it leads back to the entry. Before each test init sets
 * the clock and writes a plan of two entries, both of which the window reads when it is built. The
 * tests turn a minute of the week into a point of the picture, then ask for the stretch there or
 * look at the pixel. After a change of the clock a tick of the main window is needed before the
 * view shows it.
 */
#include "app/MainForm.h"
#include "dialogs/WochenBild.h"
#include "dialogs/WochenForm.h"
#include "platform/core/Clock.h"
#include "platform/core/FormatSettings.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include "support/Gitter.h"
#include "support/ModalDriver.h"
#include "support/ScriptedMessages.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QtTest>

// The week view as the main window opens and feeds it.
class TstWochenuebersicht : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppOrdner> m_ordner;

    QString Pfad(const QString& name) const { return m_ordner->Pfad(name); }
    // Gives null if the main window made no view or the view did not reach the screen in time, so
    // callers check the result before they use it.
    static TWochenForm* Oeffne(TMainForm& f)
    {
        f.findChild<QAction*>("Wochenuebersicht1")->trigger();
        TWochenForm* w = f.Wochenansicht();
        if (w && !QTest::qWaitForWindowExposed(w))
            return nullptr;
        return w;
    }
    // Minute of the week from Monday 00:00.
    static int Minute(int tag, int h, int m) { return tag * 1440 + h * 60 + m; }

private slots:
    void initTestCase() { FormatSettings().TimeSeparator = u':'; }
    void init()
    {
        m_ordner = std::make_unique<TAppOrdner>();
        // The clock counts weekdays from Sunday as 1, Minute counts them from Monday as 0:
        // Wednesday is 4 here and 2 in the tests below.
        SetClock([] { return TClockSample{0.5, 4}; }); // Wednesday 12:00
        // The day masks begin with Sunday, so 0111110 means Monday to Friday. No recording is
        // written, as the picture is drawn from the plan alone.
        QVERIFY(SchreibeDatei(
            m_ordner->Ini(),
            QStringLiteral("[System]\nFirst=1\nAktProfil=Werktag\nZiel=%1\n\n"
                           "[Werktag]\nLines=2\n"
                           "Tag0=\"0111110\"\nStart0=\"08:00\"\nEnde0=\"17:59\"\nAnsage0=\"%2\"\n"
                           "Tag1=\"0111110\"\nStart1=\"18:00\"\nEnde1=\"23:59\"\nAnsage1=\"%3\"\n")
                .arg(Pfad("ziel.wav"), Pfad("buero.wav"), Pfad("abend.wav"))
                .toUtf8()));
    }
    void cleanup() { m_ordner.reset(); }

    void imMenueNachLoeschen()
    {
        TScriptedMessages msgs;
        TMainForm f;
        QStringList eintraege;
        // Separators have no text, so their object names stand in the list and their places are
        // checked as well.
        for (QAction* a : f.findChild<QMenu*>("Eintrge1")->actions())
            eintraege << (a->isSeparator() ? a->objectName() : a->text());
        QCOMPARE(eintraege,
                 (QStringList{"&Neu...", "&Bearbeiten...", "Ö&ffnungszeiten eintragen...", "N3",
                              "&Löschen", "N7", "&Wochenübersicht...", "&Ausnahmen...",
                              "&Kalender abonnieren..."}));
    }

    // Double-click edits the entry as "Bearbeiten..." does; the picture
    // follows the changed plan, and a deleted entry.
    void doppelklickBearbeitet()
    {
        TScriptedMessages msgs;
        TMainForm f;
        f.show();
        TWochenForm* w = Oeffne(f);
        QVERIFY(w && w->isVisible());
        TWochenBild* b = w->Bild();
        // No entry covers Saturday yet, so the recording of Friday evening stays.
        QCOMPARE(b->StreckeBei(Minute(5, 12, 0))->Grund, TGrund::Bleibt); // Saturday

        TModalDriver drv;
        // Queued before the double-click, because the modal dialog would otherwise wait for input
        // that never comes.
        drv.Actions = {[](QWidget* d) {
            Child<QCheckBox>(d, "CBSamstag")->setChecked(true);
            Child<QPushButton>(d, "BitBtn3")->click();
        }};
        // Wednesday 10:30 is minute 2 * 1440 + 630 = 3510 and lies in the first entry, which the
        // checks below expect as row 0.
        QTest::mouseDClick(b, Qt::LeftButton, {}, b->Punkt(Minute(2, 10, 30)).toPoint());
        QCOMPARE(drv.Titles.size(), 1);
        QCOMPARE(f.Grid()->currentIndex().row(), 0);
        QCOMPARE(Zelle(f.Grid(), 0, 0), QStringLiteral("Mo-Sa"));
        QCOMPARE(b->StreckeBei(Minute(5, 12, 0))->Grund, TGrund::Eintrag);
        QCOMPARE(b->StreckeBei(Minute(5, 12, 0))->Ansage, Pfad("buero.wav"));

        // A stretch that no entry causes opens nothing.
        QTest::mouseDClick(b, Qt::LeftButton, {}, b->Punkt(Minute(6, 12, 0)).toPoint());
        // Leaves time for a dialog that would open only from the event loop; the count of titles
        // must still be 1.
        QTest::qWait(50);
        QCOMPARE(drv.Titles.size(), 1);

        // Row 1 is the evening entry. Without it buero.wav, due until 17:59, simply stays, so
        // Wednesday 20:00 changes both its recording and its reason.
        SetzeZeile(f.Grid(), 1);
        f.Loeschen1Click();
        QCOMPARE(b->StreckeBei(Minute(2, 20, 0))->Ansage, Pfad("buero.wav"));
        QCOMPARE(b->StreckeBei(Minute(2, 20, 0))->Grund, TGrund::Bleibt);

        // The next tick moves the line with the clock.
        SetClock([] { return TClockSample{1100 / 1440.0, 4}; }); // 18:20
        // Taken before the tick: the new time alone must not move the line. The same pixel turns
        // black only after TimerTimer.
        QImage img = b->grab().toImage();
        QVERIFY(img.pixelColor(b->Punkt(Minute(2, 18, 20), 0).toPoint()) != QColor(Qt::black));
        f.TimerTimer();
        img = b->grab().toImage();
        QCOMPARE(img.pixelColor(b->Punkt(Minute(2, 18, 20), 0).toPoint()), QColor(Qt::black));
    }

    // Tick by tick the view shows the line where the clock is, also while
    // a minute moves it by less than a pixel: what reaches the screen is
    // always the picture as it would be drawn afresh.
    void linieFolgtDerUhr()
    {
        TScriptedMessages msgs;
        TMainForm f;
        f.show();
        TWochenForm* w = Oeffne(f);
        QVERIFY(w);
        TWochenBild* b = w->Bild();
        // Fewer than 1000 pixels for the 1440 minutes of a day are less than 0.7 pixel a minute,
        // which is the case this test needs.
        QVERIFY(b->height() < 1000);
        // Reads back what is really on the screen. A grab of the widget would draw it anew and so
        // hide a repaint that was left out.
        auto bildschirm = [&] {
            return w->screen()
                ->grabWindow(w->winId())
                .toImage()
                .copy(QRect(b->mapTo(w, QPoint(0, 0)), b->size()))
                .convertToFormat(QImage::Format_RGB32);
        };
        // The fresh drawing to compare with. Both pictures are brought to the same format so that
        // only their colours count.
        auto neu = [&] { return b->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        const QPoint mittag = b->Punkt(Minute(2, 12, 0), 0).toPoint();
        QTRY_COMPARE(bildschirm().pixelColor(mittag), QColor(Qt::black));
        // Twelve single minutes, from 12:01 to 12:12, carry the line off the noon pixel, though
        // one step may not. QTRY waits in each step, since a repaint reaches the screen only
        // through the event loop.
        for (int m = 1; m <= 12; ++m) {
            SetClock([m] { return TClockSample{(720 + m) / 1440.0, 4}; });
            f.TimerTimer();
            QTRY_VERIFY2(bildschirm() == neu(), qPrintable(QStringLiteral("12:%1").arg(m)));
        }
        const QImage zuletzt = bildschirm();
        QCOMPARE(zuletzt.pixelColor(b->Punkt(Minute(2, 12, 12), 0).toPoint()), QColor(Qt::black));
        // The old line must be wiped as well, not just a new one drawn beside it.
        QVERIFY(zuletzt.pixelColor(mittag) != QColor(Qt::black));
    }

    // Closing the main window closes the view and keeps its place.
    void schliesstMitDemHauptfenster()
    {
        TScriptedMessages msgs;
        {
            TMainForm f;
            f.show();
            TWochenForm* w = Oeffne(f);
            QVERIFY(w);
            w->resize(620, 410);
            // The window system may apply the new size later, so the test waits for it before
            // closing.
            QTRY_COMPARE(w->size(), QSize(620, 410));
            f.close();
            QVERIFY(!w->isVisible());
        }
        // Read after the block, when the form is destroyed, so it does not matter whether closing
        // or destruction saves the size. A value that is no number becomes 0 and fails.
        QVERIFY(IniWert(m_ordner->Ini(), "System", "WochenWidth").toInt() >= 620);
        QVERIFY(IniWert(m_ordner->Ini(), "System", "WochenHeight").toInt() >= 410);
    }
};

QTEST_MAIN(TstWochenuebersicht)
#include "tst_wochenuebersicht.moc"
