#pragma once
// The run time's conversions between reals and texts in general number
// format, with a given decimal separator.
#include <QChar>
#include <QString>

// 15 significant digits (a 16th digit of 5 or more rounds the 15th up, read
// from the value's 18-digit decimal form), trailing zeros dropped; fixed
// notation for decimal exponents -3 to 15 of the 0.d1d2... form, else
// d1[sep d2...]E[-]x. Zero is "0". Not finite: "NAN", "INF", "-INF".
QString FloatToStrGeneral(long double value, QChar decimalSeparator);

// Accepts blanks, an optional sign, digits with at most one decimal
// separator (at least one digit), an optional exponent ("E" or "e", an
// optional sign, digits) and blanks. False for anything else and for a value
// too large for the type; a value too small for it is 0.
bool TextToFloat(const QString& text, long double& value, QChar decimalSeparator);
