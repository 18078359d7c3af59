#pragma once
// The program's main window: owner of the plan, the settings editor and the
// minute timer, and the place where every command begins.
#include "platform/core/Tonformat.h"
#include "schedule/Abo.h"
#include "schedule/Ansagewechsel.h"
#include "schedule/Ausnahme.h"
#include "schedule/Eintrag.h"
#include "schedule/Fensterstand.h"
#include "schedule/TickSteuerung.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>

class TIniEditor;
class TKalenderAbo;
struct TAboLesung;
class TPlacement;
class TTraySymbol;
class TBenachrichtigung;
class TTimer;
class TWochenForm;
class QTableView;
class TEintragModell;
class QTimer;
namespace Ui {
class MainForm;
}

// What the status line tells, for those who watch from outside (the
// program's D-Bus interface).
struct TAussenstand
{
    QString Status;           // the status line's text
    QString ZielHaelt;        // the announcement the target holds, empty: unknown
    QString NaechsterWechsel; // local time "yyyy-MM-ddThh:mm", empty: none
    QString NaechsteAnsage;
    QStringList Probleme;
    bool operator==(const TAussenstand&) const = default;
};

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Fields of the main window.
    TEintragListe Eintraege;
    QString AktProfil;
    QString LetzteDatei;
    QString AktAnsage;
    QString Ziel;
    // What the target holds from the last complete copy.
    TZielInhalt ZielInhalt;
    // The plan's dated exceptions, saved and loaded with its profile.
    TAusnahmeListe Ausnahmen;
    // The announcement switched by hand; kept in section System at once.
    TSofortansage Sofort;
    // The format the answering machine plays (key ZielFormat); unknown when
    // it could not be found out.
    TTonformat ZielFormat;

    // Components.
    TPlacement* Placement = nullptr;
    TIniEditor* IniEditor = nullptr;
    // Its enabled state follows the tick's state (TTickSteuerung).
    TTimer* Timer = nullptr;
    QTableView* Grid() const;

    // Handlers and commands.
    void FormCreate();
    void FormShow();
    void FormClose();
    // The end of the session (signal, session manager): the close sequence
    // without questions to the user.
    void Sitzungsende();
    // The status line is left to the switching step that each caller runs
    // right after.
    void ZeigeEintraege();
    void GridClick();
    void GridMouseUp();
    void TimerTimer();
    void Profilspeichern1Click();
    void Profilspeichernunter1Click();
    void Profilladen1Click();
    void Einstellungen1Click();
    void BeimAnmeldenstarten1Click();
    void Beenden1Click();
    // Without a target file there is nothing to plan for: asks for one.
    bool ZielGewaehlt();
    void Neu1Click();
    void Bearbeiten1Click();
    void Oeffnungszeiten1Click();
    void Loeschen1Click();
    void Ausnahmen1Click();
    // The subscribed calendar: set, changed or ended.
    void Abonnieren1Click();
    // What a read of the subscribed calendar gave: its events replace
    // those of the last read, or the failure is kept and told.
    void AboGelesen(const TAboLesung& Lesung);
    const TAbo& Abo() const { return m_abo; }
    const TAboStand& AboStand() const { return m_aboStand; }
    TKalenderAbo* KalenderAbo() const { return m_kalenderAbo; }
    void Sofortwechseln1Click();
    // The one command that starts a switch-now, checked already, for the
    // dialog and remote calls: saved, shown and switched at once.
    void SofortSetzen(const TSofortansage& s);
    // Hands the target back to the plan (menu, tray, remote calls).
    void Planmaessig1Click();
    void Wochenuebersicht1Click();
    void Funktion1Click();
    void Experte1Click();
    void InfoberSagotron1Click();

    void LadeProfil(const QString& Name);
    // Also writes First and the profile's index entry again when the file
    // lost them (another program deleted it) since the window was shown;
    // the index only with index set.
    void SpeichereProfil(const QString& Name, bool index = true);
    // A note that the status line shows instead of the status until the next
    // tick (the tooltip keeps both).
    void ZeigeHinweis(const QString& text);

    // The lock of another machine was taken over. A start with the session
    // may find nobody to answer a box, so the status line and a
    // notification tell it and the switching goes on.
    void SperreUebernommen(const QString& sperrdatei, const QString& rechner);

    // The grid row (1 = first entry) that commands act on.
    int AuswahlZeile() const;
    // Caption "Sagotron  -  Profil: " + AktProfil, and for a line of its
    // own "  -  " and the line's name.
    void ZeigeProfilTitel();
    // The line's name from the settings, for the tray, the notifications,
    // the caption and the autostart entry.
    void BenenneLinie();
    // The name typed in the options dialog: kept, and shown at once.
    void LinienNameUebernehmen(const QString& eingabe);
    // Check mark of "Beim Anmelden starten" := whether the entry is active.
    void ZeigeAutostart();
    // The line's entry with its name; a box when it cannot be written.
    void SchreibeAutostartDerLinie(const QString& programm, const QString& linie);
    // After the switch-now state changed (set, ended, loaded).
    void SofortansageGeaendert();
    // The local date and time that exceptions and switch-now go by, from
    // the clock seam the tick reads.
    QDateTime Jetzt() const;
    // The status line (and an open week view) from the plan, the target and
    // the clock, after every tick, change of the plan and of the target.
    void ZeigeStatus();
    void ZeigeStatus(const TPlanSicht& plan);
    // Why an announcement of the plan would not play (a failed copy, its
    // format, no file); empty: it would.
    QString AnsageProblem(const QString& ansage) const;
    // The marks of the grid's row zeile as a tooltip, when the grid has the
    // focus (reached by keyboard).
    void ZeigeMarke(int zeile);
    // How long after an edit of a named profile it is written, unless
    // another follows: a burst is written once.
    static constexpr int PlanSchreibVerzug = 1000;
    // Writes the edits waiting for that (as the close would); nothing when
    // none wait.
    void AenderungenSchreiben();
    // One switching step at once, after a change of the plan or the target;
    // the minute tick keeps its state.
    void WechselnJetzt();
    // The reference format from the target's files and the key: at start
    // the key when there is one, after a target change what is read anew
    // (zielNeu: the old target's format goes with it).
    void BestimmeZielFormat(bool zielNeu);
    // The week view while it exists (it is opened by Wochenuebersicht1Click).
    TWochenForm* Wochenansicht() const;
    // The symbol in the desktop's tray (it shows only where a tray exists).
    TTraySymbol* Tray() const { return m_tray; }
    // The window in front, also from a minimized state (the tray's click).
    void FensterZeigen();

    const TAussenstand& Aussenstand() const { return m_aussen; }

