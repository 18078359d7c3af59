/*
 * These tests drive TIniEditor against real files in one temporary folder and check both the
 * values it reads back and the exact bytes it leaves. init resets what the tests share: the
 * environment variable that stands for the Windows directory, the test file and the global decimal
 * separator. Most tests then call Setup, which points an editor at that file by full path, with or
 * without content. The table-driven tests cover how a file name is resolved and how booleans and
 * numbers turn into text and back.
 */
#include "components/EasyINI/EasyINI.h"
#include "platform/core/AppPaths.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/PrivateProfile.h"

#include "support/Dateien.h"
#include <QFile>
#include <QTemporaryDir>

#include <QtTest>

namespace {

// A failed QVERIFY normally returns from this helper alone: the failure is recorded, but the
// calling test runs on.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QVERIFY(SchreibeDatei(path, bytes));
}

QByteArray ReadBytes(const QString& path)
{
    return LiesDatei(path);
}

} // namespace

class TstEasyIni : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_file;

    QString Tmp(const QString& rel) const { return m_tmp.path() + u'/' + rel; }

    // An editor on one file in the temporary folder.
    void Setup(TIniEditor& ini, const QByteArray& content = QByteArray())
    {
        // A null array, the default, leaves the disk alone, so the editor starts without a file.
        // An empty but non-null array would write an empty file.
        if (!content.isNull())
            WriteBytes(m_file, content);
        ini.SetFileLocation(TIniEditor::PathInFileName);
        ini.SetFileName(m_file);
    }

