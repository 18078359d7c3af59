#include "components/EasyINI/EasyINI.h"
#include "dialogs/WochenBild.h"
#include "dialogs/WochenForm.h"
#include "ui_WochenForm.h"

#include <QToolTip>
#include <QtTest>

namespace {

constexpr int Mo = 0, Mi = 2, Do = 3, Sa = 5;

int Minute(int tag, int h, int m)
{
    return tag * 1440 + h * 60 + m;
}

} // namespace

// The week view drawn from a small plan: an overlap (the later entry wins)
// and gaps in which the target keeps the evening announcement.
class TstWochenForm : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    TIniEditor m_ini;
    TEintragListe m_plan;

    QString Pfad(const QString& name) const { return m_dir.filePath(name); }
    void Neu(const char* tage, const char* von, const char* bis, const QString& ansage)
    {
        auto e = std::make_unique<TEintrag>();
        e->Tage = TageAusText(QLatin1String(tage));
        e->Start = ZeitAusText(QLatin1String(von));
        e->Ende = ZeitAusText(QLatin1String(bis));
        e->Ansage = ansage;
        m_plan.push_back(std::move(e));
    }
    static QImage Bild(TWochenForm& f)
    {
        QImage img(f.Bild()->size(), QImage::Format_RGB32);
        f.Bild()->render(&img);
        return img;
    }
    static QColor An(const QImage& img, const TWochenBild* b, int minute)
    {
        return img.pixelColor(b->Punkt(minute).toPoint());
    }

