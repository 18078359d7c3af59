/*
 * Checks who gets the lock beside a settings file, and the notes its holder leaves there. The
 * tests plant or spoil the lock file's text, call LockSettingsFile() and look at the result: a
 * held lock, a busy one, or neither when no lock can be made. WriteLockNotes() and LockNotes() are
 * then tested as a pair, tied together by the process id. One temporary folder serves the whole
 * class, so init() has to clear the lock file between tests.
 */
#include "platform/core/InstanceLock.h"

#include "support/Dateiinhalt.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

class TstInstanceLock : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;

    // Only the path matters: the settings file itself is never created here.
    QString Ini() const { return m_tmp.filePath(QStringLiteral("Sagotron.INI")); }
    QString Sperre() const { return Ini() + QStringLiteral(".lock"); }

private slots:
    void init()
    {
        QVERIFY(m_tmp.isValid());
        // The result is ignored because the file is normally missing before the first test.
        QFile::remove(Sperre());
    }

    // A lock that no running program of this machine can be shown to hold is
    // taken over; only another machine's is named.
    void staleLock_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<QString>("fremd");
        QTest::newRow("empty") << QByteArray() << QString();
        // The length is given because the text contains a zero byte, at which a plain C string
        // would end.
        QTest::newRow("junk") << QByteArray("\xFF\x00\x13 Müll\n\n", 12) << QString();
        QTest::newRow("another machine") << QByteArray("4711\nsagotron\nbuero-pc\n"
                                                       "0123456789abcdef0123456789abcdef\n")
                                         << QStringLiteral("buero-pc");
        // The host name matches this machine, but the machine id does not. The lock therefore
        // counts as foreign, and this same name is reported.
        QTest::newRow("same name, another machine id")
            << ("1\nsagotron\n" + QSysInfo::machineHostName().toUtf8() +
                "\n0123456789abcdef0123456789abcdef\n")
            << QSysInfo::machineHostName();
    }
    void staleLock()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(QString, fremd);
        QVERIFY(SchreibeDatei(Sperre(), inhalt));
        const TInstanceLock lock = LockSettingsFile(Ini());
        QVERIFY(!lock.Busy);
        QVERIFY(lock.Lock);
        QCOMPARE(lock.ForeignHost, fremd);
        QCOMPARE(lock.LockFile, Sperre());
        // Taking over rewrites the file: its first line is now this process's id.
        QVERIFY(LiesDatei(Sperre()).startsWith(
            QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
    }

    // A running program keeps its lock, also when someone spoiled the file's
    // text: it still holds the file itself.
    void runningProgram_data()
    {
        QTest::addColumn<bool>("verdorben");
        QTest::newRow("as written") << false;
        QTest::newRow("text spoiled") << true;
    }
    void runningProgram()
    {
        QFETCH(bool, verdorben);
        // Must stay alive while the second attempt runs. Both come from one process, so even the
        // holder itself is told "busy".
        const TInstanceLock erste = LockSettingsFile(Ini());
        QVERIFY(erste.Lock);
        if (verdorben)
            QVERIFY(SchreibeDatei(Sperre(), QByteArray("Müll")));
        const TInstanceLock zweite = LockSettingsFile(Ini());
        QVERIFY(zweite.Busy);
        QVERIFY(!zweite.Lock);
        QCOMPARE(zweite.LockFile, Sperre());
        // The failed attempt must not remove the holder's file.
        QVERIFY(QFile::exists(Sperre()));
    }

    // No lock can be made: not a running program.
    void noLockPossible()
    {
        // A plain file stands where the folder should be, so the lock file cannot be created
        // whatever the user's rights are.
        const QString datei = m_tmp.filePath(QStringLiteral("keinordner"));
        QVERIFY(SchreibeDatei(datei, "x"));
        const TInstanceLock lock = LockSettingsFile(datei + QStringLiteral("/Sagotron.INI"));
        QVERIFY(!lock.Busy);
        QVERIFY(!lock.Lock);
    }

    // What the lock's holder notes beside it is read only as that process's,
    // and an empty list takes it away.
    void notes()
    {
        const qint64 selbst = QCoreApplication::applicationPid();
        const QStringList zwei{QStringLiteral("Kopie fehlgeschlagen: /a.wav"),
                               QStringLiteral("zweite Zeile")};
        QVERIFY(WriteLockNotes(Ini(), zwei));
        QCOMPARE(LockNotes(Ini(), selbst), zwei);
        // Notes are handed out only for the id of the process that wrote them; another id, or 0,
        // gets an empty list.
        QCOMPARE(LockNotes(Ini(), selbst + 1), QStringList());
        QCOMPARE(LockNotes(Ini(), 0), QStringList());
        // A line break inside a note becomes a blank, so one note comes back as one entry and not
        // two.
        QVERIFY(WriteLockNotes(Ini(), {QStringLiteral("Zeile\nmit Umbruch")}));
        QCOMPARE(LockNotes(Ini(), selbst), QStringList{QStringLiteral("Zeile mit Umbruch")});
        QVERIFY(WriteLockNotes(Ini(), {}));
        QVERIFY(!QFile::exists(Ini() + QStringLiteral(".probleme")));
        // Clearing again with no file left is still a success.
        QVERIFY(WriteLockNotes(Ini(), {}));
        QCOMPARE(LockNotes(Ini(), selbst), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstInstanceLock)
#include "tst_instancelock.moc"
