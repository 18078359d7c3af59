#include "dialogs/WochenForm.h"

#include "components/EasyINI/EasyINI.h"
#include "dialogs/WochenBild.h"
#include "platform/HandlerGuard.h"
#include "platform/WindowPlacement.h"
#include "ui_WochenForm.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

namespace {

const QString System = QStringLiteral("System");

QString Name(const QString& pfad)
{
    const QString n = QFileInfo(pfad).fileName();
    return n.isEmpty() ? pfad : n;
}

QIcon Muster(const QColor& c)
{
    QPixmap p(16, 16);
    p.fill(c);
    QPainter(&p).drawRect(0, 0, 15, 15);
    return QIcon(p);
}

} // namespace

TWochenForm::TWochenForm(QWidget* parent, TIniEditor& Ini)
    : QDialog(parent), ui(new Ui::WochenForm), m_ini(Ini)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    ui->Bild->OnEintrag = [this](int i) {
        if (OnEintrag)
            OnEintrag(i);
    };
    connect(ui->BVorher, &QPushButton::clicked, this,
            [this] { Guarded([this] { GeheZuWoche(m_versatz - 1); }); });
    connect(ui->BNachher, &QPushButton::clicked, this,
            [this] { Guarded([this] { GeheZuWoche(m_versatz + 1); }); });
    connect(ui->BHeute, &QPushButton::clicked, this,
            [this] { Guarded([this] { GeheZuWoche(0); }); });
    Guarded([this] {
        const int l = m_ini.ReadInt(System, QStringLiteral("WochenLeft"), 0);
        const int t = m_ini.ReadInt(System, QStringLiteral("WochenTop"), 0);
        const int w = m_ini.ReadInt(System, QStringLiteral("WochenWidth"), 0);
        const int h = m_ini.ReadInt(System, QStringLiteral("WochenHeight"), 0);
        if (w <= 0 || h <= 0 || w > 32767 || h > 32767)
            return;
        TWindowPlacement p;
        p.showCmd = SW_SHOWNORMAL;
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

void TWochenForm::Zeige(const TPlanSicht& plan, const TClockSample& jetzt)
{
    m_eintraege.clear();
    m_eintraege.reserve(plan.Eintraege().size());
    for (const auto& e : plan.Eintraege())
        m_eintraege.push_back(std::make_unique<TEintrag>(*e));
    m_ziel = plan.Ziel();
    m_ausnahmen = plan.Ausnahmen();
    m_sofort = plan.Sofort();
    m_jetzt = jetzt;
    Zeichne();
}

void TWochenForm::GeheZuWoche(int versatz)
{
    m_versatz = versatz;
    Zeichne();
}

void TWochenForm::Zeichne()
{
    const TMoment m = MomentAus(m_jetzt);
    const bool datiert = m.Woche.isValid();
    const QDate montag = datiert ? m.Woche.addDays(qint64(m_versatz) * 7) : QDate();
    QStringList namen;
    for (const TAusnahme& a : m_ausnahmen)
        namen << a.Name;
    // The picture at the second the ticks come, as the status line counts.
    ui->Bild->SetStrecken(
        Woche(TPlanSicht(m_eintraege, m_ziel, &m_ausnahmen, &m_sofort), m.Sekunde, montag),
        std::move(namen));
    ui->Bild->SetWoche(montag);
    ui->Bild->SetJetzt(!datiert || m_versatz == 0 ? m : TMoment{-1, 0.0, QDate()});
    ui->WocheText->setText(datiert ? QStringLiteral("Woche vom ") + DatumAlsText(montag)
                                   : QString());
    ui->BVorher->setEnabled(datiert);
    ui->BNachher->setEnabled(datiert);
    ui->BHeute->setEnabled(datiert && m_versatz != 0);
    ZeigeLegende();
}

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
        else if (s.Grund == TGrund::Bleibt)
            bleibt.insert(s.Ansage);
        else if (s.Grund == TGrund::Eintrag)
            eintrag.insert(s.Ansage);
        else if (s.Grund == TGrund::Sofort)
            sofort = true;
    }
    for (const QString& a : b->Ansagen()) {
        if (eintrag.contains(a)) {
            auto* item = new QListWidgetItem(Muster(b->Farbe(a)), Name(a), l);
            item->setToolTip(a);
        }
        if (bleibt.contains(a)) {
            auto* hell = new QListWidgetItem(Muster(TWochenBild::Hell(b->Farbe(a))),
                                             Name(a) + QStringLiteral(" (bleibt)"), l);
            hell->setToolTip(a + QStringLiteral("\nkein Eintrag gilt, die Zieldatei behält sie"));
        }
    }
    for (const int i : b->Ausnahmen()) {
        const TAusnahme& a = m_ausnahmen[size_t(i)];
        auto* item = new QListWidgetItem(Muster(b->AusnahmeFarbe(i)),
                                         a.Name + QStringLiteral(": ") + Name(a.Ansage), l);
        item->setToolTip(QStringLiteral("Ausnahme %1, %2 bis %3\n%4")
                             .arg(a.Name, DatumAlsText(a.Von), DatumAlsText(a.Bis), a.Ansage));
    }
    if (sofort) {
        auto* item = new QListWidgetItem(
            Muster(b->SofortFarbe()), QStringLiteral("Sofortansage: ") + Name(m_sofort.Ansage), l);
        item->setToolTip(QStringLiteral("Sofortansage\n") + m_sofort.Ansage);
    }
    if (leer)
        new QListWidgetItem(Muster(Qt::white), QStringLiteral("noch nichts kopiert"), l);
}

void TWochenForm::SpeichereLage()
{
    TWindowPlacement p;
    if (!GetWindowPlacement(this, p))
        return;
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
