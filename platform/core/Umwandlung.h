#pragma once
// Converts an announcement into the format the answering machine plays:
// libsndfile reads and writes, libsoxr resamples, channels are mixed down by
// averaging, and a reduction of the bit depth is dithered. The work goes in
// steps, so that a dialog can show progress and cancel between two of them;
// the file appears under its name only when it is complete, never over an
// existing one, and an unfinished conversion leaves nothing behind. A source
// that changes while it is read, or ends before its header says, fails.
#include "platform/core/Result.h"
#include "platform/core/Tonformat.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// "auf gleiche Lautheit bringen": the result gets the loudness Lufs, its
// true peak at most SpitzeDbtp (a limiter, never clipping), so that every
// announcement of a plan sounds as loud. Silence is left as it is.
struct TAngleichung
{
    bool An = false;
    double Lufs = -20.0;
    double SpitzeDbtp = -1.0;
};

// The frames [Anfang, Ende) of the source that are converted; Ende < 0:
// to the end of the source.
struct TAusschnitt
{
    std::int64_t Anfang = 0;
    std::int64_t Ende = -1;
};

class TUmwandlung
{
public:
    TUmwandlung();
    ~TUmwandlung(); // an unfinished conversion is cancelled
    TUmwandlung(const TUmwandlung&) = delete;
    TUmwandlung& operator=(const TUmwandlung&) = delete;

    // Opens Quelle and a temporary file in Ziel's folder; an empty Ziel
    // converts into memory (Speicher), writing no file. False (with
    // Fehler) when either cannot be opened or Format cannot be written. With
    // an equal loudness the source is read twice: measured, then written.
    // Ausschnitt limits the conversion to a stretch of the source (measured
    // and written alike).
    bool Beginne(const QString& Quelle, const QString& Ziel, const TTonformat& Format,
                 const TAngleichung& Angleichung = {}, const TAusschnitt& Ausschnitt = {});

    enum TStand
    {
        Weiter, // more to do
        Fertig, // Ziel is complete
        Fehler  // failed; nothing is left behind
    };
    // Converts one block (a fraction of a second of sound); the last one
    // puts the complete file under Ziel's name.
    TStand WandleBlock();
    // Share of the source read so far, 0 to 1.
    double Anteil() const;
    // Ends an unfinished conversion and removes what it wrote.
    void Abbrechen();
    // Why it failed, in German.
    const QString& Fehlertext() const;
    // The complete file of a conversion into memory.
    const QByteArray& Speicher() const;

private:
    struct TDaten;
    std::unique_ptr<TDaten> d;
};

// The whole conversion at once. Fortschritt (when set) gets the share done
// after every step and returns false to cancel. Ok when Ziel is complete; a
// failure says why (nothing when cancelled).
TResult<> WandleUm(const QString& Quelle, const QString& Ziel, const TTonformat& Format,
                   std::function<bool(double)> Fortschritt = {},
                   const TAngleichung& Angleichung = {}, const TAusschnitt& Ausschnitt = {});

// Where the converted copy of Quelle goes: beside it when its folder is
// writable, else in the per-user folder's "Ansagen" folder; named
// "<name> (8000 Hz Mono).wav" after the format (its coding too when that is
// not 16-bit PCM), with " 2", " 3", ... when that name is taken. Empty when
// no folder can be written.
QString UmwandlungsZiel(const QString& Quelle, const TTonformat& Format);

// Where new announcements of the program go that belong beside Ordner (a
// folder ending in '/'): Ordner itself when this process can create files
// there, else the per-user folder's "Ansagen" folder (made when missing).
// Empty when neither can be written.
QString AnsagenOrdner(const QString& Ordner);
// That per-user folder, ending in '/' (not made here).
QString EigenerAnsagenOrdner();

// Stamm + Endung, or with " 2", " 3", ... after the stem when that name is
// taken (by anything, a folder or a dangling link too): never an existing
// file's name.
QString FreierDateiname(const QString& Stamm, const QString& Endung);
