#include "app/MainForm.h"

#include "app/Benachrichtigung.h"
#include "app/EintragModell.h"
#include "app/KalenderAbo.h"
#include "app/Tour.h"
#include "app/TraySymbol.h"
#include "cli/Ferndienst.h"
#include "components/EasyINI/EasyINI.h"
#include "components/Placemnt/Placemnt.h"
#include "dialogs/AboForm.h"
#include "dialogs/About/About.h"
#include "dialogs/AusnahmenForm.h"
#include "dialogs/DateiWahl.h"
#include "dialogs/Formatpruefung.h"
#include "dialogs/NeuForm.h"
#include "dialogs/OeffnungszeitenForm.h"
#include "dialogs/OptionsForm.h"
#include "dialogs/ProfilForm.h"
#include "dialogs/SofortForm.h"
#include "dialogs/WochenForm.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Application.h"
#include "platform/core/Autostart.h"
#include "platform/core/CheckedInt.h"
#include "platform/core/Clock.h"
#include "platform/core/HandlerGuard.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/Linie.h"
#include "platform/core/Messages.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/Text.h"
#include "platform/core/Timer.h"
#include "platform/widgets/Fonts.h"
#include "schedule/AusnahmeStore.h"
#include "schedule/Einstellungen.h"
#include "schedule/Fehlerbericht.h"
#include "schedule/Klangbefund.h"
#include "schedule/Linienname.h"
#include "schedule/ProfilStore.h"
#include "schedule/Statustext.h"
#include "schedule/Zielformat.h"
#include "ui_MainForm.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <iterator>

namespace {

// The width the rows have beside the vertical scroll bar. Before the first
// show the viewport has no geometry yet: it follows from the rows.
int SichtbareBreite(const QTableView* g)
{
    if (g->isVisible())
        return g->viewport()->width();
    const int rahmen = 2 * g->frameWidth();
    const int hoehe = g->height() - rahmen - g->horizontalHeader()->sizeHint().height();
    const int zeilen = g->model() ? g->model()->rowCount() : 0;
    const bool leiste = g->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
                        (g->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                         qint64(zeilen) * g->verticalHeader()->defaultSectionSize() > hoehe);
    return g->width() - rahmen -
           (leiste ? g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g) : 0);
}

