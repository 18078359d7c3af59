/*
 * Fills the shared format settings from the system locale, on first access and whenever the load
 * function is called.
 */
#include "platform/FormatSettings.h"

#include <QLocale>

void LoadFormatSettingsFromLocale()
{
    const QLocale loc = QLocale::system();
    TFormatSettings& f = FormatSettings();
    const QString dec = loc.decimalPoint();
    f.DecimalSeparator = dec.isEmpty() ? QChar(u'.') : dec.at(0);
    // The separator is the first character of the short time format that is
    // not part of a field.
    f.TimeSeparator = u':';
    const QString fmt = loc.timeFormat(QLocale::ShortFormat);
    for (QChar c : fmt) {
        // "HH.mm" gives '.'; a format of letters and spaces alone keeps the colon.
        if (!c.isLetter() && !c.isSpace()) {
            f.TimeSeparator = c;
            break;
        }
    }
    f.TimeAMString = loc.amText().isEmpty() ? QStringLiteral("AM") : loc.amText();
    f.TimePMString = loc.pmText().isEmpty() ? QStringLiteral("PM") : loc.pmText();
}

TFormatSettings& FormatSettings()
{
    static TFormatSettings settings = [] {
        TFormatSettings s;
        return s;
    }();
    static bool loaded = false;
    if (!loaded) {
        // Set before loading, because the load function calls back into FormatSettings() and would
        // otherwise recurse without end.
        loaded = true;
        LoadFormatSettingsFromLocale();
    }
    return settings;
}
