#pragma once
// The week as the target would hold it, beside the main window: the picture,
// a legend of colours and file names, a line that describes the stretch
// under the keyboard cursor, and its own place on the screen in the
// settings. The caller hands it the plan whenever the plan, the target or
// the minute changes; it keeps a copy of its own (nothing of the caller's),
// so that its buttons can go to the weeks before and after. The stretches
// and the legend are worked out again only when the plan, the exceptions,
// the switch-now or the week shown changed: a quiet minute moves the
// present moment's line and nothing else.
#include "platform/core/Tonformat.h"
#include "schedule/Vorschau.h"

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
    // The answering machine's format: the legend marks announcements in
    // another one (unknown: none). A change redraws the legend at the next
    // Zeige.
    void SetZielFormat(const TTonformat& Format)
    {
        if (!(Format == m_zielFormat))
            m_gezeichnet = false;
        m_zielFormat = Format;
    }
    // Weeks from the present week to the one shown.
    void GeheZuWoche(int versatz);
    // The week of `zeitpunkt`, with the keyboard cursor on its minute so that
    // the line below says what plays then and why. Only with a dated present.
    void GeheZuDatum(const QDateTime& zeitpunkt);
    int Versatz() const { return m_versatz; }
    // Double-click on a stretch of an entry: the entry's index in the list
    // last shown.
    std::function<void(int)> OnEintrag;

    TWochenBild* Bild() const;
    Ui::WochenForm* Controls() const { return ui.get(); }

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void SpeichereLage();
    void Zeichne(bool neu);
    void ZeigeLegende();
    void KuerzeLegende();
    void Anordnen();
    void ZeigeCursor();
    std::unique_ptr<Ui::WochenForm> ui;
    TIniEditor& m_ini;
    TEintragListe m_eintraege;
    QString m_ziel;
    TAusnahmeListe m_ausnahmen;
    TSofortansage m_sofort;
    TTonformat m_zielFormat;
    TClockSample m_jetzt;
    int m_versatz = 0;
    // What the stretches shown were worked out for.
    QDate m_montag;
    std::vector<int> m_sekundenLage;
    bool m_gezeichnet = false;
};
