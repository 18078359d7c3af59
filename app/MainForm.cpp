#include "app/MainForm.h"

#include "components/EasyINI/EasyINI.h"
#include "components/Placemnt/Placemnt.h"
#include "dialogs/About/About.h"
#include "dialogs/NeuForm.h"
#include "dialogs/OptionsForm.h"
#include "dialogs/ProfilForm.h"
#include "dialogs/WochenForm.h"
#include "platform/AppPaths.h"
#include "platform/Autostart.h"
#include "platform/CheckedInt.h"
#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "platform/HandlerGuard.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "schedule/ProfilStore.h"
#include "schedule/Statustext.h"
#include "ui_MainForm.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <iterator>

namespace {

const QString System = QStringLiteral("System");

// Each step of the start and close sequences is guarded on its own, so one
// failing step does not skip the rest.
template <class F> void Schritt(F&& f)
{
    Guarded(std::forward<F>(f));
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), ui(new Ui::MainForm)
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

    // The designer's separators get the program's names; the ones added
    // later are named beforehand and skipped.
    ui->Datei1->actions()
        .at(ui->Datei1->actions().indexOf(ui->BeimAnmeldenstarten1) + 1)
        ->setObjectName(QStringLiteral("N5"));
    ui->Eintrge1->actions()
        .at(ui->Eintrge1->actions().indexOf(ui->Wochenuebersicht1) - 1)
        ->setObjectName(QStringLiteral("N6"));
    const char* const trenner[] = {"N4", "N1", "N3", "N2"};
    int t = 0;
    for (QMenu* m : {ui->Datei1, ui->Eintrge1, ui->Hilfe1})
        for (QAction* a : m->actions())
            if (a->isSeparator() && a->objectName().isEmpty() && t < int(std::size(trenner)))
                a->setObjectName(QLatin1String(trenner[t++]));

    QTableWidget* g = ui->Grid;
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    g->horizontalHeader()->setStretchLastSection(false);
    g->horizontalHeader()->setSectionsClickable(false);
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->setColumnWidth(0, 88);
    g->setColumnWidth(1, 58);
    g->setColumnWidth(2, 257);
    g->viewport()->installEventFilter(this);
    g->horizontalHeader()->viewport()->installEventFilter(this);
    connect(g, &QTableWidget::cellClicked, this, [this] { Guarded([this] { GridClick(); }); });
    connect(g, &QTableWidget::cellDoubleClicked, this,
            [this] { Guarded([this] { Bearbeiten1Click(); }); });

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
    menu(ui->Loeschen1, &TMainForm::Loeschen1Click);
    menu(ui->Wochenuebersicht1, &TMainForm::Wochenuebersicht1Click);
    menu(ui->Funktion1, &TMainForm::Funktion1Click);
    menu(ui->Experte1, &TMainForm::Experte1Click);
    menu(ui->InfoberSagotron1, &TMainForm::InfoberSagotron1Click);

    Placement = new TPlacement(this);
    Placement->setObjectName(QStringLiteral("Placement"));
    Placement->SetSection(System);
    IniEditor = new TIniEditor(this);
    IniEditor->setObjectName(QStringLiteral("IniEditor"));
    IniEditor->SetFileLocation(TIniEditor::ApplicationPath);
    Timer = new TTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->SetEnabled(false);
    Timer->SetInterval(60000);
    Timer->OnTimer = [this] { TimerTimer(); };

    // The check mark shows the entry as it is now, whoever changed it.
    connect(ui->Datei1, &QMenu::aboutToShow, this,
            [this] { Guarded([this] { ZeigeAutostart(); }); });
    ZeigeAutostart();

    FormCreate();
}

TMainForm::~TMainForm()
{
    Timer->SetEnabled(false);
}

QTableWidget* TMainForm::Grid() const
{
    return ui->Grid;
}

