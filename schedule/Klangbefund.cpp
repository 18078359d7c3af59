/*
 * Turns a sound measurement into German sentences about what is wrong with an announcement, and
 * compares loudness across several of them. PruefeKlang answers from a function-local memo keyed
 * by path and file state, and only on a miss runs MissKlang and passes the result through
 * BewerteKlang. LautheitsSpanne goes through PruefeKlang for each distinct path, so it fills and
 * uses the same memo.
 */
#include "schedule/Klangbefund.h"

#include "platform/core/BlockFile.h"

#include <QSet>
#include <algorithm>

QString KlangZahl(double v)
{
    QString t = QString::number(v, 'f', 1).replace(u'.', u',');
    if (t.startsWith(u'-'))
        t[0] = QChar(0x2212);
    // A value such as -0.04 rounds to "-0.0"; zero must not carry a sign.
    return t == QStringLiteral("\u22120,0") ? QStringLiteral("0,0") : t;
}

TKlangBefund BewerteKlang(const TKlangMessung& m)
{
    TKlangBefund b;
    b.Messung = m;
    b.Gemessen = m.Ok;
    if (!m.Ok)
        return b;
    // Negated so that a NaN loudness counts as silent too. The early return leaves out the level,
    // clipping and edge checks.
    if (!(m.Lautheit >= StillUnter)) {
        b.Still = true;
        b.Probleme << QStringLiteral("Die Ansage ist still (unter −60 LUFS).");
        if (m.Dauer > LaengeUeber)
            b.Probleme << QStringLiteral("Die Ansage ist länger als 10 Minuten (%1 min).")
                              .arg(KlangZahl(m.Dauer / 60.0));
        return b;
    }
    if (m.Lautheit < LeiseUnter)
        b.Probleme << QStringLiteral("Die Ansage ist sehr leise (%1 LUFS, unter −35 LUFS).")
                          .arg(KlangZahl(m.Lautheit));
    else if (m.Lautheit > LautUeber)
        b.Probleme << QStringLiteral("Die Ansage ist sehr laut (%1 LUFS, über −10 LUFS).")
                          .arg(KlangZahl(m.Lautheit));
    // One clipping sentence at most: the share of values at the limit goes first (0.002 gives "0,2
    // %"), the peak counts only when that share is small enough.
    if (m.AmAnschlag > AnschlagAnteil)
        b.Probleme << QStringLiteral("Die Ansage ist übersteuert (%1 % der Werte am Anschlag).")
                          .arg(KlangZahl(m.AmAnschlag * 100.0));
    else if (m.Spitze > SpitzeUeber)
        b.Probleme << QStringLiteral("Die Ansage ist übersteuert (Spitze %1 dBTP, über 0 dBTP).")
                          .arg(KlangZahl(m.Spitze));
    if (m.StilleVorn > RandstilleUeber)
        b.Probleme
            << QStringLiteral("Die Ansage beginnt mit %1 s Stille.").arg(KlangZahl(m.StilleVorn));
    if (m.StilleHinten > RandstilleUeber)
        b.Probleme
            << QStringLiteral("Die Ansage endet mit %1 s Stille.").arg(KlangZahl(m.StilleHinten));
    if (m.Dauer > LaengeUeber)
        b.Probleme << QStringLiteral("Die Ansage ist länger als 10 Minuten (%1 min).")
                          .arg(KlangZahl(m.Dauer / 60.0));
    return b;
}

TKlangBefund PruefeKlang(const QString& Ansage)
{
    static TFileMemo<TKlangBefund> gemessen;
    TFileState vorher;
    // An empty path or a file without a state drops what was remembered and yields the default
    // result, with Gemessen false and no problems.
    if (Ansage.isEmpty() || !FileState(Ansage, vorher)) {
        gemessen.Forget(Ansage);
        return {};
    }
    if (const TKlangBefund* b = gemessen.Find(Ansage, vorher))
        return *b;
    const TKlangBefund b = BewerteKlang(MissKlang(Ansage));
    // A file that changed while it was read is measured again next time.
    TFileState nachher;
    // Kept under the state from before the measurement. Failed measurements are kept as well, so
    // an unchanged file is not tried again.
    if (FileState(Ansage, nachher) && nachher == vorher)
        gemessen.Keep(Ansage, vorher, b);
    return b;
}

double LautheitsSpanne(const QStringList& Ansagen, double* Leiseste, double* Lauteste)
{
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    int n = 0;
    QSet<QString> gesehen;
    for (const QString& a : Ansagen) {
        if (a.isEmpty() || gesehen.contains(a))
            continue;
        gesehen.insert(a);
        const TKlangBefund b = PruefeKlang(a);
        if (!b.Gemessen || b.Still)
            continue;
        lo = std::min(lo, b.Messung.Lautheit);
        hi = std::max(hi, b.Messung.Lautheit);
        ++n;
    }
    // Both outputs stay untouched here, so callers must set them beforehand. With -30 and -18.5
    // LUFS the result is 11.5.
    if (n < 2)
        return 0.0;
    if (Leiseste)
        *Leiseste = lo;
    if (Lauteste)
        *Lauteste = hi;
    return hi - lo;
}
