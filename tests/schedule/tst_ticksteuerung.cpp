#include "schedule/TickSteuerung.h"

#include <QtTest>
#include <stdexcept>

namespace {

// A tick state whose timer's last state and need are at hand.
struct TFixture
{
    bool Bedarf = false;
    bool Timer = false;
    int Gesetzt = 0;
    TTickSteuerung Tick{[this] { return Bedarf; },
                        [this](bool an) {
                            Timer = an;
                            ++Gesetzt;
                        }};
};

} // namespace

class TstTickSteuerung : public QObject
{
    Q_OBJECT

private slots:
    // From the state given by the first steps, one more step; the timer
    // follows each decision.
    void anlass_data()
    {
        QTest::addColumn<bool>("an");     // the state before
        QTest::addColumn<bool>("bedarf"); // the plan needs the tick
        QTest::addColumn<int>("anlass");
        QTest::addColumn<bool>("danach");
        const auto row = [](const char* name, bool an, bool bedarf, TTickAnlass a, bool danach) {
            QTest::newRow(name) << an << bedarf << int(a) << danach;
        };
        row("Stand keeps off", false, true, TTickAnlass::Stand, false);
        row("Stand keeps on", true, false, TTickAnlass::Stand, true);
        row("change with need: on", false, true, TTickAnlass::Aenderung, true);
        row("change without need: never off", true, false, TTickAnlass::Aenderung, true);
        row("change without need stays off", false, false, TTickAnlass::Aenderung, false);
        row("loaded without need: off", true, false, TTickAnlass::Geladen, false);
        row("loaded with need: on", false, true, TTickAnlass::Geladen, true);
        row("tick: on without need", false, false, TTickAnlass::Tick, true);
        row("pause: off", true, true, TTickAnlass::Pause, false);
        row("close: off", true, true, TTickAnlass::Schluss, false);
    }
    void anlass()
    {
        QFETCH(bool, an);
        QFETCH(bool, bedarf);
        QFETCH(int, anlass);
        QFETCH(bool, danach);
        TFixture f;
        f.Tick.Stimmen(an ? TTickAnlass::Tick : TTickAnlass::Stand);
        QCOMPARE(f.Timer, an);
        f.Bedarf = bedarf;
        f.Tick.Stimmen(TTickAnlass(anlass));
        QCOMPARE(f.Timer, danach);
        QCOMPARE(f.Tick.Laeuft(), danach);
    }

    // The tour's pause gives back the state before it, or on when the plan
    // came to need the tick; a close is for good.
    void pauseUndSchluss()
    {
        TFixture f;
        f.Tick.Stimmen(TTickAnlass::Tick);
        f.Tick.Stimmen(TTickAnlass::Pause);
        QVERIFY(!f.Timer);
        f.Tick.Stimmen(TTickAnlass::PauseEnde);
        QVERIFY(f.Timer);

        TFixture g;
        g.Tick.Stimmen(TTickAnlass::Pause);
        g.Tick.Stimmen(TTickAnlass::PauseEnde);
        QVERIFY(!g.Timer);
        g.Tick.Stimmen(TTickAnlass::Pause);
        g.Bedarf = true;
        g.Tick.Stimmen(TTickAnlass::PauseEnde);
        QVERIFY(g.Timer);

        g.Tick.Stimmen(TTickAnlass::Schluss);
        for (TTickAnlass a : {TTickAnlass::Tick, TTickAnlass::Geladen, TTickAnlass::PauseEnde}) {
            g.Tick.Stimmen(a);
            QVERIFY(!g.Timer);
        }
        g.Tick.Tick([] { return false; });
        QVERIFY(!g.Timer);
    }

    // A step holds the timer off throughout, also while it runs again for
    // each switch-now it ends, and also when it fails; a tick turns it on
    // afterwards, a step at once leaves a paused timer paused.
    void schritt()
    {
        TFixture f;
        f.Bedarf = true;
        int laeufe = 0;
        QList<bool> waehrend;
        const auto schritt = [&] {
            waehrend << f.Timer << f.Tick.Laeuft();
            return ++laeufe < 3;
        };
        f.Tick.Tick(schritt);
        QCOMPARE(laeufe, 3);
        QCOMPARE(waehrend, QList<bool>(6, false));
        QVERIFY(f.Timer);

        laeufe = 0;
        f.Tick.WechselnJetzt(schritt);
        QCOMPARE(laeufe, 3);
        QVERIFY(f.Timer);

        f.Tick.Stimmen(TTickAnlass::Pause);
        laeufe = 2;
        f.Tick.WechselnJetzt(schritt);
        QVERIFY(!f.Timer);
        f.Tick.Stimmen(TTickAnlass::PauseEnde);
        QVERIFY(f.Timer);

        bool imFehler = true;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.Tick.Tick([&]() -> bool {
            imFehler = f.Timer;
            throw std::runtime_error("copy");
        }));
        QVERIFY(!imFehler);
        QVERIFY(f.Timer);
    }

    // A nested step (a modal loop inside one) leaves the timer off until
    // the outer one ends.
    void verschachtelt()
    {
        TFixture f;
        f.Bedarf = true;
        f.Tick.Stimmen(TTickAnlass::Tick);
        bool innen = true;
        f.Tick.Tick([&] {
            f.Tick.WechselnJetzt([] { return false; });
            f.Tick.Stimmen(TTickAnlass::Aenderung);
            innen = f.Timer;
            return false;
        });
        QVERIFY(!innen);
        QVERIFY(f.Timer);
    }

    // The status line's note that formats are not checked stays through a
    // step at once and ends with the next tick.
    void hinweis()
    {
        TFixture f;
        f.Tick.FormatHinweis = true;
        const auto schritt = [&] {
            f.Tick.Gewechselt();
            return false;
        };
        f.Tick.WechselnJetzt(schritt);
        QVERIFY(f.Tick.FormatHinweis);
        f.Tick.Tick(schritt);
        QVERIFY(!f.Tick.FormatHinweis);
        // A step at once after the tick keeps no note of its own.
        f.Tick.WechselnJetzt(schritt);
        QVERIFY(!f.Tick.FormatHinweis);
    }
};

QTEST_GUILESS_MAIN(TstTickSteuerung)
#include "tst_ticksteuerung.moc"