void TMainForm::FormCreate()
{
    Schritt([this] {
        Placement->SetIniFileName(ApplicationDirectory() + QStringLiteral("Sagotron.INI"));
        Placement->RestorePlacement();
    });
    Schritt([this] { IniEditor->SetFileName(QStringLiteral("Sagotron.INI")); });
    Schritt([this] {
        AktProfil = IniEditor->ReadStr(System, QStringLiteral("AktProfil"), QString());
        Ziel = IniEditor->ReadStr(System, QStringLiteral("Ziel"), QString());
    });
    Schritt([this] { ZeigeProfilTitel(); });
    Schritt([this] {
        Eintraege.clear();
        LadeProfil(AktProfil);
    });
    Schritt([this] {
        ui->Grid->setHorizontalHeaderLabels(
            {QStringLiteral("Tag"), QStringLiteral("Uhrzeit"), QStringLiteral("Ansage")});
    });
    Schritt([this] {
        for (int i = 0; i < 3; ++i) {
            const int w = ToInt16(IniEditor->ReadInt(System, QStringLiteral("Width%1").arg(i),
                                                     ui->Grid->columnWidth(i)));
            ui->Grid->setColumnWidth(i, w);
        }
    });
    Schritt([this] { SpalteAuffuellen(); });
    Schritt([this] { ZeigeEintraege(); });
}

void TMainForm::FormShow()
{
    if (IniEditor->ReadInt(System, QStringLiteral("First"), 0) == 0) {
        IniEditor->WriteInt(System, QStringLiteral("First"), 1);
        Experte1Click();
    }
}

void TMainForm::FormClose()
{
    // No tick may run on a list that is being saved or freed.
    Timer->SetEnabled(false);
    Schritt([this] {
        if (m_woche)
            m_woche->close();
    });
    Schritt([this] { Placement->SavePlacement(); });
    Schritt([this] {
        for (int i = 0; i < 3; ++i)
            IniEditor->WriteInt(System, QStringLiteral("Width%1").arg(i), ui->Grid->columnWidth(i));
    });
    Schritt([this] {
        // A plan typed in without a profile name gets one chance to be kept.
        if (AktProfil.isEmpty() && !Eintraege.empty())
            Profilspeichernunter1Click();
        else
            SpeichereProfil(AktProfil);
    });
    Schritt([this] {
        IniEditor->WriteStr(System, QStringLiteral("AktProfil"), AktProfil);
        IniEditor->WriteStr(System, QStringLiteral("Ziel"), Ziel);
    });
    Schritt([this] { Eintraege.clear(); });
}

void TMainForm::ZeigeProfilTitel()
{
    setWindowTitle(QStringLiteral("Sagotron  -  Profil: ") + AktProfil);
}

void TMainForm::LadeProfil(const QString& Name)
{
    ::LadeProfil(Eintraege, *IniEditor, *Timer, Name);
}

void TMainForm::SpeichereProfil(const QString& Name)
{
    ::SpeichereProfil(Eintraege, *IniEditor, Name);
}

void TMainForm::ZeigeEintraege()
{
    QTableWidget* g = ui->Grid;
    const int n = int(Eintraege.size());
    // Qt's header is the grid's fixed row: the table has one row less.
    g->setRowCount(n > 0 ? n : 1);
    if (n == 0)
        for (int c = 0; c < 3; ++c)
            g->setItem(0, c, new QTableWidgetItem());
    for (int i = 0; i < n; ++i) {
        const TEintrag& e = *Eintraege[size_t(i)];
        g->setItem(i, 0, new QTableWidgetItem(TageAlsText(e.Tage)));
        g->setItem(i, 1, new QTableWidgetItem(UhrzeitText(e)));
        g->setItem(i, 2, new QTableWidgetItem(e.Ansage));
    }
    if (n > 0)
        Timer->SetEnabled(true);
    ZeigeStatus();
}

void TMainForm::ZeigeStatus()
{
    const TPlanSicht plan(Eintraege, Ziel);
    const TZielStand stand{AktAnsage, ZielHaelt(ZielInhalt, Ziel)};
    const TClockSample jetzt = ClockNow();
    const TStatus s = Statustext(plan, StatusLage(plan, stand, jetzt, m_fehlkopie));
    ui->StatusText->setText(s.Text);
    ui->StatusText->setToolTip(s.Tooltip);
    if (m_woche && m_woche->isVisible())
        m_woche->Zeige(Eintraege, Ziel, jetzt);
}