// The boxes of a load: each note, the first bad value, then the count of
// the others.
void ZeigeBefunde(const TBefunde& befunde)
{
    for (const TMeldung& m : Meldungen(befunde))
        MessageDlg(m.Text, m.Fehler ? TMsgDlgType::Error : TMsgDlgType::Information);
}

} // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent),
      // Entries, exceptions and a switch-now each need the tick.
      m_tick([this] { return !Eintraege.empty() || !Ausnahmen.empty() || Sofort.Aktiv(); },
             [this](bool an) {
                 if (Timer)
                     Timer->SetEnabled(an);
             }),
      ui(new Ui::MainForm)
{
    ui->setupUi(this);
    setFont(ArialFont(13));
    // Single-line border with system menu and minimize box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    ui->ClientArea->setFixedSize(450, 280);
    setFixedSize(450, 280 + ui->MainMenu->sizeHint().height());
    move(339, 125);

    // The designer's separators get the program's names, each found by the
    // command that follows it.
    const std::pair<const char*, QAction*> trenner[] = {
        {"N4", ui->Einstellungen1},  {"N1", ui->Sofortwechseln1}, {"N5", ui->BeimAnmeldenstarten1},
        {"N6", ui->Beenden1},        {"N3", ui->Loeschen1},       {"N7", ui->Wochenuebersicht1},
        {"N2", ui->InfoberSagotron1}};
    for (const auto& [name, folgt] : trenner)
        for (QMenu* m : {ui->Datei1, ui->Eintrge1, ui->Hilfe1}) {
            const QList<QAction*> aktionen = m->actions();
            const qsizetype i = aktionen.indexOf(folgt);
            if (i > 0 && aktionen[i - 1]->isSeparator())
                aktionen[i - 1]->setObjectName(QLatin1String(name));
        }

    QTableView* g = ui->Grid;
    m_modell = new TEintragModell(Eintraege, this);
    g->setModel(m_modell);
    // Long paths keep their file name in view; the tooltip holds them whole.
    g->setTextElideMode(Qt::ElideMiddle);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    g->horizontalHeader()->setStretchLastSection(false);
    g->horizontalHeader()->setSectionsClickable(false);
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->setColumnWidth(0, 88);
    g->setColumnWidth(1, 58);
    g->setColumnWidth(2, 257);
    g->viewport()->installEventFilter(this);
    g->horizontalHeader()->viewport()->installEventFilter(this);
    // The line is drawn cut with "…" where it does not fit; its text stays
    // whole for the tooltip and the screen reader.
    ui->StatusText->installEventFilter(this);
    ui->StatusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Shown before the line while it starts with a problem; the words come
    // first in the line, the picture only points at them.
    ui->StatusSymbol->setPixmap(TraySymbolBild(TTrayZustand::Fehler).pixmap(QSize(14, 14)));
    // The marks of the row reached by keyboard, as the mouse's tooltip
    // would show them.
    connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { Guarded([&] { ZeigeMarke(i.row()); }); });
    connect(g, &QTableView::clicked, this, [this] { Guarded([this] { GridClick(); }); });

    auto menu = [this](QAction* a, void (TMainForm::*handler)()) {
        connect(a, &QAction::triggered, this,
                [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    menu(ui->Profilspeichern1, &TMainForm::Profilspeichern1Click);
    menu(ui->Profilspeichernunter1, &TMainForm::Profilspeichernunter1Click);
    menu(ui->Profilladen1, &TMainForm::Profilladen1Click);
    menu(ui->Einstellungen1, &TMainForm::Einstellungen1Click);
    menu(ui->BeimAnmeldenstarten1, &TMainForm::BeimAnmeldenstarten1Click);
    menu(ui->Beenden1, &TMainForm::Beenden1Click);
    menu(ui->Neu1, &TMainForm::Neu1Click);
    menu(ui->Bearbeiten1, &TMainForm::Bearbeiten1Click);
    menu(ui->Oeffnungszeiten1, &TMainForm::Oeffnungszeiten1Click);
    menu(ui->Loeschen1, &TMainForm::Loeschen1Click);
    menu(ui->Ausnahmen1, &TMainForm::Ausnahmen1Click);
    menu(ui->Abonnieren1, &TMainForm::Abonnieren1Click);
    menu(ui->Sofortwechseln1, &TMainForm::Sofortwechseln1Click);
    menu(ui->Planmaessig1, &TMainForm::Planmaessig1Click);
    menu(ui->Wochenuebersicht1, &TMainForm::Wochenuebersicht1Click);
    menu(ui->Funktion1, &TMainForm::Funktion1Click);
    menu(ui->Experte1, &TMainForm::Experte1Click);
    menu(ui->InfoberSagotron1, &TMainForm::InfoberSagotron1Click);
    // Keys in addition to the menus; the menus show them.
    ui->Profilspeichern1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    ui->Bearbeiten1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    ui->Loeschen1->setShortcut(QKeySequence(Qt::Key_Delete));
    ui->Funktion1->setShortcut(QKeySequence(Qt::Key_F1));

    Placement = new TPlacement(this);
    Placement->setObjectName(QStringLiteral("Placement"));
    Placement->SetSection(System);
    IniEditor = new TIniEditor(this);
    IniEditor->setObjectName(QStringLiteral("IniEditor"));
    IniEditor->SetFileLocation(TIniEditor::ApplicationPath);
    Timer = new TTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    m_tick.Stimmen(TTickAnlass::Stand);
    Timer->SetInterval(TickIntervall);
    Timer->OnTimer = [this] {
        m_hinweis.clear();
        m_fremdErsetzt = false;
        TimerTimer();
    };

    // The check mark shows the entry as it is now, whoever changed it.
    connect(ui->Datei1, &QMenu::aboutToShow, this,
            [this] { Guarded([this] { ZeigeAutostart(); }); });
    ZeigeAutostart();

    // Edits of a named profile reach the file without a close; a burst of
    // them is written once, when it is over.
    m_planSchreiben = new QTimer(this);
    m_planSchreiben->setSingleShot(true);
    m_planSchreiben->setInterval(PlanSchreibVerzug);
    connect(m_planSchreiben, &QTimer::timeout, this,
            [this] { Guarded([this] { AenderungenSchreiben(); }); });

    m_melder = new TBenachrichtigung(this);
    m_kalenderAbo = new TKalenderAbo(this);
    m_kalenderAbo->setObjectName(QStringLiteral("KalenderAbo"));
    m_kalenderAbo->Heute = [this] { return Jetzt().date(); };
    m_kalenderAbo->OnGelesen = [this](const TAboLesung& l) { AboGelesen(l); };
    m_tray = new TTraySymbol(this, {[this] { FensterZeigen(); }, [this] { Sofortwechseln1Click(); },
                                    [this] { Planmaessig1Click(); }, [this] { Beenden1Click(); }});

    FormCreate();
}

TMainForm::~TMainForm()
{
    m_tick.Stimmen(TTickAnlass::Schluss);
}

QTableView* TMainForm::Grid() const
{
    return ui->Grid;
}

void TMainForm::FormCreate()
{
    // Each part is guarded on its own, so one that fails does not skip the rest.
    Guarded([this] {
        Placement->SetIniFileName(SettingsFileName());
        Placement->RestorePlacement();
    });
    Guarded([this] { IniEditor->SetFileName(ExtractFileName(SettingsFileName())); });
    Guarded([this] {
        AktProfil = IniEditor->ReadStr(System, AktProfilKey, QString());
        Ziel = IniEditor->ReadStr(System, ZielKey, QString());
        SetzeZielDatei(Ziel);
        BenenneLinie();
    });
    Guarded([this] {
        TBefunde befunde;
        Sofort = LadeSofortansage(*IniEditor, Jetzt(), befunde);
        ZeigeBefunde(befunde);
        SofortansageGeaendert();
    });
    Guarded([this] { ZeigeProfilTitel(); });
    Guarded([this] {
        Eintraege.clear();
        LadeProfil(AktProfil);
    });
    Guarded([this] {
        m_abo = LadeAbo(*IniEditor);
        m_aboStand = LadeAboStand(*IniEditor);
        // Read once the window's loop runs; until then the last good
        // events hold.
        if (m_abo.Aktiv())
            QMetaObject::invokeMethod(
                this, [this] { Guarded([this] { m_kalenderAbo->Folge(m_abo.Quelle); }); },
                Qt::QueuedConnection);
    });
    Guarded([this] {
        ZielFormat = LadeZielFormat(*IniEditor);
        if (!ZielFormat.Bekannt())
            BestimmeZielFormat(false);
    });
    Guarded([this] {
        // Without stored widths the first two columns show their longest text.
        const int vorgabe[3] = {TextBreite(QStringLiteral("Mo, Mi, Fr, So")),
                                TextBreite(QStringLiteral("00:00-00:00")),
                                ui->Grid->columnWidth(2)};
        for (int i = 0; i < 3; ++i) {
            const int w = ToInt16(IniEditor->ReadInt(System, WidthKey(i), vorgabe[i]));
            ui->Grid->setColumnWidth(i, w);
        }
    });
    Guarded([this] { SpalteAuffuellen(); });
    Guarded([this] { ZeigeEintraege(); });
    // The target and the status line are right from the start, not from
    // the first tick on.
    Guarded([this] { WechselnJetzt(); });
}

void TMainForm::FormShow()
{
    m_firstGeschrieben = true;
    if (IniEditor->ReadInt(System, FirstKey, 0) == 0) {
        {
            TProfileBatch batch;
            IniEditor->WriteInt(System, FirstKey, 1);
            batch.End();
        }
        Experte1Click();
    }
}

void TMainForm::FormClose()
{
    // No tick may run on a list that is being saved or freed, no read
    // change it.
    m_tick.Stimmen(TTickAnlass::Schluss);
    Guarded([this] { m_kalenderAbo->Folge(QString()); });
    // What it would write, the close writes.
    m_planSchreiben->stop();
    // Before the steps below write the file.
    const bool planGleich = PlanWieGespeichert();
    Guarded([this] {
        if (m_woche)
            m_woche->close();
    });
    Guarded([this] { Placement->SavePlacement(); });
    // Each step replaces the file once; the steps that open a box or a
    // dialog end their batch first.
    Guarded([this] {
        TProfileBatch batch;
        for (int i = 0; i < 2; ++i)
            IniEditor->WriteInt(System, WidthKey(i), ui->Grid->columnWidth(i));
        IniEditor->WriteInt(System, WidthKey(2), m_breite2);
        batch.End();
    });
    Guarded([&] {
        if (!planGleich)
            SpeichereProfil(AktProfil);
    });
    Guarded([this] {
        TProfileBatch batch;
        IniEditor->WriteStr(System, AktProfilKey, AktProfil);
        IniEditor->WriteStr(System, ZielKey, Ziel);
        batch.End();
    });
    Guarded([this] {
        // The process ends right after: its entries go with it at once.
        if (!FreigabeVorDemEnde)
            for (auto& e : Eintraege)
                (void)e.release();
        Eintraege.clear();
    });
}

void TMainForm::ZeigeProfilTitel()
{
    QString titel = QStringLiteral("Sagotron  -  Profil: ") + AktProfil;
    // Two windows of two lines are told apart; the default line's caption
    // stays as it always was, named or not.
    if (!AktuelleLinie().isEmpty())
        titel += QStringLiteral("  -  ") + m_linie;
    setWindowTitle(titel);
}

void TMainForm::BenenneLinie()
{
    m_linie = LinienBezeichnung(GespeicherterLinienName(*IniEditor), AktuelleLinie());
    m_melder->NenneLinie(m_linie);
}

void TMainForm::LinienNameUebernehmen(const QString& eingabe)
{
    const QString vorher = m_linie;
    SpeichereLinienName(*IniEditor, eingabe);
    BenenneLinie();
    if (m_linie == vorher)
        return;
    // The tray follows with the step that comes after.
    ZeigeProfilTitel();
    // A line's autostart entry carries its name; one switched on follows.
    const QString programm = ExeFileName();
    const QString linie = AktuelleLinie();
    if (!linie.isEmpty() && AutostartAktiv(programm, linie))
        SchreibeAutostartDerLinie(programm, linie);
}

void TMainForm::LadeProfil(const QString& Name)
{
    m_gespeichert.Vergessen();
    m_planSchreiben->stop();
    const TBefunde befunde = ::LadeProfil(Eintraege, *IniEditor, Name, &Ausnahmen);
    ZeigeBefunde(befunde);
    m_tick.Stimmen(TTickAnlass::Geladen);
    // A bad value stays unsaved, so the close writes what was loaded in its
    // place and its box does not come back at every start.
    if (std::none_of(befunde.begin(), befunde.end(), [](const TBefund& b) { return b.Fehler(); }))
        PlanGespeichertMerken();
}

void TMainForm::SpeichereProfil(const QString& Name, bool index)
{
    m_gespeichert.Vergessen();
    {
        TProfileBatch batch;
        ::SpeichereProfil(Eintraege, *IniEditor, Name, &Ausnahmen);
        // Without them the next start would run the tour and list no profile.
        if (m_firstGeschrieben && IniEditor->ReadInt(System, FirstKey, 0) == 0) {
            IniEditor->WriteInt(System, FirstKey, 1);
            if (index && !Name.isEmpty() && !ProfilListe(*IniEditor).contains(Name))
                ProfilEintragen(*IniEditor, Name);
        }
        batch.End();
    }
    if (!TProfileBatch::Open())
        PlanGespeichertMerken();
}

void TMainForm::PlanGespeichertMerken()
{
    m_gespeichert.Merken(IniEditor->FullFileName(), AktProfil, Eintraege, Ausnahmen);
}

bool TMainForm::PlanWieGespeichert() const
{
    return m_gespeichert.Gleich(IniEditor->FullFileName(), AktProfil, Eintraege, Ausnahmen);
}

void TMainForm::SpeichereSofort()
{
    const bool gleich = PlanWieGespeichert();
    SpeichereSofortansage(Sofort, *IniEditor);
    if (gleich)
        PlanGespeichertMerken();
}

void TMainForm::ZeigeEintraege()
{
    // The grid asks for the rows it shows.
    m_modell->Zuruecksetzen();
    SpalteAuffuellen();
    m_tick.Stimmen(TTickAnlass::Aenderung);
}

void TMainForm::NachEintragAenderung()
{
    m_tick.Stimmen(TTickAnlass::Aenderung);
    WechselnJetzt();
    // A plan without a name waits for the close, which asks for one.
    if (!AktProfil.isEmpty() && !m_geschlossen)
        m_planSchreiben->start();
}

void TMainForm::AenderungenSchreiben()
{
    m_planSchreiben->stop();
    if (!m_geschlossen && !AktProfil.isEmpty() && !PlanWieGespeichert())
        SpeichereProfil(AktProfil);
}

void TMainForm::ZeigeStatus()
{
    ZeigeStatus(TPlanSicht(Eintraege, Ziel, &Ausnahmen, &Sofort));
}

void TMainForm::ZeigeStatus(const TPlanSicht& plan)
{
    const TZielStand stand = ZielStand(AktAnsage, ZielInhalt, Ziel);
    const TClockSample jetzt = ClockNow();
    TStatusLage lage = StatusLage(plan, stand, jetzt, m_fehlkopie, m_fehlgrund);
    lage.FremdErsetzt = m_fremdErsetzt;
    TStatus s = Statustext(plan, lage);
    const bool haeltFalsch = MarkiereFormate(s, plan, lage, ZielFormat, m_tick.FormatHinweis);
    // The address is parsed for its host only when there is a failure to name.
    if (m_abo.Aktiv() && m_aboStand.Fehlerhaft())
        MarkiereAbo(s, m_aboStand, AboOrt());
    ui->StatusText->setText(m_hinweis.isEmpty() ? s.Text : m_hinweis);
    ui->StatusText->setToolTip(m_hinweis.isEmpty() ? s.Tooltip
                                                   : m_hinweis + QLatin1Char('\n') + s.Tooltip);
    const bool problem = m_hinweis.isEmpty() && !s.Problem.isEmpty();
    if (problem) {
        const TTrayZustand art =
            m_fehlkopie.isEmpty() ? TTrayZustand::Format : TTrayZustand::Fehler;
        ui->StatusSymbol->setPixmap(TraySymbolBild(art).pixmap(QSize(14, 14)));
        ui->StatusSymbol->setToolTip(s.Problem);
        ui->StatusSymbol->setAccessibleDescription(s.Problem);
    }
    ui->StatusSymbol->setVisible(problem);
    // The grid marks the row that plays now and announcements that would
    // not play, by the same judges as the line.
    const int w = lage.Jetzt.Gewinner;
    const bool spielt = lage.Jetzt.Grund == TGrund::Eintrag && w >= 0 && w < plan.Anzahl() &&
                        !stand.Haelt.isEmpty() && plan.Ansage(w) == stand.Haelt;
    m_modell->SetzeMarken(spielt ? w : -1,
                          [this](const QString& ansage) { return AnsageProblem(ansage); });
    const TTrayZustand zustand = TrayZustand({!m_fehlkopie.isEmpty(), haeltFalsch, Sofort.Aktiv(),
                                              Ziel.isEmpty() || stand.Haelt.isEmpty()});
    m_tray->Zeige(MitLinienName(m_linie, s.Text), zustand, Sofort.Aktiv());

    TAussenstand aussen;
    aussen.Status = s.Text;
    aussen.ZielHaelt = stand.Haelt;
    if (lage.Naechster.Minuten >= 0) {
        const QDateTime minute = Jetzt();
        const QDateTime bei(minute.date(), QTime(minute.time().hour(), minute.time().minute()));
        aussen.NaechsterWechsel =
            bei.addSecs(qint64(lage.Naechster.Minuten) * 60).toString(Qt::ISODate).left(16);
        aussen.NaechsteAnsage = lage.Naechster.Ansage;
    }
    if (Ziel.isEmpty())
        aussen.Probleme << QStringLiteral("Keine Zieldatei gewählt");
    else if (stand.Fehlt)
        aussen.Probleme << QStringLiteral("Zieldatei fehlt: %1").arg(Ziel);
    if (!m_fehlkopie.isEmpty())
        aussen.Probleme << FehlkopieProblem(m_fehlkopie);
    if (haeltFalsch)
        aussen.Probleme << QStringLiteral("Zieldatei hält eine Ansage in falschem Format "
                                          "oder mit Klangproblem");
    if (m_abo.Aktiv() && m_aboStand.Fehlerhaft())
        aussen.Probleme << AboFehlerText(m_aboStand, AboOrt());
    if (!m_hinweis.isEmpty())
        aussen.Probleme << m_hinweis;
    if (!(aussen == m_aussen)) {
        m_aussen = aussen;
        emit AussenstandGeaendert();
    }
    if (m_woche && m_woche->isVisible()) {
        m_woche->SetZielFormat(ZielFormat);
        m_woche->Zeige(plan, jetzt);
    }
}

QString TMainForm::AnsageProblem(const QString& ansage) const
{
    if (ansage.isEmpty())
        return QString();
    if (ansage == m_fehlkopie)
        return QStringLiteral("Kopie fehlgeschlagen – neuer Versuch jede Minute");
    const TFormatBefund b = PruefeAnsage(ansage, ZielFormat);
    if (b.Falsch())
        return QStringLiteral("falsches Format: ") + b.Grund;
    if (b.Fehlt)
        return QStringLiteral("Datei nicht vorhanden");
    return QString();
}

void TMainForm::ZeigeMarke(int zeile)
{
    QTableView* g = ui->Grid;
    const QString marke = m_modell->Marke(zeile);
    if (marke.isEmpty() || !g->hasFocus())
        return;
    const QRect r = g->visualRect(m_modell->index(zeile, 2));
    QToolTip::showText(g->viewport()->mapToGlobal(r.bottomLeft()), marke, g);
}

void TMainForm::ZeigeHinweis(const QString& text)
{
    m_hinweis = text;
    ZeigeStatus();
}

void TMainForm::SperreUebernommen(const QString& sperrdatei, const QString& rechner)
{
    ZeigeHinweis(
        QStringLiteral("Sperrdatei vom Rechner %1 übernommen (%2)").arg(rechner, sperrdatei));
    m_melder->Melde(TAnlass::SperreUebernommen,
                    QStringLiteral("Die Sperrdatei %1 stammt vom Rechner %2. Sagotron übernimmt "
                                   "sie.")
                        .arg(sperrdatei, rechner),
                    Jetzt());
}

int TMainForm::AuswahlZeile() const
{
    const int r = ui->Grid->currentIndex().row();
    return r < 0 ? 1 : r + 1;
}

void TMainForm::GridClick()
{
    WaehleZeile(AuswahlZeile() - 1);
}

void TMainForm::WaehleZeile(int r)
{
    const QModelIndex i = m_modell->index(r, 0);
    if (!i.isValid())
        return;
    ui->Grid->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
}

void TMainForm::GridMouseUp()
{
    SpalteAuffuellen();
}

void TMainForm::SpalteAuffuellen()
{
    // The visible width, without the vertical scroll bar: nothing is left
    // to scroll sideways to.
    QTableView* g = ui->Grid;
    m_breite2 = SichtbareBreite(g) - g->columnWidth(0) - g->columnWidth(1);
    g->setColumnWidth(2, qMax(0, m_breite2));
}

int TMainForm::TextBreite(const QString& text) const
{
    // What the item delegate asks for such a cell, plus the grid line.
    QTableView* g = ui->Grid;
    QStyleOptionViewItem o;
    o.initFrom(g->viewport());
    o.font = g->font();
    o.fontMetrics = QFontMetrics(o.font);
    o.text = text;
    o.features = QStyleOptionViewItem::HasDisplay;
    const QSize s = g->style()->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), g);
    return s.width() + (g->showGrid() ? 1 : 0);
}

