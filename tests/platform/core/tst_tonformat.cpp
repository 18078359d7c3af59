/*
 * Checks how a sound file's format is read, spelled as a key text, put into German and objected
 * to, using files written on the spot. A key such as "WAV PCM_16 8000 1" holds container, coding,
 * rate and channels; AusSchluessel() parses it and Schluessel() writes it back. Reading goes
 * through LiesTonformat(), whose result is either a TTonLesung or a failure with a text and a
 * Missing() flag. Parsing and plausibility are separate: a key can be well formed and still draw
 * an Einwand(), as a rate of 1 Hz does.
 */
#include "platform/core/AppPaths.h"
#include "platform/core/Tonformat.h"

#include "support/Dateiinhalt.h"
#include "support/Tondatei.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// Qt Test calls a slot ending in _data first and then the slot without the suffix once per row, so
// the names in QFETCH must match those in addColumn. The tests share m_dir, which goes with the
// object at the end of the run, so they keep to file names of their own.
class TestTonformat : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString Pfad(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void liestFormat_data();
    void liestFormat();
    void unlesbar_data();
    void unlesbar();
    void schluessel_data();
    void schluessel();
    void falscherSchluessel_data();
    void falscherSchluessel();
    void klartext();
    void einwand_data();
    void einwand();
    void keineDatei();
    void achtBitName();
};

void TestTonformat::liestFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("kanaele");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("schluessel");
    const int W = SF_FORMAT_WAV;
    QTest::newRow("PCM 16") << (W | SF_FORMAT_PCM_16) << 8000 << 1 << "a.wav"
                            << "WAV PCM_16 8000 1";
    QTest::newRow("PCM 24") << (W | SF_FORMAT_PCM_24) << 48000 << 2 << "b.wav"
                            << "WAV PCM_24 48000 2";
    QTest::newRow("PCM 32") << (W | SF_FORMAT_PCM_32) << 16000 << 1 << "c.wav"
                            << "WAV PCM_32 16000 1";
    QTest::newRow("float") << (W | SF_FORMAT_FLOAT) << 44100 << 2 << "d.wav"
                           << "WAV FLOAT 44100 2";
    QTest::newRow("8 bit") << (W | SF_FORMAT_PCM_U8) << 11025 << 1 << "e.wav"
                           << "WAV PCM_U8 11025 1";
    QTest::newRow("A-law") << (W | SF_FORMAT_ALAW) << 8000 << 1 << "f.wav"
                           << "WAV ALAW 8000 1";
    QTest::newRow("mu-law") << (W | SF_FORMAT_ULAW) << 8000 << 1 << "g.wav"
                            << "WAV ULAW 8000 1";
    QTest::newRow("GSM") << (W | SF_FORMAT_GSM610) << 8000 << 1 << "h.wav"
                         << "WAV GSM610 8000 1";
    // The extensible header counts as a container of its own: the same samples under a plain
    // header would give the key "WAV PCM_16 8000 1".
    QTest::newRow("extensible header")
        << (SF_FORMAT_WAVEX | SF_FORMAT_PCM_16) << 8000 << 1 << "i.wav"
        << "WAVEX PCM_16 8000 1";
    // The name says WAV; the answering machine goes by the bytes.
    QTest::newRow("AIFF named .wav") << (SF_FORMAT_AIFF | SF_FORMAT_PCM_16) << 8000 << 1 << "j.wav"
                                     << "AIFF PCM_16 8000 1";
}

void TestTonformat::liestFormat()
{
    QFETCH(int, format);
    QFETCH(int, rate);
    QFETCH(int, kanaele);
    QFETCH(QString, name);
    QFETCH(QString, schluessel);
    QVERIFY(SchreibeTon(Pfad(name), format, rate, kanaele, 0.5));
    const TResult<TTonLesung> l = LiesTonformat(Pfad(name));
    // QVERIFY2 leaves the function on failure, so l is dereferenced below only when it holds a
    // reading.
    QVERIFY2(l, qPrintable(l.Failure().Text));
    QCOMPARE(l->Format.Schluessel(), schluessel);
    QVERIFY(l->Frames > 0);
}

