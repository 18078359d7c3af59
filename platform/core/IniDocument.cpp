/*
 * Splits INI bytes into sections of lines, answers lookups from them and joins the lines into
 * bytes again. Parse settles the encoding, ParseBytes cuts the lines, and IndexSections maps each
 * folded name to its first section; reads and edits then start from Find. Names are compared only
 * in folded form, so every path that folds a name has to give the same result. Line texts are
 * views into m_roh until an edit gives a line its own bytes, so m_roh must stay unchanged as long
 * as they live. Both indexes hold positions, not pointers, and an edit that shifts lines or
 * sections has to bring them up to date.
 */
#include "platform/core/IniDocument.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// All four are ASCII, so trimming with this never cuts into a multi-byte UTF-8 character. CR and
// LF are not blanks here: they end lines.
bool IsBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// [begin, end) without surrounding blanks.
void TrimRange(const char* p, int& begin, int& end)
{
    // A range of blanks only ends up empty, with begin moved up to end.
    while (begin < end && IsBlankByte(p[begin]))
        ++begin;
    while (end > begin && IsBlankByte(p[end - 1]))
        --end;
}

// An empty text counts as blank too.
bool IsBlankLine(const QByteArray& text)
{
    for (char c : text)
        if (!IsBlankByte(c))
            return false;
    return true;
}

// The bytes 0x80 to 0x9F of Windows-1252; the five it leaves undefined map to
// the C1 controls of the same number.
const char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Trimming the bytes first gives the same name as TrimName gives on text, because both drop the
// same four characters.
QString DecodeName(const char* p, int begin, int end)
{
    TrimRange(p, begin, end);
    return DecodeIniText(p + begin, end - begin).toCaseFolded();
}

} // namespace

bool IsValidUtf8(const char* data, int size)
{
    // Stateless makes a sequence cut off at the end an error instead of a remainder kept for the
    // next call.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // decode() is lazy: the conversion runs when its result becomes a QString.
    const QString decoded = utf8.decode(QByteArrayView(data, size));
    return !utf8.hasError();
}

QString DecodeIniText(const char* data, int size)
{
    // ASCII bytes mean the same in UTF-8 and Windows-1252, so plain text needs no decoder.
    bool ascii = true;
    for (int i = 0; i < size && ascii; ++i)
        ascii = static_cast<unsigned char>(data[i]) < 0x80;
    if (ascii)
        return QString::fromLatin1(data, size);
    // UTF-8 has to be tried first, since the Windows-1252 branch accepts any bytes. The bytes C3
    // A4 read as U+00E4 here; a lone E4 is not valid UTF-8 and becomes U+00E4 below.
    if (IsValidUtf8(data, size)) {
        // QString::fromUtf8 would drop a leading byte order mark; a name
        // that begins with one must keep it.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                        QStringConverter::Flag::ConvertInitialBom);
        return utf8.decode(QByteArrayView(data, size));
    }
    QString s(size, Qt::Uninitialized);
    QChar* out = s.data();
    for (int i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        // Byte 0x80 takes entry 0, U+20AC; byte 0xE4 lies outside the table and keeps its number
        // as U+00E4.
        out[i] = (c >= 0x80 && c <= 0x9F) ? QChar(Cp1252High[c - 0x80]) : QChar(char16_t(c));
    }
    return s;
}

// On false, out holds the bytes of the characters before the one that failed, so it is of use only
// on true.
bool EncodeCp1252(const QString& text, QByteArray& out)
{
    out.clear();
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // U+0080 to U+009F are left to the table: U+0081 is found there and becomes 0x81, while
        // U+0080 is not in it and makes the call fail.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += char(u);
            continue;
        }
        const char16_t* hit = std::find(std::begin(Cp1252High), std::end(Cp1252High), u);
        if (hit == std::end(Cp1252High))
            return false;
        // The position in the table gives the byte: U+20AC at 0 becomes 0x80, U+0178 at 31 becomes
        // 0x9F.
        out += char(0x80 + (hit - std::begin(Cp1252High)));
    }
    return true;
}

