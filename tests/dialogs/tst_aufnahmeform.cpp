#include "dialogs/AufnahmeForm.h"
#include "platform/core/Klang.h"
#include "platform/widgets/Aufnahmegeraet.h"
#include "support/AppOrdner.h"
#include "support/Dateiinhalt.h"
#include "support/ScriptedMessages.h"
#include "support/Tondatei.h"
#include "ui_AufnahmeForm.h"

#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {

// What SDL's disk driver hands over as the microphone: 16-bit samples of
// the recording's rate, mono, read from a file; after its end, silence.
// A 440 Hz tone of `ton` dBFS RMS from `von` to `bis` seconds, silence
// around it; `rechteck`: a square wave at full scale instead.
QByteArray Mikrofon(double von, double bis, double gesamt, double ton, bool rechteck = false)
{
    QByteArray roh;
    const double a = std::sqrt(2.0) * std::pow(10.0, ton / 20.0);
    const auto n = std::int64_t(gesamt * AufnahmeRate);
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = double(i) / AufnahmeRate;
        double v = 0.0;
        if (t >= von && t < bis)
            v = rechteck ? (std::fmod(t * 440.0, 1.0) < 0.5 ? 1.0 : -1.0)
                         : a * std::sin(2 * M_PI * 440.0 * t);
        const auto s = qint16(std::clamp(std::lround(v * 32768.0), -32768L, 32767L));
        roh.append(char(s & 0xff)).append(char((s >> 8) & 0xff));
    }
    return roh;
}

QStringList Dateien(const QString& ordner)
{
    QStringList l = QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System);
    l.sort();
    return l;
}

} // namespace

// Recording through SDL's disk driver, which reads the "microphone" from a
// file the test writes: what is saved, where, and what is left behind.
class TstAufnahmeForm : public QObject
{
    Q_OBJECT

    TAppOrdner m_app;
    QString m_eingabe;

    // The disk driver reads `roh`, a few times faster than real time.
    void Disk(const QByteArray& roh)
    {
        m_eingabe = m_app.Pfad(QStringLiteral("mikrofon.raw"));
        QVERIFY(SchreibeDatei(m_eingabe, roh));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILEIN", QFile::encodeName(m_eingabe));
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_app.Pfad(QStringLiteral("aus.raw"))));
        qputenv("SDL_DISKAUDIODELAY", "5");
    }

    // Records until `sekunden` are in, then stops.
    static void Nimm(TAufnahmeForm& f, double sekunden)
    {
        Ui::AufnahmeForm* ui = f.Controls();
        ui->BAufnehmen->click();
        QVERIFY(f.Geraet()->Laeuft());
        QCOMPARE(ui->BAufnehmen->text(), QStringLiteral("Sto&pp"));
        QTRY_VERIFY_WITH_TIMEOUT(f.Geraet()->Sekunden() >= sekunden, 60000);
        ui->BAufnehmen->click();
        QVERIFY(!f.Geraet()->Laeuft());
    }

