#include "components/EasyINI/EasyINI.h"
#include "dialogs/WochenBild.h"
#include "dialogs/WochenForm.h"
#include "ui_WochenForm.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QPaintEvent>
#include <QScreen>
#include <QToolTip>
#include <QtTest>
#include <cmath>
#include <ctime>

namespace {

constexpr int Mo = 0, Di = 1, Mi = 2, Do = 3, Fr = 4, Sa = 5;

constexpr int So = 6;

int Minute(int tag, int h, int m)
{
    return tag * 1440 + h * 60 + m;
}

// CIELAB of a colour as one with deuteranopia sees it (Machado et al. 2009,
// severity 1, on linear RGB).
std::array<double, 3> DeuteranLab(const QColor& c)
{
    auto lin = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double r = lin(c.redF()), g = lin(c.greenF()), b = lin(c.blueF());
    const double R = 0.367322 * r + 0.860646 * g - 0.227968 * b;
    const double G = 0.280085 * r + 0.672501 * g + 0.047413 * b;
    const double B = -0.011820 * r + 0.042940 * g + 0.968881 * b;
    const double X = (0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047;
    const double Y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
    const double Z = (0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}

double Abstand(const QColor& a, const QColor& b)
{
    const auto x = DeuteranLab(a), y = DeuteranLab(b);
    return std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]);
}

// Threads of Qt's pool in this process (they stay 30 s after their work).
int PoolThreads()
{
    int n = 0;
    for (const QString& t :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(t));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("Thread (pooled)"))
            ++n;
    }
    return n;
}

