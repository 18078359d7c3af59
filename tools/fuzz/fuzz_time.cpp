// Fuzzes the time-of-day parser under any separator and AM/PM markers: it
// never crashes, and an accepted text is a time of day that formats and
// parses back to the same minute.
#include "platform/core/FormatSettings.h"
#include "platform/core/TimeText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzCheck.h"

namespace {

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    TFormatSettings& f = FormatSettings();
    f.TimeSeparator = QChar(char16_t(data[0] | (data[1] & 0x7F) << 8));
    const int amLen = data[2] % 4;
    const int pmLen = data[3] % 4;
    size_t pos = 4;
    auto take = [&](int len) {
        const size_t n = std::min<size_t>(size - pos, size_t(len));
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(data + pos), int(n));
        pos += n;
        return s;
    };
    f.TimeAMString = take(amLen);
    f.TimePMString = take(pmLen);
    const QString text = take(int(size));

    double v = -1;
    if (TryStrToTime(text, v)) {
        Check(v >= 0.0 && v < 1.0);
        // The "hh:mm" form reads back as the same minute.
        const QString hhmm = FormatHHMM(v);
        double back = -1;
        if (f.TimeSeparator != u' ' && !f.TimeSeparator.isDigit()) {
            Check(TryStrToTime(hhmm, back));
            Check(std::llround(back * 86400000.0) / 60000 == std::llround(v * 86400000.0) / 60000);
        }
    }
    return 0;
}
