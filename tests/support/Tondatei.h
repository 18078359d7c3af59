#pragma once
// Sound files for the tests, written and read back with libsndfile, and the
// measures of a pure tone: frequency, length and level.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cmath>
#include <sndfile.h>
#include <vector>

// A sine tone of `frequenz` Hz; channel c has the amplitude pegel[c] (the
// last one given repeats).
inline bool SchreibeTon(const QString& pfad, int format, int rate, int kanaele, double sekunden,
                        double frequenz = 697.0, std::vector<double> pegel = {0.5})
{
    SF_INFO info{};
    info.format = format;
    info.samplerate = rate;
    info.channels = kanaele;
    SNDFILE* f = sf_open(QFile::encodeName(pfad).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const auto frames = sf_count_t(std::lround(sekunden * rate));
    std::vector<double> daten(size_t(frames) * size_t(kanaele));
    for (sf_count_t i = 0; i < frames; ++i)
        for (int c = 0; c < kanaele; ++c) {
            const double a = pegel[std::min(size_t(c), pegel.size() - 1)];
            daten[size_t(i) * size_t(kanaele) + size_t(c)] =
                a * std::sin(2.0 * M_PI * frequenz * double(i) / rate);
        }
    const bool ok = sf_writef_double(f, daten.data(), frames) == frames;
    return sf_close(f) == 0 && ok;
}

struct TTonInhalt
{
    SF_INFO Info{};
    std::vector<double> Kanal0; // the first channel, normalised to -1..1
    bool Ok = false;
};

inline TTonInhalt LiesTon(const QString& pfad)
{
    TTonInhalt t;
    SNDFILE* f = sf_open(QFile::encodeName(pfad).constData(), SFM_READ, &t.Info);
    if (!f)
        return t;
    std::vector<double> alle(size_t(t.Info.frames) * size_t(t.Info.channels));
    const sf_count_t n = sf_readf_double(f, alle.data(), t.Info.frames);
    sf_close(f);
    for (sf_count_t i = 0; i < n; ++i)
        t.Kanal0.push_back(alle[size_t(i) * size_t(t.Info.channels)]);
    t.Ok = n == t.Info.frames;
    return t;
}

// Frequency from the rising zero crossings (interpolated) between `rand`
// seconds from either end, where filters settle.
inline double Frequenz(const std::vector<double>& s, int rate, double rand = 0.05)
{
    const size_t von = size_t(rand * rate), bis = s.size() - size_t(rand * rate);
    double erster = -1, letzter = -1;
    int n = 0;
    for (size_t i = von + 1; i < bis; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) {
            const double t = double(i - 1) + s[i - 1] / (s[i - 1] - s[i]);
            if (erster < 0)
                erster = t;
            letzter = t;
            ++n;
        }
    if (n < 2)
        return 0.0;
    return double(n - 1) * rate / (letzter - erster);
}

// RMS level in dB full scale, away from both ends.
inline double PegelDb(const std::vector<double>& s, int rate, double rand = 0.05)
{
    const size_t von = size_t(rand * rate), bis = s.size() - size_t(rand * rate);
    double summe = 0;
    for (size_t i = von; i < bis; ++i)
        summe += s[i] * s[i];
    return 10.0 * std::log10(summe / double(bis - von));
}

// The bytes of a RIFF file's "fmt " chunk (without its id and size).
inline QByteArray FmtChunk(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    qsizetype i = 12;
    while (i + 8 <= b.size()) {
        const QByteArray id = b.mid(i, 4);
        const quint32 size = quint8(b[i + 4]) | quint8(b[i + 5]) << 8 | quint8(b[i + 6]) << 16 |
                             quint32(quint8(b[i + 7])) << 24;
        if (id == "fmt ")
            return b.mid(i + 8, qsizetype(size));
        i += 8 + qsizetype(size) + (size & 1);
    }
    return {};
}

// A file of `frames` frames whose sample of frame i, channel c is wert(i, c).
template <class F>
inline bool SchreibeFrames(const QString& pfad, int format, int rate, int kanaele,
                           sf_count_t frames, F wert)
{
    SF_INFO info{};
    info.format = format;
    info.samplerate = rate;
    info.channels = kanaele;
    SNDFILE* f = sf_open(QFile::encodeName(pfad).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    std::vector<float> daten(size_t(frames) * size_t(kanaele));
    for (sf_count_t i = 0; i < frames; ++i)
        for (int c = 0; c < kanaele; ++c)
            daten[size_t(i) * size_t(kanaele) + size_t(c)] = float(wert(i, c));
    const bool ok = sf_writef_float(f, daten.data(), frames) == frames;
    return sf_close(f) == 0 && ok;
}
