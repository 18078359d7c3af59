/*
 * Passes reads and writes on to the private-profile functions with the stored file name and turns
 * a write that returns false into EIniFileException. The integer methods go through the string
 * ones, so numbers are stored as decimal text.
 */
#include "platform/core/IniFile.h"

#include "platform/core/Exceptions.h"
#include "platform/core/PrivateProfile.h"

#include <charconv>

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    return GetPrivateProfileString(section, key, def, m_fileName);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    const QByteArray text = ReadString(section, key, QString()).toLatin1();
    const char* b = text.constData();
    const char* e = b + text.size();
    // from_chars accepts a minus but no plus, so a plus is skipped here: +5 gives 5, while +-5
    // keeps it and ends as the default.
    if (b != e && *b == '+' && e - b > 1 && b[1] != '-')
        ++b;
    int value = 0;
    const auto res = std::from_chars(b, e, value, 10);
    // Characters left over, as in 12x, or an empty text give the default.
    return (res.ec == std::errc() && res.ptr == e && b != e) ? value : def;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    TProfileBatch::RaiseOnFailure(m_fileName);
    if (!WritePrivateProfileString(section, &key, &value, m_fileName))
        throw EIniFileException(m_fileName);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::EraseSection(const QString& section)
{
    TProfileBatch::RaiseOnFailure(m_fileName);
    if (!WritePrivateProfileString(section, nullptr, nullptr, m_fileName))
        throw EIniFileException(m_fileName);
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    TProfileBatch::RaiseOnFailure(m_fileName);
    if (!WritePrivateProfileString(section, &key, nullptr, m_fileName))
        throw EIniFileException(m_fileName);
}
