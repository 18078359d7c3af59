/*
 * Checks how the format an announcement must have is found, stored and compared. LiesZielFormat
 * derives it from the sound files at the target path, SpeichereZielFormat and LadeZielFormat carry
 * it through the settings file as a text key, and PruefeAnsage measures an announcement against
 * it. An unknown format is a regular result on this path: it has an empty key, removes the stored
 * one and leaves announcements unchecked. Each test works on real files in its own temporary
 * folder, so the tests share no state and can run in any order.
 */
#include "components/EasyINI/EasyINI.h"
#include "schedule/Zielformat.h"

#include "support/Dateiinhalt.h"
#include "support/Tondatei.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// libsndfile packs container and sample encoding into one int, so both are joined by OR; the keys
// below spell the same pair as "WAV PCM_16".
const int Pcm16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

} // namespace

// Qt Test pairs a slot with its table by name, so referenz and referenz_data must be renamed
// together, and likewise pruefung and pruefung_data.
class TestZielformat : public QObject
{
    Q_OBJECT
    QString Pfad(const QTemporaryDir& d, const QString& name) const { return d.filePath(name); }

private slots:
    void referenz_data();
    void referenz();
    void schluessel();
    void pruefung_data();
    void pruefung();
    void geaenderteDateiWirdNeuGelesen();
};

void TestZielformat::referenz_data()
{
    // What lies there: "-" nothing, "8k" 8000 Hz mono, "44k" 44100 Hz
    // stereo, "kaputt" no sound; "plan" the bytes of the plan's announcement
    // (a copy the program made).
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("ziel");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("the original kept aside") << "8k"
                                             << "plan"
                                             << "WAV PCM_16 8000 1";
    // Both files are readable and differ, so the 8000 Hz result shows that the original goes
    // before the target.
    QTest::newRow("the original over a target not yet written") << "8k"
                                                                << "44k"
                                                                << "WAV PCM_16 8000 1";
    QTest::newRow("target not written yet") << "-"
                                            << "8k"
                                            << "WAV PCM_16 8000 1";
    // The target is readable here, yet the result is empty: a copy of a planned announcement tells
    // only that announcement's format, not the one wanted.
    QTest::newRow("target holds a copy of the plan") << "-"
                                                     << "plan"
                                                     << "";
    // The 8k target alone would give a key, as two rows above; the empty result shows that a
    // broken original is not replaced by it.
    QTest::newRow("unreadable original, target not asked") << "kaputt"
                                                           << "8k"
                                                           << "";
    // A header no answering machine can mean (damaged) is no reference.
    QTest::newRow("original of 1 Hz") << "1Hz"
                                      << "8k"
                                      << "";
    QTest::newRow("target of 1 Hz") << "-"
                                    << "1Hz"
                                    << "";
    QTest::newRow("unreadable target") << "-"
                                       << "kaputt"
                                       << "";
    QTest::newRow("nothing there") << "-"
                                   << "-"
                                   << "";
}

void TestZielformat::referenz()
{
    QFETCH(QString, original);
    QFETCH(QString, ziel);
    QFETCH(QString, erwartet);
    QTemporaryDir d;
    const QString plan = Pfad(d, QStringLiteral("plan.wav"));
    QVERIFY(SchreibeTon(plan, Pcm16, 44100, 2, 0.2));
    // "-" matches no branch, so no file is created. A QVERIFY that fails in here returns from the
    // lambda alone; the test is marked failed but runs on.
    auto lege = [&](const QString& was, const QString& pfad) {
        if (was == u"8k")
            QVERIFY(SchreibeTon(pfad, Pcm16, 8000, 1, 0.2));
        else if (was == u"44k")
            QVERIFY(SchreibeTon(pfad, Pcm16, 44100, 2, 0.3));
        else if (was == u"1Hz")
            QVERIFY(SchreibeTon(pfad, Pcm16, 1, 1, 8000.0, 0.1));
        else if (was == u"kaputt")
            QVERIFY(SchreibeDatei(pfad, "RIFF kaputt"));
        else if (was == u"plan")
            QVERIFY(QFile::copy(plan, pfad));
    };
    const QString z = Pfad(d, QStringLiteral("ziel.wav"));
    lege(original, z + QStringLiteral(".Original"));
    lege(ziel, z);
    // The empty path comes before the plan, as from an entry without an announcement. It must not
    // end the comparison, or the row with the copy would yield 44100 Hz instead of nothing.
    QCOMPARE(LiesZielFormat(z,
                            [&] {
                                return QStringList{QString(), plan};
                            })
                 .Schluessel(),
             erwartet);
    // Without a target path there is no reference, even if the plan names a readable file.
    QVERIFY(!LiesZielFormat(QString(), [&] { return QStringList{plan}; }).Bekannt());
}