private slots:
    void init()
    {
        QVERIFY(m_tmp.isValid());
        // A dot anywhere in the full path stops the editor from adding .INI, as the MY.DIR row
        // shows. A dotted temporary folder would therefore break the expected names.
        QVERIFY(!m_tmp.path().contains(u'.'));
        // Several tests point this variable elsewhere, so it is set again before each one. The
        // folder itself is not created here, and emptyNames relies on that.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Tmp(QStringLiteral("cfg"))));
        m_file = Tmp(QStringLiteral("Test.ini"));
        // The temporary folder lives as long as the test object, so a file from the test before
        // would still be there.
        QFile::remove(m_file);
        FormatSettings().DecimalSeparator = u',';
    }

    void construction()
    {
        QObject owner;
        auto* ini = new TIniEditor(&owner);
        QCOMPARE(ini->parent(), &owner);
        QCOMPARE(ini->FileName(), QString());
        QCOMPARE(ini->FileLocation(), TIniEditor::ApplicationPath);
        QCOMPARE(ini->FilePath(), QString());
    }

    // The location rules in native form. "<tmp>" stands for the temporary
    // folder; the location -1 is never assigned.
    void fullFileName_data()
    {
        QTest::addColumn<int>("location");
        QTest::addColumn<QString>("windowsDir");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        const int app = TIniEditor::ApplicationPath;
        const int win = TIniEditor::WindowsPath;
        const int inName = TIniEditor::PathInFileName;
        QTest::newRow("bare name gets .INI") << win << "<tmp>/cfg"
                                             << "CONFIG"
                                             << "<tmp>/cfg/CONFIG.INI";
        QTest::newRow("Windows dir ending in separator") << win << "<tmp>/cfg/"
                                                         << "CONFIG"
                                                         << "<tmp>/cfg/CONFIG.INI";
        QTest::newRow("a dot in the path keeps the name") << win << "<tmp>/MY.DIR"
                                                          << "CONFIG"
                                                          << "<tmp>/MY.DIR/CONFIG";
        QTest::newRow("a dot in the name") << win << "<tmp>/cfg"
                                           << "Sagotron.INI"
                                           << "<tmp>/cfg/Sagotron.INI";
        QTest::newRow("drive name unchanged") << win << "<tmp>/cfg"
                                              << "D:/X.INI"
                                              << "D:/X.INI";
        QTest::newRow("leading separator stays relative") << win << "<tmp>/PROG"
                                                          << "/SUB/X.INI"
                                                          << "<tmp>/PROG/SUB/X.INI";
        QTest::newRow("never assigned") << -1 << "<tmp>/cfg"
                                        << "CONFIG"
                                        << "CONFIG.INI";
        QTest::newRow("never assigned, full path") << -1 << "<tmp>/cfg"
                                                   << "/SUB/X.INI"
                                                   << "/SUB/X.INI";
        QTest::newRow("path in file name") << inName << "<tmp>/cfg"
                                           << "<tmp>/x"
                                           << "<tmp>/x.INI";
        // The application directory already ends in a separator, so the name follows it directly.
        // The extension is missing here because it depends on where the test program lies; the
        // test function adds it.
        QTest::newRow("application path") << app << "<tmp>/cfg"
                                          << "CONFIG"
                                          << "<app>CONFIG";
    }
    void fullFileName()
    {
        QFETCH(int, location);
        QFETCH(QString, windowsDir);
        QFETCH(QString, fileName);
        QFETCH(QString, expected);
        // The variable has to be set before SetFileLocation, which looks up the directory at the
        // moment it is called.
        qputenv("XDG_CONFIG_HOME",
                QFile::encodeName(windowsDir.replace(QLatin1String("<tmp>"), m_tmp.path())));
        QString app = ApplicationDirectory();
        expected.replace(QLatin1String("<tmp>"), m_tmp.path());
        expected.replace(QLatin1String("<app>"), app);
        // The same dot rule as in the other rows: with a build directory such as /x/build-1.2/ the
        // expected name stays CONFIG, with /x/build/ it becomes CONFIG.INI.
        if (location == TIniEditor::ApplicationPath && !app.contains(u'.'))
            expected += QStringLiteral(".INI");

        TIniEditor ini;
        // The rows with -1 skip the assignment, so no directory is put before the name, although
        // FileLocation still reports ApplicationPath.
        if (location >= 0)
            ini.SetFileLocation(TIniEditor::TFileLocation(location));
        ini.SetFileName(fileName.replace(QLatin1String("<tmp>"), m_tmp.path()));
        QCOMPARE(ini.FullFileName(), expected);
        QCOMPARE(ini.FileLocation(),
                 location >= 0 ? TIniEditor::TFileLocation(location) : TIniEditor::ApplicationPath);
    }

    // Assigning the current value resolves again; assigning a name resolves
    // nothing.
    void fileLocationResolvesOnEveryAssignment()
    {
        TIniEditor ini;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Tmp(QStringLiteral("a"))));
        ini.SetFileLocation(TIniEditor::WindowsPath);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Tmp(QStringLiteral("b"))));
        // The directory was fixed as a/ two lines above. Neither the new variable nor this name
        // changes that; the next assignment of the location picks up b/.
        ini.SetFileName(QStringLiteral("X.INI"));
        QCOMPARE(ini.FilePath(), Tmp(QStringLiteral("a/")));
        ini.SetFileLocation(TIniEditor::WindowsPath);
        QCOMPARE(ini.FilePath(), Tmp(QStringLiteral("b/")));
        ini.SetFileLocation(TIniEditor::ApplicationPath);
        QCOMPARE(ini.FilePath(), ApplicationDirectory());
    }

    // The form layout sets the properties by name.
    void propertiesByName()
    {
        TIniEditor ini;
        QVERIFY(ini.setProperty("FileLocation", QStringLiteral("WindowsPath")));
        QVERIFY(ini.setProperty("FileName", QStringLiteral("Sagotron.INI")));
        QCOMPARE(ini.FullFileName(), Tmp(QStringLiteral("cfg/Sagotron.INI")));
    }

    // File name, key and value are each cut to 255 characters. The 300-character key is written in
    // its cut form, so looking it up with its first 255 characters finds the entry.
    void cutAt255()
    {
        TIniEditor ini;
        ini.SetFileName(QString(300, u'n'));
        QCOMPARE(ini.FileName().size(), 255);
        // This replaces the overlong file name with the usable test file before anything is
        // written.
        Setup(ini);
        const QString longKey(300, u'k');
        ini.WriteStr(QStringLiteral("S"), longKey, QString(300, u'v'));
        QCOMPARE(ini.ReadStr(QStringLiteral("S"), longKey.left(255), QString()),
                 QString(255, u'v'));
    }

    void writeAndErase()
    {
        TIniEditor ini;
        Setup(ini, "[A]\na=1\nb=2\n[B]\nc=3\n");
        // Writing a null text takes the entry away instead of storing "a=": the next read gives
        // its default, and the bytes compared below hold no line for a.
        ini.WriteStr(QStringLiteral("A"), QStringLiteral("a"), QString());
        QCOMPARE(ini.ReadStr(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("def")),
                 QStringLiteral("def"));
        ini.EraseEntry(QStringLiteral("A"), QStringLiteral("b"));
        // The header [A] stays although its last key is gone.
        QCOMPARE(ReadBytes(m_file), QByteArray("[A]\n[B]\nc=3\n"));
        // An empty key removes the whole section.
        ini.EraseEntry(QStringLiteral("B"), QString());
        QCOMPARE(ReadBytes(m_file), QByteArray("[A]\n"));
        ini.EraseSection(QStringLiteral("A"));
        QCOMPARE(ReadBytes(m_file), QByteArray(""));
    }

    // Empty section, key or FileName: writes do nothing, reads give the empty
    // text (so ReadBool false, the others their defaults).
    void emptyNames()
    {
        TIniEditor ini;
        Setup(ini, "[S]\nk=True\n");
        // The default "def" must not come back here: an empty key gives the empty text, whereas a
        // key that is missing from the file gives the default.
        QCOMPARE(ini.ReadStr(QStringLiteral("S"), QString(), QStringLiteral("def")), QString());
        QCOMPARE(ini.ReadStr(QString(), QStringLiteral("k"), QStringLiteral("def")), QString());
        ini.WriteStr(QString(), QStringLiteral("k"), QStringLiteral("x"));
        QCOMPARE(ReadBytes(m_file), QByteArray("[S]\nk=True\n"));

        TIniEditor unnamed;
        // The default true is passed on purpose. The empty text counts as a value that is not
        // true, so false comes back, while the number and character readers below cannot use an
        // empty text and fall back to their defaults.
        QVERIFY(!unnamed.ReadBool(QStringLiteral("S"), QStringLiteral("k"), true));
        QCOMPARE(unnamed.ReadInt(QStringLiteral("S"), QStringLiteral("k"), 7), 7);
        QCOMPARE(unnamed.ReadChar(QStringLiteral("S"), QStringLiteral("k"), u'z'), QChar(u'z'));
        QCOMPARE(unnamed.ReadReal(QStringLiteral("S"), QStringLiteral("k"), 1.5L), 1.5L);
        unnamed.WriteStr(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("x"));
        QVERIFY(!QFile::exists(unnamed.FullFileName()));
        // The lost write must not leave a new configuration folder behind either.
        QVERIFY(!QFile::exists(Tmp(QStringLiteral("cfg"))));
    }

    void readBool_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("TRUE") << QByteArray("TRUE") << true;
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("Yes") << QByteArray("Yes") << true;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("no") << QByteArray("no") << false;
        QTest::newRow("empty") << QByteArray("") << false;
        // The text is matched as a whole and not read as a number, so "1,0" is false although "1"
        // is true.
        QTest::newRow("1,0") << QByteArray("1,0") << false;
        QTest::newRow("dotless i") << QByteArray("trıe") << false;
    }
    void readBool()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, expected);
        TIniEditor ini;
        Setup(ini, "[S]\nk=" + stored + "\n");
        // The default is the opposite of the expected result, so a reader that fell back to it
        // would fail. For "no" the default is true and false must come back.
        QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("k"), !expected), expected);
    }

    void boolAndCharRoundTrip()
    {
        TIniEditor ini;
        Setup(ini);
        ini.WriteBool(QStringLiteral("S"), QStringLiteral("b"), true);
        ini.WriteBool(QStringLiteral("S"), QStringLiteral("f"), false);
        ini.WriteChar(QStringLiteral("S"), QStringLiteral("c"), u'ä');
        // The file is UTF-8, so the one character ä takes two bytes, and ReadChar below must put
        // them together again.
        QCOMPARE(ReadBytes(m_file), QByteArray("[S]\nb=True\nf=False\nc=ä\n"));
        QVERIFY(ini.ReadBool(QStringLiteral("S"), QStringLiteral("b"), false));
        QVERIFY(!ini.ReadBool(QStringLiteral("S"), QStringLiteral("f"), true));
        // A missing key gives the default true, unlike a key with an empty value, which reads as
        // false.
        QVERIFY(ini.ReadBool(QStringLiteral("S"), QStringLiteral("fehlt"), true));
        QCOMPARE(ini.ReadChar(QStringLiteral("S"), QStringLiteral("c"), u'x'), QChar(u'ä'));
        WriteBytes(m_file, "[S]\nleer=\nwort=Hallo\n");
        QCOMPARE(ini.ReadChar(QStringLiteral("S"), QStringLiteral("leer"), u'x'), QChar(u'x'));
        // Of a longer text ReadChar takes the first character.
        QCOMPARE(ini.ReadChar(QStringLiteral("S"), QStringLiteral("wort"), u'x'), QChar(u'H'));
    }

    // General number format with ',' as the decimal separator.
    void writeReal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("2,5") << 2.5 << "2,5";
        QTest::newRow("100") << 100.0 << "100";
        // The smallest power of ten still written in fixed form; one step down, 0.00001 switches
        // to 1E-5.
        QTest::newRow("0,0001") << 0.0001 << "0,0001";
        QTest::newRow("1E-5") << 1e-5 << "1E-5";
        QTest::newRow("1E15") << 1e15 << "1E15";
        // 1E14 has 15 digits before the separator and stays fixed. 1E15 in the row above would
        // need 16 and gets an exponent.
        QTest::newRow("fixed up to 15 digits") << 1e14 << "100000000000000";
        QTest::newRow("1,5E20") << 1.5e20 << "1,5E20";
        QTest::newRow("negative") << -0.25 << "-0,25";
        QTest::newRow("zero") << 0.0 << "0";
        // Fifteen significant digits are kept: ten before the separator and five after it, where
        // 12345|67 rounds up to 12346.
        QTest::newRow("15 digits") << 1234567890.123456789 << "1234567890,12346";
        // The value has 16 digits, 123456789012344|5, an exact tie. It goes up to ...345; rounding
        // to the even digit would have kept ...344.
        QTest::newRow("16th digit 5 rounds up, also on a tie")
            << 1234567890123445.0 << "1,23456789012345E15";
        // Here the cut is 123456789012345|4, so the kept digits stay. Both rows end in the same
        // text from opposite sides.
        QTest::newRow("16th digit 4 rounds down") << 1234567890123454.0 << "1,23456789012345E15";
        // All fifteen nines round up, which gives a sixteenth digit before the separator. The
        // choice between fixed and exponent form must follow the rounded number, or the text would
        // be 1000000000000000.
        QTest::newRow("carry into a new digit") << 999999999999999.5 << "1E15";
        // The sum is 0.30000000000000004 as a double; the stray digit lies beyond the fifteenth
        // and disappears.
        QTest::newRow("binary noise gone") << 0.1 + 0.2 << "0,3";
        QTest::newRow("thirds") << 2.0 / 3.0 << "0,666666666666667";
        QTest::newRow("small exponent") << 1.25e-300 << "1,25E-300";
    }
    // From the exact value, not from a shorter decimal form of it.
    void writeRealRoundsOnce()
    {
        TIniEditor ini;
        Setup(ini);
        // After fifteen digits the rest is 49996, so the text must end in 345. Rounding first to
        // 18 digits would give 1.23456789012345500, and a second rounding would turn that into
        // 346. The L suffix matters, because a double cannot hold these digits.
        ini.WriteReal(QStringLiteral("S"), QStringLiteral("r"), 1.2345678901234549996L);
        QCOMPARE(ini.ReadStr(QStringLiteral("S"), QStringLiteral("r"), QString()),
                 QStringLiteral("1,23456789012345"));
    }
    void writeReal()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        TIniEditor ini;
        Setup(ini);
        ini.WriteReal(QStringLiteral("S"), QStringLiteral("r"), value);
        QCOMPARE(ini.ReadStr(QStringLiteral("S"), QStringLiteral("r"), QString()), text);
        const long double back = ini.ReadReal(QStringLiteral("S"), QStringLiteral("r"), -1);
        // Fifteen digits are off by at most 5E-15 of the value, so a relative 1E-14 is enough
        // room. For zero the allowance is zero too, and the value must come back exactly.
        QVERIFY2(std::fabs(back - value) <= std::fabs(value) * 1e-14L, qPrintable(text));
    }

    // What ReadInt and ReadReal make of a stored text; a failure gives the
    // default (-99).
    void readNumber_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<double>("asReal");
        QTest::newRow("2,9 reads 2") << QByteArray("2,9") << 2 << 2.9;
        // The fraction is cut towards zero: -3,7 gives -3, where rounding down would give -4.
        QTest::newRow("-3,7 reads -3") << QByteArray("-3,7") << -3 << -3.7;
        QTest::newRow("exponent") << QByteArray("1,5E3") << 1500 << 1500.0;
        QTest::newRow("exponent sign") << QByteArray("+25e-1") << 2 << 2.5;
        // The surrounding quotes are taken off first, then the blanks inside them are ignored.
        QTest::newRow("quoted") << QByteArray("\" 12 \"") << 12 << 12.0;
        QTest::newRow("leading separator") << QByteArray(",5") << 0 << 0.5;
        QTest::newRow("a word") << QByteArray("Wort") << -99 << -99.0;
        // The decimal separator is the comma set in init, so a point makes the text invalid; it is
        // not read as 2 with something left over.
        QTest::newRow("other separator") << QByteArray("2.5") << -99 << -99.0;
        QTest::newRow("two separators") << QByteArray("2,5,1") << -99 << -99.0;
        QTest::newRow("exponent without digits") << QByteArray("2E") << -99 << -99.0;
        QTest::newRow("sign only") << QByteArray("-") << -99 << -99.0;
        // 3E9 is a valid number but above 2147483647, so ReadInt gives its default while ReadReal
        // returns it.
        QTest::newRow("beyond 32 bits") << QByteArray("3E9") << -99 << 3e9;
        // Overflow counts as a failure and gives the default, but underflow in the next row counts
        // as success and gives zero, for the integer too.
        QTest::newRow("too large for the real") << QByteArray("1E5000") << -99 << -99.0;
        QTest::newRow("too small is zero") << QByteArray("1E-5000") << 0 << 0.0;
        QTest::newRow("empty") << QByteArray("") << -99 << -99.0;
    }
    void readNumber()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, asInt);
        QFETCH(double, asReal);
        TIniEditor ini;
        Setup(ini, "[S]\nk=" + stored + "\n");
        QCOMPARE(ini.ReadInt(QStringLiteral("S"), QStringLiteral("k"), -99), asInt);
        // ReadReal returns a long double, whose 2.9 is closer to the decimal value than the double
        // in the table. Narrowing it first makes the exact comparison possible.
        QCOMPARE(double(ini.ReadReal(QStringLiteral("S"), QStringLiteral("k"), -99)), asReal);
    }

    // Below the normal range the real type still holds the value.
    void subnormalReal()
    {
        TIniEditor ini;
        // The smallest normal value of an 80-bit long double is about 3.4E-4932, so this one is
        // held with reduced precision. Where long double is no wider than double, it would be
        // zero.
        Setup(ini, "[S]\nk=1,5E-4940\n");
        const long double v = ini.ReadReal(QStringLiteral("S"), QStringLiteral("k"), -1);
        // A range is checked because few bits are left for the fraction; it still rules out zero
        // and the default -1.
        QVERIFY(v > 1e-4941L && v < 1e-4939L);
        ini.WriteReal(QStringLiteral("S"), QStringLiteral("w"), v);
        QVERIFY(ini.ReadStr(QStringLiteral("S"), QStringLiteral("w"), QString())
                    .endsWith(QLatin1String("E-4940")));
        // Exact equality can be asked for: neighbouring 80-bit values lie about 3.6E-4951 apart
        // here, so they already differ within the fifteen digits written.
        QCOMPARE(ini.ReadReal(QStringLiteral("S"), QStringLiteral("w"), -1), v);
    }

    void intRoundTripAndMissing()
    {
        TIniEditor ini;
        Setup(ini);
        // Written as a difference because the literal 2147483648 does not fit an int, so a plain
        // minus before it would not yield an int.
        ini.WriteInt(QStringLiteral("S"), QStringLiteral("n"), -2147483647 - 1);
        ini.WriteInt(QStringLiteral("S"), QStringLiteral("m"), 42);
        QCOMPARE(ReadBytes(m_file), QByteArray("[S]\nn=-2147483648\nm=42\n"));
        QCOMPARE(ini.ReadInt(QStringLiteral("S"), QStringLiteral("n"), 0), -2147483647 - 1);
        QCOMPARE(ini.ReadInt(QStringLiteral("S"), QStringLiteral("fehlt"), 2147483647), 2147483647);
        // The default passes through unchanged as a long double; a detour over double would
        // already alter 0.1L.
        QCOMPARE(ini.ReadReal(QStringLiteral("S"), QStringLiteral("fehlt"), 0.1L), 0.1L);
    }

    // A write that the system refuses is lost without a word.
    void refusedWriteIsSilent()
    {
        TIniEditor ini;
        ini.SetFileLocation(TIniEditor::PathInFileName);
        // The folder "fehlt" is not created, so no file can be opened for writing in it.
        ini.SetFileName(Tmp(QStringLiteral("fehlt/x.ini")));
        ini.WriteStr(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
        // A section name with a line break in it must not raise anything either.
        ini.WriteInt(QStringLiteral("S\n[T]"), QStringLiteral("k"), 1);
        QCOMPARE(ini.ReadStr(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("def")),
                 QStringLiteral("def"));
    }
};

QTEST_GUILESS_MAIN(TstEasyIni)
#include "tst_easyini.moc"
