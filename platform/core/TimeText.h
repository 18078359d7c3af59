#pragma once
// The run time's time-of-day parser and "hh:mm" formatter. Both use the
// process-wide time separator and AM/PM markers (FormatSettings.h).
#include <QString>

// Accepts: blanks, an hour; blanks, the separator, blanks, a minute;
// optionally blanks, the separator and a second; optionally an AM/PM marker;
// trailing blanks. The whole text must be consumed.
bool TryStrToTime(const QString& text, double& value);
// "hh:mm" on the 24-hour clock, ':' standing for the time separator. The
// value is rounded to whole milliseconds first.
QString FormatHHMM(double time);
