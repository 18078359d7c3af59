/*
 * Turns a sound file's header into a TTonformat and renders that value as settings text, German
 * wording or a file name extension. LiesTonformat opens the file, lets libsndfile parse the header
 * and splits its format code into container and coding. Both tables serve writing and reading of
 * the settings key, so a name changed there makes stored keys unreadable. No state is kept between
 * calls. LiesTonformat does not apply the limits of Einwand(), so a caller that needs them has to
 * ask separately.
 */
#include "platform/core/Tonformat.h"

#include "platform/core/AppPaths.h"

#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TName
{
    int Code;
    const char* Name;
};

// The names of libsndfile's own constants, so a stored key reads like them.
constexpr TName Container[] = {
    {SF_FORMAT_WAV, "WAV"},   {SF_FORMAT_WAVEX, "WAVEX"}, {SF_FORMAT_AIFF, "AIFF"},
    {SF_FORMAT_AU, "AU"},     {SF_FORMAT_RAW, "RAW"},     {SF_FORMAT_W64, "W64"},
    {SF_FORMAT_RF64, "RF64"}, {SF_FORMAT_CAF, "CAF"},     {SF_FORMAT_FLAC, "FLAC"},
    {SF_FORMAT_OGG, "OGG"},   {SF_FORMAT_MPEG, "MPEG"},
};
// Codings only, without container bits: each entry is compared with a code already masked by
// SF_FORMAT_SUBMASK.
constexpr TName Kodierung[] = {
    {SF_FORMAT_PCM_S8, "PCM_S8"},
    {SF_FORMAT_PCM_16, "PCM_16"},
    {SF_FORMAT_PCM_24, "PCM_24"},
    {SF_FORMAT_PCM_32, "PCM_32"},
    {SF_FORMAT_PCM_U8, "PCM_U8"},
    {SF_FORMAT_FLOAT, "FLOAT"},
    {SF_FORMAT_DOUBLE, "DOUBLE"},
    {SF_FORMAT_ULAW, "ULAW"},
    {SF_FORMAT_ALAW, "ALAW"},
    {SF_FORMAT_IMA_ADPCM, "IMA_ADPCM"},
    {SF_FORMAT_MS_ADPCM, "MS_ADPCM"},
    {SF_FORMAT_GSM610, "GSM610"},
    {SF_FORMAT_VOX_ADPCM, "VOX_ADPCM"},
    {SF_FORMAT_G721_32, "G721_32"},
    {SF_FORMAT_G723_24, "G723_24"},
    {SF_FORMAT_G723_40, "G723_40"},
    {SF_FORMAT_VORBIS, "VORBIS"},
    {SF_FORMAT_OPUS, "OPUS"},
    {SF_FORMAT_MPEG_LAYER_III, "MPEG_LAYER_III"},
};

// Linear search; a code outside the table comes back as hexadecimal text that CodeOf can parse,
// for example 0x230000 as "0x230000".
template <size_t N> QString NameOf(const TName (&table)[N], int code)
{
    for (const TName& n : table)
        if (n.Code == code)
            return QLatin1String(n.Name);
    // A code this table does not know still round-trips.
    return QStringLiteral("0x") + QString::number(code, 16);
}

// The reverse of NameOf. The comparison is case-sensitive, so "wav" is not found. 0 stands for
// failure, which Bekannt() then treats as an unknown format.
template <size_t N> int CodeOf(const TName (&table)[N], const QString& name)
{
    for (const TName& n : table)
        if (name == QLatin1String(n.Name))
            return n.Code;
    if (name.startsWith(QLatin1String("0x"))) {
        bool ok = false;
        // Text that is not hexadecimal, or is too large for an int, leaves ok false and ends as 0
        // too.
        const int code = name.mid(2).toInt(&ok, 16);
        return ok ? code : 0;
    }
    return 0;
}

QString KodierungsWort(int kodierung)
{
    switch (kodierung) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return QStringLiteral("8-Bit-PCM");
    case SF_FORMAT_PCM_16:
        return QStringLiteral("16-Bit-PCM");
    case SF_FORMAT_PCM_24:
        return QStringLiteral("24-Bit-PCM");
    case SF_FORMAT_PCM_32:
        return QStringLiteral("32-Bit-PCM");
    case SF_FORMAT_FLOAT:
        return QStringLiteral("32-Bit-Gleitkomma");
    case SF_FORMAT_DOUBLE:
        return QStringLiteral("64-Bit-Gleitkomma");
    case SF_FORMAT_ULAW:
        return QStringLiteral("µ-law");
    case SF_FORMAT_ALAW:
        return QStringLiteral("A-law");
    case SF_FORMAT_IMA_ADPCM:
        return QStringLiteral("IMA-ADPCM");
    case SF_FORMAT_MS_ADPCM:
        return QStringLiteral("MS-ADPCM");
    case SF_FORMAT_GSM610:
        return QStringLiteral("GSM 6.10");
    default:
        // Codings without a German word, such as VORBIS, appear under their table name, or as
        // hexadecimal when the table lacks them.
        return NameOf(Kodierung, kodierung);
    }
}

