#pragma once
// The settings file in memory: parsed once, edited line by line, written back
// byte for byte except for the lines an edit touches. The private-profile
// functions (PrivateProfile.h) keep one of these per file in their cache.
//
// Reading rules: lines end at CRLF, LF or a lone CR. Leading and trailing
// blanks (space, tab, VT, FF) of names and values are ignored. A line whose
// first non-blank character is ';' is a comment. A section header runs from
// '[' to the last ']' on its line. A key line holds '='; the key is the text
// before the first '='. Lines before the first header belong to no section.
// Names match without regard to case; the first of duplicate sections or
// keys wins. A value whose first and last characters are the same quote
// (" or ') and which is at least two characters long loses that pair. Every
// name and value is decoded on its own: UTF-8 when valid, else Windows-1252.
// A UTF-8 byte order mark at the start is kept and ignored. A file with a
// UTF-16 byte order mark (LE or BE) is read as UTF-16, and its bytes become
// UTF-8 without a mark: the first edit writes the whole file as UTF-8.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class TIniDocument
{
public:
    TIniDocument() { Parse(QByteArray()); }
    explicit TIniDocument(const QByteArray& bytes) { Parse(bytes); }

    void Parse(const QByteArray& bytes);
    // The file's bytes as they are now.
    QByteArray Bytes() const;

    // The value (quotes stripped, not cut), or false when the key is missing.
    bool Value(const QString& section, const QString& key, QString& value) const;
    QStringList SectionNames() const;
    QStringList KeyNames(const QString& section) const;
    // Every key line of the section that Value reads, in file order: its
    // case-folded name and the bytes of its value, which DecodeIniText makes
    // the value Value gives. A key given twice comes twice; Value gives the
    // first. One pass, for reading a large section whole.
    template <class F> void ForEachValueBytes(const QString& section, F&& each) const
    {
        const TSection* sec = Find(Fold(section));
        if (!sec)
            return;
        QString fold;
        for (const TLine& l : sec->Lines)
            if (l.IsKey) {
                KeyFold(l, fold);
                each(QStringView(fold), LineValueBytes(l));
            }
    }

    // Edits return false when refused; a refused edit changes nothing.
    // Refused: a section that is empty after trimming; a key that is empty
    // after trimming, holds '=' or begins with ';' or '['; CR or LF in the
    // section, the key or the value. So no edit can ever add or change any
    // line but the one it means.
    //
    // Sets the key: the first such key of the first such section gets the new
    // value in its line; a new key goes after the section's last non-blank
    // line; a new section goes at the end of the file.
    bool Set(const QString& section, const QString& key, const QString& value);
    // Removes every line of this key in the section (so a later read gives
    // the default). The section header stays.
    bool RemoveKey(const QString& section, const QString& key);
    // Removes every section of this name with all its lines.
    bool RemoveSection(const QString& section);
    // Whether the last edit changed the bytes.
    bool LastEditChanged() const { return m_changed; }

    // The rules that refuse an edit.
    static bool ValidSection(const QString& section);
    static bool ValidKey(const QString& key);
    static bool ValidValue(const QString& value);
    // Trimmed the way names in the file are trimmed.
    static QString TrimName(const QString& name);

private:
    // How a line ends; one byte, so that a large file's lines stay small.
    enum class TEol : char
    {
        Keins, // an unterminated last line
        LF,
        CRLF,
        CR
    };
    static QByteArrayView EolText(TEol eol);
    struct TLine
    {
        // Without its line end; until an edit, a view of the parsed bytes.
        QByteArray Text;
        int EqualPos = -1; // for a key line: position of the first '='
        TEol Eol = TEol::Keins;
        bool IsKey = false;
    };
    struct TSection
    {
        bool HasHeader = false; // false only for the lines before the first header
        QString Fold;
        std::vector<TLine> Lines; // Lines[0] is the header when HasHeader
        // The first line of each key. Built on the first look at a key, so
        // a section read whole (ForEachValueBytes) costs no index.
        const QHash<QString, int>& Keys() const;
        QHash<QString, int>& Keys();
        void IndexKeys() const;
        // The first line of the key, -1 when there is none. Until the index
        // pays, the lines are searched: reading a few keys of a large
        // section costs no index.
        int FindKey(const QString& fold) const;

    private:
        mutable QHash<QString, int> m_keys;
        mutable bool m_indexed = false;
        mutable qsizetype m_searched = 0; // lines looked at without the index
    };

    static QString Fold(const QString& name);
    static void KeyFold(const TLine& line, QString& fold);
    static QString LineValue(const TLine& line);
    static QByteArrayView LineValueBytes(const TLine& line);

    void ParseBytes(const QByteArray& bytes);
    const TSection* Find(const QString& fold) const;
    TSection* Find(const QString& fold);
    void IndexSections();
    TEol LineEnd() const;
    TLine* LastLine();

    QByteArray m_roh; // the bytes parsed, never changed: the lines' views point into them
    QByteArray m_bom;
    std::vector<TSection> m_sections; // m_sections[0]: the lines before the first header
    QHash<QString, int> m_index;      // first section of each name
    TEol m_eol = TEol::LF;            // the file's first line end; LF for a new file
    bool m_changed = false;
};

// Decodes one name or value: UTF-8 when valid, else Windows-1252.
QString DecodeIniText(const char* data, int size);
bool IsValidUtf8(const char* data, int size);
// The Windows-1252 bytes that DecodeIniText read as text; false when a
// character has none.
bool EncodeCp1252(const QString& text, QByteArray& out);
