#include "components/EasyINI/EasyINI.h"
#include "dialogs/WochenBild.h"
#include "dialogs/WochenForm.h"
#include "ui_WochenForm.h"

#include <QToolTip>
#include <QtTest>

namespace {

constexpr int Mo = 0, Di = 1, Mi = 2, Do = 3, Fr = 4, Sa = 5;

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

    // A calendar week: an exception day and a switch-now in colours of their
    // own, even where they play a file an entry plays too; the buttons go to
    // other weeks, and the present moment is drawn in its own week only.
    void kalenderwoche()
    {
        TAusnahme heiligabend;
        heiligabend.Von = heiligabend.Bis = QDate(2026, 12, 24);
        heiligabend.Ansage = Pfad("heiligabend.wav");
        heiligabend.Name = "Heiligabend";
        TAusnahme silvester = heiligabend;
        silvester.Von = silvester.Bis = QDate(2026, 12, 31);
        silvester.Ansage = Pfad("buero.wav");
        silvester.Name = "Silvester";
        const TAusnahmeListe ausnahmen = {heiligabend, silvester};
        TSofortansage sofort;
        sofort.Ansage = Pfad("urlaub.wav");
        sofort.Seit = QDateTime(QDate(2026, 12, 22), QTime(10, 0));
        sofort.Bis = QDateTime(QDate(2026, 12, 22), QTime(15, 0));
        // Wednesday 23.12.2026 12:20.
        const TClockSample jetzt{740 / 1440.0, 4, QDate(2026, 12, 23)};

        TWochenForm f(nullptr, m_ini);
        f.resize(900, 760);
        f.Zeige(TPlanSicht(m_plan, Pfad("ziel.wav"), &ausnahmen, &sofort), jetzt);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const TWochenBild* b = f.Bild();
        Ui::WochenForm* c = f.Controls();
        QCOMPARE(c->WocheText->text(), QStringLiteral("Woche vom 21.12.2026"));
        QVERIFY(!c->BHeute->isEnabled());

        QImage img = Bild(f);
        const QColor buero = b->Farbe(Pfad("buero.wav")), fest = b->AusnahmeFarbe(0),
                     urlaub = b->SofortFarbe();
        const QList<QColor> farben = {buero, fest, urlaub, b->Farbe(Pfad("abend.wav")),
                                      TWochenBild::Hell(b->Farbe(Pfad("heiligabend.wav")))};
        for (int i = 0; i < farben.size(); ++i)
            for (int j = i + 1; j < farben.size(); ++j)
                QVERIFY2(farben[i] != farben[j], qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
        QCOMPARE(An(img, b, Minute(Di, 9, 30)), buero);
        QCOMPARE(An(img, b, Minute(Di, 10, 10)), urlaub);
        QCOMPARE(An(img, b, Minute(Di, 14, 50)), urlaub);
        QCOMPARE(An(img, b, Minute(Di, 15, 10)), buero);
        // On the exception day no entry counts.
        QCOMPARE(An(img, b, Minute(Do, 0, 10)), fest);
        QCOMPARE(An(img, b, Minute(Do, 12, 30)), fest);
        QCOMPARE(An(img, b, Minute(Do, 23, 50)), fest);
        QCOMPARE(An(img, b, Minute(Fr, 0, 30)), farben[4]);
        QCOMPARE(An(img, b, Minute(Fr, 10, 30)), buero);
        QCOMPARE(img.pixelColor(b->Punkt(Minute(Mi, 12, 20), 0).toPoint()), QColor(Qt::black));

        // Announcements first, then the exceptions, then the switch-now.
        const QList<QPair<QString, int>> legende = {
            {"abend.wav", Minute(Mo, 19, 30)},
            {"abend.wav (bleibt)", Minute(Mo, 3, 30)},
            {"buero.wav", Minute(Mo, 10, 30)},
            {"mittag.wav", Minute(Mi, 12, 30)},
            {"heiligabend.wav (bleibt)", Minute(Fr, 3, 30)},
            {"Heiligabend: heiligabend.wav", Minute(Do, 12, 30)},
            {"Sofortansage: urlaub.wav", Minute(Di, 12, 30)}};
        QCOMPARE(c->Legende->count(), legende.size());
        for (int i = 0; i < legende.size(); ++i) {
            const QListWidgetItem* it = c->Legende->item(i);
            QCOMPARE(it->text(), legende[i].first);
            QCOMPARE(it->icon().pixmap(16, 16).toImage().pixelColor(8, 8),
                     An(img, b, legende[i].second));
        }
        QCOMPARE(b->Beschreibung(Minute(Do, 10, 30)), QStringLiteral("Donnerstag 24.12. 10:30\n") +
                                                          Pfad("heiligabend.wav") +
                                                          " (Ausnahme Heiligabend)");
        // An exception's day opens no entry.
        int erhalten = -1;
        f.OnEintrag = [&](int i) { erhalten = i; };
        QTest::mouseDClick(f.Bild(), Qt::LeftButton, {}, b->Punkt(Minute(Do, 10, 30)).toPoint());
        QCOMPARE(erhalten, -1);

        // The week after: the second exception plays the office file in the
        // exception's colour, and there is no present moment.
        QTest::mouseClick(c->BNachher, Qt::LeftButton);
        QCOMPARE(c->WocheText->text(), QStringLiteral("Woche vom 28.12.2026"));
        QVERIFY(c->BHeute->isEnabled());
        img = Bild(f);
        QCOMPARE(An(img, b, Minute(Do, 10, 30)), b->AusnahmeFarbe(1));
        QVERIFY(b->AusnahmeFarbe(1) != b->Farbe(Pfad("buero.wav")));
        QCOMPARE(An(img, b, Minute(Mi, 10, 30)), b->Farbe(Pfad("buero.wav")));
        QCOMPARE(img.pixelColor(b->Punkt(Minute(Mi, 12, 20), 0).toPoint()),
                 b->Farbe(Pfad("mittag.wav")));
        QVERIFY(c->Legende->findItems("Silvester: buero.wav", Qt::MatchExactly).size() == 1);

        // Two weeks back: only the weekly plan; the next minute's redraw
        // stays on that week.
        QTest::mouseClick(c->BVorher, Qt::LeftButton);
        QTest::mouseClick(c->BVorher, Qt::LeftButton);
        f.Zeige(TPlanSicht(m_plan, Pfad("ziel.wav"), &ausnahmen, &sofort), jetzt);
        QCOMPARE(c->WocheText->text(), QStringLiteral("Woche vom 14.12.2026"));
        img = Bild(f);
        QCOMPARE(An(img, b, Minute(Mi, 12, 30)), b->Farbe(Pfad("mittag.wav")));
        QCOMPARE(An(img, b, Minute(Do, 12, 30)), b->Farbe(Pfad("buero.wav")));
        QVERIFY(b->Ausnahmen().empty());

        QTest::mouseClick(c->BHeute, Qt::LeftButton);
        QCOMPARE(c->WocheText->text(), QStringLiteral("Woche vom 21.12.2026"));
        img = Bild(f);
        QCOMPARE(img.pixelColor(b->Punkt(Minute(Mi, 12, 20), 0).toPoint()), QColor(Qt::black));

        // Closed and opened again, it starts from the present week.
        QTest::mouseClick(c->BNachher, Qt::LeftButton);
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        f.Zeige(TPlanSicht(m_plan, Pfad("ziel.wav"), &ausnahmen, &sofort), jetzt);
        QCOMPARE(c->WocheText->text(), QStringLiteral("Woche vom 21.12.2026"));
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
            f.move(70, 80);
            QTRY_COMPARE(f.size(), QSize(640, 430));
            QTRY_COMPARE(f.frameGeometry().topLeft(), QPoint(70, 80));
            QTest::keyClick(&f, Qt::Key_Escape);
            QVERIFY(!f.isVisible());
        }
        const int w = m_ini.ReadInt("System", "WochenWidth", 0);
        const int h = m_ini.ReadInt("System", "WochenHeight", 0);
        QVERIFY(w >= 640 && h >= 430);
        QVERIFY(m_ini.ReadStr("System", "WochenLeft", "") != "");
        QVERIFY(m_ini.ReadStr("System", "WochenTop", "") != "");
        QCOMPARE(m_ini.ReadInt("System", "WochenLeft", 0), 70);
        QCOMPARE(m_ini.ReadInt("System", "WochenTop", 0), 80);
        TWochenForm g(nullptr, m_ini);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QTRY_COMPARE(g.size(), QSize(640, 430));
        QTRY_COMPARE(g.frameGeometry().topLeft(), QPoint(70, 80));
    }
};

QTEST_MAIN(TstWochenForm)
#include "tst_wochenform.moc"