private slots:
    void cleanup() { qputenv("SDL_AUDIODRIVER", "dummy"); }

    // A tone with silence around it comes out without the silence (a
    // quarter second kept at each end), at the target loudness, in the
    // answering machine's format, beside the target, under a free name.
    void gespeichert_data()
    {
        QTest::addColumn<QString>("referenz");
        QTest::addColumn<bool>("mitZiel");
        QTest::addColumn<bool>("belegt"); // the name is taken
        QTest::addColumn<QString>("erwartet");
        QTest::addColumn<QString>("format");
        QTest::addRow("8 kHz") << "WAV PCM_16 8000 1" << true << false << "ziel/Gruß.wav"
                               << "WAV PCM_16 8000 1";
        QTest::addRow("A-law, name taken") << "WAV ALAW 8000 1" << true << true << "ziel/Gruß 2.wav"
                                           << "WAV ALAW 8000 1";
        QTest::addRow("stereo 44.1 kHz") << "WAV PCM_16 44100 2" << true << false << "ziel/Gruß.wav"
                                         << "WAV PCM_16 44100 2";
        QTest::addRow("no reference") << "" << true << false << "ziel/Gruß.wav"
                                      << "WAV PCM_16 48000 1";
        QTest::addRow("no target")
            << "WAV PCM_16 8000 1" << false << false << "config/Sagotron/Ansagen/Gruß.wav"
            << "WAV PCM_16 8000 1";
    }
    void gespeichert()
    {
        QFETCH(QString, referenz);
        QFETCH(bool, mitZiel);
        QFETCH(bool, belegt);
        QFETCH(QString, erwartet);
        QFETCH(QString, format);
        const QString ordner = m_app.Pfad(QStringLiteral("ziel"));
        QDir(ordner).removeRecursively();
        QDir(m_app.Pfad(QStringLiteral("config"))).removeRecursively();
        QVERIFY(QDir().mkpath(ordner));
        const QString ziel = ordner + QStringLiteral("/ziel.wav");
        QVERIFY(SchreibeDatei(ziel, "ORIGINAL"));
        if (belegt)
            QVERIFY(SchreibeDatei(ordner + QStringLiteral("/Gruß.wav"), "ALT"));
        // 1.5 s of silence, 2 s of a quiet tone (-32 dBFS RMS, far from
        // -20 LUFS), silence.
        Disk(Mikrofon(1.5, 3.5, 5.0, -32.0));

        TScriptedMessages msgs;
        TAufnahmeForm f(nullptr, mitZiel ? ziel : QString(), TTonformat::AusSchluessel(referenz));
        f.show();
        Ui::AufnahmeForm* ui = f.Controls();
        QVERIFY(!ui->BSpeichern->isEnabled());
        Nimm(f, 5.5);
        QVERIFY(ui->BSpeichern->isEnabled());
        QVERIFY2(ui->LErgebnis->text().contains(QStringLiteral("Gespeichert werden 0:02")),
                 qPrintable(ui->LErgebnis->text()));
        ui->EName->setText(QStringLiteral("Gruß"));
        ui->BSpeichern->click();
        QVERIFY2(msgs.Shown.isEmpty(), qPrintable(msgs.Texts().join(u'\n')));
        QCOMPARE(f.ModalResult(), int(mrOk));
        const QString datei = m_app.Pfad(erwartet);
        QCOMPARE(f.Datei(), datei);

        const TResult<TTonLesung> l = LiesTonformat(datei);
        QVERIFY(l);
        QCOMPARE(l->Format.Schluessel(), format);
        const TKlangMessung m = MissKlang(datei);
        QVERIFY(m.Ok);
        QVERIFY2(std::fabs(m.Lautheit + 20.0) < 0.5, qPrintable(QString::number(m.Lautheit)));
        QVERIFY2(m.Spitze <= -1.0, qPrintable(QString::number(m.Spitze)));
        // 2 s of tone and a quarter second on each side, to a window.
        QVERIFY2(std::fabs(m.Dauer - 2.5) <= 0.05, qPrintable(QString::number(m.Dauer)));
        QVERIFY2(m.StilleVorn > 0.15 && m.StilleVorn < 0.3,
                 qPrintable(QString::number(m.StilleVorn)));
        QVERIFY2(m.StilleHinten > 0.15 && m.StilleHinten < 0.3,
                 qPrintable(QString::number(m.StilleHinten)));
        const TTonInhalt t = LiesTon(datei);
        std::vector<double> ton(t.Kanal0.begin() + std::ptrdiff_t(0.3 * t.Info.samplerate),
                                t.Kanal0.end() - std::ptrdiff_t(0.3 * t.Info.samplerate));
        QVERIFY(std::fabs(Frequenz(ton, t.Info.samplerate) - 440.0) < 1.0);
        if (belegt)
            QCOMPARE(LiesDatei(ordner + QStringLiteral("/Gruß.wav")), QByteArray("ALT"));
        // Nothing else: no temporary file, the target untouched.
        QStringList erwartetListe{QStringLiteral("ziel.wav")};
        if (mitZiel)
            erwartetListe << QFileInfo(datei).fileName();
        if (belegt)
            erwartetListe << QStringLiteral("Gruß.wav");
        erwartetListe.sort();
        QCOMPARE(Dateien(ordner), erwartetListe);
        QCOMPARE(LiesDatei(ziel), QByteArray("ORIGINAL"));
    }

    // No microphone, or one that cannot be opened: a clear message, and
    // nothing records, nothing is written.
    void ohneGeraet_data()
    {
        QTest::addColumn<QByteArray>("treiber");
        QTest::addColumn<QString>("text");
        QTest::addRow("device cannot be opened")
            << QByteArray("disk") << "Es ist kein Mikrofon verfügbar";
        QTest::addRow("no such audio system")
            << QByteArray("keiner") << "Für Tonaufnahmen ist kein Audiosystem";
    }
    void ohneGeraet()
    {
        QFETCH(QByteArray, treiber);
        QFETCH(QString, text);
        const QString ordner = m_app.Pfad(QStringLiteral("leer"));
        QVERIFY(QDir().mkpath(ordner));
        qputenv("SDL_AUDIODRIVER", treiber);
        qputenv("SDL_DISKAUDIOFILEIN", QFile::encodeName(m_app.Pfad(QStringLiteral("fehlt.raw"))));
        TScriptedMessages msgs;
        TAufnahmeForm f(nullptr, ordner + QStringLiteral("/ziel.wav"), {});
        f.show();
        f.Controls()->BAufnehmen->click();
        QCOMPARE(msgs.Shown.size(), 1);
        QVERIFY2(msgs.Shown[0].Text.startsWith(text), qPrintable(msgs.Shown[0].Text));
        QCOMPARE(msgs.Shown[0].Kind, TMessageBox::Error);
        QVERIFY(!f.Geraet()->Laeuft());
        QVERIFY(!f.Controls()->BSpeichern->isEnabled());
        QCOMPARE(f.Controls()->BAufnehmen->text(), QStringLiteral("&Aufnehmen"));
        QCOMPARE(Dateien(ordner), QStringList());
    }

    // Silence (the dummy driver's microphone) is said to be silence, not
    // saved.
    void stille()
    {
        qputenv("SDL_AUDIODRIVER", "dummy");
        const QString ordner = m_app.Pfad(QStringLiteral("still"));
        QVERIFY(QDir().mkpath(ordner));
        TScriptedMessages msgs;
        TAufnahmeForm f(nullptr, ordner + QStringLiteral("/ziel.wav"), {});
        f.show();
        Nimm(f, 0.3);
        QCOMPARE(msgs.Shown.size(), 1);
        QVERIFY2(msgs.Shown[0].Text.startsWith(QStringLiteral("Die Aufnahme ist still")),
                 qPrintable(msgs.Shown[0].Text));
        QVERIFY(!f.Geraet()->Vorhanden());
        QVERIFY(!f.Controls()->BSpeichern->isEnabled());
        QCOMPARE(Dateien(ordner), QStringList());
    }

    // The meter says what it measures, to the eye and to a screen reader.
    void pegel_data()
    {
        QTest::addColumn<double>("ton");
        QTest::addColumn<bool>("rechteck");
        QTest::addColumn<QString>("urteil");
        QTest::addRow("clipped") << 0.0 << true << "übersteuert";
        QTest::addRow("too quiet") << -50.0 << false << "zu leise";
    }
    void pegel()
    {
        QFETCH(double, ton);
        QFETCH(bool, rechteck);
        QFETCH(QString, urteil);
        Disk(Mikrofon(0.0, 60.0, 60.0, ton, rechteck));
        TAufnahmeForm f(nullptr, m_app.Pfad(QStringLiteral("ziel.wav")), {});
        f.show();
        QProgressBar* pb = f.Controls()->PBPegel;
        f.Controls()->BAufnehmen->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.Geraet()->Sekunden() >= 2.0, 60000);
        QVERIFY2(pb->format().endsWith(QStringLiteral(", ") + urteil), qPrintable(pb->format()));
        QCOMPARE(pb->accessibleDescription(), pb->format());
        if (rechteck)
            QCOMPARE(pb->value(), 100);
        else
            QVERIFY(pb->value() > 0 && pb->value() < 30);
        f.Controls()->BAbbrechen->click();
    }

    // Abbrechen, closing the window or the dialog's end while recording or
    // after it: no file, and nothing records on.
    void nichtsBleibt_data()
    {
        QTest::addColumn<QString>("wie");
        QTest::addColumn<bool>("gestoppt");
        for (const char* wie : {"Abbrechen", "Schließen", "Ende"}) {
            QTest::addRow("%s while recording", wie) << wie << false;
            QTest::addRow("%s after the recording", wie) << wie << true;
        }
    }
    void nichtsBleibt()
    {
        QFETCH(QString, wie);
        QFETCH(bool, gestoppt);
        const QString ordner = m_app.Pfad(QStringLiteral("weg"));
        QDir(ordner).removeRecursively();
        QVERIFY(QDir().mkpath(ordner));
        Disk(Mikrofon(0.5, 30.0, 30.0, -20.0));
        auto f = std::make_unique<TAufnahmeForm>(nullptr, ordner + QStringLiteral("/ziel.wav"),
                                                 TTonformat{});
        f->show();
        f->Controls()->BAufnehmen->click();
        QTRY_VERIFY_WITH_TIMEOUT(f->Geraet()->Sekunden() >= 1.0, 60000);
        if (gestoppt) {
            f->Controls()->BAufnehmen->click();
            QVERIFY(f->Geraet()->Vorhanden());
        }
        if (wie == u"Abbrechen") {
            f->Controls()->BAbbrechen->click();
            QCOMPARE(f->ModalResult(), int(mrCancel));
            QVERIFY(!f->Geraet()->Laeuft() && !f->Geraet()->Vorhanden());
        } else if (wie == u"Schließen") {
            f->close();
            f->hide();
            QVERIFY(!f->Geraet()->Laeuft());
        } else {
            f.reset();
        }
        QTest::qWait(100);
        QCOMPARE(Dateien(ordner), QStringList());
        QVERIFY(f == nullptr || f->Datei().isEmpty());
    }
};

QTEST_MAIN(TstAufnahmeForm)
#include "tst_aufnahmeform.moc"
