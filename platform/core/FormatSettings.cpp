#include "platform/core/FormatSettings.h"

#include <QLocale>

static TFormatSettings FromLocale()
{
    const QLocale loc = QLocale::system();
    TFormatSettings f;
    const QString dec = loc.decimalPoint();
    f.DecimalSeparator = dec.isEmpty() ? QChar(u'.') : dec.at(0);
    // The separator is the first character of the short time format that is
    // not part of a field.
    f.TimeSeparator = u':';
    const QString fmt = loc.timeFormat(QLocale::ShortFormat);
    for (QChar c : fmt) {
        if (!c.isLetter() && !c.isSpace()) {
            f.TimeSeparator = c;
            break;
        }
    }
    f.TimeAMString = loc.amText().isEmpty() ? QStringLiteral("AM") : loc.amText();
    f.TimePMString = loc.pmText().isEmpty() ? QStringLiteral("PM") : loc.pmText();
    return f;
}

TFormatSettings& FormatSettings()
{
    // Filled from the locale on first use; tests overwrite it afterwards.
    static TFormatSettings settings = FromLocale();
    return settings;
}
