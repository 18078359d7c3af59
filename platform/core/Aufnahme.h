#pragma once
// What a recording from the microphone becomes an announcement by: the level
// shown while it runs, the silence cut off at both ends, and the new file's
// name and format. Everything is measured as the frames come, never with
// the whole recording in memory.
#include "platform/core/Tonformat.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Recorded at this rate, one channel: more than any answering machine plays.
constexpr int AufnahmeRate = 48000;

// The level meter: -60 dBFS is its empty end. Speech whose peaks stay below
// ZuLeiseUnter for PegelHalten seconds is too quiet to be lifted to the
// target loudness without its noise; a sample at full scale in that time
// is clipping.
constexpr double PegelBoden = -60.0, ZuLeiseUnter = -30.0, PegelHalten = 1.5;

struct TPegel
{
    enum TUrteil
    {
        ZuLeise,
        Gut,
        Uebersteuert
    };
    double Spitze = -HUGE_VAL; // dBFS, the newest tenth of a second
    TUrteil Urteil = ZuLeise;
    // 0 to 100 for the meter.
    int Anteil() const;
    // "−12 dBFS", "−42 dBFS, zu leise", "0 dBFS, übersteuert"; "Stille" for
    // digital silence.
    QString Text() const;
};

class TPegelMesser
{
public:
    void Beginne(int Kanaele, int Rate);
    // Interleaved frames, as recorded.
    void Fuege(const float* Frames, std::size_t Anzahl);
    TPegel Pegel() const;

private:
    struct TStueck
    {
        float Spitze = 0.0f;
        bool Voll = false;
    };
    std::size_t m_kanaele = 1, m_stueckFrames = 1, m_imStueck = 0;
    TStueck m_laufend;
    std::vector<TStueck> m_letzte; // the last PegelHalten seconds, oldest first
    std::size_t m_halten = 1;
};

// The silence at both ends: a stretch of SchnittFenster seconds counts as
// sound when its RMS lies above SprachSchwelle (quiet speech is at -40 dBFS,
// a room through a microphone below -50); SchnittRand seconds are kept
// before the first and after the last such stretch, so that no breath or
// fading syllable is cut.
constexpr double SprachSchwelle = -45.0, SchnittFenster = 0.02, SchnittRand = 0.25;

struct TSchnitt
{
    bool Laut = false; // false: nothing above the threshold, only silence
    // The frames kept: [Anfang, Ende).
    std::int64_t Anfang = 0, Ende = 0;
    std::int64_t Frames = 0; // all frames recorded
};

class TRandSucher
{
public:
    void Beginne(int Kanaele, int Rate);
    void Fuege(const float* Frames, std::size_t Anzahl);
    TSchnitt Schnitt() const;

private:
    void FensterZu();
    std::size_t m_kanaele = 1, m_fensterFrames = 1, m_imFenster = 0;
    std::int64_t m_rand = 0, m_frames = 0, m_fenster = 0;
    std::int64_t m_erstes = -1, m_letztes = -1; // windows above the threshold
    double m_quadrate = 0.0;
};

// The format a recording is saved in: the reference when it is known, else
// 16-bit WAV at the recording's rate, mono.
TTonformat AufnahmeFormat(const TTonformat& Referenz);

// The name typed for a recording as a file's stem: blanks at the ends and
// a typed extension ".wav" dropped, '/' as '-', no leading dot; "Aufnahme"
// when nothing is left.
QString AufnahmeStamm(const QString& Eingabe, const TTonformat& Format);

// Where a recording named Name goes: beside the target file Ziel when its
// folder is writable, else in the per-user folder's "Ansagen" (also without
// a target); " 2", " 3", ... when the name is taken. Empty when no folder can
// be written.
QString AufnahmeZiel(const QString& Ziel, const QString& Name, const TTonformat& Format);