int TMainForm::AuswahlZeile() const
{
    const int r = ui->Grid->currentRow();
    return r < 0 ? 1 : r + 1;
}

void TMainForm::GridClick()
{
    const int r = AuswahlZeile() - 1;
    if (r < ui->Grid->rowCount()) {
        ui->Grid->clearSelection();
        ui->Grid->setRangeSelected(QTableWidgetSelectionRange(r, 0, r, 2), true);
    }
}

void TMainForm::GridMouseUp()
{
    SpalteAuffuellen();
}

void TMainForm::SpalteAuffuellen()
{
    QTableWidget* g = ui->Grid;
    const int w = g->width() - g->columnWidth(0) - g->columnWidth(1) - 3;
    // Qt cannot show a negative width; the stored value is the same either way.
    g->setColumnWidth(2, qMax(0, w));
}

void TMainForm::TimerTimer()
{
    m_fehlkopie = WechselSchritt(Eintraege, Ziel, AktAnsage, ZielInhalt, *Timer);
    ZeigeStatus();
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
        SpeichereProfil(AktProfil);
        ZeigeProfilTitel();
        ProfilEintragen(*IniEditor, AktProfil);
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
        }
    }
    ZeigeEintraege();
}

void TMainForm::Einstellungen1Click()
{
    TOptionsForm dlg(this, Ziel, LetzteDatei);
    if (dlg.ShowModal() == mrOk) {
        Ziel = dlg.EZiel();
        // The rename has just emptied the target: the next tick fills it.
        AktAnsage.clear();
        ZielInhalt.Vergessen();
        m_fehlkopie.clear();
    }
    ZeigeStatus();
}

void TMainForm::ZeigeAutostart()
{
    ui->BeimAnmeldenstarten1->setChecked(AutostartAktiv());
}

void TMainForm::BeimAnmeldenstarten1Click()
{
    if (AutostartAktiv()) {
        if (!LoescheAutostart())
            MessageDlg(QStringLiteral("Kann %1 nicht löschen").arg(AutostartDatei()),
                       TMsgDlgType::Error);
    } else if (!SchreibeAutostart(ExeFileName())) {
        MessageDlg(QStringLiteral("Kann nicht nach %1 schreiben").arg(AutostartDatei()),
                   TMsgDlgType::Error);
    }
    ZeigeAutostart();
}

void TMainForm::Beenden1Click()
{
    close();
}

void TMainForm::Neu1Click()
{
    if (Ziel.isEmpty()) {
        MessageDlg(QStringLiteral("Bitte wählen Sie zuerst die zu wechselnde Ansagedatei!"),
                   TMsgDlgType::Information);
        Einstellungen1Click();
        return;
    }
    TNeuForm dlg(this, Ziel, LetzteDatei);
    if (dlg.ShowModal() == mrOk) {
        Eintraege.push_back(std::move(dlg.Eintrag));
        ZeigeEintraege();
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
    if (dlg.ShowModal() == mrOk) {
        e = *dlg.Eintrag;
        ZeigeEintraege();
    }
}

void TMainForm::Loeschen1Click()
{
    const int t = AuswahlZeile();
    if (t <= int(Eintraege.size())) {
        Eintraege.erase(Eintraege.begin() + (t - 1));
        ZeigeEintraege();
    }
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
            ui->Grid->setCurrentCell(i, 0);
            GridClick();
            Bearbeiten1Click();
        };
    }
    m_woche->Zeige(Eintraege, Ziel, ClockNow());
    m_woche->show();
    m_woche->raise();
    m_woche->activateWindow();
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

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!m_geschlossen) {
        m_geschlossen = true;
        FormClose();
    }
    event->accept();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // Any mouse-up in the grid, in particular after a column was dragged.
    if (event->type() == QEvent::MouseButtonRelease)
        Guarded([this] { GridMouseUp(); });
    return QMainWindow::eventFilter(watched, event);
}
