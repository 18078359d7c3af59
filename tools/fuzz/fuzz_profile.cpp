// Fuzzes the settings-file reader and editor: any bytes parse, come back
// unchanged, and every edit changes exactly the key or section it names,
// whether read from the edited document or from its bytes parsed afresh.
#include "platform/core/IniDocument.h"

#include <QMap>
#include <QPair>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzCheck.h"

namespace {

using TSnapshot = QMap<QPair<QString, QString>, QString>;

// Flattens the document to a map from (section, key) to value. Both names are case-folded, so
// names differing only in case share one entry, which keeps the value read last. A section without
// keys leaves no entry.
TSnapshot Snapshot(const TIniDocument& doc)
{
    TSnapshot s;
    for (const QString& sec : doc.SectionNames())
        for (const QString& key : doc.KeyNames(sec)) {
            QString v;
            // A key that KeyNames lists must also be found by Value.
            Check(doc.Value(sec, key, v));
            s.insert({sec.toCaseFolded(), key.toCaseFolded()}, v);
        }
    return s;
}

// What a reader makes of a value written as these bytes.
QString ReadBack(const QString& value)
{
    // The parser itself says what the written value becomes, so the expected map need not assume
    // that it comes back character for character.
    TIniDocument one("[s]\nk=" + value.toUtf8());
    QString v;
    Check(one.Value(QStringLiteral("s"), QStringLiteral("k"), v));
    return v;
}

// Cursor over the edit script; once the bytes run out it gives zeros and zero-length texts.
struct TInput
{
    const uint8_t* p;
    size_t n;
    uint8_t Byte()
    {
        if (!n)
            return 0;
        --n;
        return *p++;
    }
    QString Text()
    {
        // One byte gives a length of 0 to 11. std::min takes n by reference, so the cap is what is
        // left after Byte() has used up its own byte.
        const size_t len = std::min<size_t>(Byte() % 12, n);
        const QString s = DecodeIniText(reinterpret_cast<const char*>(p), int(len));
        p += len;
        n -= len;
        return s;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte sets where the edit script ends and the file begins: with 10 bytes and
    // data[0] = 5, the script is bytes 1 to 4 and the file bytes 5 to 9. With data[0] = 0 there is
    // no script and the file is the whole input, first byte included.
    const size_t split = std::min<size_t>(size, data[0]);
    TInput ops{data + 1, split > 0 ? split - 1 : 0};
    const QByteArray file(reinterpret_cast<const char*>(data + split), int(size - split));

    TIniDocument doc(file);
    // A UTF-16 file is kept as the UTF-8 it becomes.
    if (!file.startsWith("\xFF\xFE") && !file.startsWith("\xFE\xFF"))
        Check(doc.Bytes() == file);
    TSnapshot before = Snapshot(doc);

    for (int round = 0; round < 4 && ops.n > 0; ++round) {
        const uint8_t op = ops.Byte();
        const QStringList sections = doc.SectionNames();
        // Bits 8 and 16 pick an existing section and key where there is one. So op 57 (32+16+8+1)
        // sets an existing key through the upper-cased section name, as 57 % 3 is 0.
        QString section =
            (op & 8) && !sections.isEmpty() ? sections[ops.Byte() % sections.size()] : ops.Text();
        const QStringList keys = doc.KeyNames(section);
        QString key = (op & 16) && !keys.isEmpty() ? keys[ops.Byte() % keys.size()] : ops.Text();
        if (op & 32)
            section = section.toUpper();
        const QString value = ops.Text();
        // Folded like the keys of Snapshot, so that the edit can be repeated on the expected map.
        const QPair<QString, QString> id{TIniDocument::TrimName(section).toCaseFolded(),
                                         TIniDocument::TrimName(key).toCaseFolded()};

        TSnapshot expected = before;
        const QByteArray previous = doc.Bytes();
        bool accepted = false;
        switch (op % 3) {
        case 0:
            accepted = doc.Set(section, key, value);
            Check(accepted == (TIniDocument::ValidSection(section) && TIniDocument::ValidKey(key) &&
                               TIniDocument::ValidValue(value)));
            if (accepted)
                expected[id] = ReadBack(value);
            break;
        case 1:
            accepted = doc.RemoveKey(section, key);
            if (accepted)
                expected.remove(id);
            break;
        case 2:
            accepted = doc.RemoveSection(section);
            // Drops the entries of all keys in the section; erase already returns the next
            // iterator, so the loop header does not advance.
            if (accepted)
                for (auto it = expected.begin(); it != expected.end();)
                    it = it.key().first == id.first ? expected.erase(it) : std::next(it);
            break;
        }

        const QByteArray bytes = doc.Bytes();
        if (!accepted)
            Check(bytes == previous);
        // The edited document and a fresh parse of its bytes agree, and both
        // hold what the edit meant and nothing else.
        const TIniDocument fresh(bytes);
        Check(fresh.Bytes() == bytes);
        const TSnapshot now = Snapshot(doc);
        Check(Snapshot(fresh) == now);
        // Both maps are printed here because the Check below aborts; section names go out as hex,
        // so unprintable characters can be told apart.
        if (now != expected) {
            fprintf(stderr, "op %d section [%s] key [%s] value [%s] accepted %d\n", op % 3,
                    qPrintable(QString::fromLatin1(section.toUtf8().toHex())), qPrintable(key),
                    qPrintable(value), int(accepted));
            for (auto it = now.begin(); it != now.end(); ++it)
                fprintf(stderr, "now [%s] %s = %s\n",
                        qPrintable(QString::fromLatin1(it.key().first.toUtf8().toHex())),
                        qPrintable(it.key().second), qPrintable(it.value()));
            for (auto it = expected.begin(); it != expected.end(); ++it)
                fprintf(stderr, "expected [%s] %s = %s\n",
                        qPrintable(QString::fromLatin1(it.key().first.toUtf8().toHex())),
                        qPrintable(it.key().second), qPrintable(it.value()));
        }
        Check(now == expected);
        // The next round edits the same document, so its expectation starts from this state.
        before = now;
    }
    return 0;
}
