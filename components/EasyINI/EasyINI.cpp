/*
 * Converts booleans, characters and numbers to text and back for one settings file. The typed
 * writers and the erasing calls end in WriteStr, the typed readers start from ReadStr, and both
 * take their path from FullFileName, so a file name must be set first. A typed reader hands its
 * default over as text, which then passes through the same conversion as a stored value.
 */
#include "components/EasyINI/EasyINI.h"

#include "platform/core/AppPaths.h"
#include "platform/core/FloatText.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/Text.h"

#include <cmath>

TIniEditor::TIniEditor(QObject* owner) : QObject(owner) {}

void TIniEditor::SetFileName(const QString& name)
{
    const QString cut = CutText(name);
    if (cut != m_fileName)
        m_fileName = cut;
}

void TIniEditor::SetFileLocation(TFileLocation location)
{
    if (location != m_fileLocation)
        m_fileLocation = location;
    switch (m_fileLocation) {
    case ApplicationPath:
        m_filePath = CutText(ApplicationDirectory());
        break;
    case WindowsPath: {
        QString dir = GetWindowsDirectory();
        // FullFileName joins directory and name without adding a separator, so it has to be put
        // here; back() needs a non-empty text, hence the order of the tests.
        if (dir.isEmpty() || !IsPathDelimiter(dir.back()))
            dir += u'/';
        m_filePath = CutText(dir);
        break;
    }
    case PathInFileName:
    default:
        m_filePath.clear();
        break;
    }
}

QString TIniEditor::FullFileName() const
{
    QString path;
    // A name with a drive, such as "C:\a.ini", stands alone. Otherwise a leading delimiter is
    // dropped, since the directory brings its own: "/app/" and "/a.ini" give "/app/a.ini".
    if (m_filePath.isEmpty() || (m_fileName.size() >= 2 && m_fileName.at(1) == u':'))
        path = m_fileName;
    else if (!m_fileName.isEmpty() && IsPathDelimiter(m_fileName.at(0)))
        path = m_filePath + m_fileName.mid(1);
    else
        path = m_filePath + m_fileName;
    if (!path.contains(u'.'))
        path += QStringLiteral(".INI");
    // Each part was cut on its own, but joined they can exceed the limit again.
    return CutText(path);
}

void TIniEditor::WriteStr(const QString& section, const QString& key, const QString& value)
{
    if (section.isEmpty() || m_fileName.isEmpty())
        return;
    const QString path = FullFileName();
    const QString s = CutText(section);
    const QString k = CutText(key);
    const QString v = CutText(value);
    // To the profile function a null value means deleting the key, and a null key deleting the
    // section, so an empty text cannot be stored.
    if (!v.isEmpty())
        WritePrivateProfileString(s, &k, &v, path);
    else if (!k.isEmpty())
        WritePrivateProfileString(s, &k, nullptr, path);
    else
        WritePrivateProfileString(s, nullptr, nullptr, path);
}

QString TIniEditor::ReadStr(const QString& section, const QString& key, const QString& def) const
{
    // Because the default is not used here, ReadBool gives false in this case even for a default
    // of true, while ReadChar still gives its default.
    if (section.isEmpty() || key.isEmpty() || m_fileName.isEmpty())
        return QString();
    return GetPrivateProfileString(CutText(section), CutText(key), CutText(def), FullFileName());
}

void TIniEditor::ReadSectionBytes(
    const QString& section,
    const std::function<void(QStringView key, QByteArrayView bytes)>& each) const
{
    if (section.isEmpty() || m_fileName.isEmpty())
        return;
    GetPrivateProfileValueBytes(CutText(section), FullFileName(), each);
}

void TIniEditor::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteStr(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

bool TIniEditor::ReadBool(const QString& section, const QString& key, bool def) const
{
    QString text = ReadStr(section, key, def ? QStringLiteral("True") : QStringLiteral("False"));
    // Only a to z become capitals.
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    // Other text counts as false whatever the default: "yes" gives true, "on" gives false.
    return text == QLatin1String("TRUE") || text == QLatin1String("YES") ||
           text == QLatin1String("1");
}

void TIniEditor::WriteChar(const QString& section, const QString& key, QChar value)
{
    WriteStr(section, key, QString(value));
}

QChar TIniEditor::ReadChar(const QString& section, const QString& key, QChar def) const
{
    const QString text = ReadStr(section, key, QString(def));
    return text.isEmpty() ? def : text.at(0);
}

void TIniEditor::WriteInt(const QString& section, const QString& key, int value)
{
    WriteStr(section, key, QString::number(value));
}

int TIniEditor::ReadInt(const QString& section, const QString& key, int def) const
{
    return IntFromText(
        ReadStr(section, key, FloatToStrGeneral(def, FormatSettings().DecimalSeparator)), def);
}

int TIniEditor::IntFromText(const QString& text, int def)
{
    long double value = 0;
    if (!TextToFloat(text, value, FormatSettings().DecimalSeparator))
        return def;
    // The range is tested after truncation, so 2147483647.5 still gives 2147483647, while
    // 2147483648 gives the default. The negated test also turns away a NaN, and the cast below is
    // only defined within this range.
    const long double r = std::trunc(value);
    if (!(r >= -2147483648.0L && r <= 2147483647.0L))
        return def;
    return int(r);
}

void TIniEditor::WriteReal(const QString& section, const QString& key, long double value)
{
    WriteStr(section, key, FloatToStrGeneral(value, FormatSettings().DecimalSeparator));
}

long double TIniEditor::ReadReal(const QString& section, const QString& key, long double def) const
{
    // Fetched once, so that the default is written and parsed with the same separator.
    const QChar sep = FormatSettings().DecimalSeparator;
    const QString text = ReadStr(section, key, FloatToStrGeneral(def, sep));
    long double value = 0;
    return TextToFloat(text, value, sep) ? value : def;
}

void TIniEditor::EraseSection(const QString& section)
{
    WriteStr(section, QString(), QString());
}

void TIniEditor::EraseEntry(const QString& section, const QString& key)
{
    // The key must not be empty: WriteStr would then remove the whole section.
    WriteStr(section, key, QString());
}
