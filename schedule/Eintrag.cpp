/*
 * Turns the parts of a plan entry into text and back: weekday flags into a display form or seven
 * digits, times into hh:mm. The time conversions run under a TDoppelpunkt, because the separator
 * is a shared setting. The overloads of ZeitAusText all end in the one with ok, so an unreadable
 * text gives 00:00 in each and they differ only in whether and how they tell of it.
 */
#include "schedule/Eintrag.h"

#include "platform/core/FormatSettings.h"
#include "platform/core/TimeText.h"

namespace {

// The empty first name keeps the index equal to that of TTage.
const char* const KurzName[8] = {"", "So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};

// Sets the time separator to ':' for one conversion, restoring it on every
// path.
class TDoppelpunkt
{
public:
    TDoppelpunkt() : m_alt(FormatSettings().TimeSeparator)
    {
        FormatSettings().TimeSeparator = u':';
    }
    ~TDoppelpunkt() { FormatSettings().TimeSeparator = m_alt; }

private:
    QChar m_alt;
};

} // namespace

TEintrag::TEintrag()
{
    // Read once: a large plan makes an entry for each of its lines.
    static const double mitternacht = ZeitAusText(QStringLiteral("00:00"));
    Start = mitternacht;
    Ende = mitternacht;
}

QString TageAlsText(const TTage& tage)
{
    // A run is closed only at the first unset day after it. Mo, Di, Mi, Fr and So give "Mo", at
    // Thursday "-Mi", then ", Fr" and last ", So".
    QString text;
    bool imLauf = false;
    bool einzeln = false;
    for (int d = 2; d <= 7; ++d) {
        if (tage[d]) {
            if (text.isEmpty()) {
                text = QLatin1String(KurzName[d]);
                einzeln = true;
            } else if (imLauf) {
                einzeln = false;
            } else {
                text += QLatin1String(", ") + QLatin1String(KurzName[d]);
                einzeln = true;
            }
            imLauf = true;
        } else if (imLauf) {
            if (!einzeln)
                text += QLatin1Char('-') + QLatin1String(KurzName[d - 1]);
            imLauf = false;
            einzeln = false;
        }
    }
    if (imLauf && !einzeln)
        text += QLatin1String("-Sa");
    // Sunday has index 1 but is shown last. It lengthens only a run that reached Saturday: Mo-Sa
    // becomes Mo-So, while a lone Sa has no hyphen and gives "Sa, So".
    if (tage[1]) {
        if (text.isEmpty())
            text = QStringLiteral("So");
        else if (text.endsWith(QLatin1String("-Sa")))
            text.replace(text.size() - 2, 2, QStringLiteral("So"));
        else
            text += QLatin1String(", So");
    }
    return text;
}

QString TageAlsZiffern(const TTage& tage)
{
    QString s;
    for (int j = 1; j <= 7; ++j)
        s += tage[j] ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

TTage TageAusText(const QString& text)
{
    TTage tage{};
    // A short text leaves the remaining days unset; characters after the seventh are ignored.
    for (int j = 1; j <= 7 && j <= text.size(); ++j)
        tage[j] = text.at(j - 1) == u'1';
    return tage;
}

QString ZeitAlsText(double zeit)
{
    TDoppelpunkt sep;
    return FormatHHMM(zeit);
}

double ZeitAusText(const QString& text, bool& ok)
{
    double wert = 0.0;
    TDoppelpunkt sep;
    ok = TryStrToTime(text, wert);
    if (ok)
        return wert;
    double fallback = 0.0;
    // Still under sep, so the colon is understood here too.
    TryStrToTime(QStringLiteral("00:00"), fallback);
    return fallback;
}

double ZeitAusText(const QString& text)
{
    bool ok = false;
    return ZeitAusText(text, ok);
}

double ZeitAusText(const QString& text, TBefunde& Befunde)
{
    bool ok = false;
    const double wert = ZeitAusText(text, ok);
    if (!ok)
        Befunde.append({TBefundArt::Zeitformat, QString(), text});
    return wert;
}

QString UhrzeitText(const TEintrag& eintrag)
{
    return ZeitAlsText(eintrag.Start) + QLatin1Char('-') + ZeitAlsText(eintrag.Ende);
}