void TestZielformat::schluessel()
{
    QTemporaryDir d;
    const QString datei = Pfad(d, QStringLiteral("Sagotron.INI"));
    // The blank line between the sections matters: compared as bytes, the file shows that the new
    // key lands behind Ziel and not behind the gap.
    const QByteArray vorher = "[System]\nZiel=/x/ziel.wav\n\n[Werktag]\nLines=0\n";
    QVERIFY(SchreibeDatei(datei, vorher));
    TIniEditor ini;
    ini.SetFileLocation(TIniEditor::PathInFileName);
    ini.SetFileName(datei);

    // A missing key loads as unknown, the same value that removes the key when saved further down.
    QVERIFY(!LadeZielFormat(ini).Bekannt());
    const TTonformat alaw = TTonformat::AusSchluessel(QStringLiteral("WAV ALAW 8000 1"));
    SpeichereZielFormat(ini, alaw);
    QCOMPARE(LiesDatei(datei),
             QByteArray(
                 "[System]\nZiel=/x/ziel.wav\nZielFormat=WAV ALAW 8000 1\n\n[Werktag]\nLines=0\n"));
    QCOMPARE(LadeZielFormat(ini), alaw);

    // The same again changes nothing; unknown removes the key and leaves the
    // file as it was.
    const QByteArray mit = LiesDatei(datei);
    SpeichereZielFormat(ini, alaw);
    QCOMPARE(LiesDatei(datei), mit);
    SpeichereZielFormat(ini, TTonformat());
    QCOMPARE(LiesDatei(datei), vorher);

    // A key edited into nonsense is no reference.
    QVERIFY(SchreibeDatei(datei, "[System]\nZielFormat=WAV PCM_16 achttausend 1\n"));
    QVERIFY(!LadeZielFormat(ini).Bekannt());
    // So is one no answering machine can mean (it would fill the disk).
    for (const char* key :
         {"WAV PCM_16 2147483647 1", "WAV PCM_16 8000 1000", "WAV 0x1234 8000 1"}) {
        // Each key has one bad part: the rate, the channel count, then the encoding. 2147483647
        // still fits a signed 32-bit int, so reading it as a number succeeds and only a range
        // check can refuse it.
        QVERIFY(SchreibeDatei(datei, QByteArray("[System]\nZielFormat=") + key + '\n'));
        QVERIFY2(!LadeZielFormat(ini).Bekannt(), key);
    }
}

