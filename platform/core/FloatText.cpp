/*
 * Converts between long double and text with the caller's decimal separator, independent of the
 * process locale. FloatToStrGeneral gets a long digit string from to_chars, rounds it to 15 digits
 * by hand and lays it out in fixed or exponent form. TextToFloat checks the text character by
 * character while rebuilding it with '.', and then leaves the arithmetic to from_chars.
 */
#include "platform/core/FloatText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <system_error>

QString FloatToStrGeneral(long double value, QChar sep)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Negative zero compares equal as well and so loses its sign.
    if (value == 0)
        return QStringLiteral("0");

    // 60 significant digits are the exact value for all practical purposes;
    // the 15-digit rounding (half away from zero) is made once, from them.
    char buf[96];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 59);
    if (res.ec != std::errc())
        return QStringLiteral("0");
    std::string digits;
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    int exp10 = 0;
    // from_chars reads a minus sign but no plus, so the plus is stepped over.
    if (p < res.ptr)
        std::from_chars(p[1] == '+' ? p + 2 : p + 1, res.ptr, exp10);

    const bool up = digits.size() > 15 && digits[15] >= '5';
    digits.resize(std::min<size_t>(digits.size(), 15));
    if (up) {
        int i = int(digits.size()) - 1;
        // The carry turns nines into zeros on its way left.
        while (i >= 0 && digits[size_t(i)] == '9')
            digits[size_t(i--)] = '0';
        if (i >= 0) {
            ++digits[size_t(i)];
        } else {
            // All 15 digits were nines: 999999999999999.5 becomes a 1 with zeros, exp10 goes from
            // 14 to 15, and the text is 1E15.
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exp10;
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    // As 0.d1...dn x 10^e.
    const int e = exp10 + 1;
    const int n = int(digits.size());
    QString out;
    if (value < 0)
        out += u'-';
    if (e >= -3 && e <= 15) {
        if (e >= 1) {
            // Dropped trailing zeros come back here: 1500 is held as "15" with e = 4.
            for (int i = 0; i < e; ++i)
                out += QLatin1Char(i < n ? digits[size_t(i)] : '0');
            if (n > e) {
                out += sep;
                out += QLatin1String(digits.data() + e, n - e);
            }
        } else {
            out += u'0';
            out += sep;
            // 0.00012 has the digits "12" and e = -3, so three zeros follow the separator.
            out += QString(-e, u'0');
            out += QLatin1String(digits.data(), n);
        }
    } else {
        out += QLatin1Char(digits[0]);
        if (n > 1) {
            out += sep;
            out += QLatin1String(digits.data() + 1, n - 1);
        }
        out += u'E';
        out += QString::number(e - 1);
    }
    return out;
}

bool TextToFloat(const QString& text, long double& value, QChar sep)
{
    const int n = int(text.size());
    int i = 0;
    auto digit = [&](int k) { return k < n && text.at(k) >= u'0' && text.at(k) <= u'9'; };
    while (i < n && text.at(i) == u' ')
        ++i;

    // The number in the form from_chars reads, with '.' for the separator.
    std::string s;
    bool negative = false;
    // The sign stays out of s, since from_chars takes no plus, and is applied at the end.
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        negative = text.at(i++) == u'-';
    // This count and the next serve only to tell too large from too small when from_chars reports
    // a value out of range.
    int intDigits = 0; // significant digits before the separator
    int leadZeros = 0; // zeros after the separator before the first other digit
    bool nonZero = false;
    int count = 0;
    bool seenSep = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9') {
            ++count;
            if (c != u'0')
                nonZero = true;
            if (!seenSep && nonZero)
                ++intDigits;
            if (seenSep && !nonZero)
                ++leadZeros;
            s += char(c.unicode());
        } else if (c == sep && !seenSep) {
            seenSep = true;
            s += '.';
        } else {
            break;
        }
    }
    // Needs a digit on either side of the separator: ",5" and "5," pass, "," alone does not.
    if (count == 0)
        return false;
    long long exponent = 0;
    if (i < n && (text.at(i) == u'E' || text.at(i) == u'e')) {
        int k = i + 1;
        bool expNegative = false;
        if (k < n && (text.at(k) == u'+' || text.at(k) == u'-'))
            expNegative = text.at(k++) == u'-';
        if (!digit(k))
            return false;
        s += expNegative ? "e-" : "e";
        for (; digit(k); ++k) {
            s += char(text.at(k).unicode());
            // Growth stops once the limit is reached, so an endless exponent cannot overflow; its
            // sign and rough size are all that is needed.
            if (exponent < 1000000000)
                exponent = exponent * 10 + (text.at(k).unicode() - u'0');
        }
        if (expNegative)
            exponent = -exponent;
        i = k;
    }
    while (i < n && text.at(i) == u' ')
        ++i;
    if (i != n)
        return false;

    long double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // Holds for a value out of range too, because from_chars still points past the whole number
    // then.
    if (res.ptr != s.data() + s.size())
        return false;
    if (res.ec == std::errc::result_out_of_range) {
        // Where the first significant digit lies decides between too large
        // (refused) and too small (zero).
        const long long magnitude = exponent + (intDigits > 0 ? intDigits : -leadZeros);
        if (magnitude > 0)
            return false;
        // from_chars calls an underflow out of range even when a subnormal
        // value holds it; the C library gives that value.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        // Plain strtold would follow the process locale, which may expect a ',' where s has a '.'.
        v = c ? strtold_l(s.c_str(), nullptr, c) : 0;
    } else if (res.ec != std::errc()) {
        return false;
    }
    // The only place that writes value, so it is unchanged whenever the result is false.
    value = negative ? -v : v;
    return true;
}