// The parts of a widget that get painted.
class TPaintRects : public QObject
{
public:
    explicit TPaintRects(QWidget* w) { w->installEventFilter(this); }
    QList<QRect> Rects;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            Rects << static_cast<QPaintEvent*>(e)->rect();
        return false;
    }
};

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
    // An exception of one day playing `datei`.
    TAusnahme Tag(QDate tag, const QString& datei, const QString& name) const
    {
        TAusnahme a;
        a.Von = a.Bis = tag;
        a.Ansage = Pfad(datei);
        a.Name = name;
        return a;
    }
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
    // The colour at a minute, beside the file names written into the stretches.
    static QColor An(const QImage& img, const TWochenBild* b, int minute)
    {
        const QPoint p = b->Punkt(minute).toPoint();
        int x = p.x();
        while (b->MinuteAn(QPoint(x + 1, p.y())) == b->MinuteAn(p))
            ++x;
        return img.pixelColor(x, p.y());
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
        // each with the colour the picture shows, then the gaps by name.
        const QList<QPair<QString, int>> legende = {{"buero.wav", Minute(Mi, 10, 30)},
                                                    {"mittag.wav", Minute(Mi, 12, 30)},
                                                    {"abend.wav", Minute(Mi, 19, 30)},
                                                    {"abend.wav (bleibt)", Minute(Mi, 23, 30)}};
        const QStringList luecken = {"Mo 00:00–07:59",    "Mo 22:00–Di 07:59", "Di 22:00–Mi 07:59",
                                     "Mi 22:00–Do 07:59", "Do 22:00–Fr 07:59", "Fr 22:00–So 23:59"};
        QCOMPARE(f.Controls()->Legende->count(), legende.size() + luecken.size());
        for (int i = 0; i < legende.size(); ++i) {
            const QListWidgetItem* it = f.Controls()->Legende->item(i);
            QCOMPARE(it->text(), legende[i].first);
            QCOMPARE(it->icon().pixmap(16, 16).toImage().pixelColor(8, 8),
                     An(img, b, legende[i].second));
        }
        for (int i = 0; i < luecken.size(); ++i)
            QCOMPARE(f.Controls()->Legende->item(legende.size() + i)->text(),
                     "Lücke " + luecken[i] + ": die letzte Ansage bleibt");

        QCOMPARE(b->Beschreibung(Minute(Mi, 23, 30)),
                 QStringLiteral("Mittwoch 23:30\n") + Pfad("abend.wav") + " (bleibt)");
        QCOMPARE(b->Beschreibung(Minute(Mi, 12, 5)),
                 QStringLiteral("Mittwoch 12:05\n") + Pfad("mittag.wav"));
        const QPointF mitte = b->Punkt(Minute(Mi, 12, 30));
        const QPoint p(int(mitte.x()), int(std::floor(mitte.y())));
        QVERIFY(qAbs(b->MinuteAn(p) - Minute(Mi, 12, 30)) <= 1);
        QHelpEvent hilfe(QEvent::ToolTip, p, b->mapToGlobal(p));
        QApplication::sendEvent(f.Bild(), &hilfe);
        QCOMPARE(QToolTip::text(), b->Beschreibung(b->MinuteAn(p)));
    }

    // A calendar week: an exception day and a switch-now in colours of their
    // own, even where they play a file an entry plays too; the buttons go to
    // other weeks, and the present moment is drawn in its own week only.
    // "Gehe zu Datum...": a dialog of its own, driven by the keyboard, goes
    // straight to a week months ahead and puts the cursor on the moment, so
    // the line below says what plays then; Escape changes nothing.
    void gehezudatum()
    {
        const TAusnahme heiligabend = Tag(QDate(2026, 12, 24), "heiligabend.wav", "Heiligabend");
        const TAusnahmeListe ausnahmen = {heiligabend};
        // Monday 02.11.2026 09:00.
        const TClockSample jetzt{9 / 24.0, 2, QDate(2026, 11, 2)};
        TWochenForm f(nullptr, m_ini);
        f.resize(900, 760);
        f.Zeige(TPlanSicht(m_plan, Pfad("ziel.wav"), &ausnahmen), jetzt);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        Ui::WochenForm* c = f.Controls();
        auto* knopf = f.findChild<QPushButton*>(QStringLiteral("BDatum"));
        QVERIFY(knopf);
        QCOMPARE(knopf->text(), QStringLiteral("Gehe zu &Datum..."));
        QVERIFY(knopf->isEnabled());

        // Answers the dialog: sets the field, then Return (OK) or Escape to
        // the widget that has the focus; *vorgabe is what the field showed
        // first, or why the dialog could not be answered.
        auto antworte = [&f](const QDateTime& wann, int taste, QString* vorgabe) {
            QTimer::singleShot(0, &f, [&f, wann, taste, vorgabe] {
                auto* d = f.findChild<QDialog*>(QStringLiteral("DatumForm"));
                if (!d || !d->isModal() || !d->isVisible()) {
                    *vorgabe = QStringLiteral("kein Dialog");
                    return;
                }
                auto* feld = d->findChild<QDateTimeEdit*>(QStringLiteral("DTZeitpunkt"));
                // The widget that has the focus in the dialog's window.
                QWidget* fokus = d->focusWidget();
                if (!feld || !fokus || (fokus != feld && fokus->parentWidget() != feld)) {
                    *vorgabe = QStringLiteral("Fokus nicht im Feld: ") +
                               (fokus ? fokus->objectName() : QStringLiteral("keiner"));
                    d->reject();
                    return;
                }
                *vorgabe = feld->dateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
                feld->setDateTime(wann);
                QTest::keyClick(fokus, Qt::Key(taste));
                if (d->isVisible()) {
                    *vorgabe = QStringLiteral("Taste schloss nicht");
                    d->reject();
                }
            });
        };
        QString vorgabe;
        knopf->setFocus();
        antworte(QDateTime(QDate(2026, 12, 24), QTime(13, 0)), Qt::Key_Return, &vorgabe);
        QTest::keyClick(knopf, Qt::Key_Space);
        QCOMPARE(vorgabe, QStringLiteral("02.11.2026 09:00"));
        QCOMPARE(c->WocheText->text(), QStringLiteral("Woche vom 21.12.2026"));
        QCOMPARE(f.Versatz(), 7);
        QCOMPARE(f.Bild()->Cursor(), Minute(Do, 13, 0));
        QCOMPARE(f.focusWidget(), static_cast<QWidget*>(f.Bild()));
        QVERIFY2(c->StreckeText->text().contains(QStringLiteral("24.12.")) &&
                     c->StreckeText->text().contains(QStringLiteral("heiligabend.wav")),
                 qPrintable(c->StreckeText->text()));

        // The dialog starts at the cursor's moment; Escape leaves the week.
        knopf->setFocus();
        antworte(QDateTime(QDate(2027, 3, 1), QTime(8, 0)), Qt::Key_Escape, &vorgabe);
        QTest::keyClick(knopf, Qt::Key_Space);
        QCOMPARE(vorgabe, QStringLiteral("24.12.2026 13:00"));
        QCOMPARE(c->WocheText->text(), QStringLiteral("Woche vom 21.12.2026"));

        // Back before the present week too.
        f.GeheZuDatum(QDateTime(QDate(2026, 10, 31), QTime(23, 59)));
        QCOMPARE(c->WocheText->text(), QStringLiteral("Woche vom 26.10.2026"));
        QCOMPARE(f.Versatz(), -1);
        QCOMPARE(f.Bild()->Cursor(), Minute(Sa, 23, 59));
    }
    void kalenderwoche()
    {
        const TAusnahme heiligabend = Tag(QDate(2026, 12, 24), "heiligabend.wav", "Heiligabend");
        const TAusnahme silvester = Tag(QDate(2026, 12, 31), "buero.wav", "Silvester");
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
            {"buero.wav", Minute(Mo, 10, 30)},
            {"mittag.wav", Minute(Mi, 12, 30)},
            {"abend.wav", Minute(Mo, 19, 30)},
            {"abend.wav (bleibt)", Minute(Mo, 3, 30)},
            {"heiligabend.wav (bleibt)", Minute(Fr, 3, 30)},
            {"Heiligabend: heiligabend.wav", Minute(Do, 12, 30)},
            {"Sofortansage: urlaub.wav", Minute(Di, 12, 30)}};
        // After them the gaps, which the exception day and the switch-now cut.
        QStringList luecken;
        for (int i = legende.size(); i < c->Legende->count(); ++i)
            luecken << c->Legende->item(i)->text().section(QStringLiteral(": die"), 0, 0);
        QCOMPARE(luecken, QStringList({"Lücke Mo 00:00–07:59", "Lücke Mo 22:00–Di 07:59",
                                       "Lücke Di 22:00–Mi 07:59", "Lücke Mi 22:00–23:59",
                                       "Lücke Fr 00:00–07:59", "Lücke Fr 22:00–So 23:59"}));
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

    // Colours stay with what they stand for: the same file has the same
    // colour in the next week and with a switch-now, also where a switch-now
    // or an exception comes first in the week shown.
    void farbenBleiben()
    {
        const TAusnahme fest = Tag(QDate(2026, 12, 28), "fest.wav", "Fest");
        const TAusnahmeListe ausnahmen = {fest};
        TSofortansage sofort;
        sofort.Ansage = Pfad("urlaub.wav");
        sofort.Seit = QDateTime(QDate(2026, 12, 21), QTime(0, 0));
        sofort.Bis = QDateTime(QDate(2026, 12, 22), QTime(9, 0));
        const TClockSample jetzt{740 / 1440.0, 4, QDate(2026, 12, 23)};
        TWochenForm f(nullptr, m_ini);
        f.resize(900, 760);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const TWochenBild* b = f.Bild();
        auto farben = [&] {
            const QImage img = Bild(f);
            return QList<QColor>{An(img, b, Minute(Mi, 10, 30)), An(img, b, Minute(Mi, 12, 30)),
                                 An(img, b, Minute(Mi, 19, 30))};
        };
        f.Zeige(TPlanSicht(m_plan, Pfad("ziel.wav"), &ausnahmen), jetzt);
        const QList<QColor> ohne = farben();
        QCOMPARE(QSet<QRgb>({ohne[0].rgb(), ohne[1].rgb(), ohne[2].rgb()}).size(), 3);
        f.Zeige(TPlanSicht(m_plan, Pfad("ziel.wav"), &ausnahmen, &sofort), jetzt);
        QCOMPARE(An(Bild(f), b, Minute(Mo, 3, 30)), b->SofortFarbe());
        QCOMPARE(farben(), ohne);
        // The next week starts with the exception's day.
        QTest::mouseClick(f.Controls()->BNachher, Qt::LeftButton);
        QCOMPARE(An(Bild(f), b, Minute(Mo, 10, 30)), b->AusnahmeFarbe(0));
        QCOMPARE(farben(), ohne);
        QCOMPARE(f.Controls()->Legende->item(0)->icon().pixmap(16, 16).toImage().pixelColor(8, 8),
                 ohne[0]);
    }

    // The palette: every pair of its colours, white (nothing copied) and the
    // black of the present moment stay apart for deuteranopia by a clear
    // margin, as the picture draws them; beyond it hatching tells them apart.
    void paletteFuerFarbenblinde()
    {
        const int n = TWochenBild::PaletteGroesse();
        m_plan.clear();
        for (int i = 0; i < n; ++i)
            Neu("0100000", qPrintable(QStringLiteral("%1:00").arg(i * 2, 2, 10, QChar(u'0'))),
                qPrintable(QStringLiteral("%1:59").arg(i * 2 + 1, 2, 10, QChar(u'0'))),
                Pfad(QStringLiteral("a%1.wav").arg(i)));
        TWochenForm f(nullptr, m_ini);
        f.resize(800, 760);
        f.Zeige(m_plan, Pfad("ziel.wav"), TClockSample{0.99, 7});
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QImage img = Bild(f);
        QList<QColor> farben{Qt::white, Qt::black};
        for (int i = 0; i < n; ++i)
            farben << An(img, f.Bild(), Minute(Mo, i * 2, 30));
        for (int i = 0; i < farben.size(); ++i)
            for (int j = i + 1; j < farben.size(); ++j)
                QVERIFY2(Abstand(farben[i], farben[j]) >= 15.0,
                         qPrintable(QStringLiteral("%1 %2: %3")
                                        .arg(farben[i].name(), farben[j].name())
                                        .arg(Abstand(farben[i], farben[j]))));
        QSet<QPair<QRgb, int>> muster;
        for (int i = 0; i < 7 * n; ++i)
            muster.insert({TWochenBild::Palette(i).rgb(), int(TWochenBild::Schraffur(i))});
        QCOMPARE(muster.size(), 7 * n);
    }

    // A stretch tall enough carries its file's name; a short one does not.
    void dateinameImStreifen_data()
    {
        QTest::addColumn<int>("hoehe");
        QTest::addColumn<bool>("schrift");
        QTest::newRow("tall") << 1500 << true;
        QTest::newRow("short") << 300 << false;
    }
    void dateinameImStreifen()
    {
        QFETCH(int, hoehe);
        QFETCH(bool, schrift);
        TWochenBild b;
        b.resize(700, hoehe);
        b.SetStrecken(Woche(TPlanSicht(m_plan, Pfad("ziel.wav"))));
        QImage img(b.size(), QImage::Format_RGB32);
        b.render(&img);
        // Wednesday's lunch hour, clear of the hour lines: pixels far from the fill.
        const QColor fuellung = An(img, &b, Minute(Mi, 12, 30));
        const QPointF mitte = b.Punkt(Minute(Mi, 12, 0), 0);
        int n = 0;
        for (int y = int(mitte.y()) + 2; y < int(b.Punkt(Minute(Mi, 13, 0), 0).y()) - 2; ++y)
            for (int x = int(mitte.x()) - 40; x < int(mitte.x()) + 40; ++x)
                n += qAbs(img.pixelColor(x, y).lightness() - fuellung.lightness()) > 60;
        QCOMPARE(n > 20, schrift);
    }

    // A "bleibt" stretch under five minutes is no line of the legend on its own.
    void kurzesBleibt_data()
    {
        QTest::addColumn<QString>("zweiterStart");
        QTest::addColumn<bool>("zeile");
        QTest::newRow("4 minutes") << "08:15" << false;
        QTest::newRow("5 minutes") << "08:16" << true;
    }
    void kurzesBleibt()
    {
        QFETCH(QString, zweiterStart);
        QFETCH(bool, zeile);
        m_plan.clear();
        Neu("0100000", "08:00", "08:10", Pfad("kurz.wav"));
        Neu("0100000", qPrintable(zweiterStart), "23:59", Pfad("lang.wav"));
        TWochenForm f(nullptr, m_ini);
        f.Zeige(m_plan, Pfad("ziel.wav"), TClockSample{0.25, 5});
        const QListWidget* l = f.Controls()->Legende;
        QCOMPARE(l->findItems("kurz.wav", Qt::MatchExactly).size(), 1);
        QCOMPARE(l->findItems("kurz.wav (bleibt)", Qt::MatchExactly).size(), zeile ? 1 : 0);
        QCOMPARE(l->findItems("lang.wav (bleibt)", Qt::MatchExactly).size(), 1);
    }

    // Without a mouse: the arrow keys move over days and stretches, the
    // line below the picture (and the picture's description, which a screen
    // reader reads) says what lies under the cursor, Enter opens its entry.
    void tastatur()
    {
        TWochenForm f(nullptr, m_ini);
        f.resize(800, 600);
        f.Zeige(m_plan, Pfad("ziel.wav"), TClockSample{380 / 1440.0, 5}); // Thursday 06:20
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        TWochenBild* b = f.Bild();
        const QLabel* text = f.Controls()->StreckeText;
        QList<int> geoeffnet;
        f.OnEintrag = [&](int i) { geoeffnet << i; };
        b->setFocus();
        QTRY_VERIFY(b->hasFocus());
        const QString abend = Pfad("abend.wav"), buero = Pfad("buero.wav"),
                      mittag = Pfad("mittag.wav");
        QCOMPARE(text->text(), "Donnerstag, 00:00\u201307:59: " + abend + " (bleibt)");
        const QList<QPair<Qt::Key, QString>> schritte = {
            {Qt::Key_Down, "Donnerstag, 08:00\u201317:59: " + buero + " (Eintrag)"},
            {Qt::Key_Return, ""},
            {Qt::Key_Down, "Donnerstag, 18:00\u201321:59: " + abend + " (Eintrag)"},
            {Qt::Key_Left, "Mittwoch, 18:00\u201321:59: " + abend + " (Eintrag)"},
            {Qt::Key_Up, "Mittwoch, 13:00\u201317:59: " + buero + " (Eintrag)"},
            {Qt::Key_Up, "Mittwoch, 12:00\u201312:59: " + mittag + " (Eintrag)"},
            {Qt::Key_Enter, ""},
            {Qt::Key_Home, "Mittwoch, 00:00\u201307:59: " + abend + " (bleibt)"},
            {Qt::Key_Up, "Mittwoch, 00:00\u201307:59: " + abend + " (bleibt)"},
            {Qt::Key_Return, ""},
            {Qt::Key_Right, "Donnerstag, 00:00\u201307:59: " + abend + " (bleibt)"},
            {Qt::Key_End, "Donnerstag, 22:00\u201323:59: " + abend + " (bleibt)"},
        };
        for (const auto& [taste, erwartet] : schritte) {
            QTest::keyClick(b, taste);
            if (!erwartet.isEmpty())
                QCOMPARE(text->text(), erwartet);
            QCOMPARE(b->accessibleDescription(), text->text());
        }
        QCOMPARE(geoeffnet, QList<int>({0, 1}));
        // Escape still closes the window from the picture.
        QTest::keyClick(b, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
    }

    // A quiet minute works nothing out again and repaints only the bands of
    // the old and the new line; a changed plan rebuilds the legend.
    void ruhigeMinute()
    {
        TWochenForm f(nullptr, m_ini);
        f.resize(800, 600);
        TClockSample jetzt{380 / 1440.0, 5};
        f.Zeige(m_plan, Pfad("ziel.wav"), jetzt);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::qWait(50);
        const QListWidgetItem* zeile = f.Controls()->Legende->item(0);
        const TStrecke* strecken = f.Bild()->Strecken().data();
        TPaintRects gemalt(f.Bild());
        // Minute by minute, as the ticks come, until the line has moved by
        // a pixel (a minute is a third of one here).
        for (int i = 0; i < 10 && gemalt.Rects.isEmpty(); ++i) {
            jetzt.Time += 1 / 1440.0;
            f.Zeige(m_plan, Pfad("ziel.wav"), jetzt);
            QTest::qWait(20);
        }
        QVERIFY(!gemalt.Rects.isEmpty());
        QTest::qWait(50);
        for (const QRect& r : gemalt.Rects)
            QVERIFY2(r.height() <= 12, qPrintable(QString::number(r.height())));
        QCOMPARE(f.Controls()->Legende->item(0), zeile);
        QCOMPARE(f.Bild()->Strecken().data(), strecken);
        m_plan[1]->Ansage = Pfad("pause.wav");
        f.Zeige(m_plan, Pfad("ziel.wav"), jetzt);
        QVERIFY(f.Controls()->Legende->findItems("pause.wav", Qt::MatchExactly).size() == 1);
    }

    // Painting wakes no thread of Qt's pool, however large the picture.
    void keineThreads()
    {
        const TAusnahme fest = Tag(QDate(2026, 12, 24), "fest.wav", "Fest");
        const TAusnahmeListe ausnahmen = {fest};
        TWochenForm f(nullptr, m_ini);
        f.Zeige(TPlanSicht(m_plan, Pfad("ziel.wav"), &ausnahmen),
                TClockSample{740 / 1440.0, 4, QDate(2026, 12, 23)});
        const int vorher = PoolThreads();
        f.Bild()->resize(1800, 1500);
        QImage img(f.Bild()->size(), QImage::Format_ARGB32_Premultiplied);
        f.Bild()->render(&img);
        QCOMPARE(PoolThreads(), vorher);
    }

    // Across the autumn clock change the buttons go to the Mondays before
    // and after, with the dates in the headers and the week's own picture.
    void herbstUmstellung_data()
    {
        QTest::addColumn<QDate>("heute");
        QTest::addColumn<double>("zeit");
        QTest::newRow("Sunday of the change, late") << QDate(2026, 10, 25) << 23.5 / 24;
        QTest::newRow("Monday after, early") << QDate(2026, 10, 26) << 0.5 / 24;
        QTest::newRow("Saturday before") << QDate(2026, 10, 24) << 12.0 / 24;
    }
    void herbstUmstellung()
    {
        QFETCH(QDate, heute);
        QFETCH(double, zeit);
        QCOMPARE(QDateTime(QDate(2026, 10, 25), QTime(12, 0)).offsetFromUtc(), 3600);
        const TAusnahme fest = Tag(QDate(2026, 10, 27), "fest.wav", "Fest");
        const TAusnahmeListe ausnahmen = {fest};
        TWochenForm f(nullptr, m_ini);
        f.resize(900, 600);
        f.Zeige(TPlanSicht(m_plan, Pfad("ziel.wav"), &ausnahmen),
                TClockSample{zeit, heute.dayOfWeek() % 7 + 1, heute});
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QDate montag = heute.addDays(1 - heute.dayOfWeek());
        Ui::WochenForm* c = f.Controls();
        const TWochenBild* b = f.Bild();
        auto pruefe = [&](const QDate& m) {
            QCOMPARE(b->Montag(), m);
            QCOMPARE(c->WocheText->text(), "Woche vom " + DatumAlsText(m));
            for (int tag = 0; tag < 7; ++tag)
                QVERIFY2(b->Kopf(tag).endsWith(m.addDays(tag).toString("dd.MM.")),
                         qPrintable(b->Kopf(tag)));
            // The exception's day is drawn in the week that holds it only.
            const bool festWoche = m == QDate(2026, 10, 26);
            QCOMPARE(An(Bild(f), b, Minute(Di, 10, 30)),
                     festWoche ? b->AusnahmeFarbe(0) : b->Farbe(Pfad("buero.wav")));
        };
        pruefe(montag);
        QTest::mouseClick(c->BNachher, Qt::LeftButton);
        pruefe(montag.addDays(7));
        QTest::mouseClick(c->BVorher, Qt::LeftButton);
        QTest::mouseClick(c->BVorher, Qt::LeftButton);
        pruefe(montag.addDays(-7));
    }

    // Hover text and double-click on the last minute of each stretch of an
    // entry, and on Sunday 23:59, name that stretch's entry.
    void letzteMinute()
    {
        Neu("1000000", "20:00", "23:59", Pfad("sonntag.wav"));
        TWochenBild b;
        b.resize(700, 1440 * 2 + 40); // two pixels a minute
        b.SetStrecken(Woche(TPlanSicht(m_plan, Pfad("ziel.wav"))));
        int geoeffnet = -1;
        b.OnEintrag = [&](int i) { geoeffnet = i; };
        QImage img(b.size(), QImage::Format_RGB32);
        b.render(&img);
        QList<int> minuten;
        for (const TStrecke& s : b.Strecken())
            if (s.Grund == TGrund::Eintrag)
                minuten << s.Bis;
        QVERIFY(minuten.contains(Minute(So, 23, 59)));
        const int letzteZeile = int(std::ceil(b.Punkt(Minute(So, 23, 59), 60.0).y())) - 1;
        for (const int m : minuten)
            for (const int y : {int(std::floor(b.Punkt(m).y())), letzteZeile}) {
                if (y == letzteZeile && m != Minute(So, 23, 59))
                    continue;
                const TStrecke* s = b.StreckeBei(m);
                const QPoint p(int(b.Punkt(m).x()), y);
                QCOMPARE(b.MinuteAn(p), m);
                // The pixel shows the stretch's colour.
                QCOMPARE(An(img, &b, b.MinuteAn(p)), b.Farbe(*s));
                QHelpEvent hilfe(QEvent::ToolTip, p, b.mapToGlobal(p));
                QApplication::sendEvent(&b, &hilfe);
                QVERIFY2(QToolTip::text().endsWith("\n" + s->Ansage), qPrintable(QToolTip::text()));
                geoeffnet = -1;
                QTest::mouseDClick(&b, Qt::LeftButton, {}, p);
                QCOMPARE(geoeffnet, s->Eintrag);
            }
    }

    // With a large font the headers keep their dates and the legend its
    // names; the window opens on the screen; a tooltip goes with its week.
    void grosseSchrift()
    {
        TWochenForm f(nullptr, m_ini);
        QFont gross = f.font();
        gross.setPointSizeF(gross.pointSizeF() * 1.5);
        f.setFont(gross);
        f.Zeige(m_plan, Pfad("ziel.wav"), TClockSample{740 / 1440.0, 4, QDate(2026, 12, 23)});
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const TWochenBild* b = f.Bild();
        for (int tag = 0; tag < 7; ++tag) {
            const QString kopf = b->Kopf(tag);
            QVERIFY2(kopf.endsWith(QDate(2026, 12, 21 + tag).toString("dd.MM.")), qPrintable(kopf));
            QVERIFY(b->fontMetrics().horizontalAdvance(kopf) <= b->width() / 7);
        }
        const QListWidget* l = f.Controls()->Legende;
        for (int i = 0; i < l->count(); ++i)
            QVERIFY2(l->visualItemRect(l->item(i)).right() <= l->viewport()->width(),
                     qPrintable(l->item(i)->text()));
        QVERIFY2(f.screen()->availableGeometry().contains(f.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 min %5x%6")
                                .arg(f.frameGeometry().x())
                                .arg(f.frameGeometry().y())
                                .arg(f.frameGeometry().width())
                                .arg(f.frameGeometry().height())
                                .arg(f.minimumSizeHint().width())
                                .arg(f.minimumSizeHint().height())));

        const QPoint p = b->Punkt(Minute(Mi, 10, 30)).toPoint();
        QHelpEvent hilfe(QEvent::ToolTip, p, b->mapToGlobal(p));
        QApplication::sendEvent(f.Bild(), &hilfe);
        QTRY_VERIFY(QToolTip::isVisible());
        QTest::mouseClick(f.Controls()->BNachher, Qt::LeftButton);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // In a narrow column the name written into a stretch keeps its start
    // and drops the ending: two files of one beginning read apart.
    void namenImSchmalenStreifen()
    {
        const QString kurz = Pfad("buero.wav"), lang = Pfad("buero_freitag.wav");
        auto zeichne = [&](const QString& ansage, int breite) {
            m_plan.clear();
            Neu("0111110", "08:00", "17:59", ansage);
            TWochenBild b;
            b.resize(breite, 700);
            b.SetStrecken(Woche(TPlanSicht(m_plan, Pfad("ziel.wav"))));
            QImage img(b.size(), QImage::Format_RGB32);
            b.render(&img);
            return img;
        };
        const QFontMetrics fm = TWochenBild().fontMetrics();
        // The whole name, or its start and an ellipsis.
        auto Anfang = [](const QString& etikett, const QString& name) {
            return etikett == name ||
                   (etikett.endsWith(QChar(0x2026)) && name.startsWith(etikett.chopped(1)));
        };
        int gesehen = 0;
        for (int breite = 250; breite <= 700; breite += 10) {
            const int spalte = breite / 7 - 12;
            const QString a = TWochenBild::Etikett(kurz, fm, spalte);
            const QString b = TWochenBild::Etikett(lang, fm, spalte);
            QVERIFY2(Anfang(a, "buero") && Anfang(b, "buero_freitag"), qPrintable(a + " " + b));
            if (a.startsWith(u'b') && b.size() > 1 && a != b) {
                QVERIFY2(zeichne(kurz, breite) != zeichne(lang, breite), qPrintable(a + " " + b));
                ++gesehen;
            }
        }
        QVERIFY(gesehen > 5);
        QCOMPARE(TWochenBild::Etikett(lang, fm, 1000), QStringLiteral("buero_freitag"));
    }

    // Ticks at second 30 leave an entry's last minute to the tick before;
    // the line below the picture names the minutes as the plan writes them.
    void zeitenWieImPlan()
    {
        TWochenForm f(nullptr, m_ini);
        f.resize(800, 600);
        f.Zeige(m_plan, Pfad("ziel.wav"), TClockSample{(380 * 60 + 30) / 86400.0, 5});
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        TWochenBild* b = f.Bild();
        b->setFocus();
        QTRY_VERIFY(b->hasFocus());
        const QLabel* text = f.Controls()->StreckeText;
        QTest::keyClick(b, Qt::Key_Down);
        QCOMPARE(text->text(), "Donnerstag, 08:00\u201317:59: " + Pfad("buero.wav") + " (Eintrag)");
        QTest::keyClick(b, Qt::Key_Down);
        QCOMPARE(text->text(), "Donnerstag, 18:00\u201321:59: " + Pfad("abend.wav") + " (Eintrag)");
        QTest::keyClick(b, Qt::Key_Down);
        QCOMPARE(text->text(), "Donnerstag, 22:00\u201323:59: " + Pfad("abend.wav") + " (bleibt)");
    }

    // The present moment's line passes a stretch's name by instead of
    // striking it out: no letter touches the line.
    void jetztNebenDemNamen()
    {
        TWochenBild bild;
        const TWochenBild* b = &bild;
        bild.resize(700, 1440 + 40); // a pixel a minute
        bild.SetStrecken(Woche(TPlanSicht(m_plan, Pfad("ziel.wav"))));
        bild.SetJetzt(TMoment{Minute(Do, 8, 10), 0.0, QDate()});
        QImage img(bild.size(), QImage::Format_RGB32);
        bild.render(&img);
        const QColor fuellung = An(img, b, Minute(Do, 12, 30));
        const QPoint linie = b->Punkt(Minute(Do, 8, 10), 0).toPoint();
        QCOMPARE(img.pixelColor(linie), QColor(Qt::black));
        int links = linie.x();
        while (b->MinuteAn(QPoint(links - 1, linie.y())) == b->MinuteAn(linie))
            --links;
        const int breite = b->fontMetrics().horizontalAdvance("buero");
        auto schrift = [&](int y0, int y1) {
            int n = 0;
            for (int y = y0; y <= y1; ++y)
                for (int x = links + 2; x < links + 4 + breite; ++x)
                    n += qAbs(img.pixelColor(x, y).lightness() - fuellung.lightness()) > 60;
            return n;
        };
        // The line's own rows are black; the rows beside them show no letter.
        int oben = linie.y(), unten = linie.y();
        while (img.pixelColor(linie.x(), oben - 1) == QColor(Qt::black))
            --oben;
        while (img.pixelColor(linie.x(), unten + 1) == QColor(Qt::black))
            ++unten;

        QCOMPARE(schrift(oben - 2, oben - 1) + schrift(unten + 1, unten + 2), 0);
        // The name is still there.
        const int hoehe = b->fontMetrics().height();
        QVERIFY(schrift(oben - 2 * hoehe - 4, unten + 2 * hoehe + 4) > 20);
    }

    // A wide legend does not squeeze the days out of their headers: it
    // goes below the picture.
    void breiteLegende()
    {
        const TAusnahme a =
            Tag(QDate(2026, 12, 22), "betriebsversammlung_der_gesamten_belegschaft.wav",
                "Betriebsversammlung der gesamten Belegschaft im Saal");
        const TAusnahmeListe ausnahmen = {a};
        TWochenForm f(nullptr, m_ini);
        f.resize(560, 520);
        f.Zeige(TPlanSicht(m_plan, Pfad("ziel.wav"), &ausnahmen),
                TClockSample{740 / 1440.0, 4, QDate(2026, 12, 23)});
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const TWochenBild* b = f.Bild();
        for (int tag = 0; tag < 7; ++tag)
            QVERIFY2(b->Kopf(tag).startsWith(WochentagName(tag).left(2)), qPrintable(b->Kopf(tag)));
    }

    // Gaps as the plan writes them, whatever second the ticks come at: one
    // entry ending at 11:59 and the next starting at 12:00 leave none.
    void luecken_data()
    {
        QTest::addColumn<double>("sekunde");
        QTest::addColumn<QString>("ende");
        QTest::addColumn<QStringList>("erwartet");
        const QStringList nacht = {"Mo 00:00\u201308:59", "Mo 18:00\u2013So 23:59"};
        QTest::newRow("back to back, second 0") << 0.0 << "11:59" << nacht;
        QTest::newRow("back to back, second 30") << 30.0 << "11:59" << nacht;
        QTest::newRow("a minute between")
            << 30.0 << "11:58"
            << QStringList{"Mo 00:00\u201308:59", "Mo 11:59\u201311:59", "Mo 18:00\u2013So 23:59"};
    }
    void luecken()
    {
        QFETCH(double, sekunde);
        QFETCH(QString, ende);
        QFETCH(QStringList, erwartet);
        m_plan.clear();
        Neu("0100000", "09:00", qPrintable(ende), Pfad("vormittag.wav"));
        Neu("0100000", "12:00", "17:59", Pfad("nachmittag.wav"));
        TWochenForm f(nullptr, m_ini);
        f.Zeige(m_plan, Pfad("ziel.wav"), TClockSample{(7 * 3600 + sekunde) / 86400.0, 5});
        QStringList luecken;
        const QListWidget* l = f.Controls()->Legende;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text().startsWith("L\u00fccke "))
                luecken << l->item(i)->text();
        for (QString& e : erwartet)
            e = "L\u00fccke " + e + ": die letzte Ansage bleibt";
        QCOMPARE(luecken, erwartet);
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

int main(int argc, char** argv)
{
    // The calendar weeks around the clock changes of central Europe,
    // whatever the machine's own zone.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QApplication app(argc, argv);
    TstWochenForm t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_wochenform.moc"
