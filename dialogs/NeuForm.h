#pragma once
// The dialog in which one plan entry is created or edited.
#include "platform/widgets/Form.h"
#include "schedule/Eintrag.h"

#include <memory>

class TAnsageFormat;
class TAnsageWahl;
class TMediaPlayer;
struct TTonformat;
namespace Ui {
class NeuForm;
}

class TNeuForm : public TForm
{
    Q_OBJECT
public:
    // Ziel proposes the announcement; LetzteDatei is the caller's last
    // chosen file, updated when a file is chosen here.
    TNeuForm(QWidget* parent, const QString& Ziel, QString& LetzteDatei);
    ~TNeuForm() override;

    // The dialog's working entry; the new-entry command takes it over after OK.
    std::unique_ptr<TEintrag> Eintrag;
    TMediaPlayer* MediaPlayer = nullptr;
    // The format the answering machine plays, for the check on OK.
    void SetZielFormat(const TTonformat& Format);
    Ui::NeuForm* Controls() const { return ui.get(); }

    void FormCreate(const QString& Ziel);
    void ZeigeEintrag();
    void BitBtn1Click();
    void BPlayClick();
    void MediaPlayerNotify();
    void BitBtn3Click();
    void BitBtn4Click();

private:
    std::unique_ptr<Ui::NeuForm> ui;
    TAnsageWahl* m_ansage = nullptr;
    TAnsageFormat* m_format = nullptr;
};