void TestZielformat::pruefung_data()
{
    QTest::addColumn<QString>("ansage");
    QTest::addColumn<bool>("referenz");
    // The enum travels as int, which QFETCH and QCOMPARE handle without registering a metatype.
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("grund");
    QTest::addColumn<QString>("beschreibung"); // the announcement field's tooltip
    const QString kaputt =
        QStringLiteral("Die Datei ist nicht als Ton lesbar: Das Dateiformat wurde nicht erkannt.");
    QTest::newRow("same format") << "8k" << true << int(TFormatBefund::Passt) << ""
                                 << "Format: 8000 Hz, Mono, 16-Bit-PCM";
    QTest::newRow("other format")
        << "44k" << true << int(TFormatBefund::Abweichend)
        << "Die Ansage hat 44100 Hz, Stereo, 16-Bit-PCM; der Anrufbeantworter spielt 8000 Hz, "
           "Mono, 16-Bit-PCM."
        << "Format: 44100 Hz, Stereo, 16-Bit-PCM\nDer Anrufbeantworter spielt 8000 Hz, Mono, 16-"
           "Bit-PCM.";
    QTest::newRow("no sound") << "kaputt" << true << int(TFormatBefund::Unlesbar) << kaputt
                              << kaputt;
    QTest::newRow("missing file") << "-" << true << int(TFormatBefund::Ungeprueft) << ""
                                  << "";
    // Without a reference nothing is judged, so the reason stays empty, but the tooltip still
    // gives the format.
    QTest::newRow("no reference") << "44k" << false << int(TFormatBefund::Ungeprueft) << ""
                                  << "Format: 44100 Hz, Stereo, 16-Bit-PCM";
    // The tooltip reports the unreadable file although the finding stays Ungeprueft and the reason
    // empty.
    QTest::newRow("no sound, no reference")
        << "kaputt" << false << int(TFormatBefund::Ungeprueft) << "" << kaputt;
}

void TestZielformat::pruefung()
{
    QFETCH(QString, ansage);
    QFETCH(bool, referenz);
    QFETCH(int, art);
    QFETCH(QString, grund);
    QFETCH(QString, beschreibung);
    QTemporaryDir d;
    const QString p = Pfad(d, QStringLiteral("ansage.wav"));
    if (ansage == u"8k")
        QVERIFY(SchreibeTon(p, Pcm16, 8000, 1, 0.2));
    else if (ansage == u"44k")
        QVERIFY(SchreibeTon(p, Pcm16, 44100, 2, 0.2));
    else if (ansage == u"kaputt")
        QVERIFY(SchreibeDatei(p, QByteArray(100, 'x')));
    const TTonformat ref =
        referenz ? TTonformat::AusSchluessel(QStringLiteral("WAV PCM_16 8000 1")) : TTonformat();
    const TFormatBefund b = PruefeAnsage(p, ref);
    QCOMPARE(int(b.Art), art);
    QCOMPARE(b.Grund, grund);
    QCOMPARE(b.Beschreibung, beschreibung);
    // A missing file and a missing reference both give Ungeprueft; Fehlt tells them apart.
    QCOMPARE(b.Fehlt, ansage == u"-");
    // Filled beforehand so that a leftover shows: in rows with an empty reason FormatWeichtAb must
    // clear the text, not just leave it alone.
    QString warum = QStringLiteral("alt");
    QCOMPARE(FormatWeichtAb(p, ref, &warum), b.Falsch());
    QCOMPARE(warum, grund);
}

void TestZielformat::geaenderteDateiWirdNeuGelesen()
{
    QTemporaryDir d;
    const QString p = Pfad(d, QStringLiteral("ansage.wav"));
    const TTonformat ref = TTonformat::AusSchluessel(QStringLiteral("WAV PCM_16 8000 1"));
    QVERIFY(SchreibeTon(p, Pcm16, 8000, 1, 0.2));
    // This first check has to come before the swap, since it gives a remembered result the chance
    // to exist; the second check would then return Passt if the change went unnoticed.
    QCOMPARE(PruefeAnsage(p, ref).Art, TFormatBefund::Passt);
    // Replaced by a recording in another format under the same name (other
    // size, so even a coarse file clock shows it).
    QVERIFY(QFile::remove(p));
    QVERIFY(SchreibeTon(p, Pcm16, 44100, 2, 0.3));
    QCOMPARE(PruefeAnsage(p, ref).Art, TFormatBefund::Abweichend);
}

// Starts a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TestZielformat)
#include "tst_zielformat.moc"
