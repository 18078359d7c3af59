#include "platform/core/Umwandlung.h"

#include "platform/core/AppPaths.h"
#include "platform/core/BlockFile.h"
#include "platform/core/Klang.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sndfile.h>
#include <soxr.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Frames read per step: about a third of a second at 44.1 kHz, so a cancel
// is seen at once and the memory stays small.
constexpr sf_count_t BlockFrames = 16384;

// Triangular dither of one step of the target's resolution, from a small
// generator of our own (the quality of std's engines is not needed here,
// their speed would show).
class TDither
{
public:
    // The difference of two even values in [0, 1) lies between -1 and 1 and falls most often near
    // 0, which gives the triangular shape.
    float Next() { return (Gleich() - Gleich()); }

private:
    float Gleich()
    {
        // Unsigned arithmetic wraps at 2^32 by definition. The top 24 bits are used because they
        // vary best in such a generator and fit a float exactly, so the result stays below 1.
        m_zustand = m_zustand * 1664525u + 1013904223u;
        return float(m_zustand >> 8) * (1.0f / 16777216.0f);
    }
    std::uint32_t m_zustand = 22222u;
};

// Brings the converted sound under a ceiling without clipping: the gain
// for each frame is the smallest any frame of the next few milliseconds
// needs (a minimum over the look-ahead), recovers slowly (release), and is
// averaged over the look-ahead, so that it has come down all the way when
// the peak arrives. Frames come out delayed by the look-ahead; the first
// ones and the end are padded with silence, so exactly as many come out as
// go in.
class TBegrenzer
{
public:
    void Beginne(int kanaele, int rate, float decke)
    {
        m_k = size_t(kanaele);
        m_l = std::max<size_t>(1, size_t(rate) * 5 / 1000);
        m_decke = decke;
        m_freigabe = 1.0f - std::exp(-1.0f / (0.05f * float(rate)));
        m_verzoegert.assign(m_l * m_k, 0.0f);
        m_boxWerte.assign(m_l, 1.0f);
        m_boxSumme = double(m_l);
        m_minima.clear();
        m_r = 1.0f;
        m_t = 0;
        m_zuVerwerfen = m_l - 1;
        m_aktiv = true;
        // Silence ahead of the sound: its gains are computed with the
        // sound's first peaks in view.
        const std::vector<float> stille((m_l - 1) * m_k, 0.0f);
        std::vector<float> weg;
        Verarbeite(stille.data(), m_l - 1, weg);
    }
    bool Aktiv() const { return m_aktiv; }

    void Verarbeite(const float* ein, size_t n, std::vector<float>& aus)
    {
        for (size_t i = 0; i < n; ++i) {
            const float* f = ein + i * m_k;
            float spitze = 0.0f;
            for (size_t c = 0; c < m_k; ++c)
                spitze = std::max(spitze, std::fabs(f[c]));
            const float g = spitze > m_decke ? m_decke / spitze : 1.0f;
            // The minimum over the last m_l gains, as a rising deque.
            while (!m_minima.empty() && m_minima.back().second >= g)
                m_minima.pop_back();
            m_minima.emplace_back(m_t, g);
            if (m_minima.front().first + m_l <= m_t)
                m_minima.pop_front();
            // The frame that entered m_l - 1 frames ago leaves now.
            const size_t slot = m_t % m_l;
            std::copy(f, f + m_k, m_verzoegert.data() + slot * m_k);
            if (m_t + 1 >= m_l) {
                const float m = m_minima.front().second;
                m_r = std::min(m, m_r + (1.0f - m_r) * m_freigabe);
                m_boxSumme += double(m_r) - double(m_boxWerte[slot]);
                m_boxWerte[slot] = m_r;
                const float b = float(m_boxSumme / double(m_l));
                // The frame m_l - 1 back sits in the slot after this one.
                const float* raus = m_verzoegert.data() + ((m_t + 1) % m_l) * m_k;
                if (m_zuVerwerfen > 0)
                    --m_zuVerwerfen;
                else
                    for (size_t c = 0; c < m_k; ++c)
                        aus.push_back(raus[c] * b);
            }
            ++m_t;
        }
    }
    // The frames still held back.
    void Ende(std::vector<float>& aus)
    {
        const std::vector<float> stille((m_l - 1) * m_k, 0.0f);
        Verarbeite(stille.data(), m_l - 1, aus);
        m_aktiv = false;
    }

private:
    size_t m_k = 1, m_l = 1, m_t = 0, m_zuVerwerfen = 0;
    float m_decke = 1.0f, m_freigabe = 0.0f, m_r = 1.0f;
    std::vector<float> m_verzoegert, m_boxWerte;
    double m_boxSumme = 0.0;
    std::deque<std::pair<size_t, float>> m_minima;
    bool m_aktiv = false;
};

