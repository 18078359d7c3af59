#include "platform/core/AppPaths.h"
#include "platform/core/Aufnahme.h"
#include "platform/core/Klang.h"
#include "platform/core/Umwandlung.h"

#include "support/Dateiinhalt.h"
#include "support/Tondatei.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

constexpr int Rate = 8000;

// Silence (or noise of `rauschen` dBFS RMS), a 440 Hz tone of `ton` dBFS
// RMS from `von` to `bis` seconds, silence again to `gesamt`.
std::vector<float> Aufnahme(double von, double bis, double gesamt, double ton,
                            double rauschen = -HUGE_VAL, int kanaele = 1)
{
    const double a = std::sqrt(2.0) * std::pow(10.0, ton / 20.0);
    // Uniform noise of RMS r has the amplitude r * sqrt(3).
    const double r =
        std::isfinite(rauschen) ? std::sqrt(3.0) * std::pow(10.0, rauschen / 20.0) : 0.0;
    std::vector<float> f;
    unsigned z = 4711;
    const auto n = std::int64_t(std::lround(gesamt * Rate));
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = double(i) / Rate;
        z = z * 1664525u + 1013904223u;
        double v = r * (double(z >> 8) / 8388608.0 - 1.0);
        if (t >= von && t < bis)
            v += a * std::sin(2 * M_PI * 440.0 * t);
        for (int c = 0; c < kanaele; ++c)
            f.push_back(float(v));
    }
    return f;
}

// Fed in pieces of `stueck` frames, as the recording hands them over.
TSchnitt Schneide(const std::vector<float>& f, std::size_t stueck, int kanaele = 1)
{
    TRandSucher s;
    s.Beginne(kanaele, Rate);
    const std::size_t frames = f.size() / std::size_t(kanaele);
    for (std::size_t i = 0; i < frames; i += stueck)
        s.Fuege(f.data() + i * std::size_t(kanaele), std::min(stueck, frames - i));
    return s.Schnitt();
}

TPegel Pegel(std::initializer_list<std::pair<double, float>> stuecke)
{
    // Each piece: seconds of a 440 Hz tone of that peak.
    TPegelMesser m;
    m.Beginne(1, Rate);
    for (const auto& [sekunden, spitze] : stuecke) {
        std::vector<float> f(std::size_t(sekunden * Rate));
        for (std::size_t i = 0; i < f.size(); ++i)
            f[i] = spitze * float(std::sin(2 * M_PI * 440.0 * double(i) / Rate + 0.5));
        for (std::size_t i = 0; i < f.size(); i += 160)
            m.Fuege(f.data() + i, std::min<std::size_t>(160, f.size() - i));
    }
    return m.Pegel();
}

} // namespace

class TstAufnahme : public QObject
{
    Q_OBJECT

private slots:
    // The silence at both ends goes, a quarter second of it stays; speech
    // level sound is never cut, a microphone's noise floor always is.
    void schnitt_data()
    {
        QTest::addColumn<double>("von");
        QTest::addColumn<double>("bis");
        QTest::addColumn<double>("gesamt");
        QTest::addColumn<double>("ton");
        QTest::addColumn<double>("rauschen");
        QTest::addColumn<int>("kanaele");
        QTest::addColumn<bool>("laut");
        QTest::addColumn<double>("anfang"); // seconds, ±one window
        QTest::addColumn<double>("ende");
        QTest::addRow("silence around")
            << 2.0 << 3.5 << 6.0 << -20.0 << -HUGE_VAL << 1 << true << 1.75 << 3.75;
        QTest::addRow("noise floor around")
            << 1.0 << 2.0 << 4.0 << -20.0 << -55.0 << 1 << true << 0.75 << 2.25;
        QTest::addRow("quiet speech kept")
            << 1.0 << 2.0 << 4.0 << -38.0 << -60.0 << 1 << true << 0.75 << 2.25;
        QTest::addRow("stereo") << 1.0 << 2.0 << 4.0 << -20.0 << -HUGE_VAL << 2 << true << 0.75
                                << 2.25;
        // The margin never reaches outside the recording.
        QTest::addRow("sound from the first to the last frame")
            << 0.0 << 3.0 << 3.0 << -20.0 << -HUGE_VAL << 1 << true << 0.0 << 3.0;
        QTest::addRow("sound ends in the last, partial window")
            << 1.0 << 2.99 << 2.995 << -20.0 << -HUGE_VAL << 1 << true << 0.75 << 2.995;
        QTest::addRow("only silence")
            << 0.0 << 0.0 << 3.0 << -20.0 << -HUGE_VAL << 1 << false << 0.0 << 0.0;
        QTest::addRow("only a noise floor")
            << 0.0 << 0.0 << 3.0 << -20.0 << -52.0 << 1 << false << 0.0 << 0.0;
    }
    void schnitt()
    {
        QFETCH(double, von);
        QFETCH(double, bis);
        QFETCH(double, gesamt);
        QFETCH(double, ton);
        QFETCH(double, rauschen);
        QFETCH(int, kanaele);
        QFETCH(bool, laut);
        QFETCH(double, anfang);
        QFETCH(double, ende);
        const std::vector<float> f = Aufnahme(von, bis, gesamt, ton, rauschen, kanaele);
        const TSchnitt s = Schneide(f, 997, kanaele);
        QCOMPARE(s.Frames, std::int64_t(f.size()) / kanaele);
        QCOMPARE(s.Laut, laut);
        if (!laut)
            return;
        const double fenster = SchnittFenster * Rate;
        QVERIFY2(std::abs(double(s.Anfang) - anfang * Rate) <= fenster,
                 qPrintable(QString::number(double(s.Anfang) / Rate)));
        QVERIFY2(std::abs(double(s.Ende) - ende * Rate) <= fenster,
                 qPrintable(QString::number(double(s.Ende) / Rate)));
        QVERIFY(s.Anfang >= 0 && s.Ende <= s.Frames);
        // Where the pieces end does not matter.
        const TSchnitt einzeln = Schneide(f, 1, kanaele), ganz = Schneide(f, f.size(), kanaele);
        QCOMPARE(einzeln.Anfang, s.Anfang);
        QCOMPARE(einzeln.Ende, s.Ende);
        QCOMPARE(ganz.Anfang, s.Anfang);
        QCOMPARE(ganz.Ende, s.Ende);
    }

