#pragma once
// The events of a calendar file, to tick those that become exceptions, and
// their announcement.
#include "platform/widgets/Form.h"
#include "schedule/Ausnahme.h"

#include <QByteArray>
#include <QHash>
#include <functional>
#include <memory>
#include <vector>

class TAnsageFormat;
class TAnsageWahl;
class TKalenderLeser;
struct TKalenderTermin;
class TMediaPlayer;
struct TTonformat;
namespace Ui {
class KalenderForm;
}

class TKalenderForm : public TForm
{
    Q_OBJECT
public:
    // Leser: the file, read and expanded already for Heute's year and the
    // next, which the form proposes; other years are expanded by it anew.
    TKalenderForm(QWidget* parent, TKalenderLeser& Leser, const QDate& Heute, QString& LetzteDatei);
    // Inhalt: a small file, read here at once.
    TKalenderForm(QWidget* parent, const QByteArray& Inhalt, const QDate& Heute,
                  QString& LetzteDatei);
    ~TKalenderForm() override;

    // Filled by OK: the ticked events with the chosen announcement.
    TAusnahmeListe Gewaehlt;

    TMediaPlayer* MediaPlayer = nullptr;
    // The format the answering machine plays, for the check on OK.
    void SetZielFormat(const TTonformat& Format);
    Ui::KalenderForm* Controls() const { return ui.get(); }

    // Marks the events that Liste holds already (unticked, "schon
    // eingetragen"); OK refuses more than a plan holds beside them.
    void SetVorhanden(const TAusnahmeListe& Liste);
    // The file's name, for the column that tells where an event comes from.
    void SetQuelle(const QString& Name);

    // Work longer than this shows the progress dialog.
    int SofortMs = 300;

    // Lists the reader's events: ticked unless free or there already.
    void ZeigeTermine();
    // Expands for the years chosen now and lists the events.
    void NeueJahre();
    void BitBtn1Click();
    void BPlayClick();
    void MediaPlayerNotify();
    void BitBtn3Click();
    // The field's announcement for the current event, or for every ticked
    // one; the others keep the field's file of OK.
    void BDiesemClick();
    void BAllenClick();

private:
    std::unique_ptr<Ui::KalenderForm> ui;
    void Aufbauen(const QDate& Heute, QString& LetzteDatei);
    std::unique_ptr<TKalenderLeser> m_eigen;
    TKalenderLeser* m_leser;
    std::vector<TKalenderTermin> m_termine;
    const TAusnahmeListe* m_vorhanden = nullptr;
    QString m_quelle;
    // Announcements given to single events, by their key.
    QHash<QString, QString> m_eigene;
    QString Schluessel(size_t i) const;
    QString Herkunft(int Zeile) const;
    void SetzeEigene(const std::vector<size_t>& Termine);
    TAnsageWahl* m_ansage = nullptr;
    TAnsageFormat* m_format = nullptr;
};

// Runs Block (true: more to do) until it is done. When that takes longer
// than SofortMs, a progress dialog with Text shows Anteil (0 to 1) and can
// cancel; its own loop runs the blocks, so the window stays responsive and
// the timers keep running. False when cancelled.
bool KalenderArbeiten(QWidget* parent, const QString& Text, const std::function<bool()>& Block,
                      const std::function<double()>& Anteil, int SofortMs);
