#pragma once
// Records from the default input device through SDL's capture: the device
// is opened without a callback, and while it records a timer on the UI
// thread takes what SDL has queued, measures it and writes it to a file of
// no name (unlinked at once, so that nothing is left behind whatever ends
// the program). Not recording, nothing is open and nothing wakes up.
#include "platform/core/Aufnahme.h"
#include "platform/core/Result.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

struct sf_private_tag;

class TAufnahmegeraet : public QObject
{
public:
    explicit TAufnahmegeraet(QObject* owner = nullptr);
    ~TAufnahmegeraet() override; // a recording held is thrown away

    // Discards what was held, opens the device and the file in Ordner (the
    // temporary folder when empty) and records, at most GrenzeSekunden. A
    // missing or busy device, or no file: the failure in German, and
    // nothing is open.
    TResult<> Beginne(const QString& Ordner, double GrenzeSekunden);
    // Ends the recording; the file is complete and stays held. Does nothing
    // when not recording.
    void Beende();
    // Closes everything; nothing is held any more.
    void Verwirf();

    bool Laeuft() const { return m_geraet != 0; }
    // A finished recording is held (Datei() names it).
    bool Vorhanden() const { return m_fd >= 0 && m_geraet == 0; }
    // The recording as a WAV file (16 bit, AufnahmeRate, mono), readable
    // under this name while it is held; no folder shows it.
    QString Datei() const;
    double Sekunden() const { return double(m_frames) / AufnahmeRate; }
    TPegel Pegel() const { return m_pegel.Pegel(); }
    TSchnitt Schnitt() const { return m_schnitt.Schnitt(); }
    // Why a recording ended by itself before Beende: the limit was reached,
    // the device went away, the file could not be written; empty otherwise.
    const QString& Abbruch() const { return m_abbruch; }

    // After every poll that brought frames (through the handler guard).
    std::function<void()> OnNeu;
    // The recording ended by itself (Abbruch says why).
    std::function<void()> OnEnde;

private:
    void Poll();
    void Schliesse();
    void EndeVon(const QString& grund);

    std::uint32_t m_geraet = 0;
    int m_fd = -1;
    sf_private_tag* m_datei = nullptr;
    std::int64_t m_frames = 0, m_grenze = 0;
    TPegelMesser m_pegel;
    TRandSucher m_schnitt;
    std::vector<short> m_puffer;
    std::vector<float> m_floats;
    QString m_abbruch;
    QTimer m_poll;
};
