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
    const TMoment m = MomentAus(jetzt);
    // The picture at the second the ticks come, as the status line counts.
    ui->Bild->SetStrecken(Woche(TPlanSicht(Eintraege, Ziel), m.Sekunde));
    ui->Bild->SetJetzt(m);
    ZeigeLegende();
}

void TWochenForm::ZeigeLegende()
{
    QListWidget* l = ui->Legende;
    l->clear();
    const TWochenBild* b = ui->Bild;
    bool leer = false;
    QSet<QString> bleibt;
    for (const TStrecke& s : b->Strecken()) {
        if (s.Grund == TGrund::Leer)
            leer = true;
        else if (s.Grund == TGrund::Bleibt)
            bleibt.insert(s.Ansage);
    }
    for (const QString& a : b->Ansagen()) {
        const QString name = QFileInfo(a).fileName();
        auto* item = new QListWidgetItem(Muster(b->Farbe(a)), name.isEmpty() ? a : name, l);
        item->setToolTip(a);
        if (bleibt.contains(a)) {
            auto* hell = new QListWidgetItem(Muster(TWochenBild::Hell(b->Farbe(a))),
                                             item->text() + QStringLiteral(" (bleibt)"), l);
            hell->setToolTip(a + QStringLiteral("\nkein Eintrag gilt, die Zieldatei behält sie"));
        }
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
    QDialog::done(r);
}