// The blanks must stay the same as in IsBlankByte, or a name passed in would no longer match the
// same name read from the file.
QString TIniDocument::TrimName(const QString& name)
{
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f'; };
    qsizetype b = 0;
    qsizetype e = name.size();
    while (b < e && blank(name.at(b)))
        ++b;
    while (e > b && blank(name.at(e - 1)))
        --e;
    return (b == 0 && e == name.size()) ? name : name.mid(b, e - b);
}

static bool HasLineBreak(const QString& s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

// A ']' in the name is allowed: a header runs to its last ']', so a]b written as [a]b] reads back
// whole.
bool TIniDocument::ValidSection(const QString& section)
{
    return !HasLineBreak(section) && !TrimName(section).isEmpty();
}

bool TIniDocument::ValidKey(const QString& key)
{
    const QString k = TrimName(key);
    // The test for an empty name has to come before at(0), which needs a first character.
    return !HasLineBreak(key) && !k.isEmpty() && !k.contains(u'=') && k.at(0) != u';' &&
           k.at(0) != u'[';
}

bool TIniDocument::ValidValue(const QString& value)
{
    // A value may be empty or hold '=', because only the first '=' of a line separates.
    return !HasLineBreak(value);
}

QString TIniDocument::Fold(const QString& name)
{
    return TrimName(name).toCaseFolded();
}

// Only for key lines, whose EqualPos is set. The caller passes the same string for line after
// line, so its memory can be reused.
void TIniDocument::KeyFold(const TLine& line, QString& fold)
{
    const char* p = line.Text.constData();
    int b = 0;
    int e = line.EqualPos;
    TrimRange(p, b, e);
    // Case folding leaves ASCII as its lower case; anything else is decoded.
    fold.resize(e - b);
    QChar* out = fold.data();
    for (int i = b; i < e; ++i) {
        const char c = p[i];
        // One byte beyond ASCII discards what was filled so far: the choice between UTF-8 and
        // Windows-1252 depends on the whole name.
        if (static_cast<unsigned char>(c) >= 0x80) {
            fold = DecodeName(p, b, e);
            return;
        }
        out[i - b] = QChar(char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c));
    }
}

// The result points into the line's text and holds only until that text changes.
QByteArrayView TIniDocument::LineValueBytes(const TLine& line)
{
    const char* p = line.Text.constData();
    int b = line.EqualPos + 1;
    int e = int(line.Text.size());
    TrimRange(p, b, e);
    // The length test keeps a lone quote character as a value. Just one pair goes, and nothing is
    // trimmed after it, so blanks inside the quotes belong to the value.
    if (e - b >= 2 && (p[b] == '"' || p[b] == '\'') && p[e - 1] == p[b]) {
        ++b;
        --e;
    }
    return QByteArrayView(p + b, e - b);
}

QString TIniDocument::LineValue(const TLine& line)
{
    const QByteArrayView b = LineValueBytes(line);
    return DecodeIniText(b.data(), int(b.size()));
}

void TIniDocument::TSection::IndexKeys() const
{
    // Cleared first, because RemoveKey runs this again after lines have moved.
    m_keys.clear();
    m_keys.reserve(qsizetype(Lines.size()));
    QString fold;
    for (int i = 0; i < int(Lines.size()); ++i) {
        const TLine& l = Lines[size_t(i)];
        if (!l.IsKey)
            continue;
        KeyFold(l, fold);
        // The first line of a repeated key stays in the index; later ones are not entered.
        if (!m_keys.contains(fold))
            m_keys.insert(fold, i);
    }
    m_indexed = true;
}

const QHash<QString, int>& TIniDocument::TSection::Keys() const
{
    if (!m_indexed)
        IndexKeys();
    return m_keys;
}