void TMainForm::TimerTimer()
{
    m_tick.Tick([this] { return Wechseln(); });
}

void TMainForm::WechselnJetzt()
{
    m_tick.WechselnJetzt([this] { return Wechseln(); });
}

bool TMainForm::Wechseln()
{
    // One plan for the step and the status line: each announcement's file
    // is asked once per pass.
    const TPlanSicht plan(Eintraege, Ziel, &Ausnahmen, &Sofort);
    TSchrittBericht bericht(m_fehlkopie, ZielHaelt(ZielInhalt, Ziel), Sofort.Ansage);
    const TWechselErgebnis wechsel = WechselSchritt(plan, AktAnsage, ZielInhalt, &Sofort);
    // "--status" learns of a failed copy from beside the lock.
    if (wechsel.Fehlgeschlagen != m_fehlkopie)
        WriteLockNotes(SettingsFileName(),
                       wechsel.Fehlgeschlagen.isEmpty()
                           ? QStringList()
                           : QStringList{FehlkopieProblem(wechsel.Fehlgeschlagen)});
    m_fehlkopie = wechsel.Fehlgeschlagen;
    m_fehlgrund = wechsel.Grund;
    m_fremdErsetzt = m_fremdErsetzt || wechsel.FremdErsetzt;
    m_tick.Gewechselt();
    bericht.Nachher(m_fehlkopie, ZielHaelt(ZielInhalt, Ziel), wechsel.SofortVorbei, ZielFormat,
                    m_fehlgrund);
    m_melder->NachDemTick(bericht, Jetzt());
    if (!wechsel.SofortVorbei) {
        ZeigeStatus(plan);
        return false;
    }
    SpeichereSofort();
    SofortansageGeaendert();
    // The next pass gives the target the plan's announcement at once; the
    // switch-now is over, so it ends there.
    return true;
}