// Anything at the name, a folder or a link to nowhere too: renaming the
// result there would fail at the end of the work.
bool Belegt(const QString& name)
{
    struct stat st
    {
    };
    return ::lstat(ExistingPathBytes(name).constData(), &st) == 0 || errno != ENOENT;
}

QString SystemFehler(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

} // namespace

struct TUmwandlung::TDaten
{
    SNDFILE* Quelle = nullptr;
    int QuellFd = -1;
    SNDFILE* Ziel = nullptr;
    // Written under this name in the target's folder (in the program's own
    // path bytes, as the copy names files) until it is renamed into place.
    QByteArray TempPfad;
    int TempFd = -1;
    QString ZielName;
    // Without a Ziel the result goes into memory (an anonymous file that no
    // folder shows) and ends up in Speicher.
    bool ImSpeicher = false;
    QByteArray Speicher;
    TTonformat Format;
    int KanaeleEin = 0;
    double QuellRate = 1;
    std::int64_t FramesGesamt = 0, FramesGelesen = 0;
    // A stretch of the source: read from Anfang, FramesGesamt frames.
    bool ImAusschnitt = false;
    std::int64_t Anfang = 0;
    // The source as it was opened: a change while it is read (a truncation,
    // a new recording saved over it) fails the conversion.
    struct stat QuellStand
    {
    };
    // The header's length is an estimate (MPEG): only the file's record
    // tells a change.
    bool LaengeGeschaetzt = false;
    soxr_t Resampler = nullptr;
    bool QuelleZuEnde = false;
    // Loudness: the first pass only measures what would be written; where
    // the gain lifts peaks over the ceiling a second one measures what the
    // limiter leaves and corrects the gain; the last writes.
    TAngleichung Angleichung;
    enum TDurchgang
    {
        Messen,
        Nachmessen,
        Schreiben
    } Durchgang = Schreiben;
    bool Nachgemessen = false;
    TKlangMesser Messer;
    float Verstaerkung = 1.0f, Decke = 1.0f;
    TBegrenzer Begrenzer;
    std::vector<float> Gemessen, Limitiert;
    // Dither to this many bits (0: none; libsndfile writes the floats).
    int DitherBits = 0;
    TDither Dither;
    std::vector<float> Ein, Gemischt, Aus, Begrenzung;
    std::vector<short> Kurz;
    QString Fehler;
    bool Aktiv = false;

    ~TDaten() { Schliesse(); }

    void Schliesse()
    {
        if (Resampler)
            soxr_delete(Resampler);
        Resampler = nullptr;
        if (Quelle)
            sf_close(Quelle);
        Quelle = nullptr;
        if (QuellFd >= 0)
            ::close(QuellFd);
        QuellFd = -1;
        if (Ziel)
            sf_close(Ziel);
        Ziel = nullptr;
        if (TempFd >= 0)
            ::close(TempFd);
        TempFd = -1;
        // Removes the temporary file unless it was renamed into place.
        if (!TempPfad.isEmpty())
            ::unlink(TempPfad.constData());
        TempPfad.clear();
        Aktiv = false;
    }

    // The text is built before the handles close, so callers can pass sf_strerror of an open
    // handle. The plain name Fehler means the text member here, so the state needs its class name.
    TStand Scheitern(const QString& text)
    {
        Fehler = text;
        Schliesse();
        return TUmwandlung::Fehler;
    }

    // Takes n frames of the mixed (and resampled) sound: measured in the
    // first pass of an equal loudness, else written.
    bool Ausgabe(const float* frames, size_t n)
    {
        if (Durchgang == Messen) {
            Gemessen.assign(frames, frames + n * size_t(Format.Kanaele));
            Messer.Fuege(Gemessen.data(), n);
            return true;
        }
        if (Verstaerkung == 1.0f && !Begrenzer.Aktiv())
            return Schreibe(frames, n);
        Gemessen.resize(n * size_t(Format.Kanaele));
        std::transform(frames, frames + Gemessen.size(), Gemessen.begin(),
                       [this](float v) { return v * Verstaerkung; });
        if (!Begrenzer.Aktiv())
            return Schreibe(Gemessen.data(), n);
        Limitiert.clear();
        Begrenzer.Verarbeite(Gemessen.data(), n, Limitiert);
        return Weiter(Limitiert);
    }

