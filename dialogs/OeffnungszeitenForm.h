#pragma once
// The assistant for office hours: opening hours and a break per weekday and
// the announcements for open, break, closed and the weekend become entries
// that cover every minute of the week.
#include "platform/widgets/Form.h"
#include "schedule/Oeffnungszeiten.h"

#include <vector>

class QCheckBox;
class QLineEdit;
class TAnsageFormat;
class TAnsageWahl;
class TMaskEdit;
struct TTonformat;
namespace Ui {
class OeffnungszeitenForm;
}

class TOeffnungszeitenForm : public TForm
{
    Q_OBJECT
public:
    // LetzteDatei is the caller's last chosen file, updated when a file is
    // chosen here.
    TOeffnungszeitenForm(QWidget* parent, QString& LetzteDatei);
    ~TOeffnungszeitenForm() override;

    // The entries to write, set by OK.
    std::vector<TEintrag> Eintraege;
    // "Bisherige Einträge ersetzen" was ticked.
    bool Ersetzen() const;
    // The format the answering machine plays, for the check on OK.
    void SetZielFormat(const TTonformat& Format);
    Ui::OeffnungszeitenForm* Controls() const { return ui.get(); }

private:
    struct TTagFelder
    {
        QCheckBox* Offen;
        TMaskEdit *Von, *Bis;
        QCheckBox* Pause;
        TMaskEdit *PauseVon, *PauseBis;
    };
    struct TAnsageFeld
    {
        QLineEdit* Feld;
        TAnsageWahl* Wahl;
        TAnsageFormat* Format;
    };
    std::unique_ptr<Ui::OeffnungszeitenForm> ui;
    // Indexed as TTage (1 Sunday ... 7 Saturday).
    TTagFelder m_tage[8]{};
    TAnsageFeld m_ansagen[4]{};

    // The form's hours; unreadable times go to Fehler.
    TOeffnungszeiten Zeiten(QStringList& Fehler) const;
    void Freigeben();
    void Vorschau();
    void OkClick();
};
