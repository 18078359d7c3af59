#pragma once
// The dialog in which one exception is created or edited: a name, the first
// and last day, and the announcement, with a button to listen to it.
#include "platform/widgets/Form.h"
#include "schedule/Ausnahme.h"

#include <memory>

class TAnsageFormat;
class TAnsageWahl;
class TMediaPlayer;
struct TTonformat;
namespace Ui {
class AusnahmeForm;
}

class TAusnahmeForm : public TForm
{
    Q_OBJECT
public:
    // A new exception proposes Heute as both days. LetzteDatei is the
    // caller's last chosen file, updated when a file is chosen here.
    TAusnahmeForm(QWidget* parent, const QDate& Heute, QString& LetzteDatei);
    ~TAusnahmeForm() override;

    // The working exception; filled from the controls by OK.
    TAusnahme Ausnahme;
    TMediaPlayer* MediaPlayer = nullptr;
    // The format the answering machine plays, for the check on OK.
    void SetZielFormat(const TTonformat& Format);
    Ui::AusnahmeForm* Controls() const { return ui.get(); }

    // Shows Ausnahme in the controls (editing).
    void ZeigeAusnahme();
    void BitBtn1Click();
    void BPlayClick();
    void MediaPlayerNotify();
    void BitBtn3Click();

private:
    std::unique_ptr<Ui::AusnahmeForm> ui;
    TAnsageWahl* m_ansage = nullptr;
    TAnsageFormat* m_format = nullptr;
};
