/*
 * Checks how file names and settings in an old 8-bit encoding pass through QString and back to
 * disk, using real files made with raw POSIX calls. Before each row init points the per-user
 * configuration into m_tmp and empties the profile cache; cleanup then takes back mount, seed and
 * configuration folder. m_mount and m_seedOf tell cleanup what to undo, so a test sets them as
 * soon as there is something to undo: a failing QVERIFY or a QSKIP leaves the test at once.
 */
#include "platform/core/AppPaths.h"
#include "platform/core/BlockFile.h"
#include "platform/core/PrivateProfile.h"

#include "support/Dateiinhalt.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Takes the name as bytes, so that one which is not UTF-8 reaches the disk unchanged. A short
// write counts as failure.
bool SchreibeBytes(const QByteArray& pfad, const QByteArray& inhalt)
{
    const int fd = ::open(pfad.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool ok =
        fd >= 0 && ::write(fd, inhalt.constData(), size_t(inhalt.size())) == ssize_t(inhalt.size());
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// Gives an empty array for a file that cannot be opened, which cannot pass for Alt in a
// comparison.
QByteArray LiesBytes(const QByteArray& pfad)
{
    QByteArray inhalt;
    const int fd = ::open(pfad.constData(), O_RDONLY);
    char buf[4096];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;)
        inhalt.append(buf, n);
    if (fd >= 0)
        ::close(fd);
    return inhalt;
}

// An 8-bit settings file of the old system.
const QByteArray Alt = "[System]\r\nAktProfil=B\xFCro\r\n\r\n[B\xFCro]\r\nLines=0\r\n";

} // namespace

class TstAppPaths : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QByteArray m_mount; // a read-only file system mounted here, if any
    QString m_seedOf;

    QByteArray Tmp() const { return QFile::encodeName(m_tmp.path()); }

