/*
 * Shows a plan's week as a picture with a legend, buttons to change the week and a text for the
 * stretch under the cursor. Zeige copies the plan and the present moment into the form and calls
 * Zeichne, which works out the stretches and hands them to the picture; ZeigeLegende then reads
 * them back from there. The shown week is kept as an offset from the present one (m_versatz), so
 * it moves on with the clock. A tick that leaves the stretches as they are moves just the line of
 * the present moment. The window's place is read on construction and stored in done.
 */
#include "dialogs/WochenForm.h"

#include "components/EasyINI/EasyINI.h"
#include "dialogs/WochenBild.h"
#include "platform/core/HandlerGuard.h"
#include "platform/widgets/WindowPlacement.h"
#include "schedule/Klangbefund.h"
#include "schedule/Statustext.h"
#include "schedule/Zielformat.h"
#include "ui_DatumForm.h"
#include "ui_WochenForm.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <cmath>

namespace {

const QString System = QStringLiteral("System");

// A path ending in a slash has no file name; the whole path is returned then, so that the legend
// line does not lose its text.
QString Name(const QString& pfad)
{
    const QString n = QFileInfo(pfad).fileName();
    return n.isEmpty() ? pfad : n;
}

// Builds the 16 by 16 colour sample of a legend line: the plain colour first, the hatching over
// it, the frame last.
QIcon Muster(const QColor& c, const QBrush& schraffur = QBrush())
{
    QPixmap p(16, 16);
    p.fill(c);
    QPainter maler(&p);
    // The default brush has nothing to draw, and a solid one would cover the fill just made, so
    // only real patterns are painted over it.
    if (schraffur.style() != Qt::NoBrush && schraffur.style() != Qt::SolidPattern)
        maler.fillRect(0, 0, 16, 16, schraffur);
    // An outline reaches one pixel further than the width given, so 15 puts the right and lower
    // edge on the last pixel, 15.
    maler.drawRect(0, 0, 15, 15);
    return QIcon(p);
}

// A "bleibt" stretch shorter than this is no line of its own in the legend.
constexpr int KurzBleibt = 5;
// The legend names this many gaps and counts the rest.
constexpr size_t MehrLuecken = 20;
// A legend line that wraps instead of being shortened.
constexpr int Umbruch = Qt::UserRole + 1;

// The stretches depend on the second of the tick only through the times
// that fall inside a minute: the entries' start and end, the switch-now's
// moments, the exceptions' times of day. Ticks at seconds with the same place among them give the
// same week.
std::vector<int> SekundenLage(const TEintragListe& eintraege, const TAusnahmeListe& ausnahmen,
                              const TSofortansage& sofort, double sekunde)
{
    // Whole milliseconds make the comparisons below exact; the clamp keeps a second that rounds up
    // to 60000 within the minute.
    const qint64 s = std::clamp(qint64(std::llround(sekunde * 1000.0)), qint64(0), qint64(59999));
    int vor = 0, bis = 0;
    // Counts the times before s and those up to s. The two numbers differ exactly when s hits a
    // time: for one time at 30000 ms, a tick at 10000 gives {0, 0}, at 30000 {0, 1} and at 40000
    // {1, 1}. Two ticks with equal pairs therefore lie in the same gap or on the same time.
    auto zaehle = [&](qint64 o) {
        vor += o < s;
        bis += o <= s;
    };
    auto zeit = [&](double t) {
        // Entry times are fractions of a day. Rounding to milliseconds before taking the remainder
        // removes floating-point noise that could push a full minute to 59999; a value that is not
        // finite has no place in the minute and is left out.
        if (std::isfinite(t))
            zaehle(std::llround(t * MSecsPerDay) % 60000);
    };
    for (const auto& e : eintraege) {
        zeit(e->Start);
        zeit(e->Ende);
    }
    for (const QDateTime& t : {sofort.Seit, sofort.Bis})
        if (t.isValid())
            zaehle(t.time().msecsSinceStartOfDay() % 60000);
    for (const TAusnahme& a : ausnahmen)
        for (const QTime& t : {a.VonZeit, a.BisZeit})
            if (t.isValid())
                zaehle(t.msecsSinceStartOfDay() % 60000);
    return {vor, bis};
}

// Compares the entries themselves, not the pointers, since the form holds copies at other
// addresses. With both end iterators given, lists of different length are unequal instead of being
// read past the end.
bool Gleich(const TEintragListe& a, const TEintragListe& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return *x == *y; });
}

} // namespace

