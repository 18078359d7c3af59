#include "platform/core/Klang.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ebur128.h>
#include <fcntl.h>
#include <iterator>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// -60 dBFS: quieter than any room a recording is made in.
constexpr float StilleSchwelle = 0.001f;
// -6 dBFS: the true peak (oversampled, four times the work of the loudness)
// is measured only from the first block whose samples reach this. Below it
// nothing can peak above 0 dBTP between the samples: libebur128 (1.2)
// oversamples with a 49-tap filter whose phases sum to at most 1.864 in
// magnitude, so the highest it finds is 1.864 times the highest sample,
// at most -0.6 dBTP here (reached by alternating samples with one
// repeated).
constexpr float SpitzeAb = 0.5f;
// Frames of the block before that warm the oversampling filter up.
constexpr std::size_t Vorlauf = 64;
constexpr sf_count_t BlockFrames = 16384;

// 16-bit samples v stand for v / 32768, as libsndfile reads them as float
// and libebur128 scales them: the same sound, measured the same, without
// converting each sample first. In those units full scale is 32767 and
// up, silence up to 32 (32 / 32768 is below -60 dBFS, 33 / 32768 above).
constexpr int AnschlagKurz = 32767;
constexpr int StilleKurz = int(StilleSchwelle * 32768.0f);
static_assert(StilleKurz == 32 && float(StilleKurz) / 32768.0f <= StilleSchwelle &&
              float(StilleKurz + 1) / 32768.0f > StilleSchwelle);

float Wert(float v)
{
    return v;
}
float Wert(short v)
{
    return float(v) / 32768.0f;
}
void Hinzu(ebur128_state* st, const float* f, std::size_t n)
{
    ebur128_add_frames_float(st, f, n);
}
void Hinzu(ebur128_state* st, const short* f, std::size_t n)
{
    ebur128_add_frames_short(st, f, n);
}

// Read as 16-bit without loss: libsndfile makes these formats 16-bit
// samples first, and their float values are those divided by 32768.
bool Kurz(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_ULAW:
        return true;
    default:
        return false;
    }
}

} // namespace

struct TKlangMesser::TDaten
{
    ebur128_state* Zustand = nullptr;
    ebur128_state* Spitzen = nullptr; // true peak, from the first loud block on
    std::vector<float> Davor;         // the last frames, for Vorlauf
    int Kanaele = 0, Rate = 0;
    std::int64_t Frames = 0;
    std::int64_t ErsterLaut = -1, LetzterLaut = -1;
    std::int64_t AmAnschlag = 0;
    float Spitze = 0.0f;

    ~TDaten()
    {
        if (Zustand)
            ebur128_destroy(&Zustand);
        if (Spitzen)
            ebur128_destroy(&Spitzen);
    }

    // What a block adds once its samples are looked at.
    template <typename T>
    void Nimm(const T* f, std::size_t n, float blockSpitze, std::int64_t anschlag)
    {
        const std::size_t k = std::size_t(Kanaele);
        Hinzu(Zustand, f, n);
        AmAnschlag += anschlag;
        Frames += std::int64_t(n);
        Spitze = std::max(Spitze, blockSpitze);
        if (!Spitzen && blockSpitze >= SpitzeAb) {
            Spitzen = ebur128_init(unsigned(Kanaele), static_cast<unsigned long>(Rate),
                                   EBUR128_MODE_TRUE_PEAK);
            if (Spitzen && !Davor.empty())
                ebur128_add_frames_float(Spitzen, Davor.data(), Davor.size() / k);
        }
        if (Spitzen) {
            Hinzu(Spitzen, f, n);
        } else {
            const std::size_t m = std::min(n, Vorlauf);
            Davor.resize(m * k);
            for (std::size_t i = 0; i < m * k; ++i)
                Davor[i] = Wert(f[(n - m) * k + i]);
        }
    }
};

TKlangMesser::TKlangMesser() : d(std::make_unique<TDaten>()) {}

TKlangMesser::~TKlangMesser() = default;

TResult<> TKlangMesser::Beginne(int Kanaele, int Rate)
{
    d = std::make_unique<TDaten>();
    if (Kanaele >= 1 && Rate >= 1)
        d->Zustand =
            ebur128_init(unsigned(Kanaele), static_cast<unsigned long>(Rate), EBUR128_MODE_I);
    if (!d->Zustand)
        return TFailure{0, QStringLiteral("Die Lautheit von %1 Kanälen bei %2 Hz kann nicht "
                                          "gemessen werden.")
                               .arg(Kanaele)
                               .arg(Rate)};
    // Beyond stereo no layout is known: every channel counts once, as the
    // conversion's mix-down hears them all.
    if (Kanaele == 1)
        ebur128_set_channel(d->Zustand, 0, EBUR128_DUAL_MONO);
    else if (Kanaele > 2)
        for (unsigned c = 0; c < unsigned(Kanaele); ++c)
            ebur128_set_channel(d->Zustand, c, EBUR128_CENTER);
    d->Kanaele = Kanaele;
    d->Rate = Rate;
    return {};
}

