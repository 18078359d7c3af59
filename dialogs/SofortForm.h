#pragma once
// "Switch now": an announcement that the target gets at once and that holds
// the plan back until its next change or until a chosen moment.
#include "platform/Form.h"
#include "schedule/Ausnahme.h"

#include <memory>

class TMediaPlayer;
namespace Ui {
class SofortForm;
}

class TSofortForm : public TForm
{
    Q_OBJECT
public:
    // Jetzt is the moment of the switch: Sofort.Seit after OK, and a fixed
    // end must lie after it. LetzteDatei as in the entry dialog.
    TSofortForm(QWidget* parent, const QDateTime& Jetzt, QString& LetzteDatei);
    ~TSofortForm() override;

    // After OK: the announcement, Seit = Jetzt, Bis (invalid: until the
    // plan's next change).
    TSofortansage Sofort;
    TMediaPlayer* MediaPlayer = nullptr;
    Ui::SofortForm* Controls() const { return ui.get(); }

    // Shows Sofort in the controls (a switch that is running).
    void ZeigeSofortansage();
    void BitBtn1Click();
    void BPlayClick();
    void MediaPlayerNotify();
    void BitBtn3Click();

private:
    std::unique_ptr<Ui::SofortForm> ui;
    QDateTime m_jetzt;
    QString& m_letzteDatei;
};