TWochenForm::TWochenForm(QWidget* parent, TIniEditor& Ini)
    : QDialog(parent), ui(new Ui::WochenForm), m_ini(Ini)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Looks at OnEintrag when the picture calls, not now, so the owner may set or replace it after
    // construction.
    ui->Bild->OnEintrag = [this](int i) {
        if (OnEintrag)
            OnEintrag(i);
    };
    ui->Bild->OnCursor = [this] { ZeigeCursor(); };
    // The filter sees the viewport's resizes, which also happen without the dialog changing size,
    // for instance when a scroll bar appears.
    ui->Legende->viewport()->installEventFilter(this);
    ui->Legende->setWordWrap(true);
    ui->WochenLayout->setStretchFactor(ui->Bild, 1);
    connect(ui->BVorher, &QPushButton::clicked, this,
            [this] { Guarded([this] { GeheZuWoche(m_versatz - 1); }); });
    connect(ui->BNachher, &QPushButton::clicked, this,
            [this] { Guarded([this] { GeheZuWoche(m_versatz + 1); }); });
    connect(ui->BHeute, &QPushButton::clicked, this,
            [this] { Guarded([this] { GeheZuWoche(0); }); });
    connect(ui->BDatum, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            QDialog d(this);
            Ui::DatumForm f;
            f.setupUi(&d);
            // Starts at the moment under the cursor, else the present one.
            const int cursor = ui->Bild->Cursor();
            // The cursor is a minute within the shown week and becomes a date only together with
            // that week's Monday. Zeichne enables this button for dated weeks alone.
            const QDateTime von = cursor >= 0
                                      ? DateTimeOf(Zeitpunkt(TMoment{cursor, 0.0, m_montag}))
                                      : DateTimeOf(m_jetzt);
            f.DTZeitpunkt->setDateTime(von);
            f.DTZeitpunkt->setFocus();
            if (d.exec() == QDialog::Accepted)
                GeheZuDatum(f.DTZeitpunkt->dateTime());
        });
    });
    Guarded([this] {
        const int l = m_ini.ReadInt(System, QStringLiteral("WochenLeft"), 0);
        const int t = m_ini.ReadInt(System, QStringLiteral("WochenTop"), 0);
        const int w = m_ini.ReadInt(System, QStringLiteral("WochenWidth"), 0);
        const int h = m_ini.ReadInt(System, QStringLiteral("WochenHeight"), 0);
        // The default 0 stands for nothing stored, and the window keeps its own size then. The
        // upper limit also keeps 32767 - w from going below 0, so the bounds of the clamps below
        // stay in order.
        if (w <= 0 || h <= 0 || w > 32767 || h > 32767)
            return;
        TWindowPlacement p;
        p.showCmd = SW_SHOWNORMAL;
        // Clamped so that the right edge fits 16 bits too: with w = 560 a stored left of 40000
        // becomes 32207 and the right edge 32767.
        p.normalLeft = int16_t(std::clamp(l, -32768, 32767 - w));
        p.normalTop = int16_t(std::clamp(t, -32768, 32767 - h));
        p.normalRight = int16_t(p.normalLeft + w);
        p.normalBottom = int16_t(p.normalTop + h);
        SetWindowPlacement(this, p);
    });
}

TWochenForm::~TWochenForm() = default;

TWochenBild* TWochenForm::Bild() const
{
    return ui->Bild;
}