void TestTonformat::unlesbar_data()
{
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<QString>("grund");
    QVERIFY(SchreibeTon(Pfad("ganz.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.5));
    const QByteArray ganz = LiesDatei(Pfad("ganz.wav"));
    // Zero seconds leave a complete header with no sound behind it, which must be told apart from
    // the file of no bytes.
    QVERIFY(SchreibeTon(Pfad("leer.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.0));
    // The pattern is fixed, so a failure can be repeated. It starts with the bytes 13, 151 and 38,
    // not with the RIFF of a WAV file.
    QByteArray zufall(4000, '\0');
    for (qsizetype i = 0; i < zufall.size(); ++i)
        zufall[i] = char((i * 7919 + 13) % 251);

    QTest::newRow("raw bytes") << zufall << "Das Dateiformat wurde nicht erkannt.";
    // A plain PCM header has 44 bytes with the body of the format chunk in bytes 20 to 35, so 30
    // bytes end in the middle of it.
    QTest::newRow("truncated header")
        << ganz.left(30) << "Die Datei ist beschädigt oder unvollständig.";
    QTest::newRow("empty file") << QByteArray() << "Die Datei ist leer.";
    QTest::newRow("header without frames")
        << LiesDatei(Pfad("leer.wav")) << "Die Datei enthält keine Tondaten.";
}

void TestTonformat::unlesbar()
{
    QFETCH(QByteArray, inhalt);
    // The sentence is compared without its full stop, because a further reason may take its place.
    QFETCH(QString, grund);
    const QString p = Pfad(QStringLiteral("kaputt.wav"));
    QVERIFY(SchreibeDatei(p, inhalt));
    const TResult<TTonLesung> l = LiesTonformat(p);
    QVERIFY(!l);
    QVERIFY(!l.Failure().Missing());
    // libsndfile's own words for the damage may follow.
    QVERIFY2(l.Failure().Text.startsWith(grund.chopped(1)), qPrintable(l.Failure().Text));
}

void TestTonformat::schluessel_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("PCM 16") << "WAV PCM_16 8000 1";
    QTest::newRow("A-law") << "WAV ALAW 8000 1";
    QTest::newRow("extensible stereo") << "WAVEX PCM_24 48000 2";
    // A code without a name is kept as a hexadecimal number and still counts as Bekannt(), so the
    // text gives back the same format; Einwand() is what objects to it.
    QTest::newRow("code without a name") << "WAV 0x1234 8000 1";
}

void TestTonformat::schluessel()
{
    QFETCH(QString, text);
    const TTonformat f = TTonformat::AusSchluessel(text);
    QVERIFY(f.Bekannt());
    QCOMPARE(f.Schluessel(), text);
    // Spaces as a hand-edited file may have them.
    QCOMPARE(
        TTonformat::AusSchluessel(QStringLiteral("  ") +
                                  QString(text).replace(QStringLiteral(" "), QStringLiteral("  ")) +
                                  QStringLiteral(" ")),
        f);
}

void TestTonformat::falscherSchluessel_data()
{
    QTest::addColumn<QString>("text");
    // A key needs four fields, known names and positive numbers. Zero channels and a negative rate
    // fail in the parser already, before Einwand() could look at any range.
    QTest::newRow("empty") << "";
    QTest::newRow("three fields") << "WAV PCM_16 8000";
    QTest::newRow("five fields") << "WAV PCM_16 8000 1 1";
    QTest::newRow("rate no number") << "WAV PCM_16 acht 1";
    QTest::newRow("unknown container") << "MP9 PCM_16 8000 1";
    QTest::newRow("zero channels") << "WAV PCM_16 8000 0";
    QTest::newRow("negative rate") << "WAV PCM_16 -8000 1";
}

void TestTonformat::falscherSchluessel()
{
    QFETCH(QString, text);
    const TTonformat f = TTonformat::AusSchluessel(text);
    QVERIFY(!f.Bekannt());
    // A refused key gives a format that writes an empty text, not a partly filled key.
    QCOMPARE(f.Schluessel(), QString());
}

void TestTonformat::klartext()
{
    // Both formats are WAV and neither half of the sentence names the container; for the AIFF
    // format below, Klartext() puts it first.
    const TTonformat ansage = TTonformat::AusSchluessel(QStringLiteral("WAV PCM_16 44100 2"));
    const TTonformat ref = TTonformat::AusSchluessel(QStringLiteral("WAV PCM_16 8000 1"));
    QCOMPARE(FormatUnterschied(ansage, ref),
             QStringLiteral("Die Ansage hat 44100 Hz, Stereo, 16-Bit-PCM; der Anrufbeantworter "
                            "spielt 8000 Hz, Mono, 16-Bit-PCM."));
    QCOMPARE(TTonformat::AusSchluessel(QStringLiteral("AIFF ALAW 8000 1")).Klartext(),
             QStringLiteral("AIFF, 8000 Hz, Mono, A-law"));
}

void TestTonformat::einwand_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("einwand");
    QTest::newRow("telephone") << "WAV ULAW 8000 1"
                               << "";
    // The limits themselves pass: 4000 Hz, 192000 Hz and 8 channels. The rows with 3999, 192001
    // and 9 are the nearest values that fail.
    QTest::newRow("lowest rate") << "WAV PCM_16 4000 1"
                                 << "";
    QTest::newRow("highest rate, most channels") << "WAVEX FLOAT 192000 8"
                                                 << "";
    QTest::newRow("other container") << "AIFF PCM_16 8000 2"
                                     << "";
    QTest::newRow("rate too low")
        << "WAV PCM_16 3999 1"
        << "3999 Hz ist keine Abtastrate eines Anrufbeantworters (4000 bis 192000 Hz).";
    QTest::newRow("rate too high") << "WAV PCM_16 192001 1"
                                   << "192001 Hz ist keine Abtastrate eines Anrufbeantworters "
                                      "(4000 bis 192000 Hz).";
    // The largest 32-bit int still parses as a rate, so the range check has to catch it.
    QTest::newRow("hostile rate") << "WAV PCM_16 2147483647 1"
                                  << "2147483647 Hz ist keine Abtastrate eines "
                                     "Anrufbeantworters (4000 bis 192000 Hz).";
    QTest::newRow("one hertz")
        << "WAV PCM_16 1 1"
        << "1 Hz ist keine Abtastrate eines Anrufbeantworters (4000 bis 192000 Hz).";
    QTest::newRow("too many channels") << "WAV PCM_16 8000 9"
                                       << "9 Kanäle hat kein Anrufbeantworter (höchstens 8).";
    QTest::newRow("unknown coding") << "WAV 0x1234 8000 1"
                                    << "Die Kodierung 0x1234 ist unbekannt.";
    // Written as a number, an unknown container gets through the parser, unlike the name MP9 in
    // falscherSchluessel_data(), and is objected to here.
    QTest::newRow("unknown container") << "0x7f0000 PCM_16 8000 1"
                                       << "Das Dateiformat 0x7f0000 ist unbekannt.";
    // The empty key parses to an unknown format, which has a sentence of its own instead of a
    // complaint about rate or channels.
    QTest::newRow("unknown") << ""
                             << "Das Format ist unbekannt.";
}

void TestTonformat::einwand()
{
    QFETCH(QString, text);
    QFETCH(QString, einwand);
    QCOMPARE(TTonformat::AusSchluessel(text).Einwand(), einwand);
}

void TestTonformat::keineDatei()
{
    // Not a file at all: missing (the switching's business) and a folder,
    // and a FIFO that must not block the reader.
    const TResult<TTonLesung> fehlt = LiesTonformat(Pfad("gibtsnicht.wav"));
    // Missing() sets the absent file apart from things that exist but cannot be read, such as the
    // FIFO below.
    QVERIFY(!fehlt && fehlt.Failure().Missing());
    QVERIFY(!LiesTonformat(m_dir.path()));
    const QString fifo = Pfad("fifo.wav");
    // Nobody writes to this FIFO, so a plain blocking open for reading would wait without end and
    // hang the test run.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const TResult<TTonLesung> f = LiesTonformat(fifo);
    QVERIFY(!f && !f.Failure().Missing());
}

void TestTonformat::achtBitName()
{
    // "B\xfcro.wav" on disk: read by its own bytes and by the Windows-1252
    // spelling an 8-bit settings file gives, as the copy finds it.
    QVERIFY(SchreibeTon(Pfad("utf8.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.5));
    const QByteArray bytes = QFile::encodeName(m_dir.path()) + "/B\xfcro.wav";
    // Qt cannot name it to remove it with the folder.
    const auto weg = qScopeGuard([&] { ::unlink(bytes.constData()); });
    // The file is written under an ASCII name and then renamed with raw bytes by the C call. The
    // guard is set up before that, so a check that fails later still removes the file.
    QVERIFY(::rename(QFile::encodeName(Pfad("utf8.wav")).constData(), bytes.constData()) == 0);
    // Qt encodes the ü of the second spelling as the two bytes c3 bc, and no file of that name is
    // on disk. This pass succeeds only if the reader finds the one-byte name from it.
    for (const QString& p : {PathFromBytes(bytes), Pfad(QStringLiteral("B\u00fcro.wav"))}) {
        const TResult<TTonLesung> l = LiesTonformat(p);
        QVERIFY2(l, qPrintable(l.Failure().Text));
        QCOMPARE(l->Format.Schluessel(), QStringLiteral("WAV PCM_16 8000 1"));
    }
}

QTEST_GUILESS_MAIN(TestTonformat)
#include "tst_tonformat.moc"