void TMainForm::Profilspeichern1Click()
{
    // A plan typed in without a profile name would otherwise be lost.
    if (AktProfil.isEmpty())
        Profilspeichernunter1Click();
    else
        SpeichereProfil(AktProfil);
}

void TMainForm::Profilspeichernunter1Click()
{
    TProfilForm dlg(this, *IniEditor);
    dlg.SetNameSichtbar(true);
    if (dlg.ShowModal() == mrOk && !dlg.ENeu().isEmpty()) {
        AktProfil = CutText(dlg.ENeu());
        // The plan and its place in the index in one replacement.
        TProfileBatch batch;
        SpeichereProfil(AktProfil, false);
        ZeigeProfilTitel();
        ProfilEintragen(*IniEditor, AktProfil);
        batch.End();
        PlanGespeichertMerken();
    }
}

void TMainForm::Profilladen1Click()
{
    {
        TProfilForm dlg(this, *IniEditor);
        dlg.SetNameSichtbar(false);
        if (dlg.ShowModal() == mrOk && !dlg.ENeu().isEmpty()) {
            AktProfil = CutText(dlg.ENeu());
            LadeProfil(AktProfil);
            ZeigeProfilTitel();
            // The plan loaded gets the subscribed calendar's events too.
            m_kalenderAbo->LiesJetzt();
        }
    }
    ZeigeEintraege();
    WechselnJetzt();
}

