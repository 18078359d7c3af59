#include "platform/core/Umwandlung.h"

#include "platform/core/AppPaths.h"
#include "platform/core/BlockFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sndfile.h>
#include <soxr.h>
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
    float Next() { return (Gleich() - Gleich()); }

private:
    float Gleich()
    {
        m_zustand = m_zustand * 1664525u + 1013904223u;
        return float(m_zustand >> 8) * (1.0f / 16777216.0f);
    }
    std::uint32_t m_zustand = 22222u;
};

// Full scale and no further, NaN as silence: libsndfile's A-law and µ-law
// tables have no room beyond full scale, and NaN converts to no integer.
inline float Begrenzt(float v)
{
    if (v >= -1.0f)
        return v <= 1.0f ? v : 1.0f;
    return v < -1.0f ? -1.0f : 0.0f;
}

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
    TTonformat Format;
    int KanaeleEin = 0;
    double QuellRate = 1;
    std::int64_t FramesGesamt = 0, FramesGelesen = 0;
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

    TStand Scheitern(const QString& text)
    {
        Fehler = text;
        Schliesse();
        return TUmwandlung::Fehler;
    }

    // Writes n frames of the mixed (and resampled) sound.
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

bool TUmwandlung::Beginne(const QString& Quelle, const QString& Ziel, const TTonformat& Format)
{
    d->Schliesse();
    d->Fehler.clear();
    d->FramesGelesen = 0;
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

    SF_INFO aus{};
    aus.format = Format.Container | Format.Kodierung;
    aus.samplerate = Format.Rate;
    aus.channels = Format.Kanaele;
    if (!sf_format_check(&aus)) {
        d->Scheitern(
            QStringLiteral("Das Format %1 kann nicht geschrieben werden.").arg(Format.Klartext()));
        return false;
    }

    // Written under a temporary name in the target's folder, renamed into
    // place only when complete.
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
    d->Ziel = sf_open_fd(d->TempFd, SFM_WRITE, &aus, SF_FALSE);
    if (!d->Ziel) {
        d->Scheitern(QStringLiteral("Die umgewandelte Ansage kann nicht geschrieben werden."));
        return false;
    }
    // What the resampler overshoots is clipped, not wrapped.
    sf_command(d->Ziel, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    const int bitsAus = Format.Bits();
    // Dither only where fewer bits are kept than the source had; a coding
    // without a plain bit count (ADPCM, A-law) counts as 16 bits.
    const int bitsEin = quelle.Bits() == 0 ? 16 : quelle.Bits();
    if ((bitsAus == 8 || bitsAus == 16) && Format.Kodierung != SF_FORMAT_FLOAT && bitsAus < bitsEin)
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
        const sf_count_t gelesen = sf_readf_float(d->Quelle, d->Ein.data(), BlockFrames);
        if (gelesen < 0)
            return d->Scheitern(QStringLiteral("Die Ansage kann nicht gelesen werden."));
        if (gelesen < BlockFrames) {
            // A read error shows as a short read too; a short file at its
            // end reports none.
            if (sf_error(d->Quelle) != SF_ERR_NO_ERROR)
                return d->Scheitern(QStringLiteral("Die Ansage ist beschädigt: %1")
                                        .arg(QString::fromLatin1(sf_strerror(d->Quelle))));
            d->QuelleZuEnde = true;
        }
        n = size_t(gelesen);
        d->FramesGelesen += gelesen;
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
        if (!d->Schreibe(d->Gemischt.data(), n))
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
            if (!d->Schreibe(d->Aus.data(), odone))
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

    // Complete: the header is final once libsndfile closes the file.
    sf_write_sync(d->Ziel);
    const int schluss = sf_close(d->Ziel);
    d->Ziel = nullptr;
    if (schluss != 0 || ::fsync(d->TempFd) != 0)
        return d->Scheitern(QStringLiteral("Die umgewandelte Ansage kann nicht geschrieben "
                                           "werden (Datenträger voll?)."));
    ::fchmod(d->TempFd, 0644);
    int e = 0;
    if (!RenameFile(PathFromBytes(d->TempPfad), d->ZielName, &e))
        return d->Scheitern(QStringLiteral("Die Datei %1 kann nicht angelegt werden (%2).")
                                .arg(QDir::toNativeSeparators(d->ZielName), SystemFehler(e)));
    d->TempPfad.clear();
    d->Schliesse();
    return Fertig;
}

double TUmwandlung::Anteil() const
{
    if (d->FramesGesamt <= 0)
        return d->Aktiv ? 0.0 : 1.0;
    return std::clamp(double(d->FramesGelesen) / double(d->FramesGesamt), 0.0, 1.0);
}

void TUmwandlung::Abbrechen()
{
    d->Schliesse();
}

const QString& TUmwandlung::Fehlertext() const
{
    return d->Fehler;
}

bool WandleUm(const QString& Quelle, const QString& Ziel, const TTonformat& Format, QString* Fehler,
              std::function<bool(double)> Fortschritt)
{
    TUmwandlung u;
    auto gescheitert = [&] {
        if (Fehler)
            *Fehler = u.Fehlertext();
        return false;
    };
    if (!u.Beginne(Quelle, Ziel, Format))
        return gescheitert();
    for (;;) {
        const TUmwandlung::TStand s = u.WandleBlock();
        if (s == TUmwandlung::Fertig)
            return true;
        if (s == TUmwandlung::Fehler)
            return gescheitert();
        if (Fortschritt && !Fortschritt(u.Anteil())) {
            u.Abbrechen();
            if (Fehler)
                Fehler->clear();
            return false;
        }
    }
}

QString UmwandlungsZiel(const QString& Quelle, const TTonformat& Format)
{
    const QFileInfo qi(Quelle);
    QString ordner = qi.absolutePath() + u'/';
    if (!CanCreateFilesIn(ordner)) {
        ordner = UserApplicationDirectory() + QStringLiteral("Ansagen/");
        if (!QDir().mkpath(ordner) || !CanCreateFilesIn(ordner))
            return QString();
    }
    QString art = QStringLiteral("%1 Hz %2")
                      .arg(Format.Rate)
                      .arg(Format.Kanaele == 1   ? QStringLiteral("Mono")
                           : Format.Kanaele == 2 ? QStringLiteral("Stereo")
                                                 : QStringLiteral("%1 Kanäle").arg(Format.Kanaele));
    if (Format.Kodierung != SF_FORMAT_PCM_16)
        art += u' ' + Format.KodierungsText().replace(QChar(0xB5), u'u');
    const QString stamm = ordner + qi.completeBaseName() + QStringLiteral(" (") + art + u')';
    const QString endung = u'.' + Format.Endung();
    QString name = stamm + endung;
    for (int i = 2; Belegt(name); ++i)
        name = stamm + u' ' + QString::number(i) + endung;
    return name;
}
