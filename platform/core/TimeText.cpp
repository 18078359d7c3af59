/*
 * Turns a typed time of day into a fraction of a day and formats such a fraction back as hours and
 * minutes. TryStrToTime drives one TScanner over the text; the scanner methods move the shared
 * position i past what they accept, so the order of the calls is the grammar. The result is
 * written only when the whole text passes.
 */
#include "platform/core/TimeText.h"

#include "platform/core/Clock.h"
#include "platform/core/FormatSettings.h"

#include <cmath>

namespace {

struct TScanner
{
    const QString& s;
    int i = 0;

    void SkipBlanks()
    {
        while (i < s.size() && s.at(i) == u' ')
            ++i;
    }
    bool Number(int& value)
    {
        SkipBlanks();
        const int start = i;
        long long v = 0;
        while (i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9') {
            // Once v reaches 1000000, further digits are skipped: it cannot overflow, and it is
            // still far too large for the range checks in TryStrToTime.
            if (v < 1000000)
                v = v * 10 + (s.at(i).unicode() - u'0');
            ++i;
        }
        value = int(v);
        return i > start;
    }
    bool Separator()
    {
        SkipBlanks();
        if (i < s.size() && s.at(i) == FormatSettings().TimeSeparator) {
            ++i;
            return true;
        }
        return false;
    }
    bool Marker(const QString& m)
    {
        if (m.isEmpty() || s.size() - i < m.size())
            return false;
        if (s.mid(i, m.size()).compare(m, Qt::CaseInsensitive) != 0)
            return false;
        i += int(m.size());
        return true;
    }
};

} // namespace

bool TryStrToTime(const QString& text, double& value)
{
    TScanner sc{text};
    int h = 0, m = 0, sec = 0;
    if (!sc.Number(h) || !sc.Separator() || !sc.Number(m))
        return false;
    const int afterMinute = sc.i;
    if (sc.Separator()) {
        if (!sc.Number(sec))
            return false;
    } else {
        sc.i = afterMinute;
    }
    sc.SkipBlanks();
    int ampm = 0; // 1 AM, 2 PM
    const TFormatSettings& f = FormatSettings();
    if (sc.Marker(f.TimeAMString) || sc.Marker(QStringLiteral("AM")))
        ampm = 1;
    else if (sc.Marker(f.TimePMString) || sc.Marker(QStringLiteral("PM")))
        ampm = 2;
    sc.SkipBlanks();
    if (sc.i != text.size())
        return false;
    if (ampm != 0) {
        if (h < 1 || h > 12)
            return false;
        // 12 is the zero hour of its half day: 12:30 AM gives 0:30, 12:30 PM gives 0 + 12 = 12:30.
        if (h == 12)
            h = 0;
        if (ampm == 2)
            h += 12;
    }
    if (h >= 24 || m >= 60 || sec >= 60)
        return false;
    value = (h * 3600000.0 + m * 60000.0 + sec * 1000.0) / MSecsPerDay;
    return true;
}

QString FormatHHMM(double time)
{
    // The sign is dropped and whole days fall away: -1.25 becomes 1.25 days and prints 06:00. A
    // time that rounds up to a full day prints 00:00, not 24:00.
    long long ms = std::llround(std::fabs(time) * MSecsPerDay) % std::llround(MSecsPerDay);
    const int h = int(ms / 3600000);
    const int m = int(ms / 60000 % 60);
    return QStringLiteral("%1%2%3")
        .arg(h, 2, 10, QChar(u'0'))
        .arg(FormatSettings().TimeSeparator)
        .arg(m, 2, 10, QChar(u'0'));
}