void TMainForm::Einstellungen1Click()
{
    TOptionsForm dlg(this, Ziel, LetzteDatei);
    dlg.SetzeLinienName(GespeicherterLinienName(*IniEditor),
                        LinienBezeichnung(QString(), AktuelleLinie()));
    if (dlg.ShowModal() == mrOk) {
        const bool neu = Ziel != dlg.EZiel();
        Ziel = dlg.EZiel();
        SetzeZielDatei(Ziel);
        BestimmeZielFormat(neu);
        // What was copied into a target before counts no more (it may be
        // another file, or its original was just put back): the step below
        // fills it anew.
        AktAnsage.clear();
        ZielInhalt.Vergessen();
        m_fehlkopie.clear();
        m_fehlgrund.clear();
        LinienNameUebernehmen(dlg.EName());
        WechselnJetzt();
        return;
    }
    ZeigeStatus();
}

void TMainForm::BestimmeZielFormat(bool zielNeu)
{
    TTonformat f = LiesZielFormat(Ziel, [this] {
        QStringList ansagen;
        ansagen.reserve(qsizetype(Eintraege.size() + Ausnahmen.size()) + 1);
        for (const auto& e : Eintraege)
            ansagen << e->Ansage;
        for (const TAusnahme& a : Ausnahmen)
            ansagen << a.Ansage;
        ansagen << Sofort.Ansage;
        return ansagen;
    });
    // The same target confirmed again after its original went keeps what
    // was known of it.
    if (!f.Bekannt() && !zielNeu)
        f = ZielFormat;
    ZielFormat = f;
    m_tick.FormatHinweis = !f.Bekannt();
    SpeichereZielFormat(*IniEditor, f);
}

