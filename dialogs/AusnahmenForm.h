#pragma once
// Lists a plan's exceptions and lets the user add, edit and delete them and
// remove those that are over. Works on a copy: the caller takes Ausnahmen
// after OK. The list shows them in date order, the number of each its place
// in the plan's order, which decides where they overlap.
#include "platform/core/Tonformat.h"
#include "platform/widgets/Form.h"
#include "schedule/Abo.h"
#include "schedule/Ausnahme.h"

#include <memory>
#include <vector>

class TIniEditor;
namespace Ui {
class AusnahmenForm;
}

class TAusnahmenForm : public TForm
{
    Q_OBJECT
public:
    // Heute decides which exceptions are over (shown greyed out).
    TAusnahmenForm(QWidget* parent, const TAusnahmeListe& Ausnahmen, const QDate& Heute,
                   QString& LetzteDatei);
    ~TAusnahmenForm() override;

    TAusnahmeListe Ausnahmen;
    // What the answering machine plays, for the announcement dialogs' check.
    void SetZielFormat(const TTonformat& Format) { m_zielFormat = Format; }
    Ui::AusnahmenForm* Controls() const { return ui.get(); }

    // Takes the size and column widths last kept in Ini's System section
    // and keeps them there when the form is closed.
    void LageIn(TIniEditor& Ini);

    void ZeigeAusnahmen();
    // Index of the exception in the current row, or -1.
    int Auswahl() const;
    // Indices of the selected exceptions, ascending.
    std::vector<int> Ausgewaehlt() const;
    // Makes the row of exception i the current and only selected one.
    void WaehleAusnahme(int i);
    void BNeuClick();
    void BBearbeitenClick();
    // Deletes every selected exception.
    void BLoeschenClick();
    void BAbgelaufenClick();
    // Adds the public holidays chosen in the holiday dialog that are missing.
    void BFeiertageClick();
    // Adds events of a calendar file the user picks and ticks.
    void BKalenderClick();
    // The selected exceptions of the subscribed calendar become hand-made
    // ones, which its reads leave alone.
    void BEigeneClick();
    // The subscribed calendar: its host for the marks, and the choices for
    // its events that deleting and editing them make (Abo after OK).
    void SetAbo(const TAbo& Abo);
    TAbo Abo;
    // Reading a calendar longer than this shows the progress dialog.
    int KalenderSofortMs = 300;

protected:
    void hideEvent(QHideEvent* e) override;

private:
    void SpaltenPassen();
    QString SpaltenBreiten() const;
    void SpeichereLage();

    std::unique_ptr<Ui::AusnahmenForm> ui;
    std::vector<int> m_zeilen; // the exception each row shows
    TIniEditor* m_ini = nullptr;
    QSize m_vorgabe; // the form's own size and column widths
    QString m_vorgabeSpalten;
    QDate m_heute;
    QString& m_letzteDatei;
    TTonformat m_zielFormat;
    QString m_aboOrt;
    void ZeigeEigene();
};
