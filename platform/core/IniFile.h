#pragma once
// The component library's INI file class: a thin object over the
// private-profile functions, on one file name. Unlike TIniEditor it reports
// a refused write, with EIniFileException ("Kann nicht nach %s schreiben");
// inside a write batch, a failed replacement of its file at the batch's end.
#include <QString>

class TIniFile
{
public:
    // The name is handed to the profile functions unchanged (a name without
    // a directory lies in the Windows directory).
    explicit TIniFile(const QString& fileName) : m_fileName(fileName) {}

    const QString& FileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // The stored integer: an optional sign and decimal digits that fit into
    // 32 bits; else the default.
    int ReadInteger(const QString& section, const QString& key, int def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

private:
    QString m_fileName;
};
