#pragma once
// Chooses a federal state, a range of years and the announcement for its
// public holidays.
#include "platform/widgets/Form.h"

#include <QDate>
#include <memory>

class TAnsageWahl;
class TMediaPlayer;
namespace Ui {
class FeiertageForm;
}

class TFeiertageForm : public TForm
{
    Q_OBJECT
public:
    // Proposes the year of Heute and the next.
    TFeiertageForm(QWidget* parent, const QDate& Heute, QString& LetzteDatei);
    ~TFeiertageForm() override;

    // Filled from the controls by OK.
    QString Land; // the state's short code; empty: nationwide holidays only
    int VonJahr = 0, BisJahr = 0;
    QString Ansage;

    TMediaPlayer* MediaPlayer = nullptr;
    Ui::FeiertageForm* Controls() const { return ui.get(); }

    void BitBtn1Click();
    void BPlayClick();
    void MediaPlayerNotify();
    void BitBtn3Click();

private:
    std::unique_ptr<Ui::FeiertageForm> ui;
    TAnsageWahl* m_ansage = nullptr;
};
