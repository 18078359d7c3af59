#pragma once
// TIniEditor: typed values in one INI settings file. Holds no values: every
// call goes to the file through the private-profile functions, with the full
// path worked out afresh. Reports no failure to its caller: a refused write
// is lost without a message, and a failed read gives the default.
#include <QChar>
#include <QObject>
#include <QString>
#include <QStringView>
#include <functional>

class TIniEditor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TFileLocation FileLocation READ FileLocation WRITE SetFileLocation)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)

public:
    enum TFileLocation
    {
        ApplicationPath,
        WindowsPath,
        PathInFileName
    };
    Q_ENUM(TFileLocation)

    // FileName empty, FileLocation ApplicationPath without resolving it: until
    // FileLocation is assigned, FileName is used unchanged.
    explicit TIniEditor(QObject* owner = nullptr);

    QString FileName() const { return m_fileName; }
    // Stores the name (cut at 255); resolves nothing.
    void SetFileName(const QString& name);
    TFileLocation FileLocation() const { return m_fileLocation; }
    // Stores the value and always resolves the directory anew.
    void SetFileLocation(TFileLocation location);
    // The directory resolved from FileLocation, ending in '/', or empty.
    QString FilePath() const { return m_filePath; }
    // The path every read and write uses.
    QString FullFileName() const;

    // Argument order: section, key, value (writes) or default (reads).
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteChar(const QString& section, const QString& key, QChar value);
    void WriteInt(const QString& section, const QString& key, int value);
    void WriteReal(const QString& section, const QString& key, long double value);
    // A non-empty value sets the key; an empty value removes it; an empty key
    // and value remove the section.
    void WriteStr(const QString& section, const QString& key, const QString& value);
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    QChar ReadChar(const QString& section, const QString& key, QChar def) const;
    // Reads a real and truncates it toward zero; the default when that fails
    // or the whole part does not fit into 32 bits.
    int ReadInt(const QString& section, const QString& key, int def) const;
    // What ReadInt gives for a key of this value.
    static int IntFromText(const QString& text, int def);
    long double ReadReal(const QString& section, const QString& key, long double def) const;
    // The empty text for an empty section, key or FileName (not the default).
    QString ReadStr(const QString& section, const QString& key, const QString& def) const;
    // Every key of the section, in one look at the file: the key
    // case-folded, in file order, with the bytes of its value, of which
    // ProfileText makes the value ReadStr gives. A key given twice comes
    // twice; ReadStr gives the first.
    void
    ReadSectionBytes(const QString& section,
                     const std::function<void(QStringView key, QByteArrayView bytes)>& each) const;
    void EraseSection(const QString& section);
    void EraseEntry(const QString& section, const QString& key);

private:
    QString m_fileName;
    QString m_filePath;
    TFileLocation m_fileLocation = ApplicationPath;
};
