#pragma once
// Lists a plan's exceptions and lets the user add, edit and delete them and
// remove those that are over. Works on a copy: the caller takes Ausnahmen
// after OK.
#include "platform/core/Tonformat.h"
#include "platform/widgets/Form.h"
#include "schedule/Ausnahme.h"

#include <memory>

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

    void ZeigeAusnahmen();
    // Index of the selected exception, or -1.
    int Auswahl() const;
    void BNeuClick();
    void BBearbeitenClick();
    void BLoeschenClick();
    void BAbgelaufenClick();
    // Adds the public holidays chosen in the holiday dialog that are missing.
    void BFeiertageClick();
    // Adds events of a calendar file the user picks and ticks.
    void BKalenderClick();

private:
    std::unique_ptr<Ui::AusnahmenForm> ui;
    QDate m_heute;
    QString& m_letzteDatei;
    TTonformat m_zielFormat;
};