    // The meter's judgement holds for PegelHalten seconds: a pause between
    // two words is not "zu leise", one clipped syllable stays "übersteuert"
    // long enough to be read.
    void pegel()
    {
        QCOMPARE(Pegel({{1.0, 0.5f}}).Urteil, TPegel::Gut);
        QCOMPARE(Pegel({{1.0, 0.02f}}).Urteil, TPegel::ZuLeise);
        QCOMPARE(Pegel({{1.0, 1.0f}}).Urteil, TPegel::Uebersteuert);
        QCOMPARE(Pegel({{0.5, 0.5f}, {1.0, 0.0f}}).Urteil, TPegel::Gut);
        QCOMPARE(Pegel({{0.5, 0.5f}, {2.0, 0.0f}}).Urteil, TPegel::ZuLeise);
        QCOMPARE(Pegel({{0.2, 1.0f}, {1.0, 0.5f}}).Urteil, TPegel::Uebersteuert);
        QCOMPARE(Pegel({{0.2, 1.0f}, {2.0, 0.5f}}).Urteil, TPegel::Gut);
        // The number is the newest tenth of a second, not the held peak.
        const TPegel p = Pegel({{0.5, 0.5f}, {0.5, 0.01f}});
        QVERIFY2(std::fabs(p.Spitze - 20 * std::log10(0.01)) < 0.5, qPrintable(p.Text()));
        QCOMPARE(p.Anteil(), 33);
        QCOMPARE(p.Text(), QStringLiteral("−40 dBFS"));
        QCOMPARE(Pegel({{1.0, 0.02f}}).Text(), QStringLiteral("−34 dBFS, zu leise"));
        QCOMPARE(Pegel({{1.0, 1.0f}}).Text(), QStringLiteral("0 dBFS, übersteuert"));
        QCOMPARE(Pegel({{1.0, 1.0f}}).Anteil(), 100);
        const TPegel still = Pegel({{1.0, 0.0f}});
        QCOMPARE(still.Text(), QStringLiteral("Stille"));
        QCOMPARE(still.Anteil(), 0);
    }

    void stamm_data()
    {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("stamm");
        QTest::addRow("plain") << "Feiertag"
                               << "Feiertag";
        QTest::addRow("blanks") << "  Urlaub Juli "
                                << "Urlaub Juli";
        QTest::addRow("typed extension") << "Feiertag.WAV"
                                         << "Feiertag";
        QTest::addRow("slash") << "Mo/Di"
                               << "Mo-Di";
        QTest::addRow("hidden") << "..versteckt"
                                << "versteckt";
        QTest::addRow("empty") << ""
                               << "Aufnahme";
        QTest::addRow("only an extension") << " .wav"
                                           << "Aufnahme";
    }
    void stamm()
    {
        QFETCH(QString, eingabe);
        QFETCH(QString, stamm);
        QCOMPARE(AufnahmeStamm(eingabe, AufnahmeFormat({})), stamm);
    }

