#pragma once
// The week as the target would hold it, beside the main window: the picture,
// a legend of colours and file names, and its own place on the screen in the
// settings. The caller hands it the plan whenever the plan, the target or
// the minute changes; it keeps nothing of the caller's.
#include "schedule/Entscheidung.h"

#include <QDialog>
#include <functional>
#include <memory>

class TIniEditor;
class TWochenBild;
namespace Ui {
class WochenForm;
}

class TWochenForm : public QDialog
{
    Q_OBJECT
public:
    // Restores the size and position stored through Ini (section System).
    TWochenForm(QWidget* parent, TIniEditor& Ini);
    ~TWochenForm() override;

    // Draws the week of the plan with the present moment `jetzt`.
    void Zeige(const TEintragListe& Eintraege, const QString& Ziel, const TClockSample& jetzt);
    // Double-click on a stretch of an entry: the entry's index in the list
    // last shown.
    std::function<void(int)> OnEintrag;

    TWochenBild* Bild() const;
    Ui::WochenForm* Controls() const { return ui.get(); }

    void done(int r) override;

private:
    void SpeichereLage();
    void ZeigeLegende();
    std::unique_ptr<Ui::WochenForm> ui;
    TIniEditor& m_ini;
};
