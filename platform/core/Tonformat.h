#pragma once
// The audio format of a file as libsndfile reads it: container, sample
// format, rate and channels. The answering machine plays one format only, so
// announcements are compared against the one it had before we first wrote it.
#include "platform/core/Result.h"

#include <QString>

#include <cstdint>

struct TTonformat
{
    // libsndfile's SF_FORMAT_* codes, container and sample format apart
    // (byte order left out: it is the container's own).
    int Container = 0;
    int Kodierung = 0;
    int Rate = 0;
    int Kanaele = 0;

    // Known at all (a reference may be unknown).
    bool Bekannt() const { return Container != 0 && Kodierung != 0 && Rate > 0 && Kanaele > 0; }
    bool operator==(const TTonformat&) const = default;

    // Why no answering machine can mean this format, in German; empty when
    // one can: 4 to 192 kHz, 1 to 8 channels, a container and coding that
    // libsndfile knows. References and the sources of a conversion are held
    // to it, so a damaged header cannot turn a second into gigabytes.
    QString Einwand() const;

    // The settings text "WAV PCM_16 8000 1"; empty when unknown.
    QString Schluessel() const;
    // Reads that text back; unknown (all zero) when it is not one.
    static TTonformat AusSchluessel(const QString& text);
    // In plain German words: "44100 Hz, Stereo, 16-Bit-PCM"; a container
    // other than WAV goes first ("AIFF, 8000 Hz, Mono, 16-Bit-PCM").
    QString Klartext() const;
    // The sample format alone: "16-Bit-PCM", "A-law".
    QString KodierungsText() const;
    // Bits per sample of a plain PCM or float coding, 0 for the others.
    int Bits() const;
    // The container's usual file name extension, without the dot.
    QString Endung() const;
};

// What a file's header tells.
struct TTonLesung
{
    TTonformat Format;
    std::int64_t Frames = 0;
};

// Reads the header of the file at path. Never blocks on a FIFO or device:
// anything but a regular file is refused. A file without sample frames is
// not readable as audio. A failure says why in German, and is Missing()
// when the file does not exist at all (a missing file is the switching's
// business, not a format question).
TResult<TTonLesung> LiesTonformat(const QString& path);

// The German question's wording of both formats, for a file that is not in
// the reference format: "Die Ansage hat ...; der Anrufbeantworter spielt ...".
QString FormatUnterschied(const TTonformat& ansage, const TTonformat& referenz);