    // Beside the target, never over anything; in the per-user folder when
    // the target's folder is closed or there is no target.
    void ziel()
    {
        QTemporaryDir dir, home;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        const TTonformat alaw = TTonformat::AusSchluessel(QStringLiteral("WAV ALAW 8000 1"));
        const QString ziel = dir.filePath(QStringLiteral("ansage.wav"));
        const QString erster = AufnahmeZiel(ziel, QStringLiteral("Gruß"), alaw);
        QCOMPARE(erster, dir.filePath(QStringLiteral("Gruß.wav")));
        QVERIFY(SchreibeDatei(erster, "da"));
        QCOMPARE(AufnahmeZiel(ziel, QStringLiteral("Gruß"), alaw),
                 dir.filePath(QStringLiteral("Gruß 2.wav")));
        QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("Gruß 2.wav"))));
        QCOMPARE(AufnahmeZiel(ziel, QStringLiteral("Gruß"), alaw),
                 dir.filePath(QStringLiteral("Gruß 3.wav")));
        QCOMPARE(AufnahmeZiel(QString(), QString(), alaw),
                 home.path() + QStringLiteral("/Sagotron/Ansagen/Aufnahme.wav"));

        const QString gesperrt = dir.filePath(QStringLiteral("gesperrt"));
        QVERIFY(QDir().mkdir(gesperrt));
        QCOMPARE(chmod(QFile::encodeName(gesperrt).constData(), 0555), 0);
        if (CanCreateFilesIn(gesperrt + u'/'))
            QSKIP("this user may write into a read-only folder");
        QCOMPARE(AufnahmeZiel(gesperrt + QStringLiteral("/ziel.wav"), QStringLiteral("Gruß"), alaw),
                 home.path() + QStringLiteral("/Sagotron/Ansagen/Gruß.wav"));
        chmod(QFile::encodeName(gesperrt).constData(), 0755);
    }

    // A stretch of the source converts alone: the same samples in the same
    // format, and measured as itself when the loudness is made equal (the
    // second pass starts at the stretch again, not at the file's start).
    void ausschnitt()
    {
        QTemporaryDir dir;
        const QString ein = dir.filePath(QStringLiteral("roh.wav"));
        const int rate = 48000;
        // A second of silence, a second of tone, a second of a quiet tone.
        QVERIFY(SchreibeFrames(ein, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, 1, 3 * rate,
                               [&](sf_count_t i, int) {
                                   const double t = double(i) / rate;
                                   const double s = std::sin(2 * M_PI * 440.0 * t);
                                   return i < rate ? 0.0 : i < 2 * rate ? 0.3 * s : 0.003 * s;
                               }));
        const TTonformat gleich{SF_FORMAT_WAV, SF_FORMAT_PCM_16, rate, 1};
        const QString genau = dir.filePath(QStringLiteral("genau.wav"));
        TUmwandlung u;
        QVERIFY(u.Beginne(ein, genau, gleich, {}, {rate - 100, 2 * rate + 50}));
        TUmwandlung::TStand s;
        while ((s = u.WandleBlock()) == TUmwandlung::Weiter) {
        }
        QCOMPARE(s, TUmwandlung::Fertig);
        const TTonInhalt quelle = LiesTon(ein), teil = LiesTon(genau);
        QCOMPARE(teil.Kanal0.size(), std::size_t(rate + 150));
        QVERIFY(std::equal(teil.Kanal0.begin(), teil.Kanal0.end(),
                           quelle.Kanal0.begin() + (rate - 100)));

        const QString leiser = dir.filePath(QStringLiteral("angeglichen.wav"));
        TAngleichung a;
        a.An = true;
        QVERIFY(u.Beginne(ein, leiser,
                          TTonformat::AusSchluessel(QStringLiteral("WAV PCM_16 8000 1")), a,
                          {2 * rate, -1}));
        while ((s = u.WandleBlock()) == TUmwandlung::Weiter) {
        }
        QCOMPARE(s, TUmwandlung::Fertig);
        const TKlangMessung m = MissKlang(leiser);
        QVERIFY2(std::fabs(m.Lautheit + 20.0) < 0.5, qPrintable(QString::number(m.Lautheit)));
        QCOMPARE(m.Dauer, 1.0);
        QVERIFY(m.StilleVorn < 0.01);
    }
};

QTEST_GUILESS_MAIN(TstAufnahme)
#include "tst_aufnahme.moc"