private slots:
    // A new mount namespace may still share mount events with the old one; making the whole tree
    // private stops that. Without root nothing is set up, and the rows that need a mount are
    // skipped.
    void initTestCase()
    {
        // Mounts of this process stay its own and go with it.
        if (geteuid() == 0 && unshare(CLONE_NEWNS) == 0)
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    }
    void init()
    {
        QVERIFY(m_tmp.isValid());
        qputenv("XDG_CONFIG_HOME", Tmp() + "/cfg");
        FlushPrivateProfileCache();
    }
    void cleanup()
    {
        if (!m_mount.isEmpty())
            umount2(m_mount.constData(), MNT_DETACH);
        m_mount.clear();
        if (!m_seedOf.isEmpty())
            SetProfileSeed(m_seedOf, QString());
        m_seedOf.clear();
        // The rows of besideTheProgram all use the same per-user file. Were it left, the next row
        // would read it instead of the file beside the program.
        QDir(m_tmp.filePath(QStringLiteral("cfg"))).removeRecursively();
    }

    // The bytes of a name survive the text they are carried in, valid UTF-8
    // or not.
    void pathBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("/opt/x") << QStringLiteral("/opt/x");
        QTest::newRow("UTF-8") << QByteArray("/B\xC3\xBCro") << QStringLiteral("/Büro");
        // A byte that is not part of valid UTF-8 becomes the lone low surrogate 0xDC00 + byte,
        // here FC to U+DCFC. Valid text never contains one, so the way back is unambiguous.
        QTest::newRow("Latin-1") << QByteArray("/B\xFCro") << QString::fromUtf16(u"/B\xDCFCro");
        QTest::newRow("cut UTF-8") << QByteArray("/a\xC3") << QString::fromUtf16(u"/a\xDCC3");
        // These bytes would decode to U+D800, which UTF-8 forbids, so each of the three is carried
        // singly.
        QTest::newRow("encoded surrogate")
            << QByteArray("/\xED\xA0\x80") << QString::fromUtf16(u"/\xDCED\xDCA0\xDC80");
        QTest::newRow("overlong") << QByteArray("/\xC0\xAF")
                                  << QString::fromUtf16(u"/\xDCC0\xDCAF");
        // U+1F4DE is the pair D83D DCDE in UTF-16. Its second half looks like a carried byte DE,
        // so PathBytes must recognise the pair first.
        QTest::newRow("four bytes") << QByteArray("/\xF0\x9F\x93\x9E") << QStringLiteral("/📞");
    }
    void pathBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(PathFromBytes(bytes), text);
        QCOMPARE(PathBytes(text), bytes);
    }

    // A settings file beside a program whose folder cannot be written, or
    // whose name is not UTF-8, is read; the first write makes the per-user
    // file from its contents and leaves it as it was.
    void besideTheProgram_data()
    {
        QTest::addColumn<bool>("nurLesbar");
        QTest::addColumn<QByteArray>("ordner");
        QTest::newRow("read-only file system") << true << QByteArray("prog");
        QTest::newRow("name not UTF-8") << false << QByteArray("Programm f\xFCr");
        QTest::newRow("both") << true << QByteArray("Programm f\xFCr, nur lesbar");
    }
    void besideTheProgram()
    {
        QFETCH(bool, nurLesbar);
        QFETCH(QByteArray, ordner);
        const QByteArray prog = Tmp() + '/' + ordner;
        QVERIFY(::mkdir(prog.constData(), 0755) == 0);
        if (nurLesbar) {
            // Root may write despite permission bits, so only a read-only mount will do. It starts
            // writable to take the settings file and is remounted read-only afterwards.
            if (geteuid() != 0 || mount("none", prog.constData(), "tmpfs", 0, nullptr) != 0)
                QSKIP("a read-only file system needs root (mount)");
            m_mount = prog;
        }
        QVERIFY(SchreibeBytes(prog + "/Sagotron.INI", Alt));
        if (nurLesbar)
            QVERIFY(mount("none", prog.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0);

        const QString exeDir = PathFromBytes(prog + '/');
        const QString ini = SettingsFileNameFor(exeDir);
        m_seedOf = ini;
        QCOMPARE(ini, UserApplicationDirectory() + SettingsIniName);
        QVERIFY(!ProfileFileTooLarge(ini));
        // The per-user file does not exist yet, so this value comes from the file beside the
        // program. It then serves as a section name, which must match the 8-bit heading.
        const QString profil = GetPrivateProfileString("System", "AktProfil", "<def>", ini);
        QCOMPARE(profil, QStringLiteral("Büro"));
        QCOMPARE(GetPrivateProfileString(profil, "Lines", "<def>", ini), QStringLiteral("0"));

        const QString key = QStringLiteral("Ziel");
        const QString value = QStringLiteral("/z.wav");
        QVERIFY(WritePrivateProfileString("System", &key, &value, ini));
        // The new key joins the end of its section, before the blank line; CRLF line ends and the
        // single byte FC are kept.
        QCOMPARE(LiesDatei(ini), "[System]\r\nAktProfil=B\xFCro\r\nZiel=/z.wav\r\n\r\n"
                                 "[B\xFCro]\r\nLines=0\r\n");
        QCOMPARE(LiesBytes(prog + "/Sagotron.INI"), Alt);
    }

    // An announcement named in an 8-bit settings file by its 8-bit name opens.
    void eightBitAnnouncement()
    {
        const QByteArray wav = Tmp() + "/B\xFCro.wav";
        QVERIFY(SchreibeBytes(wav, "RIFF"));
        const QString ini = m_tmp.filePath(QStringLiteral("Sagotron.INI"));
        QVERIFY(SchreibeBytes(QFile::encodeName(ini), "[P]\nAnsage0=\"" + wav + "\"\n"));
        const QString ansage = GetPrivateProfileString("P", "Ansage0", "", ini);
        // The quotes are gone and FC has become an ordinary ü, so the text no longer shows that
        // the name on disk is 8-bit. OpenRead and FileState have to find that file all the same.
        QCOMPARE(ansage, m_tmp.path() + QStringLiteral("/Büro.wav"));
        TBlockFile f;
        QVERIFY(f.OpenRead(ansage));
        char buf[8];
        // The length tells which file was opened: 4 bytes under the 8-bit name, 8 under the UTF-8
        // name written below.
        QCOMPARE(f.Read(buf, 8), 4);
        TFileState stand;
        QVERIFY(FileState(ansage, stand));
        // A file under its UTF-8 name comes first.
        const QByteArray utf8 = Tmp() + "/B\xC3\xBCro.wav";
        QVERIFY(SchreibeBytes(utf8, "RIFFWAVE"));
        QVERIFY(f.OpenRead(ansage));
        QCOMPARE(f.Read(buf, 8), 8);
    }
};

QTEST_GUILESS_MAIN(TstAppPaths)
#include "tst_apppaths.moc"