    // Frames out of the limiter: measured again, or written.
    bool Weiter(std::vector<float>& frames)
    {
        const size_t n = frames.size() / size_t(Format.Kanaele);
        if (Durchgang == Nachmessen) {
            Messer.Fuege(frames.data(), n);
            return true;
        }
        return Schreibe(frames.data(), n);
    }

    // After the first pass: the gain to the target loudness, and a ceiling
    // for the peaks that the gain would lift too high. Silence stays as it is.
    void Einstellen()
    {
        const TKlangMessung m = Messer.Ergebnis();
        Durchgang = Schreiben;
        Verstaerkung = 1.0f;
        if (!(m.Lautheit >= -60.0))
            return;
        const double db = Angleichung.Lufs - m.Lautheit;
        Verstaerkung = float(std::pow(10.0, db / 20.0));
        // How far the true peak lies above the samples, kept as a margin
        // below the ceiling, with half a dB for dither and the coding.
        const double ueber = std::max(0.0, m.Spitze - m.Abtastspitze);
        const double decke = Angleichung.SpitzeDbtp - ueber - 0.5;
        if (m.Spitze + db > Angleichung.SpitzeDbtp - 0.5) {
            Decke = float(std::pow(10.0, decke / 20.0));
            Begrenzer.Beginne(Format.Kanaele, Format.Rate, Decke);
            Messer.Beginne(Format.Kanaele, Format.Rate);
            Durchgang = Nachmessen;
            Nachgemessen = true;
        }
    }

    // After the limiter's pass: what it took off the loudness is given back.
    void Nachstellen()
    {
        const TKlangMessung m = Messer.Ergebnis();
        if (m.Lautheit >= -60.0)
            Verstaerkung *= float(std::pow(10.0, (Angleichung.Lufs - m.Lautheit) / 20.0));
        Begrenzer.Beginne(Format.Kanaele, Format.Rate, Decke);
        Durchgang = Schreiben;
    }

    // Writes n frames.
    bool Schreibe(const float* frames, size_t n)
    {
        if (n == 0)
            return true;
        const size_t samples = n * size_t(Format.Kanaele);
        if (DitherBits == 0) {
            // The resampler may overshoot what the source held.
            Begrenzung.resize(samples);
            std::transform(frames, frames + samples, Begrenzung.begin(), Begrenzt);
            return sf_writef_float(Ziel, Begrenzung.data(), sf_count_t(n)) == sf_count_t(n);
        }
        // To the target's resolution with dither, then as 16-bit words, which
        // libsndfile puts into 8 bits by dropping the low byte.
        const float scale = DitherBits == 8 ? 128.0f : 32768.0f;
        const float lo = -scale, hi = scale - 1.0f;
        const int shift = DitherBits == 8 ? 8 : 0;
        Kurz.resize(samples);
        for (size_t i = 0; i < samples; ++i) {
            const float v =
                std::clamp(std::nearbyint(Begrenzt(frames[i]) * scale + Dither.Next()), lo, hi);
            Kurz[i] = short(int(v) * (1 << shift));
        }
        return sf_writef_short(Ziel, Kurz.data(), sf_count_t(n)) == sf_count_t(n);
    }
};

TUmwandlung::TUmwandlung() : d(std::make_unique<TDaten>()) {}

TUmwandlung::~TUmwandlung() = default;

