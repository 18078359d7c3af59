// Fuzzes the real-number text conversions: any text either fails or gives a
// value whose general-format text reads back to the same text.
#include "platform/core/FloatText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzCheck.h"

namespace {

void RoundTrip(long double v, QChar sep)
{
    if (!std::isfinite(v))
        return;
    const QString text = FloatToStrGeneral(v, sep);
    long double back = 0;
    if (!TextToFloat(text, back, sep)) {
        // Only rounding to 15 digits past the largest value may fail.
        Check(std::fabs(v) > 1e4931L);
        return;
    }
    Check(FloatToStrGeneral(back, sep) == text);
    if (v != 0 && std::fabs(v) > 1e-4900L)
        Check(std::fabs(back - v) <= std::fabs(v) * 1e-14L);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QChar sep = (data[0] & 1) ? QChar(u',') : QChar(u'.');
    if (data[0] & 2) {
        // A value from raw bits.
        long double v = 0;
        std::memcpy(&v, data + 1, std::min<size_t>(size - 1, 10));
        RoundTrip(v, sep);
        return 0;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), int(size - 1));
    long double v = 0;
    if (TextToFloat(text, v, sep)) {
        Check(!std::isnan(v) && !std::isinf(v));
        RoundTrip(v, sep);
    }
    return 0;
}