private slots:
    void init()
    {
        m_ini.SetFileLocation(TIniEditor::PathInFileName);
        m_ini.SetFileName(Pfad("Sagotron.INI"));
        QFile::remove(m_ini.FileName());
        m_plan.clear();
        Neu("0111110", "08:00", "17:59", Pfad("buero.wav"));
        Neu("0001000", "12:00", "12:59", Pfad("mittag.wav"));
        Neu("0111110", "18:00", "21:59", Pfad("abend.wav"));
    }

    void farbenAnBekanntenPunkten()
    {
        TWochenForm f(nullptr, m_ini);
        f.resize(800, 760);
        f.Zeige(m_plan, Pfad("ziel.wav"), TClockSample{380 / 1440.0, 5}); // Thursday 06:20
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const TWochenBild* b = f.Bild();
        const QImage img = Bild(f);
        const QColor buero = b->Farbe(Pfad("buero.wav")), mittag = b->Farbe(Pfad("mittag.wav")),
                     abend = b->Farbe(Pfad("abend.wav"));
        QVERIFY(buero != mittag && mittag != abend && abend != buero);

        QCOMPARE(An(img, b, Minute(Mi, 10, 30)), buero);
        QCOMPARE(An(img, b, Minute(Mi, 12, 30)), mittag);
        QCOMPARE(An(img, b, Minute(Mi, 13, 30)), buero);
        QCOMPARE(An(img, b, Minute(Mi, 19, 30)), abend);
        // Gaps keep the evening announcement, through the night and the
        // weekend, in the lighter tint.
        const QColor hell = TWochenBild::Hell(abend);
        QVERIFY(hell != abend);
        QVERIFY(hell.lightness() > abend.lightness());
        QCOMPARE(An(img, b, Minute(Mi, 23, 30)), hell);
        QCOMPARE(An(img, b, Minute(Sa, 12, 30)), hell);
        QCOMPARE(An(img, b, Minute(Mo, 3, 30)), hell);
        // The present moment is a black line in its own day only.
        QCOMPARE(img.pixelColor(b->Punkt(Minute(Do, 6, 20), 0).toPoint()), QColor(Qt::black));
        QCOMPARE(An(img, b, Minute(Do, 5, 30)), hell);
        QCOMPARE(An(img, b, Minute(Mi, 6, 20)), hell);

        // The legend: one line per announcement and one for the kept one,
        // each with the colour the picture shows.
        const QList<QPair<QString, int>> legende = {{"abend.wav", Minute(Mi, 19, 30)},
                                                    {"abend.wav (bleibt)", Minute(Mi, 23, 30)},
                                                    {"buero.wav", Minute(Mi, 10, 30)},
                                                    {"mittag.wav", Minute(Mi, 12, 30)}};
        QCOMPARE(f.Controls()->Legende->count(), legende.size());
        for (int i = 0; i < legende.size(); ++i) {
            const QListWidgetItem* it = f.Controls()->Legende->item(i);
            QCOMPARE(it->text(), legende[i].first);
            QCOMPARE(it->icon().pixmap(16, 16).toImage().pixelColor(8, 8),
                     An(img, b, legende[i].second));
        }

        QCOMPARE(b->Beschreibung(Minute(Mi, 23, 30)),
                 QStringLiteral("Mittwoch 23:30\n") + Pfad("abend.wav") + " (bleibt)");
        QCOMPARE(b->Beschreibung(Minute(Mi, 12, 5)),
                 QStringLiteral("Mittwoch 12:05\n") + Pfad("mittag.wav"));
        const QPoint p = b->Punkt(Minute(Mi, 12, 30)).toPoint();
        QVERIFY(qAbs(b->MinuteAn(p) - Minute(Mi, 12, 30)) <= 1);
        QHelpEvent hilfe(QEvent::ToolTip, p, b->mapToGlobal(p));
        QApplication::sendEvent(f.Bild(), &hilfe);
        QCOMPARE(QToolTip::text(), b->Beschreibung(b->MinuteAn(p)));
    }

    // Nothing that copies: the whole week stays white.
    void nichtsKopiert()
    {
        m_plan.clear();
        Neu("1111111", "00:00", "23:59", QString());
        TWochenForm f(nullptr, m_ini);
        f.resize(600, 500);
        f.Zeige(m_plan, Pfad("ziel.wav"), TClockSample{0.25, 5});
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QImage img = Bild(f);
        QCOMPARE(An(img, f.Bild(), Minute(Mi, 12, 30)), QColor(Qt::white));
        QCOMPARE(f.Controls()->Legende->count(), 1);
        QCOMPARE(f.Controls()->Legende->item(0)->text(), QStringLiteral("noch nichts kopiert"));
    }

    // Double-click hands over the entry that causes the stretch, and only that.
    void doppelklick_data()
    {
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("eintrag");
        QTest::newRow("Büro") << Minute(Mi, 10, 30) << 0;
        QTest::newRow("Überlappung") << Minute(Mi, 12, 30) << 1;
        QTest::newRow("Abend") << Minute(Do, 20, 30) << 2;
        QTest::newRow("Lücke") << Minute(Sa, 12, 30) << -1;
    }
    void doppelklick()
    {
        QFETCH(int, minute);
        QFETCH(int, eintrag);
        TWochenForm f(nullptr, m_ini);
        f.resize(800, 760);
        f.Zeige(m_plan, Pfad("ziel.wav"), TClockSample{0.25, 5});
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        int erhalten = -1;
        f.OnEintrag = [&](int i) { erhalten = i; };
        QTest::mouseDClick(f.Bild(), Qt::LeftButton, {}, f.Bild()->Punkt(minute).toPoint());
        QCOMPARE(erhalten, eintrag);
    }

    // Escape closes it; size and position are kept and come back.
    void escapeUndLage()
    {
        {
            TWochenForm f(nullptr, m_ini);
            f.Zeige(m_plan, Pfad("ziel.wav"), TClockSample{0.25, 5});
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            f.resize(640, 430);
            QTRY_COMPARE(f.size(), QSize(640, 430));
            QTest::keyClick(&f, Qt::Key_Escape);
            QVERIFY(!f.isVisible());
        }
        const int w = m_ini.ReadInt("System", "WochenWidth", 0);
        const int h = m_ini.ReadInt("System", "WochenHeight", 0);
        QVERIFY(w >= 640 && h >= 430);
        QVERIFY(m_ini.ReadStr("System", "WochenLeft", "") != "");
        QVERIFY(m_ini.ReadStr("System", "WochenTop", "") != "");
        TWochenForm g(nullptr, m_ini);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QTRY_COMPARE(g.size(), QSize(640, 430));
    }
};

QTEST_MAIN(TstWochenForm)
#include "tst_wochenform.moc"