bool TUmwandlung::Beginne(const QString& Quelle, const QString& Ziel, const TTonformat& Format,
                          const TAngleichung& Angleichung, const TAusschnitt& Ausschnitt)
{
    d->Schliesse();
    d->Angleichung = Angleichung;
    d->Durchgang = TDaten::Schreiben;
    d->Nachgemessen = false;
    d->Verstaerkung = 1.0f;
    d->Begrenzer = TBegrenzer();
    d->Fehler.clear();
    d->FramesGelesen = 0;
    d->ImAusschnitt = false;
    d->Anfang = 0;
    d->QuelleZuEnde = false;
    d->Format = Format;
    d->ZielName = Ziel;
    if (!Format.Bekannt()) {
        d->Fehler = QStringLiteral("Das Zielformat ist unbekannt.");
        return false;
    }
    if (const QString einwand = Format.Einwand(); !einwand.isEmpty()) {
        d->Fehler = QStringLiteral("Das Zielformat %1 kann nicht stimmen: %2")
                        .arg(Format.Klartext(), einwand);
        return false;
    }

    // Found out now, not after the whole work.
    if (Belegt(Ziel)) {
        d->Fehler = QStringLiteral("Die Datei %1 kann nicht angelegt werden (%2).")
                        .arg(QDir::toNativeSeparators(Ziel), SystemFehler(EEXIST));
        return false;
    }

    // The source as the format check reads it: a FIFO must not block.
    d->QuellFd = ::open(ExistingPathBytes(Quelle).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st
    {
    };
    if (d->QuellFd < 0 || fstat(d->QuellFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        d->Scheitern(QStringLiteral("Die Ansage %1 kann nicht gelesen werden.").arg(Quelle));
        return false;
    }
    SF_INFO ein{};
    d->Quelle = sf_open_fd(d->QuellFd, SFM_READ, &ein, SF_FALSE);
    if (!d->Quelle || ein.channels < 1 || ein.samplerate < 1) {
        d->Scheitern(QStringLiteral("Die Ansage %1 ist nicht als Ton lesbar.").arg(Quelle));
        return false;
    }
    const TTonformat quelle{ein.format & SF_FORMAT_TYPEMASK, ein.format & SF_FORMAT_SUBMASK,
                            ein.samplerate, ein.channels};
    if (const QString einwand = quelle.Einwand(); !einwand.isEmpty()) {
        d->Scheitern(QStringLiteral("Die Ansage hat %1: %2").arg(quelle.Klartext(), einwand));
        return false;
    }
    d->KanaeleEin = ein.channels;
    d->FramesGesamt = ein.frames;
    d->QuellStand = st;
    d->QuellRate = ein.samplerate;
    d->LaengeGeschaetzt = quelle.Container == SF_FORMAT_MPEG;
    if (Ausschnitt.Anfang > 0 || Ausschnitt.Ende >= 0) {
        const std::int64_t ende = Ausschnitt.Ende < 0
                                      ? std::int64_t(ein.frames)
                                      : std::min<std::int64_t>(Ausschnitt.Ende, ein.frames);
        const std::int64_t anfang = std::clamp<std::int64_t>(Ausschnitt.Anfang, 0, ende);
        if (anfang > 0 && sf_seek(d->Quelle, anfang, SEEK_SET) != anfang) {
            d->Scheitern(QStringLiteral("Die Ansage %1 kann nicht gelesen werden.").arg(Quelle));
            return false;
        }
        d->ImAusschnitt = true;
        d->Anfang = anfang;
        d->FramesGesamt = ende - anfang;
    }

    SF_INFO aus{};
    aus.format = Format.Container | Format.Kodierung;
    aus.samplerate = Format.Rate;
    aus.channels = Format.Kanaele;
    if (!sf_format_check(&aus)) {
        d->Scheitern(
            QStringLiteral("Das Format %1 kann nicht geschrieben werden.").arg(Format.Klartext()));
        return false;
    }

    d->ImSpeicher = Ziel.isEmpty();
    d->Speicher.clear();
    if (d->ImSpeicher) {
        d->TempFd = ::memfd_create("sagotron-umwandlung", MFD_CLOEXEC);
        if (d->TempFd < 0) {
            d->Scheitern(QStringLiteral("Für die umgewandelte Ansage ist kein Speicher frei."));
            return false;
        }
    } else {
        // Written under a temporary name in the target's folder, renamed
        // into place only when complete.
        const QString ordner = ExtractFilePath(Ziel);
        QByteArray muster = (ordner.isEmpty() ? QByteArray("./") : ExistingPathBytes(ordner)) +
                            QByteArray(".sagotron-umwandlung-XXXXXX");
        d->TempFd = ::mkostemp(muster.data(), O_CLOEXEC);
        if (d->TempFd < 0) {
            d->Scheitern(QStringLiteral("Im Ordner %1 kann keine Datei angelegt werden.")
                             .arg(QDir::toNativeSeparators(QFileInfo(Ziel).absolutePath())));
            return false;
        }
        d->TempPfad = muster;
    }
    d->Ziel = sf_open_fd(d->TempFd, SFM_WRITE, &aus, SF_FALSE);
    if (!d->Ziel) {
        d->Scheitern(QStringLiteral("Die umgewandelte Ansage kann nicht geschrieben werden."));
        return false;
    }
    // What the resampler overshoots is clipped, not wrapped.
    sf_command(d->Ziel, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    const int bitsAus = Format.Bits();
    // Dither where fewer bits are kept than the source had, and where new
    // values are computed (resampled, mixed down): plain rounding of those
    // leaves distortion above the dither's noise. A coding without a plain
    // bit count (ADPCM, A-law) counts as 16 bits.
    const int bitsEin = quelle.Bits() == 0 ? 16 : quelle.Bits();
    const bool neueWerte =
        ein.samplerate != Format.Rate || (ein.channels > 1 && ein.channels != Format.Kanaele);
    if ((bitsAus == 8 || bitsAus == 16) && Format.Kodierung != SF_FORMAT_FLOAT &&
        (bitsAus < bitsEin || neueWerte))
        d->DitherBits = bitsAus;
    else
        d->DitherBits = 0;

    if (ein.samplerate != Format.Rate) {
        soxr_error_t fehler = nullptr;
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t q = soxr_quality_spec(SOXR_HQ, 0);
        d->Resampler = soxr_create(double(ein.samplerate), double(Format.Rate),
                                   unsigned(Format.Kanaele), &fehler, &io, &q, nullptr);
        if (!d->Resampler || fehler) {
            d->Scheitern(QStringLiteral("Die Abtastrate kann nicht umgerechnet werden (%1).")
                             .arg(QString::fromLatin1(soxr_strerror(fehler))));
            return false;
        }
    }
    if (Angleichung.An) {
        if (const TResult<> begonnen = d->Messer.Beginne(Format.Kanaele, Format.Rate); !begonnen) {
            d->Scheitern(begonnen.Failure().Text);
            return false;
        }
        d->Durchgang = TDaten::Messen;
    }
    d->Aktiv = true;
    return true;
}

TUmwandlung::TStand TUmwandlung::WandleBlock()
{
    if (!d->Aktiv)
        return d->Fehler.isEmpty() ? Fertig : Fehler;
    const int cin = d->KanaeleEin, cout = d->Format.Kanaele;

    size_t n = 0;
    if (!d->QuelleZuEnde) {
        d->Ein.resize(size_t(BlockFrames) * size_t(cin));
        const sf_count_t gewollt =
            d->ImAusschnitt ? std::min<sf_count_t>(BlockFrames, d->FramesGesamt - d->FramesGelesen)
                            : BlockFrames;
        const sf_count_t gelesen = sf_readf_float(d->Quelle, d->Ein.data(), gewollt);
        if (gelesen < 0)
            return d->Scheitern(QStringLiteral("Die Ansage kann nicht gelesen werden."));
        if (gelesen < gewollt) {
            // A read error shows as a short read too; a short file at its
            // end reports none.
            if (sf_error(d->Quelle) != SF_ERR_NO_ERROR)
                return d->Scheitern(QStringLiteral("Die Ansage ist beschädigt: %1")
                                        .arg(QString::fromLatin1(sf_strerror(d->Quelle))));
            d->QuelleZuEnde = true;
        }
        n = size_t(gelesen);
        d->FramesGelesen += gelesen;
        if (d->ImAusschnitt && d->FramesGelesen >= d->FramesGesamt)
            d->QuelleZuEnde = true;
        // A float source may hold anything; NaN would spread through the
        // resampler's filter.
        std::transform(d->Ein.begin(), d->Ein.begin() + std::ptrdiff_t(n * size_t(cin)),
                       d->Ein.begin(), Begrenzt);

        // Channels: averaged down, copied up.
        d->Gemischt.resize(n * size_t(cout));
        const float* e = d->Ein.data();
        float* g = d->Gemischt.data();
        if (cin == cout) {
            std::copy(e, e + n * size_t(cin), g);
        } else {
            const float teil = 1.0f / float(cin);
            for (size_t i = 0; i < n; ++i) {
                float summe = 0.0f;
                for (int c = 0; c < cin; ++c)
                    summe += e[i * size_t(cin) + size_t(c)];
                const float mittel = cin == 1 ? summe : summe * teil;
                for (int c = 0; c < cout; ++c)
                    g[i * size_t(cout) + size_t(c)] = mittel;
            }
        }
    }

    if (!d->Resampler) {
        if (!d->Ausgabe(d->Gemischt.data(), n))
            return d->Scheitern(QStringLiteral("Die umgewandelte Ansage kann nicht geschrieben "
                                               "werden (Datenträger voll?)."));
    } else {
        // What comes out depends on the filter's delay; the end of the input
        // (in = nullptr) flushes the rest.
        const size_t olen = 8192;
        d->Aus.resize(olen * size_t(cout));
        const float* ein = d->Gemischt.data();
        size_t rest = n;
        const bool ende = d->QuelleZuEnde;
        for (;;) {
            const float* in = rest > 0 || !ende ? ein : nullptr;
            size_t idone = 0, odone = 0;
            const soxr_error_t fehler =
                soxr_process(d->Resampler, in, rest, &idone, d->Aus.data(), olen, &odone);
            if (fehler)
                return d->Scheitern(QStringLiteral("Die Abtastrate kann nicht umgerechnet "
                                                   "werden (%1).")
                                        .arg(QString::fromLatin1(soxr_strerror(fehler))));
            if (!d->Ausgabe(d->Aus.data(), odone))
                return d->Scheitern(QStringLiteral("Die umgewandelte Ansage kann nicht "
                                                   "geschrieben werden (Datenträger voll?)."));
            ein += idone * size_t(cout);
            rest -= idone;
            if (rest > 0)
                continue;
            if (!ende) {
                if (odone == olen)
                    continue;
                break;
            }
            if (!in && odone == 0)
                break;
        }
    }

    if (!d->QuelleZuEnde)
        return Weiter;

    struct stat jetzt
    {
    };
    if (fstat(d->QuellFd, &jetzt) != 0 || jetzt.st_size != d->QuellStand.st_size ||
        jetzt.st_mtim.tv_sec != d->QuellStand.st_mtim.tv_sec ||
        jetzt.st_mtim.tv_nsec != d->QuellStand.st_mtim.tv_nsec)
        return d->Scheitern(QStringLiteral("Die Ansage wurde während der Umwandlung verändert."));
    if (!d->LaengeGeschaetzt && d->FramesGelesen < d->FramesGesamt)
        return d->Scheitern(
            QStringLiteral("Die Ansage endet früher, als ihr Kopf sagt (%1 von %2 Sekunden).")
                .arg(double(d->FramesGelesen) / d->QuellRate, 0, 'f', 1)
                .arg(double(d->FramesGesamt) / d->QuellRate, 0, 'f', 1));

    if (d->Durchgang != TDaten::Schreiben) {
        // Measured: once more from the start.
        if (d->Durchgang == TDaten::Messen) {
            d->Einstellen();
        } else {
            d->Limitiert.clear();
            d->Begrenzer.Ende(d->Limitiert);
            d->Weiter(d->Limitiert);
            d->Nachstellen();
        }
        if (sf_seek(d->Quelle, d->Anfang, SEEK_SET) != d->Anfang)
            return d->Scheitern(QStringLiteral("Die Ansage kann nicht gelesen werden."));
        if (d->Resampler)
            soxr_clear(d->Resampler);
        d->QuelleZuEnde = false;
        d->FramesGelesen = 0;
        return Weiter;
    }
    if (d->Begrenzer.Aktiv()) {
        d->Limitiert.clear();
        d->Begrenzer.Ende(d->Limitiert);
        if (!d->Schreibe(d->Limitiert.data(), d->Limitiert.size() / size_t(cout)))
            return d->Scheitern(QStringLiteral("Die umgewandelte Ansage kann nicht "
                                               "geschrieben werden (Datenträger voll?)."));
    }

    // Complete: the header is final once libsndfile closes the file.
    sf_write_sync(d->Ziel);
    const int schluss = sf_close(d->Ziel);
    d->Ziel = nullptr;
    if (d->ImSpeicher) {
        const off_t laenge = ::lseek(d->TempFd, 0, SEEK_END);
        QByteArray b(qsizetype(std::max<off_t>(laenge, 0)), Qt::Uninitialized);
        qsizetype gelesen = 0;
        while (schluss == 0 && gelesen < b.size()) {
            const ssize_t stueck =
                ::pread(d->TempFd, b.data() + gelesen, size_t(b.size() - gelesen), off_t(gelesen));
            if (stueck <= 0)
                break;
            gelesen += stueck;
        }
        if (schluss != 0 || laenge <= 0 || gelesen != b.size())
            return d->Scheitern(QStringLiteral("Die umgewandelte Ansage kann nicht gelesen "
                                               "werden."));
        d->Speicher = std::move(b);
        d->Schliesse();
        return Fertig;
    }
    if (schluss != 0 || ::fsync(d->TempFd) != 0)
        return d->Scheitern(QStringLiteral("Die umgewandelte Ansage kann nicht geschrieben "
                                           "werden (Datenträger voll?)."));
    ::fchmod(d->TempFd, 0644);
    if (const TResult<> r = RenameFile(PathFromBytes(d->TempPfad), d->ZielName); !r)
        return d->Scheitern(
            QStringLiteral("Die Datei %1 kann nicht angelegt werden (%2).")
                .arg(QDir::toNativeSeparators(d->ZielName), SystemFehler(r.Failure().Code)));
    d->TempPfad.clear();
    d->Schliesse();
    return Fertig;
}

double TUmwandlung::Anteil() const
{
    if (d->FramesGesamt <= 0)
        return d->Aktiv ? 0.0 : 1.0;
    const double gelesen = std::clamp(double(d->FramesGelesen) / double(d->FramesGesamt), 0.0, 1.0);
    // Two or three passes when the loudness is made equal.
    if (!d->Angleichung.An)
        return gelesen;
    switch (d->Durchgang) {
    case TDaten::Messen:
        return gelesen / 2.0;
    case TDaten::Nachmessen:
        return 0.5 + gelesen / 4.0;
    case TDaten::Schreiben:
        break;
    }
    return d->Nachgemessen ? 0.75 + gelesen / 4.0 : 0.5 + gelesen / 2.0;
}

void TUmwandlung::Abbrechen()
{
    d->Schliesse();
}

const QString& TUmwandlung::Fehlertext() const
{
    return d->Fehler;
}

const QByteArray& TUmwandlung::Speicher() const
{
    return d->Speicher;
}

TResult<> WandleUm(const QString& Quelle, const QString& Ziel, const TTonformat& Format,
                   std::function<bool(double)> Fortschritt, const TAngleichung& Angleichung,
                   const TAusschnitt& Ausschnitt)
{
    TUmwandlung u;
    if (!u.Beginne(Quelle, Ziel, Format, Angleichung, Ausschnitt))
        return TFailure{0, u.Fehlertext()};
    for (;;) {
        const TUmwandlung::TStand s = u.WandleBlock();
        if (s == TUmwandlung::Fertig)
            return {};
        if (s == TUmwandlung::Fehler)
            return TFailure{0, u.Fehlertext()};
        if (Fortschritt && !Fortschritt(u.Anteil())) {
            u.Abbrechen();
            return TFailure{};
        }
    }
}

QString EigenerAnsagenOrdner()
{
    return UserApplicationDirectory() + QStringLiteral("Ansagen/");
}

QString AnsagenOrdner(const QString& Ordner)
{
    if (!Ordner.isEmpty() && CanCreateFilesIn(Ordner))
        return Ordner;
    const QString eigener = EigenerAnsagenOrdner();
    if (!QDir().mkpath(eigener) || !CanCreateFilesIn(eigener))
        return QString();
    return eigener;
}

QString FreierDateiname(const QString& Stamm, const QString& Endung)
{
    QString name = Stamm + Endung;
    for (int i = 2; Belegt(name); ++i)
        name = Stamm + u' ' + QString::number(i) + Endung;
    return name;
}

QString UmwandlungsZiel(const QString& Quelle, const TTonformat& Format)
{
    const QFileInfo qi(Quelle);
    const QString ordner = AnsagenOrdner(qi.absolutePath() + u'/');
    if (ordner.isEmpty())
        return QString();
    QString art = QStringLiteral("%1 Hz %2")
                      .arg(Format.Rate)
                      .arg(Format.Kanaele == 1   ? QStringLiteral("Mono")
                           : Format.Kanaele == 2 ? QStringLiteral("Stereo")
                                                 : QStringLiteral("%1 Kanäle").arg(Format.Kanaele));
    if (Format.Kodierung != SF_FORMAT_PCM_16)
        art += u' ' + Format.KodierungsText().replace(QChar(0xB5), u'u');
    return FreierDateiname(ordner + qi.completeBaseName() + QStringLiteral(" (") + art + u')',
                           u'.' + Format.Endung());
}
