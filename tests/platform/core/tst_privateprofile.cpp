/*
 * Checks the INI functions against the exact bytes on the disk: how a value is found and decoded,
 * what an edit changes in the file, and how the file is replaced as a whole or left alone when a
 * write fails. Helpers outside the class read, write and stat the file past the profile functions,
 * so a test can play another program or see whether the file was replaced. The profile cache and
 * the environment are shared by the whole process; init resets them before each data row. For the
 * kill test the program starts itself again, and main then runs SaveChild in place of the tests.
 */
#include "platform/core/AppPaths.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniDocument.h"
#include "platform/core/IniFile.h"
#include "platform/core/PrivateProfile.h"

#include "support/Dateiinhalt.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QtTest>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Goes past the profile functions and their cache, so comparisons see what is really on the disk.
QByteArray ReadBytes(const QString& path)
{
    return LiesDatei(path);
}

// Starts with the byte order mark and then splits each UTF-16 unit into two bytes: "ü", U+00FC,
// becomes FC 00 in little endian and 00 FC in big endian. Characters beyond U+FFFF pass through as
// their two surrogates.
QByteArray Utf16(const QString& text, bool littleEndian)
{
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (QChar c : text) {
        const char lo = char(c.unicode() & 0xFF);
        const char hi = char(c.unicode() >> 8);
        out.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return out;
}

// QVERIFY returns from this helper only: a failed write marks the test as failed, but the caller
// still runs on to its next statement.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QVERIFY(SchreibeDatei(path, bytes));
}

// Key and value go in as pointers because null has a meaning of its own: a null value removes the
// key, and a null key removes the section. This helper covers setting only; removals call the
// function directly.
bool Set(const QString& section, const QString& key, const QString& value, const QString& file)
{
    return WritePrivateProfileString(section, &key, &value, file);
}

// The default "<def>" tells a missing key from one whose value is empty.
QString Get(const QString& section, const QString& key, const QString& file)
{
    return GetPrivateProfileString(section, key, QStringLiteral("<def>"), file);
}

// Tells replacement from rewriting: a new file renamed over the old one has another inode number,
// one rewritten in place keeps it. Links are followed, and 0 means the file could not be examined.
ino_t Inode(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Matches names such as ".Sagotron.INI.~123-3.tmp". They begin with a dot, so without QDir::Hidden
// the list would be empty and checks for leftovers would pass for nothing.
QStringList TempFiles(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral(".*.~*.tmp")}, QDir::Files | QDir::Hidden);
}

// The long save that the kill test interrupts: it replaces values, removes
// a key and adds one, in one section of a file with others around it.
struct TStep
{
    // The enumerators belong to the struct, so TStep::Set does not clash with the helper Set.
    // Value is left empty and unused for Remove.
    enum
    {
        Set,
        Remove
    } Kind;
    QString Key;
    QString Value;
};

// With the removal and the added key this makes 302 steps, and as many replacements of the file,
// which gives the kills a span of time to land in.
constexpr int KillKeys = 300;

// The sections before and after [Plan] and the comment at the top are not touched by any step, so
// a state that lost or shifted them would not match the expected ones.
QByteArray KillFileBefore()
{
    QByteArray b = "; von Hand\r\n[System]\r\nAktProfil=Plan\r\nFirst=1\r\n\r\n[Plan]\r\n";
    for (int i = 0; i < KillKeys; ++i)
        b += "K" + QByteArray::number(i) + "=\"vorher " + QByteArray::number(i) + "\"\r\n";
    b += "Weg=alt\r\n\r\n[Ende]\r\nX=1\r\n";
    return b;
}

// The removal and the new key come right after K150, in the middle, so that 149 more replacements
// follow in a section whose lines have moved. The parent replays the same list on a TIniDocument,
// so both sides must take their steps from here.
QList<TStep> KillSteps()
{
    QList<TStep> steps;
    for (int i = 0; i < KillKeys; ++i) {
        steps.append(
            {TStep::Set, QStringLiteral("K%1").arg(i), QStringLiteral("\"nachher %1\"").arg(i)});
        if (i == KillKeys / 2) {
            steps.append({TStep::Remove, QStringLiteral("Weg"), QString()});
            steps.append({TStep::Set, QStringLiteral("Neu"), QStringLiteral("ja")});
        }
    }
    return steps;
}

// Body of the child process. It opens no batch, so each step replaces the file by itself and the
// file passes through each intermediate state. The result is the exit code: 0 when the steps are
// done, 2 at the first write that fails.
int SaveChild(const char* file)
{
    const QString path = QFile::decodeName(file);
    // Tells the parent that start-up is over, so its delay falls into the save.
    fputs("ready\n", stdout);
    // Standard output is a pipe here and therefore buffered; without the flush the parent would
    // see the line only when the child ends.
    fflush(stdout);
    for (const TStep& s : KillSteps()) {
        const bool ok = s.Kind == TStep::Set ? Set(QStringLiteral("Plan"), s.Key, s.Value, path)
                                             : WritePrivateProfileString(QStringLiteral("Plan"),
                                                                         &s.Key, nullptr, path);
        if (!ok)
            return 2;
    }
    return 0;
}

} // namespace

// One temporary folder serves the whole run, and init clears only m_file in it. Tests that create
// other files or folders there must use names that no other test or row expects to be free.
class TstPrivateProfile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_file;