QString ContainerWort(int container)
{
    switch (container) {
    case SF_FORMAT_WAVEX:
        return QStringLiteral("WAV mit erweitertem Kopf");
    case SF_FORMAT_RAW:
        return QStringLiteral("Rohdaten");
    default:
        return NameOf(Container, container);
    }
}

// libsndfile's error, in German. Its four public kinds have German texts;
// its finer codes (a missing chunk and the like) are damage of the file, with
// libsndfile's own words added for whoever looks closer.
QString Grund(int fehler, int systemFehler, const char* text = nullptr)
{
    switch (fehler) {
    case SF_ERR_UNRECOGNISED_FORMAT:
        return QStringLiteral("Das Dateiformat wurde nicht erkannt.");
    case SF_ERR_MALFORMED_FILE:
        return QStringLiteral("Die Datei ist beschädigt oder unvollständig.");
    case SF_ERR_UNSUPPORTED_ENCODING:
        return QStringLiteral("Die Kodierung der Tondaten wird nicht unterstützt.");
    case SF_ERR_SYSTEM:
        // Without an error number strerror would have nothing useful to say, so the sentence then
        // goes without the bracket.
        if (systemFehler != 0)
            return QStringLiteral("Die Datei kann nicht gelesen werden (%1).")
                .arg(QString::fromLocal8Bit(std::strerror(systemFehler)));
        return QStringLiteral("Die Datei kann nicht gelesen werden.");
    default:
        if (text && *text)
            return QStringLiteral("Die Datei ist beschädigt oder unvollständig (%1).")
                .arg(QString::fromLocal8Bit(text));
        return QStringLiteral("Die Datei ist beschädigt oder unvollständig.");
    }
}

} // namespace

// The checks run from general to specific and the first objection wins. Bekannt() comes first, so
// the later ones can rely on a positive rate and channel count.
QString TTonformat::Einwand() const
{
    constexpr int RateMin = 4000, RateMax = 192000, KanaeleMax = 8;
    if (!Bekannt())
        return QStringLiteral("Das Format ist unbekannt.");
    // Asks libsndfile about one code at a time; sf_command returns 0 when it knows it. Container
    // and coding are looked up separately, so passing does not mean that the pair can be written
    // together.
    auto kennt = [](int code) {
        SF_FORMAT_INFO info{};
        info.format = code;
        return sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0;
    };
    if (!kennt(Container))
        return QStringLiteral("Das Dateiformat %1 ist unbekannt.").arg(ContainerWort(Container));
    if (!kennt(Kodierung))
        return QStringLiteral("Die Kodierung %1 ist unbekannt.").arg(KodierungsWort(Kodierung));
    // Both limits are themselves allowed: 4000 and 192000 Hz pass, 3999 Hz does not.
    if (Rate < RateMin || Rate > RateMax)
        return QStringLiteral("%1 Hz ist keine Abtastrate eines Anrufbeantworters (%2 bis %3 Hz).")
            .arg(Rate)
            .arg(RateMin)
            .arg(RateMax);
    if (Kanaele > KanaeleMax)
        return QStringLiteral("%1 Kanäle hat kein Anrufbeantworter (höchstens %2).")
            .arg(Kanaele)
            .arg(KanaeleMax);
    return QString();
}

QString TTonformat::Schluessel() const
{
    if (!Bekannt())
        return QString();
    // The leading :: picks the tables, because inside the member function the plain names mean the
    // int fields.
    return NameOf(::Container, Container) + u' ' + NameOf(::Kodierung, Kodierung) + u' ' +
           QString::number(Rate) + u' ' + QString::number(Kanaele);
}

TTonformat TTonformat::AusSchluessel(const QString& text)
{
    // Runs of blanks shrink to one first, so extra spaces in the settings cannot shift the four
    // fields: "WAV  PCM_16 8000 1" still splits into four.
    const QStringList t = text.simplified().split(u' ');
    if (t.size() != 4)
        return {};
    TTonformat f;
    bool okRate = false, okKanaele = false;
    f.Container = CodeOf(::Container, t[0]);
    f.Kodierung = CodeOf(::Kodierung, t[1]);
    f.Rate = t[2].toInt(&okRate);
    f.Kanaele = t[3].toInt(&okKanaele);
    // An unreadable name became 0 above, so Bekannt() rejects it here together with zero or
    // negative numbers. The result is either a complete format or all zeros, never a half-filled
    // one.
    if (!okRate || !okKanaele || !f.Bekannt())
        return {};
    return f;
}