// Expects a name that is already folded. The result is a position in Lines and goes stale when
// lines are inserted or removed.
int TIniDocument::TSection::FindKey(const QString& fold) const
{
    // The index costs about as much as a dozen searches of every line.
    if (!m_indexed && m_searched > 16 * qsizetype(Lines.size()))
        IndexKeys();
    if (m_indexed) {
        const auto it = m_keys.constFind(fold);
        return it == m_keys.cend() ? -1 : *it;
    }
    QString other;
    for (int i = 0; i < int(Lines.size()); ++i) {
        // Lines without a key count as well. With 100 lines the limit is 1600: 17 searches that
        // find nothing reach 1700, and the next call builds the index.
        ++m_searched;
        const TLine& l = Lines[size_t(i)];
        if (!l.IsKey)
            continue;
        const char* p = l.Text.constData();
        // Most keys differ from it in their first letter: an ASCII one that
        // is not blank is the first of the folded name.
        const unsigned char c0 = static_cast<unsigned char>(p[0]);
        // A leading blank or a byte beyond ASCII decides nothing yet; such lines go on to the full
        // comparison.
        if (c0 < 0x80 && !IsBlankByte(p[0]) && !fold.isEmpty() &&
            fold.at(0) != QChar(char16_t(c0 >= 'A' && c0 <= 'Z' ? c0 + 32 : c0)))
            continue;
        int b = 0;
        int e = l.EqualPos;
        TrimRange(p, b, e);
        bool ascii = true;
        for (int j = b; j < e && ascii; ++j)
            ascii = static_cast<unsigned char>(p[j]) < 0x80;
        if (ascii) {
            // Folded, ASCII keeps its length and becomes lower case.
            if (e - b != fold.size())
                continue;
            bool same = true;
            for (int j = b; j < e && same; ++j) {
                const char c = p[j];
                same = fold.at(j - b) == QChar(char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c));
            }
            if (same)
                return i;
            continue;
        }
        // Beyond ASCII the byte count says nothing about the folded length: U+00E4 is two bytes in
        // UTF-8 but one QChar. So the name is decoded and compared whole.
        KeyFold(l, other);
        if (other == fold)
            return i;
    }
    return -1;
}

QHash<QString, int>& TIniDocument::TSection::Keys()
{
    if (!m_indexed)
        IndexKeys();
    return m_keys;
}

void TIniDocument::IndexSections()
{
    m_index.clear();
    // Starting at 1 keeps the lines before the first header from being found under an empty name.
    for (int i = 1; i < int(m_sections.size()); ++i)
        if (!m_index.contains(m_sections[i].Fold))
            m_index.insert(m_sections[i].Fold, i);
}

void TIniDocument::Parse(const QByteArray& bytes)
{
    // Windows editors save "Unicode" as UTF-16 with a byte order mark. Such
    // a file is read as the UTF-8 it becomes when it is first written.
    const bool le = bytes.startsWith("\xFF\xFE");
    if (le || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             QStringConverter::Flag::Stateless);
        const QString text = utf16.decode(QByteArrayView(bytes).sliced(2));
        // toUtf8 writes no mark, so m_bom stays empty and Bytes gives the UTF-8 form even before
        // an edit.
        ParseBytes(text.toUtf8());
        return;
    }
    ParseBytes(bytes);
}