void TWochenForm::Zeige(const TEintragListe& Eintraege, const QString& Ziel,
                        const TClockSample& jetzt)
{
    Zeige(TPlanSicht(Eintraege, Ziel), jetzt);
}

// Meant to be called again with each new moment: the plan is compared with the copies from the
// last call, and only a difference forces a redraw. The copies also let the week buttons redraw
// later without the caller's lists.
void TWochenForm::Zeige(const TPlanSicht& plan, const TClockSample& jetzt)
{
    const bool gleich = m_gezeichnet && m_ziel == plan.Ziel() && m_ausnahmen == plan.Ausnahmen() &&
                        m_sofort == plan.Sofort() && Gleich(m_eintraege, plan.Eintraege());
    if (!gleich) {
        // The entries are owned through unique pointers, so each one is cloned; the caller can
        // change or delete its own afterwards.
        m_eintraege.clear();
        m_eintraege.reserve(plan.Eintraege().size());
        for (const auto& e : plan.Eintraege())
            m_eintraege.push_back(std::make_unique<TEintrag>(*e));
        m_ziel = plan.Ziel();
        m_ausnahmen = plan.Ausnahmen();
        m_sofort = plan.Sofort();
    }
    m_jetzt = jetzt;
    Zeichne(!gleich);
}

void TWochenForm::GeheZuWoche(int versatz)
{
    // No forced redraw is needed: the new offset gives another Monday, which Zeichne notices by
    // itself. Without a dated week the offset has no effect on the picture.
    m_versatz = versatz;
    Zeichne(false);
}

void TWochenForm::GeheZuDatum(const QDateTime& zeitpunkt)
{
    const TMoment jetzt = MomentAus(m_jetzt);
    const TMoment ziel = MomentAus(SampleOf(zeitpunkt));
    if (!jetzt.Woche.isValid() || !ziel.Woche.isValid())
        return;
    // Both dates are the starts of their weeks, so the distance is a multiple of seven: 14 days
    // later gives offset 2, 7 days earlier gives -1.
    GeheZuWoche(int(jetzt.Woche.daysTo(ziel.Woche) / 7));
    // The minute counts within the target's week, so the cursor is set after that week is shown.
    ui->Bild->SetCursor(ziel.Minute);
    ui->Bild->setFocus();
}

// Brings the picture up to date with m_jetzt, m_versatz and the copied plan. `neu` says that the
// plan differs from the one last drawn; the other reasons for working the week out again are found
// here.
void TWochenForm::Zeichne(bool neu)
{
    const TMoment m = MomentAus(m_jetzt);
    const bool datiert = m.Woche.isValid();
    const QDate montag = datiert ? m.Woche.addDays(qint64(m_versatz) * 7) : QDate();
    std::vector<int> lage = SekundenLage(m_eintraege, m_ausnahmen, m_sofort, m.Sekunde);
    // The stretches depend on the plan, the Monday and the place of the tick's second among the
    // plan's times. If all three are unchanged the costly part is skipped. A clock passing into a
    // new week changes the Monday at the same offset and so redraws too.
    if (neu || !m_gezeichnet || montag != m_montag || lage != m_sekundenLage) {
        m_gezeichnet = true;
        m_montag = montag;
        m_sekundenLage = std::move(lage);
        QStringList namen;
        // One name for each exception in the plan's order, because the stretches refer to
        // exceptions by index.
        for (const TAusnahme& a : m_ausnahmen)
            namen << a.Name;
        const TPlanSicht plan(m_eintraege, m_ziel, &m_ausnahmen, &m_sofort);
        // The picture at the second the ticks come, as the status line counts;
        // its minutes named as the plan writes them (at the full minute).
        std::vector<TStrecke> woche = Woche(plan, m.Sekunde, montag);
        std::vector<TStrecke> planminuten;
        // For ticks at the full minute both weeks would be the same; the list stays empty and the
        // picture falls back to the drawn stretches.
        if (Wochenrechnung::TickMs(m.Sekunde) != 0)
            planminuten = Woche(plan, 0.0, montag);
        ui->Bild->SetStrecken(std::move(woche), std::move(namen), TFarbfolge::Aus(plan),
                              std::move(planminuten));
        ui->Bild->SetWoche(montag);
        ui->WocheText->setText(datiert ? QStringLiteral("Woche vom ") + DatumAlsText(montag)
                                       : QString());
        ui->BVorher->setEnabled(datiert);
        ui->BNachher->setEnabled(datiert);
        ui->BHeute->setEnabled(datiert && m_versatz != 0);
        ui->BDatum->setEnabled(datiert);
        // Comes after SetStrecken, since the legend takes its announcements, colours and gaps from
        // the picture.
        ZeigeLegende();
    }
    // In another week the line would mark a moment that is not now, so Minute -1 removes it. A
    // week without dates stands for every week and keeps the line.
    ui->Bild->SetJetzt(!datiert || m_versatz == 0 ? m : TMoment{-1, 0.0, QDate()});
}