void TMainForm::ZeigeAutostart()
{
    ui->BeimAnmeldenstarten1->setChecked(AutostartAktiv(ExeFileName(), AktuelleLinie()));
}

void TMainForm::BeimAnmeldenstarten1Click()
{
    // An entry for another program (a folder moved since) is written anew.
    // Each line has an entry of its own.
    const QString programm = ExeFileName();
    const QString linie = AktuelleLinie();
    const QString hindernis = AutostartHindernis(programm, linie);
    if (AutostartAktiv(programm, linie)) {
        if (!LoescheAutostart(linie))
            MessageDlg(QStringLiteral("Kann %1 nicht löschen").arg(AutostartDatei(linie)),
                       TMsgDlgType::Error);
    } else if (!hindernis.isEmpty()) {
        MessageDlg(hindernis, TMsgDlgType::Error);
    } else {
        SchreibeAutostartDerLinie(programm, linie);
    }
    ZeigeAutostart();
}

void TMainForm::SchreibeAutostartDerLinie(const QString& programm, const QString& linie)
{
    if (!SchreibeAutostart(programm, linie, m_linie))
        MessageDlg(QStringLiteral("Kann nicht nach %1 schreiben").arg(AutostartDatei(linie)),
                   TMsgDlgType::Error);
}

void TMainForm::Beenden1Click()
{
    close();
}

bool TMainForm::ZielGewaehlt()
{
    if (!Ziel.isEmpty())
        return true;
    MessageDlg(QStringLiteral("Bitte wählen Sie zuerst die zu wechselnde Ansagedatei!"),
               TMsgDlgType::Information);
    Einstellungen1Click();
    return false;
}

void TMainForm::Neu1Click()
{
    if (!ZielGewaehlt())
        return;
    TNeuForm dlg(this, Ziel, LetzteDatei);
    dlg.SetZielFormat(ZielFormat);
    if (dlg.ShowModal() == mrOk) {
        Eintraege.push_back(std::move(dlg.Eintrag));
        m_modell->Angefuegt();
        // The new entry is the selection, in view.
        const int r = int(Eintraege.size()) - 1;
        WaehleZeile(r);
        ui->Grid->scrollTo(m_modell->index(r, 0));
        NachEintragAenderung();
    }
}

void TMainForm::Bearbeiten1Click()
{
    const int t = AuswahlZeile();
    if (t > int(Eintraege.size()))
        return;
    TEintrag& e = *Eintraege[size_t(t - 1)];
    TNeuForm dlg(this, Ziel, LetzteDatei);
    *dlg.Eintrag = e;
    dlg.ZeigeEintrag();
    dlg.SetZielFormat(ZielFormat);
    if (dlg.ShowModal() == mrOk) {
        e = *dlg.Eintrag;
        m_modell->Geaendert(t - 1);
        NachEintragAenderung();
    }
}

void TMainForm::Oeffnungszeiten1Click()
{
    if (!ZielGewaehlt())
        return;
    TOeffnungszeitenForm dlg(this, LetzteDatei);
    dlg.SetZielFormat(ZielFormat);
    if (dlg.ShowModal() != mrOk)
        return;
    const bool ersetzen = dlg.Ersetzen() && !Eintraege.empty();
    if (ersetzen &&
        MessageDlg(QStringLiteral("Sollen die bisherigen %1 Einträge durch die %2 Einträge der "
                                  "Öffnungszeiten ersetzt werden?")
                       .arg(Eintraege.size())
                       .arg(dlg.Eintraege.size()),
                   TMsgDlgType::Confirmation) != mrYes)
        return;
    if (ersetzen)
        Eintraege.clear();
    const int erste = int(Eintraege.size());
    for (const TEintrag& e : dlg.Eintraege)
        Eintraege.push_back(std::make_unique<TEintrag>(e));
    m_modell->Zuruecksetzen();
    SpalteAuffuellen();
    // The first new entry is the selection, in view.
    WaehleZeile(erste);
    ui->Grid->scrollTo(m_modell->index(erste, 0));
    NachEintragAenderung();
}

