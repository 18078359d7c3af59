#include "app/MainForm.h"
#include "components/EasyINI/EasyINI.h"
#include "dialogs/WochenBild.h"
#include "dialogs/WochenForm.h"
#include "platform/core/Clock.h"
#include "platform/core/FormatSettings.h"
#include "schedule/ProfilStore.h"
#include "schedule/Vorschau.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include "support/Gitter.h"
#include "support/ScriptedMessages.h"
#include "support/Tondatei.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QtTest>

// The README's example settings file, and its two pictures made from it on
// the real windows. The pictures are written to the build folder
// (cmake --build build --target readme_bilder copies them into docs/); they
// are never compared with the committed ones, as fonts render differently
// from machine to machine.
class TstReadmeBilder : public QObject
{
    Q_OBJECT

    // The folder the example's paths lie in, replaced by the test's own.
    const QString Beispielordner = QStringLiteral("/home/praxis/");
    std::unique_ptr<TAppOrdner> m_ordner;
    // The announcements and the target, in a folder with a short name, as
    // the grid shows their paths.
    std::unique_ptr<QTemporaryDir> m_praxis;

    QString Pfad(const QString& name) const { return m_ordner->Pfad(name); }
    QString Praxis(const QString& name) const { return m_praxis->filePath(name); }
    static int Minute(int tag, int h, int m) { return tag * 1440 + h * 60 + m; }
    enum
    {
        Mo,
        Di,
        Mi,
        Do,
        Fr,
        Sa,
        So
    };

    // The example as Sagotron.INI of the temporary program folder, its
    // paths moved there.
    bool KopiereBeispiel() const
    {
        QByteArray text = LiesDatei(QStringLiteral(BEISPIEL_INI));
        if (text.isEmpty())
            return false;
        text.replace(Beispielordner.toUtf8(), (m_praxis->path() + u'/').toUtf8());
        return SchreibeDatei(m_ordner->Ini(), text);
    }
    static QString Ansage(const TWochenBild* b, int minute)
    {
        const TStrecke* s = b->StreckeBei(minute);
        return s ? QFileInfo(s->Ansage).fileName() : QString();
    }
    // The colour at a minute, beside the file names written into the stretches.
    static QColor An(const QImage& img, const TWochenBild* b, int minute)
    {
        const QPoint p = b->Punkt(minute).toPoint();
        int x = p.x();
        while (b->MinuteAn(QPoint(x + 1, p.y())) == b->MinuteAn(p))
            ++x;
        return img.pixelColor(x, p.y());
    }
    static bool Speichere(const QImage& img, const QString& name)
    {
        const QString ordner = QStringLiteral(BILDER_ORDNER);
        return QDir().mkpath(ordner) && img.save(ordner + u'/' + name, "PNG");
    }

private slots:
    void initTestCase()
    {
        FormatSettings().TimeSeparator = u':';
        // The fonts the package depends on, whatever the machine's default.
        QVERIFY2(QFontDatabase::families().contains(QStringLiteral("Liberation Sans")),
                 "fonts-liberation2 fehlt (sh tools/install-deps.sh)");
        QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    }
    void init()
    {
        m_ordner = std::make_unique<TAppOrdner>();
        m_praxis =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/praxis-XXXXXX"));
        QVERIFY(m_praxis->isValid());
        QVERIFY(KopiereBeispiel());
    }
    void cleanup()
    {
        m_ordner.reset();
        m_praxis.reset();
    }

    // The real loader finds nothing to tell, every minute of the week has
    // exactly one entry, and the profile is spelled as the program writes it.
    void beispielDecktDieWoche()
    {
        TIniEditor ini;
        ini.SetFileLocation(TIniEditor::PathInFileName);
        ini.SetFileName(m_ordner->Ini());
        const QString name = ini.ReadStr(QStringLiteral("System"), QStringLiteral("AktProfil"), {});
        QCOMPARE(name, QStringLiteral("Büro"));
        QCOMPARE(ProfilListe(ini), QStringList{name});
        TEintragListe liste;
        const TBefunde befunde = LadeProfil(liste, ini, name);
        QVERIFY(befunde.isEmpty());
        QCOMPARE(liste.size(), size_t(6));

        // Each minute's tick at its first second, as the plan's times read.
        for (int m = 0; m < MinutenProWoche; ++m) {
            const TClockSample s{(m % 1440) / 1440.0, WochentagDerMinute(m)};
            int gelten = 0;
            for (const auto& e : liste)
                gelten += Gilt(*e, s) ? 1 : 0;
            if (gelten != 1)
                QFAIL(qPrintable(QStringLiteral("Minute %1: %2 Einträge").arg(m).arg(gelten)));
        }
        const TPlanSicht plan(liste,
                              ini.ReadStr(QStringLiteral("System"), QStringLiteral("Ziel"), {}));
        const std::vector<TStrecke> woche = Woche(plan);
        QVERIFY(Luecken(woche).empty());
        for (const TStrecke& s : woche)
            QCOMPARE(s.Grund, TGrund::Eintrag);

        // Written anew, the profile section reads byte for byte as the example.
        TIniEditor neu;
        neu.SetFileLocation(TIniEditor::PathInFileName);
        neu.SetFileName(Pfad("neu.INI"));
        SpeichereProfil(liste, neu, name);
        const QByteArray beispiel = LiesDatei(m_ordner->Ini());
        QCOMPARE(LiesDatei(Pfad("neu.INI")), beispiel.mid(beispiel.indexOf("[Büro]")));
    }

