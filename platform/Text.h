#pragma once
// Text values are limited to 255 characters (code points); paths use the
// platform's delimiters.
#include <QString>

constexpr int MaxTextLength = 255;

// Cuts at n code points without splitting a surrogate pair.
QString CutText(const QString& s, int n = MaxTextLength);

// True for the characters that end a directory part on this platform.
bool IsPathDelimiter(QChar c);
// Directory part up to and including the last delimiter ("" when none).
QString ExtractFilePath(const QString& path);
// Name part after the last delimiter.
QString ExtractFileName(const QString& path);
// Full path of the running executable, symlinks resolved.
QString ExeFileName();
