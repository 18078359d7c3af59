#include "app/MainForm.h"
#include "platform/core/Clock.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Timer.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include "support/ScriptedMessages.h"
#include "support/Uhrsprung.h"

#include <QtTest>

// A jump of the wall clock, as a resume from suspend makes one while the
// monotonic clock of the timers stood still. The system clock is set (to
// the time it shows), which every program on the machine notices: this test
// runs alone.
class TstUhrsprung : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FormatSettings().TimeSeparator = u':'; }
    void cleanup() { SetClock({}); }

    // An enabled timer fires at once, however much of its interval is left;
    // a disabled one stays quiet.
    void timer()
    {
        TTimer an, aus;
        an.SetInterval(3600000);
        aus.SetInterval(3600000);
        aus.SetEnabled(false);
        int ticksAn = 0, ticksAus = 0;
        an.OnTimer = [&] { ++ticksAn; };
        aus.OnTimer = [&] { ++ticksAus; };
        QTest::qWait(50);
        if (!StelleUhrNeu())
            QSKIP("the system clock cannot be set here");
        QTRY_COMPARE_WITH_TIMEOUT(ticksAn, 1, 20000);
        QTest::qWait(100);
        QCOMPARE(ticksAn, 1);
        QCOMPARE(ticksAus, 0);
        QVERIFY(an.Enabled());
    }

    // Three days passed in the suspend: the plan comes back at once, not
    // when the rest of the minute is over, and the switch-now that ended
    // meanwhile hands the target back to it.
    void nachDemRuhezustand()
    {
        TAppOrdner ordner;
        const QString ziel = ordner.Pfad("ziel.wav");
        QVERIFY(SchreibeDatei(ziel, "ORIGINAL"));
        QVERIFY(SchreibeDatei(ordner.Pfad("buero.wav"), "BUERO"));
        QVERIFY(SchreibeDatei(ordner.Pfad("urlaub.wav"), "URLAUB"));
        QVERIFY(SchreibeDatei(
            ordner.Ini(),
            QStringLiteral("[System]\nFirst=1\nAktProfil=P\nZiel=%1\nProfil1=P\n"
                           "SofortAnsage=\"%2\"\nSofortSeit=04.12.2026 09:00\n"
                           "SofortBis=05.12.2026 12:00\n[P]\nLines=1\nTag0=\"0111110\"\n"
                           "Start0=\"08:00\"\nEnde0=\"17:59\"\nAnsage0=\"%3\"\n")
                .arg(ziel, ordner.Pfad("urlaub.wav"), ordner.Pfad("buero.wav"))
                .toUtf8()));
        QDateTime jetzt(QDate(2026, 12, 4), QTime(16, 0)); // a Friday
        SetClock([&] { return SampleOf(jetzt); });
        TScriptedMessages msgs;
        TMainForm f;
        QCOMPARE(LiesDatei(ziel), QByteArray("URLAUB"));
        jetzt = QDateTime(QDate(2026, 12, 7), QTime(12, 0));
        if (!StelleUhrNeu())
            QSKIP("the system clock cannot be set here");
        QTRY_COMPARE_WITH_TIMEOUT(LiesDatei(ziel), QByteArray("BUERO"), 20000);
        QVERIFY(!f.Sofort.Aktiv());
        QVERIFY(f.Timer->Enabled());
    }
};

QTEST_MAIN(TstUhrsprung)
#include "tst_uhrsprung.moc"