QString TTonformat::Klartext() const
{
    if (!Bekannt())
        return QStringLiteral("unbekanntes Format");
    QString kanaele;
    if (Kanaele == 1)
        kanaele = QStringLiteral("Mono");
    else if (Kanaele == 2)
        kanaele = QStringLiteral("Stereo");
    else
        kanaele = QStringLiteral("%1 Kanäle").arg(Kanaele);
    QString t = QStringLiteral("%1 Hz, %2, %3").arg(Rate).arg(kanaele, KodierungsWort(Kodierung));
    // Only plain WAV goes unmentioned; WAVEX is named, so two formats that differ just in that
    // header also read differently.
    if (Container != SF_FORMAT_WAV)
        t = ContainerWort(Container) + QStringLiteral(", ") + t;
    return t;
}

QString TTonformat::KodierungsText() const
{
    return KodierungsWort(Kodierung);
}

int TTonformat::Bits() const
{
    switch (Kodierung) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 32;
    case SF_FORMAT_DOUBLE:
        return 64;
    // Compressed codings have no fixed plain width. The conversion relies on this 0: it counts
    // such a source as 16 bits and adds no dither for such a target.
    default:
        return 0;
    }
}

QString TTonformat::Endung() const
{
    SF_FORMAT_INFO info{};
    info.format = Container;
    // These two are WAV variants and get the ending directly, whatever libsndfile would suggest.
    if (Container == SF_FORMAT_WAVEX || Container == SF_FORMAT_RF64)
        return QStringLiteral("wav");
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.extension)
        return QString::fromLatin1(info.extension);
    return QStringLiteral("wav");
}

TResult<TTonLesung> LiesTonformat(const QString& path)
{
    auto fehler = [](QString text, int code = 0) { return TFailure{code, std::move(text)}; };
    // Opened without blocking and checked to be a regular file before
    // libsndfile reads a byte: a FIFO must not freeze the window. By the
    // program's own path bytes, as the copy names the file.
    const int fd = ::open(ExistingPathBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, since building the message may change errno. Passing it on as the
        // failure's code is what makes Missing() work for ENOENT; the other failures below carry
        // 0.
        const int e = errno;
        return fehler(Grund(SF_ERR_SYSTEM, e), e);
    }
    struct stat st
    {
    };
    // Checks the open descriptor rather than the path, so the file examined is the one libsndfile
    // will read, even if the name is replaced meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fehler(QStringLiteral("Das ist keine gewöhnliche Datei."));
    }
    if (st.st_size == 0) {
        ::close(fd);
        return fehler(QStringLiteral("Die Datei ist leer."));
    }
    SF_INFO info{};
    // The descriptor stays ours, whether the open succeeds or not.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    if (!file) {
        // With no handle, the null argument asks for libsndfile's last open error. It is fetched
        // before anything else can touch the library or the descriptor.
        const QString grund = Grund(sf_error(nullptr), 0, sf_strerror(nullptr));
        ::close(fd);
        return fehler(grund);
    }
    TTonLesung l;
    // The masks take the combined code apart: 0x010002 gives WAV (0x010000) and PCM_16 (0x0002).
    // Byte order bits fall out, so files differing only in those compare equal.
    l.Format.Container = info.format & SF_FORMAT_TYPEMASK;
    l.Format.Kodierung = info.format & SF_FORMAT_SUBMASK;
    l.Format.Rate = info.samplerate;
    l.Format.Kanaele = info.channels;
    l.Frames = info.frames;
    // Everything needed has been copied by now. Closing both before the last checks lets those
    // return without cleaning up.
    sf_close(file);
    ::close(fd);
    // A header that parses but promises no frames is refused, so a successful result has Frames
    // above 0.
    if (info.frames <= 0)
        return fehler(QStringLiteral("Die Datei enthält keine Tondaten."));
    if (!l.Format.Bekannt())
        return fehler(Grund(SF_ERR_MALFORMED_FILE, 0));
    return l;
}

QString FormatUnterschied(const TTonformat& ansage, const TTonformat& referenz)
{
    // Passing both texts in one arg call fills the two places together, so nothing inside the
    // first text can be taken for a placeholder.
    return QStringLiteral("Die Ansage hat %1; der Anrufbeantworter spielt %2.")
        .arg(ansage.Klartext(), referenz.Klartext());
}
