#pragma once
// The subscribed calendar: its file or address, the announcement of its
// events and whether events marked free are taken; or its end. A saved
// address is shown masked, as it may hold a secret; it stays unless the
// field gets another one. The choices for single events (made in the
// exceptions list) are shown and can be forgotten; they go with the
// source.
#include "platform/widgets/Form.h"
#include "schedule/Abo.h"

#include <memory>

class TAnsageFormat;
class TAnsageWahl;
class TMediaPlayer;
struct TTonformat;
namespace Ui {
class AboForm;
}

class TAboForm : public TForm
{
    Q_OBJECT
public:
    TAboForm(QWidget* parent, const TAbo& Bisher, QString& LetzteDatei);
    ~TAboForm() override;

    // Filled by OK; inactive after "Abo beenden".
    TAbo Abo;

    TMediaPlayer* MediaPlayer = nullptr;
    void SetZielFormat(const TTonformat& Format);
    Ui::AboForm* Controls() const { return ui.get(); }

    void BDateiClick();
    void BitBtn1Click();
    void BPlayClick();
    void MediaPlayerNotify();
    void BitBtn3Click();
    void BBeendenClick();
    // Forgets the choices made for single events.
    void BEinzelnClick();

private:
    std::unique_ptr<Ui::AboForm> ui;
    TAbo m_bisher;
    void ZeigeEinzeln();
    QString m_maske; // what the field shows of the saved address
    QString& m_letzteDatei;
    TAnsageWahl* m_ansage = nullptr;
    TAnsageFormat* m_format = nullptr;
};