void TMainForm::Loeschen1Click()
{
    const int t = AuswahlZeile();
    if (t <= int(Eintraege.size())) {
        Eintraege.erase(Eintraege.begin() + (t - 1));
        m_modell->Entfernt(t - 1);
        NachEintragAenderung();
    }
}

void TMainForm::Ausnahmen1Click()
{
    TAusnahmenForm dlg(this, Ausnahmen, Jetzt().date(), LetzteDatei);
    dlg.SetZielFormat(ZielFormat);
    dlg.LageIn(*IniEditor);
    if (m_abo.Aktiv())
        dlg.SetAbo(m_abo);
    // A read meanwhile waits for the dialog's list: it replaces the
    // subscription's exceptions in what the user confirms.
    m_ausnahmenOffen = true;
    const int ergebnis = dlg.ShowModal();
    m_ausnahmenOffen = false;
    const std::unique_ptr<TAboLesung> wartet = std::move(m_aboWartet);
    if (ergebnis == mrOk) {
        Ausnahmen = std::move(dlg.Ausnahmen);
        // What the user chose for the subscription's events holds for its
        // next reads.
        const bool wahl = m_abo.Aktiv() && !(dlg.Abo == m_abo);
        if (wahl)
            m_abo = dlg.Abo;
        // Kept at once, as the switch-now is, in one replacement of the file.
        if (!AktProfil.isEmpty() || wahl) {
            TProfileBatch batch;
            if (!AktProfil.isEmpty())
                SpeichereAusnahmen(Ausnahmen, *IniEditor, AktProfil);
            if (wahl)
                SpeichereAbo(m_abo, *IniEditor);
            batch.End();
        }
        m_tick.Stimmen(TTickAnlass::Aenderung);
        WechselnJetzt();
    }
    if (wartet)
        AboGelesen(*wartet);
}

QString TMainForm::AboOrt() const
{
    return AboQuelle(m_abo.Quelle).Ort;
}

void TMainForm::Abonnieren1Click()
{
    TAboForm dlg(this, m_abo, LetzteDatei);
    dlg.SetZielFormat(ZielFormat);
    if (dlg.ShowModal() != mrOk || dlg.Abo == m_abo)
        return;
    const TAbo neu = dlg.Abo;
    bool ausnahmen = false;
    if (!neu.Aktiv()) {
        const int n = AboAusnahmenAnzahl(Ausnahmen);
        if (n > 0) {
            const bool weg =
                MessageDlg(QStringLiteral("Sollen die %1 Ausnahmen aus dem abonnierten Kalender "
                                          "gelöscht werden? Mit „Nein“ bleiben sie als eigene "
                                          "Ausnahmen erhalten.")
                               .arg(n),
                           TMsgDlgType::Confirmation) == mrYes;
            if (weg)
                AboAusnahmenEntfernen(Ausnahmen);
            else
                AboAusnahmenUebernehmen(Ausnahmen);
            ausnahmen = true;
        }
    }
    if (neu.Quelle != m_abo.Quelle)
        m_aboStand = TAboStand();
    m_abo = neu;
    {
        TProfileBatch batch;
        SpeichereAbo(m_abo, *IniEditor);
        SpeichereAboStand(m_aboStand, *IniEditor);
        if (ausnahmen && !AktProfil.isEmpty())
            SpeichereAusnahmen(Ausnahmen, *IniEditor, AktProfil);
        batch.End();
    }
    // Read at once: a new announcement or choice applies to every event.
    m_kalenderAbo->Folge(m_abo.Quelle);
    m_tick.Stimmen(TTickAnlass::Aenderung);
    WechselnJetzt();
}

void TMainForm::AboGelesen(const TAboLesung& Lesung)
{
    if (m_geschlossen || !m_abo.Aktiv())
        return;
    if (m_ausnahmenOffen) {
        m_aboWartet = std::make_unique<TAboLesung>(Lesung);
        return;
    }
    if (!Lesung.Ok) {
        AboFehlgeschlagen(Lesung.Fehler);
        return;
    }
    const TAboErsetzung e =
        AboErsetzen(Ausnahmen, AboAusnahmen(Lesung.Termine, m_abo, Jetzt().date()));
    if (!e.Fehler.isEmpty()) {
        AboFehlgeschlagen(e.Fehler);
        return;
    }
    const bool gleich = PlanWieGespeichert();
    {
        TProfileBatch batch;
        if (e.Geaendert) {
            Ausnahmen = e.Liste;
            // Kept at once, as the exceptions dialog keeps its list.
            if (!AktProfil.isEmpty())
                SpeichereAusnahmen(Ausnahmen, *IniEditor, AktProfil);
        }
        if (m_aboStand.Fehlerhaft()) {
            m_aboStand.Gelesen();
            SpeichereAboStand(m_aboStand, *IniEditor);
        }
        batch.End();
    }
    if (gleich && !AktProfil.isEmpty() && !TProfileBatch::Open())
        PlanGespeichertMerken();
    if (!e.Geaendert) {
        ZeigeStatus();
        return;
    }
    m_tick.Stimmen(TTickAnlass::Aenderung);
    WechselnJetzt();
}

