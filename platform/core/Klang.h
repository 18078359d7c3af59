#pragma once
// The sound of an announcement as callers hear it: EBU R128 loudness and
// true peak (libebur128), the share of samples at full scale, silence at both
// ends and the length. Everything is measured block by block, never with the
// whole file in memory; NaN counts as silence and ±Inf as full scale, as the
// conversion treats them.
#include "platform/core/Result.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

struct TKlangMessung
{
    bool Ok = false;
    QString Fehler; // why it could not be measured, in German
    // Integrated loudness in LUFS; -inf when no block passed the gate.
    double Lautheit = -HUGE_VAL;
    // The highest true peak of all channels in dBTP; -inf for silence. Below
    // -6 dBFS it is the highest sample, which a true peak there cannot
    // lift above 0 dBTP.
    double Spitze = -HUGE_VAL;
    // The highest sample of all channels in dBFS.
    double Abtastspitze = -HUGE_VAL;
    // Share of all samples at full scale, 0 to 1.
    double AmAnschlag = 0.0;
    // Seconds before the first and after the last sample above -60 dBFS;
    // a file without one is silence from end to end.
    double StilleVorn = 0.0, StilleHinten = 0.0;
    double Dauer = 0.0; // seconds
};

// The largest value a 16-bit sample reaches, as float: a sample at or
// beyond it is at full scale.
constexpr float VollAusgesteuert = 32767.0f / 32768.0f;

// NaN as silence, full scale and no further: what the measurement and the
// conversion make of a sample.
inline float Begrenzt(float v)
{
    if (v >= -1.0f)
        return v <= 1.0f ? v : 1.0f;
    return v < -1.0f ? -1.0f : 0.0f;
}

// A linear amplitude in dB (full scale 0); silence is -Inf.
inline double Db(double v)
{
    return v > 0.0 ? 20.0 * std::log10(v) : -HUGE_VAL;
}

// Measures interleaved frames as they come (the conversion feeds it what it
// writes or would write).
class TKlangMesser
{
public:
    TKlangMesser();
    ~TKlangMesser();
    TKlangMesser(const TKlangMesser&) = delete;
    TKlangMesser& operator=(const TKlangMesser&) = delete;

    // Fails (with its text) when libebur128 cannot measure this rate or
    // number of channels. A single channel counts as the same sound on two
    // speakers, so that a mono file measures as its stereo copy does.
    TResult<> Beginne(int Kanaele, int Rate);
    // Interleaved frames; they are bounded in place first (Begrenzt).
    void Fuege(float* Frames, std::size_t Anzahl);
    // Interleaved 16-bit frames, each sample standing for v / 32768.
    void Fuege(const short* Frames, std::size_t Anzahl);
    // What the frames so far give; Ok is set.
    TKlangMessung Ergebnis() const;

private:
    struct TDaten;
    std::unique_ptr<TDaten> d;
};

// Reads the file at path block by block. Anything but a regular file is
// refused, as the format check does; a read error or a file that shrinks
// under the reading gives Ok false.
TKlangMessung MissKlang(const QString& path);