void TWochenForm::ZeigeCursor()
{
    ui->StreckeText->setText(ui->Bild->CursorBeschreibung());
}

// Rebuilds the list from what the picture holds: entries and kept announcements, exceptions, the
// switch-now, the empty state, then the hints on loudness and gaps. Widths and layout come last
// because they depend on the finished texts.
void TWochenForm::ZeigeLegende()
{
    QListWidget* l = ui->Legende;
    l->clear();
    const TWochenBild* b = ui->Bild;
    bool leer = false, sofort = false;
    QSet<QString> eintrag, bleibt;
    for (const TStrecke& s : b->Strecken()) {
        if (s.Grund == TGrund::Leer)
            leer = true;
        else if (s.Grund == TGrund::Bleibt && s.Bis - s.Von + 1 >= KurzBleibt)
            bleibt.insert(s.Ansage);
        else if (s.Grund == TGrund::Eintrag)
            eintrag.insert(s.Ansage);
        else if (s.Grund == TGrund::Sofort)
            sofort = true;
    }
    // Adds one line. Text and tooltip are passed by value because warnings are appended to them.
    auto zeile = [&](TGrund grund, const QString& ansage, int ausnahme, QString text,
                     QString tipp) {
        // An announcement that would not play says so, and why.
        QString grundFormat;
        if (FormatWeichtAb(ansage, m_zielFormat, &grundFormat)) {
            text += QStringLiteral(" – falsches Format");
            tipp += u'\n' + grundFormat;
        }
        const TKlangBefund klang = PruefeKlang(ansage);
        if (klang.Problem()) {
            text += QStringLiteral(" – Klangproblem");
            tipp += u'\n' + klang.Grund();
        }
        // A made-up stretch with just the fields that choose a colour: the legend asks the same
        // functions as the picture, so the two cannot drift apart.
        TStrecke probe;
        probe.Grund = grund;
        probe.Ansage = ansage;
        probe.Ausnahme = ausnahme;
        auto* item = new QListWidgetItem(Muster(b->Farbe(probe), b->Muster(probe)), text, l);
        // The full text is kept beside the visible one, which KuerzeLegende may replace with a
        // shortened form.
        item->setData(Qt::UserRole, text);
        item->setToolTip(tipp);
    };
    // One announcement can get two lines, one where an entry applies and one, in the lighter tint,
    // where it is merely kept.
    for (const QString& a : b->Ansagen()) {
        if (eintrag.contains(a))
            zeile(TGrund::Eintrag, a, -1, Name(a), a);
        if (bleibt.contains(a))
            zeile(TGrund::Bleibt, a, -1, Name(a) + QStringLiteral(" (bleibt)"),
                  a + QStringLiteral("\nkein Eintrag gilt, die Zieldatei behält sie"));
    }
    for (const int i : b->Ausnahmen()) {
        const TAusnahme& a = m_ausnahmen[size_t(i)];
        zeile(TGrund::Ausnahme, a.Ansage, i, a.Name + QStringLiteral(": ") + Name(a.Ansage),
              QStringLiteral("Ausnahme %1, %2 bis %3\n%4")
                  .arg(a.Name, DatumAlsText(a.Von), DatumAlsText(a.Bis), a.Ansage));
    }
    if (sofort)
        zeile(TGrund::Sofort, m_sofort.Ansage, -1,
              QStringLiteral("Sofortansage: ") + Name(m_sofort.Ansage),
              QStringLiteral("Sofortansage\n") + m_sofort.Ansage);
    if (leer)
        zeile(TGrund::Leer, QString(), -1, QStringLiteral("noch nichts kopiert"), QString());
    // Callers hear every announcement of the plan: one far louder than
    // another stands out.
    double leiseste = 0.0, lauteste = 0.0;
    const double spanne = LautheitsSpanne(b->Ansagen(), &leiseste, &lauteste);
    if (spanne > LautheitsHinweisUeber) {
        const QString text =
            QStringLiteral("Ansagen ungleich laut (%1 LU Unterschied)").arg(KlangZahl(spanne));
        auto* item = new QListWidgetItem(text, l);
        item->setData(Qt::UserRole, text);
        item->setToolTip(QStringLiteral("Die leiseste Ansage hat %1 LUFS, die lauteste %2 LUFS.")
                             .arg(KlangZahl(leiseste), KlangZahl(lauteste)));
    }
    // Minutes no entry covers, as the plan writes them: the target keeps
    // what it holds, which a new user does not expect.
    const std::vector<TLuecke> luecken = Luecken(b->Planminuten());
    auto lueckenZeile = [l](const QString& text) {
        auto* item = new QListWidgetItem(Muster(Qt::white), text, l);
        item->setData(Qt::UserRole, text);
        item->setData(Umbruch, true);
        return item;
    };
    for (size_t i = 0; i < luecken.size() && i < MehrLuecken; ++i) {
        const TLuecke& g = luecken[i];
        const TMoment von{g.Von, 0.0, QDate()}, bis{g.Bis, 0.0, QDate()};
        // The end repeats the day only when the gap runs into another one: minutes 600 and 719
        // both divide to day 0 and the time is enough, while 1380 to 1500 goes from day 0 to day
        // 1.
        const QString ende =
            g.Von / 1440 == g.Bis / 1440 ? ZeitAlsText(Zeitpunkt(bis).Time) : MomentAlsText(bis);
        const QString text = QStringLiteral("L\u00fccke ") + MomentAlsText(von) + u'\u2013' + ende +
                             QStringLiteral(": die letzte Ansage bleibt");
        lueckenZeile(text)->setToolTip(
            QStringLiteral("Kein Eintrag gilt: die Zieldatei beh\u00e4lt die letzte Ansage"));
    }
    if (luecken.size() > MehrLuecken) {
        // With 23 gaps, 20 are listed and this line counts the other 3.
        const QString text =
            QStringLiteral("\u2026 und %1 weitere L\u00fccken").arg(luecken.size() - MehrLuecken);
        lueckenZeile(text);
    }
    // Wide enough for the names, up to a quarter of the screen; beyond that
    // they are shortened in the middle (the full path is the tooltip).
    int breite = 0;
    for (int i = 0; i < l->count(); ++i)
        if (!l->item(i)->data(Umbruch).toBool())
            breite = std::max(breite, l->fontMetrics().horizontalAdvance(l->item(i)->text()));
    const QScreen* s = screen();
    const int hoechstens = s ? s->availableGeometry().width() / 4 : 320;
    // Room beside the text for the colour sample, the frames, some padding and a vertical scroll
    // bar, counted even while none is shown.
    const int rand = l->iconSize().width() + 4 * l->frameWidth() + 16 +
                     l->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    l->setMinimumWidth(std::clamp(breite + rand, 120, hoechstens));
    // The order matters: Anordnen reads the minimum width just set, and KuerzeLegende measures the
    // list as it is then arranged. The new items carry full texts, so shortening cannot be left to
    // the next resize.
    Anordnen();
    KuerzeLegende();
}

