#pragma once
// "Switch now": an announcement that the target gets at once and that holds
// the plan back until its next change or until a chosen moment.
#include "platform/widgets/Form.h"
#include "schedule/Ausnahme.h"

#include <memory>

class TAnsageFormat;
class TAnsageWahl;
class TMediaPlayer;
struct TTonformat;
namespace Ui {
class SofortForm;
}

class TSofortForm : public TForm
{
    Q_OBJECT
public:
    // Jetzt proposes the end (the next morning at eight); the moment of the
    // switch is the clock's when OK is pressed: Sofort.Seit, and a fixed end
    // must lie after it. LetzteDatei as in the entry dialog.
    TSofortForm(QWidget* parent, const QDateTime& Jetzt, QString& LetzteDatei);
    ~TSofortForm() override;

    // After OK: the announcement, Seit = the moment of OK, Bis (invalid:
    // until the plan's next change).
    TSofortansage Sofort;
    TMediaPlayer* MediaPlayer = nullptr;
    // The format the answering machine plays, for the check on OK.
    void SetZielFormat(const TTonformat& Format);
    Ui::SofortForm* Controls() const { return ui.get(); }

    // Shows Sofort in the controls (a switch that is running).
    void ZeigeSofortansage();
    void BitBtn1Click();
    void BPlayClick();
    void MediaPlayerNotify();
    void BitBtn3Click();

private:
    std::unique_ptr<Ui::SofortForm> ui;
    TAnsageWahl* m_ansage = nullptr;
    TAnsageFormat* m_format = nullptr;
};

// What OK refuses, for the dialog's boxes and for remote calls.
QString SofortOhneDateiText();
QString SofortEndeVorbeiText();
