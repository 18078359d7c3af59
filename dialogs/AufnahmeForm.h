#pragma once
// "Ansage aufnehmen": records from the default input device with a level
// meter, plays the recording back, and saves it without the silence at its
// ends, at the target loudness and in the format the answering machine
// plays, as a new file beside the target. Cancel, closing and the end of
// the program leave no file.
#include "platform/core/Tonformat.h"
#include "platform/widgets/Form.h"

#include <memory>

class TAufnahmegeraet;
class TMediaPlayer;
namespace Ui {
class AufnahmeForm;
}

class TAufnahmeForm : public TForm
{
    Q_OBJECT
public:
    // Ziel: the target file, beside which the recording is saved (the
    // per-user folder when that is not writable, or with no target);
    // Referenz: the format it is saved in (16-bit WAV when unknown).
    TAufnahmeForm(QWidget* parent, const QString& Ziel, const TTonformat& Referenz);
    ~TAufnahmeForm() override;

    // After OK: the saved file.
    const QString& Datei() const { return m_datei; }
    Ui::AufnahmeForm* Controls() const { return ui.get(); }
    TAufnahmegeraet* Geraet() const { return m_geraet; }
    TMediaPlayer* Player() const { return m_player; }

    void BAufnehmenClick();
    void BAnhoerenClick();
    void BSpeichernClick();
    void BAbbrechenClick();

protected:
    void hideEvent(QHideEvent* e) override;

private:
    void Zeige();
    void Beendet();
    void Knoepfe();

    std::unique_ptr<Ui::AufnahmeForm> ui;
    QString m_ziel;
    TTonformat m_referenz;
    TAufnahmegeraet* m_geraet;
    TMediaPlayer* m_player;
    QString m_datei;
};