void TWochenForm::Anordnen()
{
    // Beside a wide legend the days would lose their names: it moves below
    // the picture then.
    QBoxLayout* w = ui->WochenLayout;
    const QMargins rand = layout()->contentsMargins();
    const int platz = width() - rand.left() - rand.right() - w->spacing();
    // Compares with the legend's minimum width, not its present one, which depends on the
    // arrangement being chosen. With 872 pixels to share and a legend of 300, the picture gets 572
    // and the two stay side by side if NamenBreite is no more than that.
    const auto richtung = platz - ui->Legende->minimumWidth() >= ui->Bild->NamenBreite()
                              ? QBoxLayout::LeftToRight
                              : QBoxLayout::TopToBottom;
    if (w->direction() != richtung)
        w->setDirection(richtung);
}

void TWochenForm::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Guarded([this] { Anordnen(); });
}

void TWochenForm::KuerzeLegende()
{
    // The list would cut what does not fit; shortened in the middle the
    // file name's end stays.
    QListWidget* l = ui->Legende;
    const int platz = std::max(20, l->viewport()->width() - l->iconSize().width() - 12);
    for (int i = 0; i < l->count(); ++i) {
        QListWidgetItem* item = l->item(i);
        // Gaps are sentences: they wrap instead of widening the legend.
        if (item->data(Umbruch).toBool())
            continue;
        // Starts from the full text each time, so a list that grows wider gets its names back
        // instead of shortening an already shortened one.
        const QString ganz = item->data(Qt::UserRole).toString();
        const QString text =
            l->isVisible() ? l->fontMetrics().elidedText(ganz, Qt::ElideMiddle, platz) : ganz;
        if (item->text() != text)
            item->setText(text);
    }
}