private slots:
    void init()
    {
        QVERIFY(m_tmp.isValid());
        // Keeps the configuration folder inside the temporary one, away from the user's own. It is
        // set before each row because windowsDirectory leaves another value behind.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_tmp.filePath(QStringLiteral("cfg"))));
        m_file = m_tmp.filePath(QStringLiteral("Sagotron.INI"));
        // Where a test made m_file a symlink, this removes the link and not its target.
        QFile::remove(m_file);
        FlushPrivateProfileCache();
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        // "<def>", the default that Get passes, means that the key must not be found.
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks around names and =") << QByteArray("[ S ]\n  key  =  a b  \n") << "S"
                                                   << "key"
                                                   << "a b";
        QTest::newRow("names without regard to case")
            << QByteArray("[system]\naktprofil=Werktag\n") << "SYSTEM"
            << "AktProfil"
            << "Werktag";
        QTest::newRow("caller's names trimmed") << QByteArray("[S]\nk=1\n") << "  S\t"
                                                << " k "
                                                << "1";
        QTest::newRow("double quotes stripped") << QByteArray("[S]\nk=\"  08:00 \"\n") << "S"
                                                << "k"
                                                << "  08:00 ";
        QTest::newRow("single quotes stripped") << QByteArray("[S]\nk='x'\n") << "S"
                                                << "k"
                                                << "x";
        // Just the outermost pair goes: of ""x"" the value "x" remains, with its quotes.
        QTest::newRow("one pair only") << QByteArray("[S]\nk=\"\"x\"\"\n") << "S"
                                       << "k"
                                       << "\"x\"";
        QTest::newRow("quotes not matching") << QByteArray("[S]\nk=\"x'\n") << "S"
                                             << "k"
                                             << "\"x'";
        // The length is given because the literal contains a NUL: the constructor would otherwise
        // stop there, after 8 of the 12 bytes.
        QTest::newRow("value ends at NUL") << QByteArray("[S]\nk=ab\0cd\n", 12) << "S"
                                           << "k"
                                           << "ab";
        // The closing quote stands behind the NUL, so the pair has to be recognised before the
        // text is cut. Cut first, the value would be "ab with its opening quote left over.
        QTest::newRow("quoted value ends at NUL") << QByteArray("[S]\nk=\"ab\0cd\"\n", 14) << "S"
                                                  << "k"
                                                  << "ab";
        // One character cannot be both the opening and the closing quote, so it stays.
        QTest::newRow("a lone quote") << QByteArray("[S]\nk=\"\n") << "S"
                                      << "k"
                                      << "\"";
        QTest::newRow("CRLF") << QByteArray("[A]\r\na=1\r\n[S]\r\nk=v\r\n") << "S"
                              << "k"
                              << "v";
        QTest::newRow("lone CR") << QByteArray("[A]\ra=1\r[S]\rk=v\r") << "S"
                                 << "k"
                                 << "v";
        QTest::newRow("comment") << QByteArray("[S]\n;k=1\n  ; k=2\nk=3\n") << "S"
                                 << "k"
                                 << "3";
        QTest::newRow("no end-of-line comment") << QByteArray("[S]\nk=v ; c\n") << "S"
                                                << "k"
                                                << "v ; c";
        QTest::newRow("first duplicate key") << QByteArray("[S]\nk=1\nK=2\n") << "S"
                                             << "k"
                                             << "1";
        // The search ends with the first section of that name: k stands only in the second one and
        // counts as missing.
        QTest::newRow("first duplicate section") << QByteArray("[S]\na=1\n[s]\nk=2\n") << "S"
                                                 << "k"
                                                 << "<def>";
        QTest::newRow("header to the last ]") << QByteArray("[a]b] \nk=v\n") << "a]b"
                                              << "k"
                                              << "v";
        QTest::newRow("line without =") << QByteArray("[S]\nk\n") << "S"
                                        << "k"
                                        << "<def>";
        // A line above the first header belongs to no section.
        QTest::newRow("key before any section") << QByteArray("k=v\n[S]\n") << "S"
                                                << "k"
                                                << "<def>";
        // The first = separates; later ones are part of the value.
        QTest::newRow("key value with =") << QByteArray("[S]\nk==a=b\n") << "S"
                                          << "k"
                                          << "=a=b";
        QTest::newRow("empty value") << QByteArray("[S]\nk=\n") << "S"
                                     << "k"
                                     << "";
        // The literal is split before the "e" because a hexadecimal escape takes in as many hex
        // digits as follow. The bytes FC DF are not valid UTF-8, which is why the value is read as
        // Windows-1252.
        QTest::newRow("Windows-1252") << QByteArray("[S]\nk=Gr\xFC\xDF"
                                                    "e \x80\n")
                                      << "S"
                                      << "k"
                                      << "Grüße €";
        // Every byte of 0x80 to 0x9F as the code page defines it; the five
        // it leaves undefined as the C1 controls of the same number.
        QTest::newRow("Windows-1252 0x80-0x9F")
            << QByteArray("[S]\nk=\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"
                          "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F\n")
            << "S"
            << "k" << QStringLiteral("€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ");
        QTest::newRow("UTF-8 names") << QByteArray("[Grüße]\nÄnd=ü\n") << "GRÜßE"
                                     << "änd"
                                     << "ü";
        QTest::newRow("8-bit section name") << QByteArray("[Gr\xFC\xDF"
                                                          "e]\nk=v\n")
                                            << "Grüße"
                                            << "k"
                                            << "v";
        // A byte order mark is one only at the start of the file; inside a header it is part of
        // the name, so the two sections here differ.
        QTest::newRow("name beginning with U+FEFF") << QByteArray("[\xEF\xBB\xBF"
                                                                  "A]\nk=v\n[A]\nk=w\n")
                                                    << QStringLiteral("\uFEFFA") << "k"
                                                    << "v";
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[S]\nk=v\n") << "S"
                                         << "k"
                                         << "v";
        QTest::newRow("UTF-16 LE") << Utf16(QStringLiteral("[S]\r\nk=Grüße €\r\n"), true) << "S"
                                   << "k"
                                   << "Grüße €";
        QTest::newRow("UTF-16 BE") << Utf16(QStringLiteral("[S]\nk=\"ü\"\n"), false) << "S"
                                   << "k"
                                   << "ü";
        QTest::newRow("missing section") << QByteArray("[S]\nk=v\n") << "T"
                                         << "k"
                                         << "<def>";
        // A line with nothing before the = cannot be reached, not even by asking for an empty key.
        QTest::newRow("empty key") << QByteArray("[S]\n=v\n") << "S"
                                   << ""
                                   << "<def>";
        // Values are cut to 255 characters, so 45 of the 300 are lost.
        QTest::newRow("255 characters") << "[S]\nk=" + QByteArray(300, 'x') + "\n"
                                        << "S"
                                        << "k" << QString(255, u'x');
    }
    void reading()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        WriteBytes(m_file, file);
        // Often enough that the lines are searched first and indexed later.
        for (int i = 0; i < 100; ++i)
            QCOMPARE(Get(section, key, m_file), expected);
        // The section read whole gives the same as the read of one key.
        const QString fold = TIniDocument::TrimName(key).toCaseFolded();
        QString ausBytes = QStringLiteral("<def>");
        bool found = false;
        // The callback gets the section's keys one after the other. The flag keeps the first of
        // several equal keys, and an empty key matches nothing, so both ways of reading agree on
        // duplicates and on the default.
        GetPrivateProfileValueBytes(section, m_file, [&](QStringView k, QByteArrayView b) {
            if (!found && k == fold && !fold.isEmpty()) {
                found = true;
                ausBytes = ProfileText(b);
            }
        });
        QCOMPARE(ausBytes, expected);
    }

    void missingFile()
    {
        QCOMPARE(Get(QStringLiteral("S"), QStringLiteral("k"), m_file), QStringLiteral("<def>"));
        // The limit of 255 characters holds for the caller's default too.
        QCOMPARE(GetPrivateProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                         QString(300, u'd'), m_file),
                 QString(255, u'd'));
    }

    // Each edit changes only its own line; everything else stays byte for
    // byte, and no write that changes nothing touches the file.
    void writing_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("op"); // 0 set, 1 remove key, 2 remove section
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        // An empty "before" stands for a file that does not exist, so the write has to create it.
        QTest::newRow("new file") << QByteArray() << 0 << "S"
                                  << "k"
                                  << "v" << QByteArray("[S]\nk=v\n");
        // Section and key are found without regard to case, yet the file's spelling stays. What
        // follows the = is replaced up to the line end, so " a = 1 " becomes " a =9" and the
        // blanks before the = survive.
        QTest::newRow("replace in place")
            << QByteArray("; c\r\n[S]\r\n a = 1 \r\nb=2\r\n") << 0 << "s"
            << "A"
            << "9" << QByteArray("; c\r\n[S]\r\n a =9\r\nb=2\r\n");
        // The new line goes behind the section's last line that is not blank: below the comment
        // and above the empty line that separates the next section.
        QTest::newRow("new key at end of section")
            << QByteArray("[A]\na=1\n;x\n\n[B]\nb=1\n") << 0 << "A"
            << "c"
            << "2" << QByteArray("[A]\na=1\n;x\nc=2\n\n[B]\nb=1\n");
        QTest::newRow("new key, CRLF kept") << QByteArray("[A]\r\na=1\r\n") << 0 << "A"
                                            << "b"
                                            << "2" << QByteArray("[A]\r\na=1\r\nb=2\r\n");
        // The last line has no end of its own. It first gets the file's kind, a lone CR, since the
        // new key would otherwise be joined to a=1.
        QTest::newRow("new key, lone CR kept") << QByteArray("[A]\ra=1") << 0 << "A"
                                               << "b"
                                               << "2" << QByteArray("[A]\ra=1\rb=2\r");
        // The unfinished last line is ended, then an empty line sets the new section apart.
        QTest::newRow("new section at end") << QByteArray("x\n[A]\na=1") << 0 << "B"
                                            << "b"
                                            << "2" << QByteArray("x\n[A]\na=1\n\n[B]\nb=2\n");
        // The new value is written as UTF-8 while the old line keeps its Windows-1252 bytes, so
        // one file may hold both encodings in different lines.
        QTest::newRow("8-bit bytes elsewhere kept") << QByteArray("[A]\na=Gr\xFC\xDF"
                                                                  "e\nb=1\n")
                                                    << 0 << "A"
                                                    << "b"
                                                    << "ü"
                                                    << QByteArray("[A]\na=Gr\xFC\xDF"
                                                                  "e\nb=ü\n");
        // Old and new value are compared as text and not as bytes; rewriting the line in UTF-8
        // would count as a change although the value is the same.
        QTest::newRow("Windows-1252 value unchanged keeps its bytes")
            << QByteArray("[A]\na=Gr\xFC\xDF"
                          "e\n")
            << 0 << "A"
            << "a"
            << "Grüße"
            << QByteArray("[A]\na=Gr\xFC\xDF"
                          "e\n");
        // The value read is "2" without its blanks, which equals the new one, so the line is not
        // touched. Compare "replace in place", where a different value drops them.
        QTest::newRow("blanks around = kept") << QByteArray("[A]\r\nLines = 2 \r\n") << 0 << "A"
                                              << "lines"
                                              << "2" << QByteArray("[A]\r\nLines = 2 \r\n");
        // Bytes cannot be kept line by line here, because UTF-8 lines among UTF-16 ones could not
        // be read. The whole file is converted and loses its byte order mark.
        QTest::newRow("UTF-16 written back as UTF-8")
            << Utf16(QStringLiteral("[A]\r\na=Grüße\r\n"), true) << 0 << "A"
            << "b"
            << "ü" << QByteArray("[A]\r\na=Grüße\r\nb=ü\r\n");
        // Both spellings of the key go. If only the first were removed, the next read would find
        // A=2.
        QTest::newRow("remove key keeps header") << QByteArray("[A]\na=1\nA=2\n[B]\n") << 1 << "a"
                                                 << "a"
                                                 << "" << QByteArray("[A]\n[B]\n");
        // Here duplicates of the section go as well, [a] along with [A], together with the comment
        // inside.
        QTest::newRow("remove section")
            << QByteArray("[A]\na=1\n;x\n[B]\nb=1\n[a]\nc=1\n") << 2 << "A"
            << ""
            << "" << QByteArray("[B]\nb=1\n");
    }
    void writing()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, op);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        if (!before.isEmpty())
            WriteBytes(m_file, before);
        const bool ok = op == 0   ? Set(section, key, value, m_file)
                        : op == 1 ? WritePrivateProfileString(section, &key, nullptr, m_file)
                                  : WritePrivateProfileString(section, nullptr, nullptr, m_file);
        QVERIFY(ok);
        QCOMPARE(ReadBytes(m_file), after);
        // Makes the read below parse the file that was written, not a copy kept in memory.
        FlushPrivateProfileCache();
        // Rows that remove a section have no key of their own, so "a", which stood in that section
        // before, is looked up instead.
        if (op == 0)
            QCOMPARE(Get(section, key, m_file), value);
        else
            QCOMPARE(Get(section, op == 1 ? key : QStringLiteral("a"), m_file),
                     QStringLiteral("<def>"));
    }

    // A document keeps what it parsed after the caller's memory is gone,
    // and an edited line never changes the bytes it was read from.
    void documentOwnsItsBytes()
    {
        const QByteArray vorher("[A]\na=alt\nb=2\n");
        // A deep copy, so that fill below can write into this memory. fromRawData hands it to the
        // document without copying; a document that still pointed there would then read x instead
        // of "alt".
        QByteArray puffer(vorher.constData(), vorher.size());
        TIniDocument doc(QByteArray::fromRawData(puffer.constData(), puffer.size()));
        // Copied before the edit: both documents may share bytes, and changing one must not show
        // in the other.
        TIniDocument zweites = doc;
        puffer.fill('x');
        QString v;
        QVERIFY(doc.Value(QStringLiteral("A"), QStringLiteral("a"), v));
        QCOMPARE(v, QStringLiteral("alt"));
        QVERIFY(doc.Set(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("neu")));
        QCOMPARE(doc.Bytes(), QByteArray("[A]\na=neu\nb=2\n"));
        QCOMPARE(zweites.Bytes(), vorher);
    }

    void writeThatChangesNothing()
    {
        WriteBytes(m_file, "[A]\na=1\n");
        // An unchanged inode number shows that the file was not replaced; equal contents alone
        // would not.
        const ino_t inode = Inode(m_file);
        const QString k = QStringLiteral("zz");
        QVERIFY(Set(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("1"), m_file));
        QVERIFY(WritePrivateProfileString(QStringLiteral("A"), &k, nullptr, m_file));
        QVERIFY(WritePrivateProfileString(QStringLiteral("Q"), nullptr, nullptr, m_file));
        QCOMPARE(Inode(m_file), inode);
        const QString missing = m_tmp.filePath(QStringLiteral("nie.ini"));
        // Removing something from a missing file succeeds because there is nothing to do, and it
        // must not leave an empty file behind.
        QVERIFY(WritePrivateProfileString(QStringLiteral("Q"), nullptr, nullptr, missing));
        QVERIFY(!QFile::exists(missing));
    }

    // A name or value can never put a line into the file: the write is
    // refused and the file stays as it was.
    void refused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Ends the line it is put into and brings a [System] section of its own. Written as it
        // stands, "X]" with this text behind it would come out as two headers and two more keys.
        const QString inject = QStringLiteral("\r\n[System]\r\nZiel=/tmp/boese\r\nFirst=0");
        QTest::newRow("section CRLF") << "X]" + inject << "Lines"
                                      << "1";
        QTest::newRow("section LF") << "X\n[System]\nZiel=/tmp/boese"
                                    << "Lines"
                                    << "1";
        QTest::newRow("section CR") << "X\r[System]\rZiel=/tmp/boese"
                                    << "Lines"
                                    << "1";
        QTest::newRow("key") << "Plan"
                             << "Tag0" + inject << "1";
        QTest::newRow("value") << "Plan"
                               << "Ansage0"
                               << "\"/a.wav\"" + inject;
        QTest::newRow("value LF only") << "Plan"
                                       << "Ansage0"
                                       << "a\nZiel=/tmp/boese";
        // Written out, the line would be "Ziel=/tmp/boese=x" and would read back as the key Ziel,
        // not as the one that was given.
        QTest::newRow("key with =") << "System"
                                    << "Ziel=/tmp/boese"
                                    << "x";
        // A line that starts with ; is read as a comment, so the key could never be found again.
        QTest::newRow("key as comment") << "Plan"
                                        << ";x"
                                        << "1";
        QTest::newRow("key as header") << "Plan"
                                       << "[System]"
                                       << "1";
        // Names are trimmed first, so blanks alone amount to an empty name.
        QTest::newRow("empty section") << " \t"
                                       << "k"
                                       << "1";
        QTest::newRow("empty key") << "Plan"
                                   << " "
                                   << "1";
    }
    void refused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before =
            "[System]\r\nZiel=/tmp/gut\r\nFirst=1\r\n\r\n[Plan]\r\nLines=0\r\n";
        WriteBytes(m_file, before);
        QVERIFY(!Set(section, key, value, m_file));
        // In the rows whose tag starts with "value" the names are fine and only the value is
        // refused. Removing the key passes no value, so there the call succeeds: Ansage0 does not
        // exist and nothing changes. With a bad name the removal is refused too.
        const bool badName = !QByteArray(QTest::currentDataTag()).startsWith("value");
        QCOMPARE(WritePrivateProfileString(section, &key, nullptr, m_file), !badName);
        QCOMPARE(ReadBytes(m_file), before);
        QCOMPARE(Get(QStringLiteral("System"), QStringLiteral("Ziel"), m_file),
                 QStringLiteral("/tmp/gut"));
        // No third section and no second [System] may have appeared.
        QCOMPARE(GetPrivateProfileSectionNames(m_file), QStringList({"System", "Plan"}));
    }

    // The zero-terminated interface ends a text at NUL; what follows cannot
    // reach the file.
    void nulEndsText()
    {
        // The line break stands behind the NUL, so it is cut off before the value is checked: the
        // write succeeds with "gut" and is not refused.
        const QString value =
            QStringLiteral("gut") + QChar(0) + QStringLiteral("\nZiel=/tmp/boese");
        QVERIFY(Set(QStringLiteral("System"), QStringLiteral("AktProfil"), value, m_file));
        QCOMPARE(ReadBytes(m_file), QByteArray("[System]\nAktProfil=gut\n"));
    }

    // Another program's change between two calls is seen by the next call.
    void neverStale()
    {
        QVERIFY(Set(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1"), m_file));
        QCOMPARE(Get(QStringLiteral("S"), QStringLiteral("k"), m_file), QStringLiteral("1"));
        // In place, same size, at once.
        WriteBytes(m_file, "[S]\nk=2\n");
        // The size is the same and the time stamp may be as well, so neither is enough to tell
        // that the file has changed.
        QCOMPARE(Get(QStringLiteral("S"), QStringLiteral("k"), m_file), QStringLiteral("2"));
        // Replaced by another file of the same size.
        const QString other = m_tmp.filePath(QStringLiteral("other"));
        WriteBytes(other, "[S]\nk=3\n");
        QVERIFY(::rename(QFile::encodeName(other).constData(),
                         QFile::encodeName(m_file).constData()) == 0);
        QCOMPARE(Get(QStringLiteral("S"), QStringLiteral("k"), m_file), QStringLiteral("3"));
        // A write merges into what is there now, not into what was cached.
        WriteBytes(m_file, "[S]\nk=3\nm=4\n");
        // The cache may still hold the file without m=4; writing from that would lose the other
        // program's line.
        QVERIFY(Set(QStringLiteral("S"), QStringLiteral("n"), QStringLiteral("5"), m_file));
        QCOMPARE(ReadBytes(m_file), QByteArray("[S]\nk=3\nm=4\nn=5\n"));
        QFile::remove(m_file);
        // A file that has gone must give the default, not the value last read from it.
        QCOMPARE(Get(QStringLiteral("S"), QStringLiteral("k"), m_file), QStringLiteral("<def>"));
    }

    // The write goes to the symlink's file, which keeps its permissions; the
    // link stays a link.
    void throughSymlinkKeepingPermissions()
    {
        const QString real = m_tmp.filePath(QStringLiteral("real.ini"));
        WriteBytes(real, "[S]\nk=1\n");
        // A mode that newly created files do not usually get, so a replacement that failed to
        // carry it over would show.
        QVERIFY(::chmod(QFile::encodeName(real).constData(), 0640) == 0);
        // The link's target is relative and counts from the link's own folder. A rename onto
        // m_file itself would put a plain file where the link was.
        QVERIFY(QFile::link(QStringLiteral("real.ini"), m_file));
        QVERIFY(Set(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"), m_file));
        QVERIFY(QFileInfo(m_file).isSymLink());
        QCOMPARE(ReadBytes(real), QByteArray("[S]\nk=2\n"));
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(real).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), 0640);
        QVERIFY(TempFiles(m_tmp.path()).isEmpty());
    }

    // A batch sees its own writes and what another program wrote before it
    // began; the file changes once, when the outermost batch ends.
    void batchReadsAndReplacesOnce()
    {
        WriteBytes(m_file, "; Kopf\n[S]\nk=1\n");
        // Fills the cache with k=1, so the read at the start of the batch shows whether the file
        // is looked at again.
        QCOMPARE(Get(QStringLiteral("S"), QStringLiteral("k"), m_file), QStringLiteral("1"));
        WriteBytes(m_file, "; Kopf\n[S]\nk=2\n");
        const ino_t before = Inode(m_file);
        {
            TProfileBatch outer;
            QCOMPARE(Get(QStringLiteral("S"), QStringLiteral("k"), m_file), QStringLiteral("2"));
            QVERIFY(Set(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("3"), m_file));
            {
                TProfileBatch inner;
                QVERIFY(Set(QStringLiteral("T"), QStringLiteral("m"), QStringLiteral("4"), m_file));
                // Ends the inner batch only. The file must still be the old one, which the byte
                // and inode checks further down confirm while outer is open.
                inner.End();
            }
            const QString gone = QStringLiteral("k");
            // [T] has no key k, so this removal changes nothing and m=4 must still be there
            // afterwards.
            QVERIFY(WritePrivateProfileString(QStringLiteral("T"), &gone, nullptr, m_file));
            QCOMPARE(Get(QStringLiteral("S"), QStringLiteral("k"), m_file), QStringLiteral("3"));
            QCOMPARE(Get(QStringLiteral("T"), QStringLiteral("m"), m_file), QStringLiteral("4"));
            QCOMPARE(GetPrivateProfileSectionNames(m_file), QStringList({"S", "T"}));
            QCOMPARE(ReadBytes(m_file), QByteArray("; Kopf\n[S]\nk=2\n"));
            QCOMPARE(Inode(m_file), before);
            outer.End();
        }
        // Both edits arrive in one replacement. The comment at the top stays, and the new section
        // is set apart by an empty line.
        QCOMPARE(ReadBytes(m_file), QByteArray("; Kopf\n[S]\nk=3\n\n[T]\nm=4\n"));
        QVERIFY(Inode(m_file) != before);

        // A batch that changes nothing leaves the file alone.
        const ino_t written = Inode(m_file);
        {
            TProfileBatch batch;
            // The value goes to 9 and back to 3, which is what the file holds. The decision to
            // write therefore has to rest on the final contents, not on whether there were edits.
            // No End is called: leaving the scope ends the batch.
            QVERIFY(Set(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("9"), m_file));
            QVERIFY(Set(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("3"), m_file));
        }
        QCOMPARE(Inode(m_file), written);
        // A batch still counted as open would hold back the writes of the tests that follow.
        QVERIFY(!TProfileBatch::Open());
    }

    // An event loop inside a batch, of whatever kind, gets the batch's edits
    // on the disk before it delivers anything; what another program writes
    // meanwhile is read, and the batch's end does not undo it.
    void eventLoopInsideBatch_data()
    {
        QTest::addColumn<bool>("exec");
        QTest::newRow("QEventLoop::exec") << true;
        QTest::newRow("processEvents") << false;
    }
    void eventLoopInsideBatch()
    {
        QFETCH(bool, exec);
        WriteBytes(m_file, "[S]\nk=1\n");
        TProfileBatch batch;
        QVERIFY(Set(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"), m_file));
        QByteArray seen;
        QEventLoop loop;
        // Queued, so the function runs when the loop delivers its events and not at this call. It
        // plays the other program: it notes what is on the disk at that moment, then overwrites
        // it.
        QMetaObject::invokeMethod(
            &loop,
            [&] {
                seen = ReadBytes(m_file);
                WriteBytes(m_file, "[S]\nk=3\n");
                loop.quit();
            },
            Qt::QueuedConnection);
        // exec returns because the queued function calls quit; processEvents returns once the
        // waiting events are handled.
        if (exec)
            loop.exec();
        else
            QCoreApplication::processEvents();
        QCOMPARE(seen, QByteArray("[S]\nk=2\n"));
        // The batch is still open, but its k=2 has already been written and must not hide the
        // newer 3.
        QCOMPARE(Get(QStringLiteral("S"), QStringLiteral("k"), m_file), QStringLiteral("3"));
        batch.End();
        QCOMPARE(ReadBytes(m_file), QByteArray("[S]\nk=3\n"));
    }

    // A replacement that fails leaves the file byte for byte and raises the
    // write error once, for writes that report; the batch's edits are gone.
    void failedBatch()
    {
        QByteArray before = "[S]\r\nk=1\r\n";
        // Makes the file 4021 bytes long, well above the limit of 2048 set below, so a full copy
        // cannot be written while the file itself remains readable.
        before += "[Big]\r\nx=" + QByteArray(4000, 'x') + "\r\n";
        WriteBytes(m_file, before);
        const QStringList files = QDir(m_tmp.path()).entryList(QDir::Files | QDir::Hidden);
        struct rlimit old;
        QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
        // Going beyond the size limit raises SIGXFSZ, which would end the process by default.
        // Ignored, the write fails with an error that the code under test can handle.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Only the soft limit is lowered; an ordinary process may raise that again, but not the
        // hard one.
        small.rlim_cur = 2048;
        int raised = 0;
        QString message;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        try {
            // The writes inside the batch report nothing yet, since the file is first replaced at
            // End. End is called by hand so that the exception can reach the handler; a destructor
            // would not let it out.
            TProfileBatch batch;
            TIniFile ini(m_file);
            for (int i = 0; i < 5; ++i)
                ini.WriteInteger(QStringLiteral("S"), QStringLiteral("k%1").arg(i), i);
            QVERIFY(Set(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"), m_file));
            batch.End();
        } catch (const EIniFileException& e) {
            ++raised;
            message = e.Message();
        }
        // Plain writes report nothing, as outside a batch.
        bool quiet = true;
        try {
            TProfileBatch batch;
            // Set succeeds because it changes the batch's copy only. No TIniFile asks for a report
            // here, so the failure at End stays silent.
            QVERIFY(Set(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("3"), m_file));
            batch.End();
        } catch (const Exception&) {
            quiet = false;
        }
        // Limit and handler are put back before the comparisons, because a failing one leaves the
        // function at once and the later tests would then run under the limit.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(raised, 1);
        QCOMPARE(message, QStringLiteral("Kann nicht nach %1 schreiben").arg(m_file));
        QVERIFY(quiet);
        QCOMPARE(ReadBytes(m_file), before);
        QCOMPARE(Get(QStringLiteral("S"), QStringLiteral("k"), m_file), QStringLiteral("1"));
        // The edits must be gone from memory too; otherwise reads would show values that never
        // reached the file.
        QCOMPARE(Get(QStringLiteral("S"), QStringLiteral("k0"), m_file), QStringLiteral("<def>"));
        // The same list of files as before means that the failed attempts left no temporary file.
        QCOMPARE(QDir(m_tmp.path()).entryList(QDir::Files | QDir::Hidden), files);
    }

    // A file rewritten in place with the same size and its modification time
    // put back is read afresh, outside a batch and at a batch's start.
    void rewriteWithTimePutBack_data()
    {
        QTest::addColumn<bool>("inBatch");
        QTest::newRow("single read") << false;
        QTest::newRow("batch") << true;
    }
    void rewriteWithTimePutBack()
    {
        QFETCH(bool, inBatch);
        // Access time first, then modification time, down to the nanosecond. Setting both again
        // after the rewrite leaves size, inode number and modification time as they were; what
        // utimensat cannot put back is the change time.
        const timespec old[2] = {{978307200, 0}, {978307200, 123456789}};
        const QByteArray path = QFile::encodeName(m_file);
        WriteBytes(m_file, "[S]\nk=1\n");
        QVERIFY(::utimensat(AT_FDCWD, path.constData(), old, 0) == 0);
        // Past the time stamps' granularity, so that only the stamps, not
        // their recency, can tell the rewrite.
        timespec res{0, 0};
        clock_getres(CLOCK_REALTIME_COARSE, &res);
        // Waits for two steps of the coarse clock and 20 ms more: with a step of 4 ms that is 2 *
        // 4 + 20 = 28 ms.
        QTest::qSleep(int(2 * (res.tv_sec * 1000 + res.tv_nsec / 1000000)) + 20);
        // Puts k=1 into the cache under the old stamps.
        QCOMPARE(Get(QStringLiteral("S"), QStringLiteral("k"), m_file), QStringLiteral("1"));
        const ino_t inode = Inode(m_file);
        WriteBytes(m_file, "[S]\nk=2\n");
        QVERIFY(::utimensat(AT_FDCWD, path.constData(), old, 0) == 0);
        QCOMPARE(Inode(m_file), inode);
        // Holds the batch, if there is one, until the function ends, so the read below falls
        // inside it. It is opened after the rewrite, since a batch is to begin with the file's
        // present contents.
        std::optional<TProfileBatch> batch;
        if (inBatch)
            batch.emplace();
        QCOMPARE(Get(QStringLiteral("S"), QStringLiteral("k"), m_file), QStringLiteral("2"));
    }

    // A write that fails half-way leaves the old file whole.
    void failedWriteLeavesFile()
    {
        QByteArray before = "[S]\nk=1\n";
        // 4017 bytes altogether, so the write breaks off at the limit of 2048. Outside a batch the
        // failure shows at once, as the result of Set.
        before += "[Big]\nx=" + QByteArray(4000, 'x') + "\n";
        WriteBytes(m_file, before);
        struct rlimit old;
        QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = 2048;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        const bool ok = Set(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"), m_file);
        // Restored before the checks, which leave the function when they fail.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!ok);
        QCOMPARE(ReadBytes(m_file), before);
        QCOMPARE(Get(QStringLiteral("S"), QStringLiteral("k"), m_file), QStringLiteral("1"));
        QVERIFY(TempFiles(m_tmp.path()).isEmpty());
    }

    // Reading and writing share one limit: what the next start could not
    // read is never written, and the file stays as it was.
    void sizeLimit()
    {
        QByteArray bytes = "[A]\nk=1\n;";
        // Fills the file to exactly the limit: 9 bytes are there already, one is kept for the line
        // end, and the x in the comment make up the rest.
        bytes += QByteArray(int(ProfileFileMaxSize - bytes.size() - 1), 'x') + '\n';
        WriteBytes(m_file, bytes);
        QVERIFY(!ProfileFileTooLarge(m_file));
        QCOMPARE(Get(QStringLiteral("A"), QStringLiteral("k"), m_file), QStringLiteral("1"));
        // The value is unchanged. The next call needs one byte more, "22" for "1", which takes the
        // file past the limit and is refused.
        QVERIFY(Set(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1"), m_file));
        QVERIFY(!Set(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("22"), m_file));
        QVERIFY(ReadBytes(m_file) == bytes);
        try {
            TProfileBatch batch;
            // Asks for the exception that a plain Set would not cause. The result of Set is not
            // checked, because the failure is expected at End.
            TProfileBatch::RaiseOnFailure(m_file);
            Set(QStringLiteral("A"), QStringLiteral("neu"), QStringLiteral("1"), m_file);
            batch.End();
            QFAIL("no EIniFileException");
        } catch (const EIniFileException& e) {
            QCOMPARE(e.Message(), QStringLiteral("Kann nicht nach %1 schreiben").arg(m_file));
        }
        QVERIFY(ReadBytes(m_file) == bytes);
        QCOMPARE(Get(QStringLiteral("A"), QStringLiteral("neu"), m_file), QStringLiteral("<def>"));

        // A single byte more and the file is not read at all: even the key at its beginning gives
        // the default.
        WriteBytes(m_file, bytes + '\n');
        QVERIFY(ProfileFileTooLarge(m_file));
        QCOMPARE(Get(QStringLiteral("A"), QStringLiteral("k"), m_file), QStringLiteral("<def>"));
    }

    // A file that may not be replaced stays as it was: never rewritten in
    // place where no temporary file can be made beside it.
    void readOnlyFileRefused_data()
    {
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("folderMode");
        QTest::newRow("file read-only") << 0444 << 0755;
        // The file itself could be written here, but no temporary file can be made beside it.
        // Falling back to writing in place would risk a half-written file, so the write has to
        // fail.
        QTest::newRow("folder read-only, file writable") << 0644 << 0555;
    }
    void readOnlyFileRefused()
    {
        QFETCH(int, fileMode);
        QFETCH(int, folderMode);
        if (geteuid() == 0)
            QSKIP("root may write every file");
        // The mode goes in as a decimal number, 292 for 0444 and 420 for 0644, which gives each
        // row a folder of its own.
        const QString dir = m_tmp.filePath(QStringLiteral("nurlesbar-%1").arg(fileMode));
        QVERIFY(QDir().mkpath(dir));
        const QString file = dir + QStringLiteral("/Sagotron.INI");
        WriteBytes(file, "[S]\nk=1\n");
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(fileMode)) == 0);
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), mode_t(folderMode)) == 0);
        const ino_t inode = Inode(file);
        const bool ok = Set(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"), file);
        ::chmod(QFile::encodeName(dir).constData(), 0755);
        // The folder is writable again by now. Contents and inode number are collected before the
        // folder is removed, and the checks come last, so that a failing one leaves nothing
        // behind.
        const QByteArray after = ReadBytes(file);
        const ino_t inodeAfter = Inode(file);
        QDir(dir).removeRecursively();
        QVERIFY(!ok);
        QCOMPARE(after, QByteArray("[S]\nk=1\n"));
        QCOMPARE(inodeAfter, inode);
    }

    void notARegularFile()
    {
        // A folder where the file is expected: writing reports failure, reading gives the default,
        // and the folder stays.
        QVERIFY(QDir(m_tmp.path()).mkdir(QStringLiteral("dir.ini")));
        const QString dir = m_tmp.filePath(QStringLiteral("dir.ini"));
        QVERIFY(!Set(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1"), dir));
        QCOMPARE(Get(QStringLiteral("S"), QStringLiteral("k"), dir), QStringLiteral("<def>"));
        QVERIFY(QFileInfo(dir).isDir());
    }

    // A bare name lies in the configuration folder, which is made on the
    // first write; elsewhere a missing folder makes the write fail.
    void windowsDirectory()
    {
        const QString cfg = m_tmp.filePath(QStringLiteral("cfg"));
        QCOMPARE(GetWindowsDirectory(), cfg);
        QCOMPARE(ProfileFilePath(QStringLiteral("X.INI")), cfg + QStringLiteral("/X.INI"));
        QVERIFY(Set(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1"),
                    QStringLiteral("X.INI")));
        QCOMPARE(ReadBytes(cfg + QStringLiteral("/X.INI")), QByteArray("[S]\nk=1\n"));
        // The folder was made without read permission for others.
        QCOMPARE(QFileInfo(cfg).permissions() & QFile::ReadOther, QFile::Permissions());

        // The application's own folder below the configuration folder is created on demand as
        // well.
        const QString user = UserApplicationDirectory() + QStringLiteral("Sagotron.INI");
        QVERIFY(Set(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1"), user));
        QVERIFY(QFile::exists(cfg + QStringLiteral("/Sagotron/Sagotron.INI")));

        const QString elsewhere = m_tmp.filePath(QStringLiteral("fehlt/X.INI"));
        QVERIFY(!Set(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1"), elsewhere));
        QVERIFY(!QFileInfo::exists(m_tmp.filePath(QStringLiteral("fehlt"))));

        // A relative path does not count as a configuration folder, so .config below HOME is used.
        // HOME is put back here; XDG_CONFIG_HOME is set anew by init.
        qputenv("XDG_CONFIG_HOME", "relativ");
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_tmp.path()));
        QCOMPARE(GetWindowsDirectory(), m_tmp.filePath(QStringLiteral(".config")));
        qputenv("HOME", home);
    }

    void applicationDirectory()
    {
        const QString app = ApplicationDirectory();
        QVERIFY(app.endsWith(u'/'));
        QCOMPARE(app, QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath() + u'/');
        const QString writable = m_tmp.path() + u'/';
        // A folder that exists and can be written to is kept. The cases below, missing or not
        // writable, fall back to the user's folder.
        QCOMPARE(ApplicationDirectoryFor(writable), writable);
        const QString user = m_tmp.filePath(QStringLiteral("cfg/Sagotron/"));
        QCOMPARE(ApplicationDirectoryFor(m_tmp.filePath(QStringLiteral("fehlt/"))), user);
        // This folder exists, but no file can be created in it, not even by root, so the fallback
        // is tested for every user.
        QCOMPARE(ApplicationDirectoryFor(QStringLiteral("/proc/")), user);
        if (geteuid() != 0) {
            const QString ro = m_tmp.filePath(QStringLiteral("ro"));
            QVERIFY(QDir().mkdir(ro));
            QVERIFY(::chmod(QFile::encodeName(ro).constData(), 0555) == 0);
            QCOMPARE(ApplicationDirectoryFor(ro + u'/'), user);
        }
    }

    // Temporary files of a process killed while writing are removed by the
    // next writer in the folder.
    void staleTempRemoved()
    {
        // The number of a process that has ended.
        const pid_t pid = fork();
        // _exit skips the exit handlers and buffers inherited from the parent, which must not run
        // a second time in the copy.
        if (pid == 0)
            _exit(0);
        QVERIFY(pid > 0);
        // Until it is waited for, the ended child remains as a zombie and its number still counts
        // as in use.
        QVERIFY(waitpid(pid, nullptr, 0) == pid);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Sagotron.INI"));
        const QString stale = dir.filePath(QStringLiteral(".Sagotron.INI.~%1-3.tmp").arg(pid));
        // Belongs to another INI file, so a writer of Sagotron.INI has to leave it alone.
        const QString foreign = dir.filePath(QStringLiteral(".Other.INI.~999999-3.tmp"));
        WriteBytes(stale, "[S]\nhalb");
        WriteBytes(foreign, "x");
        QVERIFY(Set(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1"), file));
        QVERIFY(!QFile::exists(stale));
        QVERIFY(QFile::exists(foreign));
    }

    // A child killed at random points of a long save leaves exactly one of
    // the files the save passes through: every key as before or as after.
    void killDuringSave()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Sagotron.INI"));

        // Every state the save passes through.
        QSet<QByteArray> states;
        // Replays the child's steps in memory and collects the bytes after each: the starting file
        // and 302 steps make 303 permitted states. This relies on the document producing the same
        // bytes as the writes to the disk.
        TIniDocument doc(KillFileBefore());
        states.insert(doc.Bytes());
        for (const TStep& s : KillSteps()) {
            QVERIFY(s.Kind == TStep::Set ? doc.Set(QStringLiteral("Plan"), s.Key, s.Value)
                                         : doc.RemoveKey(QStringLiteral("Plan"), s.Key));
            states.insert(doc.Bytes());
        }
        const QByteArray after = doc.Bytes();

        // Starts this same program in its child role and waits up to 30 seconds for the line
        // "ready". It returns a bool and leaves the QVERIFY to the caller, because that macro
        // returns without a value.
        auto runChild = [&](QProcess& child) {
            child.setProgram(QCoreApplication::applicationFilePath());
            child.setArguments({QStringLiteral("--save-child"), file});
            child.start();
            return child.waitForStarted() && child.waitForReadyRead(30000) &&
                   child.readLine() == "ready\n";
        };

        // One save to the end, to spread the kills over its length.
        WriteBytes(file, KillFileBefore());
        QProcess full;
        QVERIFY(runChild(full));
        QElapsedTimer t;
        t.start();
        QVERIFY(full.waitForFinished(60000));
        // Length of the save in microseconds. At least 1000, because the value is the upper bound
        // for the random delay: a save of 40 ms gives delays from 0 to 39999 µs.
        const qint64 spanUs = std::max<qint64>(1000, t.nsecsElapsed() / 1000);
        QCOMPARE(full.exitCode(), 0);
        QCOMPARE(ReadBytes(file), after);

        // The fixed seed repeats the same sequence of random numbers; where a kill lands still
        // depends on the machine's timing.
        QRandomGenerator random(20240611);
        int between = 0;
        for (int round = 0; round < 30; ++round) {
            WriteBytes(file, KillFileBefore());
            QProcess child;
            QVERIFY(runChild(child));
            std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(spanUs)));
            // Sends SIGKILL, which cannot be caught, so the child has no chance to tidy up or to
            // finish its write.
            child.kill();
            QVERIFY(child.waitForFinished(30000));
            const QByteArray now = ReadBytes(file);
            QVERIFY2(states.contains(now),
                     qPrintable(QStringLiteral("torn file in round %1").arg(round)));
            // Counted for the message only. How many kills hit the middle depends on timing, so a
            // check on the number could fail without cause.
            if (now != after && now != KillFileBefore())
                ++between;
        }
        qInfo("%d of 30 kills landed inside the save", between);

        // The next writer clears what the killed ones left.
        QVERIFY(Set(QStringLiteral("System"), QStringLiteral("First"), QStringLiteral("2"), file));
        QVERIFY2(TempFiles(dir.path()).isEmpty(), qPrintable(TempFiles(dir.path()).join(u' ')));
    }
};

// Written out in place of the usual macro because the program has two roles. The child role is
// decided before the application object exists, so the child begins its save without that
// start-up. The tests do need the object, for their event loops and for the program's own path.
int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--save-child") == 0)
        return SaveChild(argv[2]);
    QCoreApplication app(argc, argv);
    TstPrivateProfile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_privateprofile.moc"
