#pragma once
// What callers would hear of an announcement: silence, a level far from the
// others', clipping, long silence at either end, an hour-long file. The
// measurement is remembered per file (path, size, modification time), so
// the minute tick reads no audio of a file it has measured once.
#include "platform/core/Klang.h"

#include <QString>
#include <QStringList>

struct TKlangBefund
{
    bool Gemessen = false; // a sound was measured (a missing file or none: false)
    TKlangMessung Messung;
    bool Still = false;   // below -60 LUFS, or no block passed the gate
    QStringList Probleme; // one German sentence each
    bool Problem() const { return !Probleme.isEmpty(); }
    // All sentences in one line.
    QString Grund() const { return Probleme.join(u' '); }
};

// Limits of the check, in LUFS, dBTP and seconds.
constexpr double StillUnter = -60.0, LeiseUnter = -35.0, LautUeber = -10.0;
constexpr double SpitzeUeber = 0.0, AnschlagAnteil = 0.001;
constexpr double RandstilleUeber = 2.0, LaengeUeber = 600.0;
// A plan whose announcements differ by more than this many LU gets a hint.
constexpr double LautheitsHinweisUeber = 3.0;

// Judges a measurement.
TKlangBefund BewerteKlang(const TKlangMessung& Messung);

// Measures the file, or answers from what was measured while it stayed
// unchanged on disk.
TKlangBefund PruefeKlang(const QString& Ansage);

// How much louder the loudest announcement is than the quietest, in LU,
// among those measured with a loudness (silent ones left out); 0 with fewer
// than two.
double LautheitsSpanne(const QStringList& Ansagen, double* Leiseste = nullptr,
                       double* Lauteste = nullptr);

// "−20,0": one decimal, the German comma and a real minus sign.
QString KlangZahl(double v);