void TKlangMesser::Fuege(float* Frames, std::size_t Anzahl)
{
    if (!d->Zustand || Anzahl == 0)
        return;
    const std::size_t k = std::size_t(d->Kanaele);
    float blockSpitze = 0.0f;
    std::int64_t anschlag = 0;
    for (std::size_t i = 0; i < Anzahl; ++i) {
        float laut = 0.0f;
        for (std::size_t c = 0; c < k; ++c) {
            float& v = Frames[i * k + c];
            v = Begrenzt(v);
            const float a = std::fabs(v);
            anschlag += a >= VollAusgesteuert;
            laut = std::max(laut, a);
        }
        blockSpitze = std::max(blockSpitze, laut);
        if (laut > StilleSchwelle) {
            if (d->ErsterLaut < 0)
                d->ErsterLaut = d->Frames + std::int64_t(i);
            d->LetzterLaut = d->Frames + std::int64_t(i);
        }
    }
    d->Nimm(Frames, Anzahl, blockSpitze, anschlag);
}

void TKlangMesser::Fuege(const short* Frames, std::size_t Anzahl)
{
    if (!d->Zustand || Anzahl == 0)
        return;
    const std::size_t k = std::size_t(d->Kanaele);
    const std::size_t werte = Anzahl * k;
    // One pass without branches for the peak and the count at full scale;
    // a frame sounds when one of its samples does, so the first and the
    // last that sound are looked for from either end, only in a block
    // where something sounds.
    int blockSpitze = 0;
    std::int64_t anschlag = 0;
    for (std::size_t i = 0; i < werte; ++i) {
        const int a = std::abs(int(Frames[i]));
        anschlag += a >= AnschlagKurz;
        blockSpitze = std::max(blockSpitze, a);
    }
    if (blockSpitze > StilleKurz) {
        auto laut = [](short v) { return std::abs(int(v)) > StilleKurz; };
        if (d->ErsterLaut < 0)
            d->ErsterLaut =
                d->Frames +
                std::int64_t(std::size_t(std::find_if(Frames, Frames + werte, laut) - Frames) / k);
        const std::size_t letzter =
            werte - 1 -
            std::size_t(std::find_if(std::make_reverse_iterator(Frames + werte),
                                     std::make_reverse_iterator(Frames), laut) -
                        std::make_reverse_iterator(Frames + werte));
        d->LetzterLaut = d->Frames + std::int64_t(letzter / k);
    }
    d->Nimm(Frames, Anzahl, float(blockSpitze) / 32768.0f, anschlag);
}

TKlangMessung TKlangMesser::Ergebnis() const
{
    TKlangMessung m;
    if (!d->Zustand)
        return m;
    m.Ok = true;
    const double rate = d->Rate;
    m.Dauer = double(d->Frames) / rate;
    double l = -HUGE_VAL;
    if (ebur128_loudness_global(d->Zustand, &l) == EBUR128_SUCCESS && std::isfinite(l))
        m.Lautheit = l;
    double tp = 0.0;
    for (unsigned c = 0; d->Spitzen && c < unsigned(d->Kanaele); ++c) {
        double p = 0.0;
        if (ebur128_true_peak(d->Spitzen, c, &p) == EBUR128_SUCCESS)
            tp = std::max(tp, p);
    }
    // The oversampled peak never lies below the samples themselves.
    m.Spitze = Db(std::max(tp, double(d->Spitze)));
    m.Abtastspitze = Db(d->Spitze);
    const double samples = double(d->Frames) * d->Kanaele;
    m.AmAnschlag = samples > 0 ? double(d->AmAnschlag) / samples : 0.0;
    if (d->ErsterLaut < 0) {
        m.StilleVorn = m.StilleHinten = m.Dauer;
    } else {
        m.StilleVorn = double(d->ErsterLaut) / rate;
        m.StilleHinten = double(d->Frames - 1 - d->LetzterLaut) / rate;
    }
    return m;
}

TKlangMessung MissKlang(const QString& path)
{
    TKlangMessung m;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st
    {
    };
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        m.Fehler = QStringLiteral("Die Datei kann nicht gelesen werden.");
        return m;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    if (!file || info.channels < 1 || info.samplerate < 1 || info.frames <= 0) {
        if (file)
            sf_close(file);
        ::close(fd);
        m.Fehler = QStringLiteral("Die Datei ist nicht als Ton lesbar.");
        return m;
    }
    TKlangMesser messer;
    if (const TResult<> begonnen = messer.Beginne(info.channels, info.samplerate); !begonnen) {
        sf_close(file);
        ::close(fd);
        m.Fehler = begonnen.Failure().Text;
        return m;
    }
    QString fehler;
    sf_count_t gelesen = 0;
    auto lies = [&](auto* block, auto readf) {
        for (;;) {
            const sf_count_t n = readf(file, block, BlockFrames);
            if (n < 0 || (n < BlockFrames && sf_error(file) != SF_ERR_NO_ERROR)) {
                fehler = QStringLiteral("Die Datei ist beschädigt: %1")
                             .arg(QString::fromLatin1(sf_strerror(file)));
                break;
            }
            messer.Fuege(block, size_t(n));
            gelesen += n;
            if (n < BlockFrames)
                break;
        }
    };
    const size_t werte = size_t(BlockFrames) * size_t(info.channels);
    if (Kurz(info.format)) {
        std::vector<short> block(werte);
        lies(block.data(), sf_readf_short);
    } else {
        std::vector<float> block(werte);
        lies(block.data(), sf_readf_float);
    }
    sf_close(file);
    ::close(fd);
    if (fehler.isEmpty() && gelesen < info.frames)
        fehler = QStringLiteral("Die Datei endet vor ihren Tondaten.");
    if (!fehler.isEmpty()) {
        m.Fehler = fehler;
        return m;
    }
    return messer.Ergebnis();
}
