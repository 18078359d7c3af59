#pragma once
// The events of a calendar file, to tick those that become exceptions, and
// their announcement.
#include "platform/widgets/Form.h"
#include "schedule/Ausnahme.h"

#include <QByteArray>
#include <memory>

class TAnsageFormat;
class TAnsageWahl;
class TMediaPlayer;
struct TTonformat;
namespace Ui {
class KalenderForm;
}

class TKalenderForm : public TForm
{
    Q_OBJECT
public:
    // Inhalt: the file, read already without fault for Heute's year and the
    // next, which the form proposes for expanding repeated events.
    TKalenderForm(QWidget* parent, const QByteArray& Inhalt, const QDate& Heute,
                  QString& LetzteDatei);
    ~TKalenderForm() override;

    // Filled by OK: the ticked events with the chosen announcement.
    TAusnahmeListe Gewaehlt;

    TMediaPlayer* MediaPlayer = nullptr;
    // The format the answering machine plays, for the check on OK.
    void SetZielFormat(const TTonformat& Format);
    Ui::KalenderForm* Controls() const { return ui.get(); }

    // Lists the events for the years chosen, all ticked.
    void ZeigeTermine();
    void BitBtn1Click();
    void BPlayClick();
    void MediaPlayerNotify();
    void BitBtn3Click();

private:
    std::unique_ptr<Ui::KalenderForm> ui;
    QByteArray m_inhalt;
    TAusnahmeListe m_termine;
    TAnsageWahl* m_ansage = nullptr;
    TAnsageFormat* m_format = nullptr;
};