bool TWochenForm::eventFilter(QObject* o, QEvent* e)
{
    if (o == ui->Legende->viewport() && e->type() == QEvent::Resize)
        Guarded([this] { KuerzeLegende(); });
    // The event is passed on in any case, so the list still handles its own resize.
    return QDialog::eventFilter(o, e);
}

void TWochenForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Fully on the screen, whatever was stored or the font asks for.
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect frei = s->availableGeometry();
    const QRect rahmen = frameGeometry();
    // The title bar and borders count towards the room needed, but resize takes the size without
    // them; so they are subtracted here and added again for the position.
    const QSize extra = rahmen.size() - size();
    const QSize groesse = size().boundedTo(frei.size() - extra);
    if (groesse != size())
        resize(groesse);
    const QSize ganz = groesse + extra;
    // QRect's right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a frame
    // 800 wide at 1500 moves to 1120. The outer max wins, so the upper left corner stays on the
    // screen even if the rest does not fit.
    const QPoint ecke(
        std::max(frei.left(), std::min(rahmen.left(), frei.right() + 1 - ganz.width())),
        std::max(frei.top(), std::min(rahmen.top(), frei.bottom() + 1 - ganz.height())));
    if (ecke != rahmen.topLeft())
        move(ecke);
}

void TWochenForm::SpeichereLage()
{
    TWindowPlacement p;
    if (!GetWindowPlacement(this, p))
        return;
    // Stores width and height instead of the right and lower edge, in the form the constructor
    // reads; if the placement cannot be had, the earlier values stay.
    m_ini.WriteInt(System, QStringLiteral("WochenLeft"), p.normalLeft);
    m_ini.WriteInt(System, QStringLiteral("WochenTop"), p.normalTop);
    m_ini.WriteInt(System, QStringLiteral("WochenWidth"), p.normalRight - p.normalLeft);
    m_ini.WriteInt(System, QStringLiteral("WochenHeight"), p.normalBottom - p.normalTop);
}

void TWochenForm::done(int r)
{
    // Escape, the title bar's close and the main window's close all end here.
    if (isVisible())
        Guarded([this] { SpeichereLage(); });
    // Opened again, it starts from the present week.
    m_versatz = 0;
    QDialog::done(r);
}