void TIniDocument::ParseBytes(const QByteArray& bytes)
{
    m_bom.clear();
    // The old lines go before m_roh is replaced below, since they may point into its bytes.
    m_sections.clear();
    // Section 0 exists even in an empty document, so m_sections.back() can be used from the first
    // line on.
    m_sections.emplace_back();
    m_eol = TEol::LF;
    bool eolSeen = false;

    // The lines point into these bytes instead of each holding a copy; a
    // view of memory the document does not own is copied once.
    m_roh = bytes;
    if (!m_roh.data_ptr().isMutable())
        m_roh = QByteArray(bytes.constData(), bytes.size());
    const char* p = m_roh.constData();
    const int n = int(m_roh.size());
    int i = 0;
    if (n >= 3 && m_roh.startsWith("\xEF\xBB\xBF")) {
        m_bom = m_roh.left(3);
        i = 3;
    }
    // The section a header at [b, end) opens: the position of its ']', or -1.
    const auto kopf = [p](int b, int end) {
        while (b < end && IsBlankByte(p[b]))
            ++b;
        if (b >= end || p[b] != '[')
            return -1;
        // The search runs backwards to find the last ']': in [a]b]x it stops at position 4. A '['
        // without a ']' after it opens no section, and the line may still be a key line.
        int close = end - 1;
        while (close > b && p[close] != ']')
            --close;
        return close > b ? close : -1;
    };
    // The lines of each section, counted ahead by LF alone, so that each
    // section's lines are allocated once: a large file is not copied as its
    // lines are read. A count that is off only costs that.
    std::vector<int> zeilen(1, 0);
    for (int s = i; s < n;) {
        const char* lf = static_cast<const char*>(memchr(p + s, '\n', size_t(n - s)));
        const int e = lf ? int(lf - p) : n;
        if (kopf(s, e > s && p[e - 1] == '\r' ? e - 1 : e) >= 0)
            zeilen.push_back(0);
        // Counted after the push above, so a header belongs to the count of its own section, as it
        // does in Lines.
        ++zeilen.back();
        s = e + 1;
    }
    m_sections.reserve(zeilen.size());
    m_sections.back().Lines.reserve(size_t(zeilen[0]));
    // The next LF and CR at or after i, each looked for again once passed.
    const auto naechstes = [p, n](char c, int ab) {
        const void* q = memchr(p + ab, c, size_t(n - ab));
        return q ? int(static_cast<const char*>(q) - p) : n;
    };
    // Starting at -1 forces the first search for both. A file without CR is searched for one just
    // once: the result n never falls behind i, so the loop does not scan the rest again for each
    // line.
    int lf = -1, cr = -1;
    while (i < n) {
        const int start = i;
        if (lf < i)
            lf = naechstes('\n', i);
        if (cr < i)
            cr = naechstes('\r', i);
        i = std::min(lf, cr);
        const int end = i;
        TLine line;
        line.Text = QByteArray::fromRawData(p + start, end - start);
        if (i < n) {
            // A CR directly followed by LF is one line end of two bytes; taken singly, the pair
            // would yield an extra empty line.
            const int len = (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ? 2 : 1;
            // Shared, not allocated per line.
            line.Eol = len == 2 ? TEol::CRLF : p[i] == '\n' ? TEol::LF : TEol::CR;
            i += len;
            if (!eolSeen) {
                // The first line end found is the one edits give to the lines they add; lines
                // already there keep their own.
                m_eol = line.Eol;
                eolSeen = true;
            }
        }

        int b = start;
        while (b < end && IsBlankByte(p[b]))
            ++b;
        // Headers are tested before keys, so [a=b] opens a section although it holds '='.
        if (const int close = kopf(b, end); close >= 0) {
            TSection sec;
            sec.HasHeader = true;
            sec.Fold = DecodeName(p, b + 1, close);
            // The count ahead sees only LF, so in a file with lone CRs this loop can find more
            // sections than were counted.
            if (m_sections.size() < zeilen.size())
                sec.Lines.reserve(size_t(zeilen[m_sections.size()]));
            // The header has to be Lines[0]: SectionNames reads the name from there.
            sec.Lines.push_back(std::move(line));
            m_sections.push_back(std::move(sec));
            continue;
        }
        if (b < end && p[b] != ';') {
            const char* eq = static_cast<const char*>(memchr(p + b, '=', size_t(end - b)));
            if (eq) {
                // A name of blanks only is none; the name is folded when
                // the section's keys are first indexed.
                int nb = b;
                int ne = int(eq - p);
                TrimRange(p, nb, ne);
                if (ne > nb) {
                    line.IsKey = true;
                    // Counted from the start of the line, leading blanks included: in "  Key = 1"
                    // it is 6.
                    line.EqualPos = int(eq - p) - start;
                }
            }
        }
        // Comments, blank lines and lines without '=' are stored too, so that Bytes can write them
        // back.
        m_sections.back().Lines.push_back(std::move(line));
    }
    IndexSections();
}

QByteArray TIniDocument::Bytes() const
{
    // The sum must cover exactly what is copied below, for the buffer is allocated once and not
    // initialised.
    qsizetype size = m_bom.size();
    for (const TSection& s : m_sections)
        for (const TLine& l : s.Lines)
            size += l.Text.size() + EolText(l.Eol).size();
    QByteArray out(size, Qt::Uninitialized);
    char* p = out.data();
    auto put = [&p](QByteArrayView b) {
        // memcpy must not be given a null pointer, even for zero bytes, and an empty view may hold
        // one.
        if (!b.isEmpty()) {
            std::memcpy(p, b.constData(), size_t(b.size()));
            p += b.size();
        }
    };
    put(m_bom);
    for (const TSection& s : m_sections)
        for (const TLine& l : s.Lines) {
            put(l.Text);
            put(EolText(l.Eol));
        }
    return out;
}

// The pointer leads into m_sections and is good only until a section is added or removed.
const TIniDocument::TSection* TIniDocument::Find(const QString& fold) const
{
    const auto it = m_index.constFind(fold);
    return it == m_index.cend() ? nullptr : &m_sections[size_t(*it)];
}

TIniDocument::TSection* TIniDocument::Find(const QString& fold)
{
    const auto it = m_index.constFind(fold);
    return it == m_index.cend() ? nullptr : &m_sections[size_t(*it)];
}

QByteArrayView TIniDocument::EolText(TEol eol)
{
    switch (eol) {
    case TEol::LF:
        return "\n";
    case TEol::CRLF:
        return "\r\n";
    case TEol::CR:
        return "\r";
    // An unterminated last line yields no bytes, so the file does not gain a line end by being
    // written back.
    case TEol::Keins:
        break;
    }
    return {};
}

TIniDocument::TEol TIniDocument::LineEnd() const
{
    return m_eol;
}

TIniDocument::TLine* TIniDocument::LastLine()
{
    // Sections with a header have at least that line, so only section 0 can be passed over;
    // nullptr means a document without lines.
    for (auto s = m_sections.rbegin(); s != m_sections.rend(); ++s)
        if (!s->Lines.empty())
            return &s->Lines.back();
    return nullptr;
}

// On false, value is left as it was.
bool TIniDocument::Value(const QString& section, const QString& key, QString& value) const
{
    const TSection* sec = Find(Fold(section));
    if (!sec)
        return false;
    const int line = sec->FindKey(Fold(key));
    if (line < 0)
        return false;
    value = LineValue(sec->Lines[size_t(line)]);
    return true;
}

QStringList TIniDocument::SectionNames() const
{
    QStringList names;
    for (size_t i = 1; i < m_sections.size(); ++i) {
        const QByteArray& h = m_sections[i].Lines[0].Text;
        // The name is read from the header again because Fold has lost its upper and lower case.
        const int open = int(h.indexOf('['));
        const int close = int(h.lastIndexOf(']'));
        int b = open + 1;
        int e = close;
        TrimRange(h.constData(), b, e);
        // The index knows only the first section of a name, so repeated ones are not listed.
        if (m_index.value(m_sections[i].Fold) == int(i))
            names << DecodeIniText(h.constData() + b, e - b);
    }
    return names;
}

QStringList TIniDocument::KeyNames(const QString& section) const
{
    QStringList names;
    const TSection* sec = Find(Fold(section));
    if (!sec)
        return names;
    const QHash<QString, int>& keys = sec->Keys();
    QString fold;
    for (size_t i = 0; i < sec->Lines.size(); ++i) {
        const TLine& l = sec->Lines[i];
        if (!l.IsKey)
            continue;
        KeyFold(l, fold);
        // Lists a repeated key once, at the line that Value reads.
        if (keys.value(fold) != int(i))
            continue;
        int b = 0;
        int e = l.EqualPos;
        TrimRange(l.Text.constData(), b, e);
        names << DecodeIniText(l.Text.constData() + b, e - b);
    }
    return names;
}

bool TIniDocument::Set(const QString& section, const QString& key, const QString& value)
{
    m_changed = false;
    if (!ValidSection(section) || !ValidKey(key) || !ValidValue(value))
        return false;
    // Holds for every way out below except the one that finds the value already there.
    m_changed = true;
    // As the file will spell them (a lone surrogate does not survive UTF-8).
    const QByteArray nameBytes = TrimName(section).toUtf8();
    const QByteArray keyBytes = TrimName(key).toUtf8();
    const QString name = DecodeIniText(nameBytes.constData(), int(nameBytes.size()));
    const QString keyName = DecodeIniText(keyBytes.constData(), int(keyBytes.size()));
    // Folded from the spelling read back, so the index entry equals the one a new parse of the
    // written bytes would make.
    const QString keyFold = keyName.toCaseFolded();
    const QByteArray bytes = value.toUtf8();

    TSection* sec = Find(name.toCaseFolded());
    if (!sec) {
        if (TLine* last = LastLine()) {
            // Without a line end here, the new header would run on in the same line.
            if (last->Eol == TEol::Keins)
                last->Eol = LineEnd();
            // A blank line keeps the new section apart from the one before.
            if (!IsBlankLine(last->Text)) {
                TLine blank;
                blank.Eol = LineEnd();
                // From "[a]", "x=1" without a final line end, setting y to 2 in b gives "[a]",
                // "x=1", an empty line, "[b]" and "y=2". The blank line holds no key, so the index
                // of the section before stays right.
                m_sections.back().Lines.push_back(std::move(blank));
            }
        }
        TSection s;
        s.HasHeader = true;
        s.Fold = name.toCaseFolded();
        TLine header;
        header.Text = '[' + name.toUtf8() + ']';
        header.Eol = LineEnd();
        s.Lines.push_back(std::move(header));
        m_sections.push_back(std::move(s));
        m_index.insert(m_sections.back().Fold, int(m_sections.size()) - 1);
        // Taken only now, because push_back can move all sections to new memory.
        sec = &m_sections.back();
    } else {
        const auto it = sec->Keys().constFind(keyFold);
        if (it != sec->Keys().cend()) {
            TLine& line = sec->Lines[size_t(*it)];
            // A value that reads the same keeps its bytes: an 8-bit file
            // stays 8-bit, and "Key = value" keeps its blanks.
            const char* p = line.Text.constData();
            int b = line.EqualPos + 1;
            int e = int(line.Text.size());
            TrimRange(p, b, e);
            // Compared with any quotes still in place, so setting x over a quoted "x" rewrites the
            // line.
            if (DecodeIniText(p + b, e - b) == TrimName(value)) {
                m_changed = false;
                return true;
            }
            // Keeps the name and the '=' as they were spelled, and EqualPos with them: "Key = 1"
            // set to 2 becomes "Key =2". Changing the text gives the line its own copy and leaves
            // m_roh alone.
            line.Text.truncate(line.EqualPos + 1);
            line.Text += bytes;
            return true;
        }
    }

    // After the section's last non-blank line: the lines after it hold no
    // key, so no index in Keys moves.
    size_t j = sec->Lines.size() - 1;
    // With the header at 0, a=1 at 1 and a blank line at 2, j stops at 1; the new key goes to 2
    // and the blank line moves to 3. A section found here has its header, so Lines is not empty
    // and j does not wrap.
    while (j > 0 && IsBlankLine(sec->Lines[j].Text))
        --j;
    if (sec->Lines[j].Eol == TEol::Keins)
        sec->Lines[j].Eol = LineEnd();
    TLine line;
    const QByteArray k = keyName.toUtf8();
    line.Text = k + '=' + bytes;
    line.Eol = LineEnd();
    line.IsKey = true;
    line.EqualPos = int(k.size());
    sec->Lines.insert(sec->Lines.begin() + qsizetype(j) + 1, std::move(line));
    // If the index is first built by this call, it already contains the new line, and the insert
    // repeats the same position.
    sec->Keys().insert(keyFold, int(j) + 1);
    return true;
}

bool TIniDocument::RemoveKey(const QString& section, const QString& key)
{
    m_changed = false;
    if (!ValidSection(section) || !ValidKey(key))
        return false;
    TSection* sec = Find(Fold(section));
    if (!sec)
        return true;
    const QString keyFold = Fold(key);
    if (!sec->Keys().contains(keyFold))
        return true;
    QString fold;
    // All lines of the key must go; if only the first went, the next one would become the value.
    std::erase_if(sec->Lines, [&](const TLine& l) {
        if (!l.IsKey)
            return false;
        KeyFold(l, fold);
        return fold == keyFold;
    });
    // Lines behind a removed one have moved up, so the stored positions are built anew.
    sec->IndexKeys();
    m_changed = true;
    return true;
}

bool TIniDocument::RemoveSection(const QString& section)
{
    m_changed = false;
    if (!ValidSection(section))
        return false;
    const QString fold = Fold(section);
    if (!m_index.contains(fold))
        return true;
    // Repeated sections go as well, or the second would take the place of the first. Section 0 has
    // no header and stays.
    std::erase_if(m_sections, [&](const TSection& s) { return s.HasHeader && s.Fold == fold; });
    // The sections behind have moved up, so their numbers in m_index are no longer right.
    IndexSections();
    m_changed = true;
    return true;
}
