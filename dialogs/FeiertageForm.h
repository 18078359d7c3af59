#pragma once
// Chooses a federal state, a range of years and the announcement for its
// public holidays, and shows the days that will be added, each with a check
// box: the holidays of the whole state are checked, those of part of it are
// not, those the list holds already are marked and not added again.
#include "platform/widgets/Form.h"
#include "schedule/Feiertage.h"

#include <QDate>
#include <QSet>
#include <memory>

class TAnsageFormat;
class TAnsageWahl;
class TMediaPlayer;
struct TTonformat;
namespace Ui {
class FeiertageForm;
}

class TFeiertageForm : public TForm
{
    Q_OBJECT
public:
    // Proposes the year of Heute and the next; Vorhanden (may be null) is
    // the list the days are added to, and must outlive the form.
    TFeiertageForm(QWidget* parent, const QDate& Heute, QString& LetzteDatei,
                   const TAusnahmeListe* Vorhanden = nullptr);
    ~TFeiertageForm() override;

    // Filled from the controls by OK.
    QString Land; // the state's short code; empty: nationwide holidays only
    int VonJahr = 0, BisJahr = 0;
    QString Ansage;
    // The checked days the list does not hold yet, in date order.
    std::vector<TFeiertag> Gewaehlt;
    // Days shown that the list holds already.
    int Eingetragen = 0;
    // Every day of the whole state shown is held already.
    bool AlleEingetragen = false;

    // Fills the list for the state and years chosen now.
    void ZeigeFeiertage();

    TMediaPlayer* MediaPlayer = nullptr;
    // The format the answering machine plays, for the check on OK.
    void SetZielFormat(const TTonformat& Format);
    Ui::FeiertageForm* Controls() const { return ui.get(); }

    void BitBtn1Click();
    void BPlayClick();
    void MediaPlayerNotify();
    void BitBtn3Click();

private:
    void Angehakt(int zeile);

    std::unique_ptr<Ui::FeiertageForm> ui;
    TAnsageWahl* m_ansage = nullptr;
    const TAusnahmeListe* m_vorhanden = nullptr;
    std::vector<TFeiertagVorschlag> m_tage; // one per row of the list
    // Days of part of the state the user checked, by name: they stay
    // checked when the state or the years change.
    QSet<QString> m_oertlich;
    bool m_fuelle = false;
    TAnsageFormat* m_format = nullptr;
};
