/*
 * Cuts texts by code points and splits paths at their last delimiter. Both splitters use one
 * backward search, so the directory part and the name part join back to the whole path.
 */
#include "platform/Text.h"

#include <QCoreApplication>
#include <QFileInfo>

QString CutText(const QString& s, int n)
{
    int units = 0;
    int points = 0;
    while (units < s.size() && points < n) {
        // A surrogate without its partner counts as one point of one unit, so malformed text still
        // ends the loop.
        units += (s.at(units).isHighSurrogate() && units + 1 < s.size() &&
                  s.at(units + 1).isLowSurrogate())
                     ? 2
                     : 1;
        ++points;
    }
    return units >= s.size() ? s : s.left(units);
}

bool IsPathDelimiter(QChar c)
{
#ifdef Q_OS_WIN
    return c == u'\\' || c == u'/' || c == u':';
#else
    return c == u'/';
#endif
}

static int LastDelimiter(const QString& path)
{
    for (int i = int(path.size()) - 1; i >= 0; --i)
        if (IsPathDelimiter(path.at(i)))
            return i;
    // The callers add 1, so -1 gives an empty directory and the whole text as name.
    return -1;
}

QString ExtractFilePath(const QString& path)
{
    return path.left(LastDelimiter(path) + 1);
}

QString ExtractFileName(const QString& path)
{
    return path.mid(LastDelimiter(path) + 1);
}

QString ExeFileName()
{
    QString p = QCoreApplication::applicationFilePath();
    const QString canonical = QFileInfo(p).canonicalFilePath();
    return canonical.isEmpty() ? p : canonical;
}