    // The main window with the example plan on a Wednesday morning, and the
    // week view it opens.
    void bilder()
    {
        const QString ansagen = Praxis("Ansagen/");
        QVERIFY(QDir().mkpath(ansagen) && QDir().mkpath(Praxis("Anrufbeantworter")));
        const int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        QVERIFY(
            SchreibeTon(Praxis("Anrufbeantworter/ansage.wav"), format, 8000, 1, 3.0, 440.0, {0.1}));
        double frequenz = 500.0;
        for (const char* a : {"geoeffnet", "mittagspause", "geschlossen", "wochenende"})
            QVERIFY(SchreibeTon(ansagen + QLatin1String(a) + QStringLiteral(".wav"), format, 8000,
                                1, 4.0, frequenz += 100.0, {0.1}));
        const TClockSample jetzt = SampleOf(QDateTime(QDate(2027, 3, 10), QTime(10, 30)));
        QCOMPARE(jetzt.DayOfWeek, 4);
        SetClock([jetzt] { return jetzt; });

        TScriptedMessages msgs;
        TMainForm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY2(msgs.Shown.isEmpty(), qPrintable(msgs.Texts().join(u'\n')));
        QCOMPARE(LiesDatei(Praxis("Anrufbeantworter/ansage.wav")),
                 LiesDatei(ansagen + QStringLiteral("geoeffnet.wav")));
        QCOMPARE(f.findChild<QLabel*>("StatusText")->text(),
                 QStringLiteral("Jetzt: geoeffnet.wav (Mo-Fr 08:00-11:59) · ab Mi 12:00 Uhr: "
                                "mittagspause.wav"));
        // Every entry in a row of its own, none below the visible part.
        QTableView* g = f.Grid();
        QCOMPARE(g->model()->rowCount(), 6);
        for (int r = 0; r < 6; ++r)
            QCOMPARE(Zelle(g, r, 0), r < 5 ? QStringLiteral("Mo-Fr") : QStringLiteral("Sa, So"));
        QVERIFY(g->visualRect(g->model()->index(5, 0)).bottom() < g->viewport()->height());
        const QImage haupt = f.grab().toImage();
        QVERIFY(haupt.width() >= 400 && haupt.height() >= 250);
        QVERIFY(Speichere(haupt, QStringLiteral("hauptfenster.png")));

        f.findChild<QAction*>("Wochenuebersicht1")->trigger();
        TWochenForm* w = f.Wochenansicht();
        QVERIFY(w && QTest::qWaitForWindowExposed(w));
        const TWochenBild* b = w->Bild();
        QCOMPARE(Ansage(b, Minute(Mo, 10, 0)), QStringLiteral("geoeffnet.wav"));
        QCOMPARE(Ansage(b, Minute(Di, 12, 30)), QStringLiteral("mittagspause.wav"));
        QCOMPARE(Ansage(b, Minute(Fr, 18, 0)), QStringLiteral("geschlossen.wav"));
        QCOMPARE(Ansage(b, Minute(So, 12, 0)), QStringLiteral("wochenende.wav"));
        const QImage woche = w->grab().toImage();
        QVERIFY(woche.width() >= 400 && woche.height() >= 300);
        // The picture shows the four announcements in four colours, and the
        // legend lists them without a gap.
        QImage bild(b->size(), QImage::Format_RGB32);
        const_cast<TWochenBild*>(b)->render(&bild);
        QSet<QRgb> farben;
        for (int m : {Minute(Mo, 10, 0), Minute(Di, 12, 30), Minute(Fr, 20, 0), Minute(So, 12, 0)})
            farben.insert(An(bild, b, m).rgb());
        QCOMPARE(farben.size(), 4);
        QVERIFY(!farben.contains(QColor(Qt::white).rgb()));
        const QListWidget* legende = w->findChild<QListWidget*>("Legende");
        QVERIFY(legende);
        QCOMPARE(legende->count(), 4);
        for (int i = 0; i < legende->count(); ++i)
            QVERIFY(!legende->item(i)->text().contains(QStringLiteral("Lücke")));
        QVERIFY(Speichere(woche, QStringLiteral("wochenuebersicht.png")));
    }
};

QTEST_MAIN(TstReadmeBilder)
#include "tst_readmebilder.moc"