signals:
    // After the status line showed something that Aussenstand tells
    // differently.
    void AussenstandGeaendert();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The close sequence, once per run.
    void Schliessfolge();
    // Whether the window may close: a plan without a profile name is saved
    // under one, or left unsaved, as the user answers.
    bool NamenlosenPlanKlaeren();
    void SpalteAuffuellen();
    // After one entry was added, changed or removed: the timer's rule of
    // ZeigeEintraege, then one step for target and status line.
    void NachEintragAenderung();
    QTimer* m_planSchreiben = nullptr;
    // One pass of a switching step; true when it ended a switch-now, which
    // hands the target back to the plan in the next pass.
    bool Wechseln();
    // Whether the timer runs; its enabled state is written from here only.
    TTickSteuerung m_tick;
    // The row the commands act on becomes the selection.
    void WaehleZeile(int r);
    // Default width of a column: what text needs in the grid's font.
    int TextBreite(const QString& text) const;
    std::unique_ptr<Ui::MainForm> ui;
    bool m_gezeigt = false;
    bool m_geschlossen = false;
    // Width of the "Ansage" column as computed; Qt shows no negative width.
    int m_breite2 = 0;
    // The announcement whose copy failed in the last tick.
    QString m_fehlkopie;
    QString m_fehlgrund; // why m_fehlkopie failed
    // A step since the last tick began put back what another program wrote.
    bool m_fremdErsetzt = false;
    QString m_hinweis;
    // First is in the file since the window was shown.
    bool m_firstGeschrieben = false;
    QPointer<TWochenForm> m_woche;
    TGespeicherterPlan m_gespeichert;
    void PlanGespeichertMerken();
    bool PlanWieGespeichert() const;
    // The switch-now into section System; the plan's record stays valid.
    void SpeichereSofort();
    TEintragModell* m_modell = nullptr;
    TTraySymbol* m_tray = nullptr;
    // The line's name before the tray's text; empty for the default line
    // without a name.
    QString m_linie;
    TBenachrichtigung* m_melder = nullptr;
    TAussenstand m_aussen;
    TAbo m_abo;
    TAboStand m_aboStand;
    TKalenderAbo* m_kalenderAbo = nullptr;
    // A read that came while the exceptions dialog worked on its copy.
    bool m_ausnahmenOffen = false;
    std::unique_ptr<TAboLesung> m_aboWartet;
    void AboFehlgeschlagen(const QString& grund);
    QString AboOrt() const;
};
