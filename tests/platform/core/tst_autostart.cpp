/*
 * Writes, reads, judges and deletes desktop entries in a scratch folder and compares the files
 * with expected text. A test typically has SchreibeAutostart() put an entry down, then asks
 * AutostartAktiv() whether it counts for a given program and, where passed, a line's folder. Some
 * tests plant hand-written entries instead, to fix what the reading side accepts. Where the tools
 * are installed, desktop-file-validate judges the file and gio launches it, so the quoting is also
 * checked by parsers other than the program's own. init() must build the folder before a test asks
 * for paths, since the entry is expected below it.
 */
#include "platform/core/Autostart.h"
#include "support/AppOrdner.h"
#include "support/Dateiinhalt.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// The autostart entry: its text, the Exec quoting, and the file's life.
class TstAutostart : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppOrdner> m_ordner;

    // desktop-file-validate's verdict (empty when it has nothing to say).
    static QString Pruefe(const QString& datei)
    {
        // Both output channels are merged, so a complaint counts wherever the tool prints it. A
        // warning is returned even when the exit code is 0, which makes the callers' comparison
        // with an empty string fail and show the text.
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("desktop-file-validate"), {datei});
        if (!p.waitForFinished(60000))
            return QStringLiteral("desktop-file-validate hängt");
        const QString out = QString::fromUtf8(p.readAll()).trimmed();
        return p.exitCode() == 0 && out.isEmpty() ? QString() : out;
    }