void TMainForm::AboFehlgeschlagen(const QString& grund)
{
    const QDateTime jetzt = Jetzt();
    const bool melden = m_aboStand.Fehlgeschlagen(grund, jetzt);
    {
        TProfileBatch batch;
        SpeichereAboStand(m_aboStand, *IniEditor);
        batch.End();
    }
    if (melden)
        m_melder->Melde(TAnlass::KalenderNichtLesbar,
                        AboFehlerText(m_aboStand, AboOrt()) +
                            QStringLiteral(". Die zuletzt gelesenen Termine gelten weiter."),
                        jetzt);
    ZeigeStatus();
}

void TMainForm::Sofortwechseln1Click()
{
    TSofortForm dlg(this, Jetzt(), LetzteDatei);
    if (Sofort.Aktiv()) {
        dlg.Sofort = Sofort;
        dlg.ZeigeSofortansage();
    }
    dlg.SetZielFormat(ZielFormat);
    if (dlg.ShowModal() == mrOk)
        SofortSetzen(dlg.Sofort);
}

void TMainForm::SofortSetzen(const TSofortansage& s)
{
    Sofort = s;
    // Kept at once, so a crash or restart still knows it.
    SpeichereSofort();
    SofortansageGeaendert();
    WechselnJetzt();
}

void TMainForm::Planmaessig1Click()
{
    Sofort.Beenden();
    SpeichereSofort();
    SofortansageGeaendert();
    WechselnJetzt();
}

void TMainForm::SofortansageGeaendert()
{
    ui->Planmaessig1->setEnabled(Sofort.Aktiv());
    m_tick.Stimmen(TTickAnlass::Aenderung);
    ZeigeStatus();
}

QDateTime TMainForm::Jetzt() const
{
    return DateTimeOf(ClockNow());
}

TWochenForm* TMainForm::Wochenansicht() const
{
    return m_woche;
}

void TMainForm::Wochenuebersicht1Click()
{
    if (!m_woche) {
        m_woche = new TWochenForm(this, *IniEditor);
        // As "Bearbeiten...": the entry becomes the grid's selection first.
        m_woche->OnEintrag = [this](int i) {
            if (i < 0 || i >= int(Eintraege.size()))
                return;
            WaehleZeile(i);
            Bearbeiten1Click();
        };
    }
    m_woche->SetZielFormat(ZielFormat);
    m_woche->Zeige(TPlanSicht(Eintraege, Ziel, &Ausnahmen, &Sofort), ClockNow());
    m_woche->show();
    m_woche->raise();
    m_woche->activateWindow();
}

void TMainForm::FensterZeigen()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TMainForm::Funktion1Click()
{
    Funktionshilfe();
}

void TMainForm::Experte1Click()
{
    Rundgang({[this] { m_tick.Stimmen(TTickAnlass::Pause); },
              [this] { m_tick.Stimmen(TTickAnlass::PauseEnde); }, [this] { Einstellungen1Click(); },
              [this] { Neu1Click(); }, [this] { Profilspeichernunter1Click(); }});
}

void TMainForm::InfoberSagotron1Click()
{
    ShowAboutBox(this);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_gezeigt) {
        m_gezeigt = true;
        // After the window is on the screen, as the tour's boxes expect.
        QMetaObject::invokeMethod(
            this, [this] { Guarded([this] { FormShow(); }); }, Qt::QueuedConnection);
    }
}

void TMainForm::Schliessfolge()
{
    if (m_geschlossen)
        return;
    m_geschlossen = true;
    FormClose();
}

void TMainForm::Sitzungsende()
{
    // Nobody can answer at the end of the session.
    Schliessfolge();
}

bool TMainForm::NamenlosenPlanKlaeren()
{
    if (m_geschlossen || !AktProfil.isEmpty() || (Eintraege.empty() && Ausnahmen.empty()))
        return true;
    const int antwort = MessageDlgMitAbbruch(
        QStringLiteral("Der Plan hat noch keinen Namen. Unter einem Profilnamen speichern?"));
    if (antwort == mrNo)
        return true;
    if (antwort != mrYes)
        return false;
    Profilspeichernunter1Click();
    // "Abbruch" in the profile dialog keeps the window and the plan.
    return !AktProfil.isEmpty();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    bool schliessen = true;
    Guarded([&] { schliessen = NamenlosenPlanKlaeren(); });
    if (!schliessen) {
        event->ignore();
        return;
    }
    Schliessfolge();
    event->accept();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->StatusText) {
        if (event->type() != QEvent::Paint)
            return QMainWindow::eventFilter(watched, event);
        QLabel* l = ui->StatusText;
        QPainter p(l);
        const QRect r = l->contentsRect();
        const QString text = l->fontMetrics().elidedText(l->text(), Qt::ElideRight, r.width());
        l->style()->drawItemText(&p, r, int(l->alignment()), l->palette(), l->isEnabled(), text,
                                 l->foregroundRole());
        return true;
    }
    // A double-click anywhere in the grid edits the selected entry; the
    // first click has already selected its row.
    if (event->type() == QEvent::MouseButtonDblClick) {
        Guarded([this] { Bearbeiten1Click(); });
        return true;
    }
    // Any mouse-up in the grid, in particular after a column was dragged.
    if (event->type() == QEvent::MouseButtonRelease)
        Guarded([this] { GridMouseUp(); });
    // The vertical scroll bar came or went.
    if (event->type() == QEvent::Resize && watched == ui->Grid->viewport())
        Guarded([this] { SpalteAuffuellen(); });
    return QMainWindow::eventFilter(watched, event);
}
