#pragma once
// The week as the target would hold it, beside the main window: the picture,
// a legend of colours and file names, and its own place on the screen in the
// settings. The caller hands it the plan whenever the plan, the target or
// the minute changes; it keeps a copy of its own (nothing of the caller's),
// so that its buttons can go to the weeks before and after.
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

    // Draws the calendar week shown with the present moment `jetzt`: the
    // week of `jetzt` until the buttons go to another one, which then stays
    // as many weeks away from the present. A sample without a date draws the
    // weekly plan alone.
    void Zeige(const TPlanSicht& plan, const TClockSample& jetzt);
    void Zeige(const TEintragListe& Eintraege, const QString& Ziel, const TClockSample& jetzt);
    // Weeks from the present week to the one shown.
    void GeheZuWoche(int versatz);
    int Versatz() const { return m_versatz; }
    // Double-click on a stretch of an entry: the entry's index in the list
    // last shown.
    std::function<void(int)> OnEintrag;

    TWochenBild* Bild() const;
    Ui::WochenForm* Controls() const { return ui.get(); }

    void done(int r) override;

private:
    void SpeichereLage();
    void Zeichne();
    void ZeigeLegende();
    std::unique_ptr<Ui::WochenForm> ui;
    TIniEditor& m_ini;
    TEintragListe m_eintraege;
    QString m_ziel;
    TAusnahmeListe m_ausnahmen;
    TSofortansage m_sofort;
    TClockSample m_jetzt;
    int m_versatz = 0;
};