private slots:
    // Qt Test calls init() and cleanup() around each test and each data row, so no row finds an
    // entry left by the one before.
    void init() { m_ordner = std::make_unique<TAppOrdner>(); }
    // Destroys the old folder object before init() builds the next. With the assignment in init()
    // alone, the new one would be constructed while the old one still existed.
    void cleanup() { m_ordner.reset(); }

    void ordnerFolgtDerKonfiguration()
    {
        QCOMPARE(AutostartDatei(), m_ordner->Pfad("config/autostart/de.lumeno.Sagotron.desktop"));
        // Relative values do not count (XDG base directory rules).
        qputenv("XDG_CONFIG_HOME", "relativ");
        // A relative value is treated as if the variable were unset, so the folder falls back to
        // .config in the home directory. Only the path is computed here; nothing is written there.
        QCOMPARE(AutostartOrdner(), QDir::homePath() + QStringLiteral("/.config/autostart/"));
    }

    void execArgument_data()
    {
        // Each row pairs a raw path with the Exec text expected in the file. The C++ literals add
        // one more level of escaping: four backslashes in the source are two in the file.
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QString>("exec");
        // As the file holds them: the quoting first, then the string escapes,
        // so a backslash inside quotes becomes four.
        QTest::newRow("einfach") << "/usr/bin/sagotron"
                                 << "/usr/bin/sagotron";
        QTest::newRow("Umlaut") << "/home/jürgen/sagotron"
                                << "/home/jürgen/sagotron";
        QTest::newRow("Leerzeichen") << "/opt/mein programm/sagotron"
                                     << "\"/opt/mein programm/sagotron\"";
        // The quote gets a backslash from the quoting, and the string escape doubles that
        // backslash: a"b stands in the file as a\\"b.
        QTest::newRow("Anführungszeichen") << "/opt/a\"b/sagotron"
                                           << "\"/opt/a\\\\\"b/sagotron\"";
        // An apostrophe forces the surrounding quotes but takes no backslash itself, unlike the
        // double quote, backslash, dollar and backtick.
        QTest::newRow("Apostroph") << "/opt/it's/sagotron"
                                   << "\"/opt/it's/sagotron\"";
        QTest::newRow("Backslash") << "/opt/a\\b/sagotron"
                                   << "\"/opt/a\\\\\\\\b/sagotron\"";
        QTest::newRow("Dollar") << "/opt/$HOME/sagotron"
                                << "\"/opt/\\\\$HOME/sagotron\"";
        QTest::newRow("Backtick") << "/opt/`id`/sagotron"
                                  << "\"/opt/\\\\`id\\\\`/sagotron\"";
        // The percent sign is doubled because a single one would begin a field code. That needs no
        // quotes; in the next row it is the space that brings them.
        QTest::newRow("Prozent") << "/opt/100%/sagotron"
                                 << "/opt/100%%/sagotron";
        QTest::newRow("Prozent in Anführung") << "/opt/100 %f/sagotron"
                                              << "\"/opt/100 %%f/sagotron\"";
        // The quoting leaves the tab as it is and the string escape turns it into \t, so one
        // backslash stands in the file and not two.
        QTest::newRow("Tabulator") << "/opt/a\tb/sagotron"
                                   << "\"/opt/a\\tb/sagotron\"";
        QTest::newRow("Semikolon") << "/opt/a;b/sagotron"
                                   << "\"/opt/a;b/sagotron\"";
        QTest::newRow("Und") << "/opt/a&b/sagotron"
                             << "\"/opt/a&b/sagotron\"";
        // Six backslashes stand before the dollar in the file: four for the path's own backslash
        // and two for the escaped dollar.
        QTest::newRow("alles") << "/x y/\"\\$`%/s"
                               << "\"/x y/\\\\\"\\\\\\\\\\\\$\\\\`%%/s\"";
        // A null string means that no Exec text exists for this path. execArgument() then expects
        // the writing to be refused.
        QTest::newRow("Steuerzeichen") << "/opt/a\x01/sagotron" << QString();
    }
    void execArgument()
    {
        QFETCH(QString, pfad);
        QFETCH(QString, exec);
        QCOMPARE(ExecArgument(pfad), exec);
        // QCOMPARE takes a null and an empty QString for equal, so the refusal has to be compared
        // separately.
        QCOMPARE(ExecArgument(pfad).isNull(), exec.isNull());
        if (exec.isNull()) {
            QVERIFY(!SchreibeAutostart(pfad));
            QVERIFY(!QFileInfo::exists(AutostartDatei()));
            return;
        }
        // The whole entry for this path passes the reference validator.
        if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
            QSKIP("desktop-file-validate fehlt (Debian-Paket desktop-file-utils)");
        QVERIFY(SchreibeAutostart(pfad));
        const QByteArray text = LiesDatei(AutostartDatei());
        // A program path with a percent sign is expected behind env: /opt/100%/sagotron gives the
        // line Exec=env /opt/100%%/sagotron.
        const QByteArray env = pfad.contains(u'%') ? "env " : "";
        // The newlines on both sides tie the match to the whole line, so an additional argument or
        // a missing closing quote fails.
        QVERIFY2(text.contains("\nExec=" + env + exec.toUtf8() + '\n'), text.constData());
        QCOMPARE(Pruefe(AutostartDatei()), QString());
    }

    void schreibenUndLoeschen()
    {
        // This program is never created, so an entry counts as active without the file it starts.
        // The space in the path matters for the TryExec check below.
        const QString programm = m_ordner->Pfad("mein programm/sagotron");
        QVERIFY(!AutostartAktiv(programm));
        QVERIFY(LoescheAutostart()); // nothing there is no failure
        QVERIFY(SchreibeAutostart(programm));
        QVERIFY(AutostartAktiv(programm));
        QCOMPARE(LiesDatei(AutostartDatei()), AutostartEintrag(programm));
        QVERIFY(AutostartEintrag(programm).startsWith("[Desktop Entry]\nType=Application\n"));
        // TryExec carries the bare path although it holds a space; the quoting belongs to Exec.
        QVERIFY(AutostartEintrag(programm).contains("\nTryExec=" + programm.toUtf8() + '\n'));
        // No temporary file is left beside the entry.
        QCOMPARE(QDir(AutostartOrdner()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"de.lumeno.Sagotron.desktop"});
        QVERIFY(LoescheAutostart());
        QVERIFY(!AutostartAktiv(programm));
        QVERIFY(!QFileInfo::exists(AutostartDatei()));
    }

    // The entry counts only when it starts this very program: one left from
    // a folder moved since does not, one naming it by another path does.
    void nurFuerDiesesProgramm()
    {
        QVERIFY(QDir().mkpath(m_ordner->Pfad("neu")));
        const QString programm = m_ordner->Pfad("neu/sagotron");
        QVERIFY(SchreibeDatei(programm, "#!/bin/sh\n"));
        // The entry names a program in another folder, which does not exist here. The same file
        // name alone must not make it count.
        QVERIFY(SchreibeAutostart(m_ordner->Pfad("alt/sagotron")));
        QVERIFY(!AutostartAktiv(programm));
        // The link gives the same program a second path. Both spellings must count, so comparing
        // the paths as text would not be enough.
        QVERIFY(QFile::link(m_ordner->Pfad("neu"), m_ordner->Pfad("verweis")));
        QVERIFY(SchreibeAutostart(m_ordner->Pfad("verweis/sagotron")));
        QVERIFY(AutostartAktiv(programm));
        QVERIFY(SchreibeAutostart(programm));
        QVERIFY(AutostartAktiv(programm));
        // Written by hand: quotes, escapes and arguments of its own.
        const QByteArray vonHand = "[Desktop Entry]\nExec=\"" + programm.toUtf8() + "\" --still\n";
        QVERIFY(SchreibeDatei(AutostartDatei(), vonHand));
        QVERIFY(AutostartAktiv(programm));
        // An empty Exec names no program, so the entry counts as off.
        QVERIFY(SchreibeDatei(AutostartDatei(), "[Desktop Entry]\nExec=\n"));
        QVERIFY(!AutostartAktiv(programm));
    }

    // The entry as GLib-based sessions start it, for paths whose Exec needs
    // care: a harmless program in the test's folder leaves a mark.
    void startetMitGio_data()
    {
        // Percent and equals signs come in separate rows because a program path with both is
        // refused, as prozentUndGleichVerweigert() shows.
        QTest::addColumn<QString>("ordner");
        QTest::newRow("Prozent") << "100%";
        QTest::newRow("Prozent und Leerzeichen") << "100 %f";
        QTest::newRow("Und") << "a&b";
        QTest::newRow("Gleich") << "a=b";
    }
    void startetMitGio()
    {
        QFETCH(QString, ordner);
        for (const char* werkzeug : {"gio", "desktop-file-validate"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(werkzeug)).isEmpty())
                QSKIP("gio oder desktop-file-validate fehlt (libglib2.0-bin, desktop-file-utils)");
        QVERIFY(QDir().mkpath(m_ordner->Pfad(ordner)));
        const QString programm = m_ordner->Pfad(ordner + "/sagotron");
        const QString marke = m_ordner->Pfad("gestartet");
        QVERIFY(SchreibeDatei(programm, "#!/bin/sh\necho da > '" + marke.toUtf8() + "'\n"));
        // The kernel needs the execute bit to start the script, and the shell needs the read bit
        // to load it.
        QVERIFY(QFile::setPermissions(programm, QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(SchreibeAutostart(programm));
        QVERIFY(AutostartAktiv(programm));
        QCOMPARE(Pruefe(AutostartDatei()), QString());
        QProcess gio;
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        // Only gio's copy of the environment loses the session bus address; the test process keeps
        // its own.
        umgebung.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        gio.setProcessEnvironment(umgebung);
        gio.setProcessChannelMode(QProcess::MergedChannels);
        gio.start(QStringLiteral("gio"), {QStringLiteral("launch"), AutostartDatei()});
        QVERIFY(gio.waitForFinished(60000));
        QVERIFY2(gio.exitCode() == 0, gio.readAll().constData());
        // gio may return before the started program has run, so its exit code does not prove the
        // start. The mark is polled for up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marke), 30000);
    }

    // A line's entry: a file of its own whose Exec hands the folder over
    // with "--ordner", quoted so that a session starts the program with
    // exactly that folder (checked through GLib's launcher where there is
    // one: the program writes down its arguments).
    void linienEintrag_data()
    {
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("exec"); // after the program's path
        QTest::newRow("einfach") << "/srv/linie-b/"
                                 << "--ordner /srv/linie-b/";
        QTest::newRow("Leerzeichen") << "/srv/zweite linie/"
                                     << "--ordner \"/srv/zweite linie/\"";
        QTest::newRow("Anführungszeichen") << "/srv/\"b\"/"
                                           << "--ordner \"/srv/\\\\\"b\\\\\"/\"";
        QTest::newRow("Apostroph") << "/srv/it's/"
                                   << "--ordner \"/srv/it's/\"";
        QTest::newRow("Prozent") << "/srv/100%/"
                                 << "--ordner /srv/100%%/";
        // %f and %u would be replaced by a launcher. Doubled, they reach the program as the
        // literal folder name.
        QTest::newRow("Feldcode") << "/srv/%f %u/"
                                  << "--ordner \"/srv/%%f %%u/\"";
        QTest::newRow("Umlaut") << "/srv/Büro Süd/"
                                << "--ordner \"/srv/Büro Süd/\"";
        QTest::newRow("Dollar und Backtick") << "/srv/$(id)`x`/"
                                             << "--ordner \"/srv/\\\\$(id)\\\\`x\\\\`/\"";
        QTest::newRow("Gleich") << "/srv/a=b/"
                                << "--ordner /srv/a=b/";
    }
    void linienEintrag()
    {
        QFETCH(QString, ordner);
        QFETCH(QString, exec);
        const QString programm = m_ordner->Pfad("sagotron");
        const QString marke = m_ordner->Pfad("argumente");
        // Prints one argument per line, so a folder torn apart at a space would show up as
        // additional lines.
        QVERIFY(SchreibeDatei(programm,
                              "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + marke.toUtf8() + "'\n"));
        QVERIFY(QFile::setPermissions(programm, QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(SchreibeAutostart(programm, ordner, QStringLiteral("Zweite Linie")));
        const QString datei = AutostartDatei(ordner);
        // The file name starts with the line's own prefix, which keeps the entry apart from the
        // default one in the same folder.
        QVERIFY(datei.startsWith(AutostartOrdner() + QStringLiteral("de.lumeno.Sagotron.Linie_")));
        QVERIFY(datei.endsWith(QStringLiteral(".desktop")));
        const QByteArray text = LiesDatei(datei);
        // The program's path is expected unquoted, so the scratch folder's path must not need
        // quoting. A percent sign in the line's folder brings no env in front, unlike one in the
        // program's path.
        QVERIFY2(text.contains("\nExec=" + programm.toUtf8() + ' ' + exec.toUtf8() + '\n'),
                 text.constData());
        QVERIFY(text.contains("\nName=Sagotron – Zweite Linie\n"));
        // The line's entry is its own: the default one and other lines' are not touched.
        QVERIFY(AutostartAktiv(programm, ordner));
        // Only the line's entry has been written, so neither the default nor another line may
        // appear switched on. A different program with the same folder does not count either.
        QVERIFY(!AutostartAktiv(programm));
        QVERIFY(!AutostartAktiv(programm, QStringLiteral("/srv/andere/")));
        QVERIFY(!AutostartAktiv(m_ordner->Pfad("anderes/sagotron"), ordner));

        for (const char* werkzeug : {"gio", "desktop-file-validate"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(werkzeug)).isEmpty())
                QSKIP("gio oder desktop-file-validate fehlt (libglib2.0-bin, desktop-file-utils)");
        QCOMPARE(Pruefe(datei), QString());
        QProcess gio;
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        gio.setProcessEnvironment(umgebung);
        gio.setProcessChannelMode(QProcess::MergedChannels);
        gio.start(QStringLiteral("gio"), {QStringLiteral("launch"), datei});
        QVERIFY(gio.waitForFinished(60000));
        QVERIFY2(gio.exitCode() == 0, gio.readAll().constData());
        // The shell creates the file before printf fills it, so waiting for its existence would be
        // too early. The final newline shows that text has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(LiesDatei(marke).endsWith('\n'), 30000);
        // Exactly two lines must come back: the option, and the folder unchanged with its trailing
        // slash.
        QCOMPARE(QString::fromUtf8(LiesDatei(marke)),
                 QStringLiteral("--ordner\n") + ordner + u'\n');
    }

    // Switched on and off per line; a hand-written entry naming the folder
    // another way counts, one for another folder under this name does not.
    void linieEinUndAus()
    {
        const QString programm = QStringLiteral("/usr/bin/sagotron");
        QVERIFY(QDir().mkpath(m_ordner->Pfad("linie")));
        const QString linie = m_ordner->Pfad("linie/");
        QVERIFY(SchreibeAutostart(programm));
        QVERIFY(SchreibeAutostart(programm, linie, QString()));
        QVERIFY(AutostartAktiv(programm, linie));
        // Deleting the line's entry must leave the default one on and its text unchanged.
        QVERIFY(LoescheAutostart(linie));
        QVERIFY(!AutostartAktiv(programm, linie));
        QVERIFY(AutostartAktiv(programm));
        QCOMPARE(LiesDatei(AutostartDatei()), AutostartEintrag(programm));
        QVERIFY(!AutostartEintrag(programm).contains("--ordner"));
        // Two variations at once: the value is joined to the option with an equals sign, and the
        // path takes a detour and lacks the trailing slash. It still means the same folder.
        QVERIFY(SchreibeDatei(AutostartDatei(linie),
                              "[Desktop Entry]\nExec=" + programm.toUtf8() +
                                  " --ordner=" + m_ordner->Pfad("linie/../linie").toUtf8() + "\n"));
        QVERIFY(AutostartAktiv(programm, linie));
        // The file name belongs to the line, but the Exec hands over /x. What the entry starts
        // decides, not what it is called.
        QVERIFY(SchreibeDatei(AutostartDatei(linie),
                              "[Desktop Entry]\nExec=" + programm.toUtf8() + " --ordner /x\n"));
        QVERIFY(!AutostartAktiv(programm, linie));
        // Without --ordner the entry would start the program for no particular line, so it does
        // not count for this one.
        QVERIFY(SchreibeDatei(AutostartDatei(linie),
                              "[Desktop Entry]\nExec=" + programm.toUtf8() + "\n"));
        QVERIFY(!AutostartAktiv(programm, linie));
        // A control character has no Exec form in the folder either. The message must say that the
        // folder is the obstacle, and the writing is refused.
        QVERIFY(AutostartHindernis(programm, QStringLiteral("/srv/a\x01/")).contains("Ordner"));
        QVERIFY(!SchreibeAutostart(programm, QStringLiteral("/srv/a\x01/"), QString()));
    }

    // A path env cannot start ('=' takes it for a setting) is refused with
    // a message naming the characters, and nothing is written.
    void prozentUndGleichVerweigert()
    {
        // The percent sign calls for env in front, and env would read /opt/a=100%/sagotron as a
        // variable setting instead of a program. Either character alone is accepted.
        const QString programm = QStringLiteral("/opt/a=100%/sagotron");
        QVERIFY(AutostartHindernis(programm).contains(QStringLiteral("„%“ und „=“")));
        QVERIFY(!SchreibeAutostart(programm));
        QVERIFY(!QFileInfo::exists(AutostartDatei()));
        QVERIFY(AutostartHindernis(m_ordner->Pfad("100%/sagotron")).isEmpty());
    }

    void verborgenGiltAlsAus()
    {
        QVERIFY(QDir().mkpath(AutostartOrdner()));
        // The blanks around the equals sign are deliberate input: the key must be recognised with
        // them, and Hidden then outweighs a matching Exec.
        QVERIFY(SchreibeDatei(AutostartDatei(), "[Desktop Entry]\nType=Application\nExec=/x\n"
                                                "Hidden = true\n"));
        QVERIFY(!AutostartAktiv("/x"));
        // Only the entry's own group counts.
        QVERIFY(SchreibeDatei(AutostartDatei(), "[Desktop Entry]\nExec=/x\n[Desktop Action a]\n"
                                                "Hidden=true\n"));
        QVERIFY(AutostartAktiv("/x"));
    }

    void verlinkteDateiBleibtLink()
    {
        QVERIFY(QDir().mkpath(AutostartOrdner()));
        const QString echt = m_ordner->Pfad("dotfiles.desktop");
        QVERIFY(SchreibeDatei(echt, "alt"));
        // The entry's place is taken by a link to a file elsewhere. Writing has to go through to
        // the target; renaming a new file over the link's path would replace the link.
        QVERIFY(QFile::link(echt, AutostartDatei()));
        QVERIFY(SchreibeAutostart(QStringLiteral("/usr/bin/sagotron")));
        QVERIFY(QFileInfo(AutostartDatei()).isSymLink());
        QCOMPARE(LiesDatei(echt), AutostartEintrag(QStringLiteral("/usr/bin/sagotron")));
    }

    void fehlschlagLaesstAltesStehen()
    {
        // A file where the folder should be: nothing can be written.
        QVERIFY(QDir().mkpath(m_ordner->Pfad("config")));
        // A plain file blocks the folder even for a user whom permissions would not stop. The
        // write must report failure and leave that file's content alone.
        QVERIFY(SchreibeDatei(m_ordner->Pfad("config/autostart"), "im Weg"));
        QVERIFY(!SchreibeAutostart(QStringLiteral("/usr/bin/sagotron")));
        QVERIFY(!AutostartAktiv(QStringLiteral("/usr/bin/sagotron")));
        QCOMPARE(LiesDatei(m_ordner->Pfad("config/autostart")), QByteArray("im Weg"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstAutostart)
#include "tst_autostart.moc"
