/*
 * Takes folders through the steps that make them a line: LinienOrdner brings a spelling into one
 * canonical form, LinienDienst derives the bus name from it, SetzeLinie points the application's
 * directories at it and MeldeLinie records it in the list that GemeldeteLinien reads back. The
 * current line and the working directory belong to the whole process, so a test that changes them
 * would leak into the next. Qt Test therefore calls init before and cleanup after each data row:
 * init makes a new TAppOrdner and notes the working directory, cleanup undoes both.
 */
#include "platform/core/Linie.h"
#include "support/AppOrdner.h"
#include "support/Dateiinhalt.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

#include <unistd.h>

// A line's folder, the names derived from it, and the list of lines.
class TstLinie : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppOrdner> m_ordner;
    // Working directory before the row; kanonisch and abgelehnt change into the test's folder, so
    // cleanup needs the way back.
    QString m_vorher;

    // The bus's own rule for a well-known name.
    static bool GueltigerBusName(const QString& name)
    {
        // At least one character is required, so an empty element such as in "a..b" fails, and a
        // digit may not come first: "Linie_8a5e" passes where "8a5e" would not.
        static const QRegularExpression element(QStringLiteral("^[A-Za-z_-][A-Za-z0-9_-]*$"));
        const QStringList teile = name.split(u'.');
        // A name without a dot splits into a single part and is refused here. The length counts
        // UTF-16 units, which equals bytes for names that pass, since the pattern admits ASCII
        // only.
        if (name.size() > 255 || teile.size() < 2)
            return false;
        for (const QString& t : teile)
            if (!element.match(t).hasMatch())
                return false;
        return true;
    }

private slots:
    void init()
    {
        // Made anew for each row, so kanonisch can create its link again without meeting the one
        // from the row before.
        m_ordner = std::make_unique<TAppOrdner>();
        m_vorher = QDir::currentPath();
    }
    void cleanup()
    {
        // The order matters: first the process lets go of the line and of the working directory,
        // both of which may lie in the test's folder, and only then is the object behind that
        // folder destroyed.
        SetzeLinie(QString());
        QDir::setCurrent(m_vorher);
        m_ordner.reset();
    }

    // Fixed values: a monitoring set-up and the autostart entries name the
    // bus name, so the derivation may not drift.
    void busName_data()
    {
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("dienst");
        QTest::newRow("einfach") << "/srv/linie-a/"
                                 << "de.lumeno.Sagotron.Linie_da5f1675ef2f78f5";
        QTest::newRow("Umlaut und Leerzeichen") << "/home/jürgen/Zweite Linie/"
                                                << "de.lumeno.Sagotron.Linie_7e412b0b70f49c88";
        // The hash's first digit would start an element: the prefix keeps it valid.
        QTest::newRow("Wurzel") << "/"
                                << "de.lumeno.Sagotron.Linie_8a5edab282632443";
        QTest::newRow("Standard") << ""
                                  << "de.lumeno.Sagotron";
    }
    void busName()
    {
        QFETCH(QString, ordner);
        QFETCH(QString, dienst);
        QCOMPARE(LinienDienst(ordner), dienst);
        QVERIFY(GueltigerBusName(LinienDienst(ordner)));
        // The trailing slash must not count: "/srv/linie-a" has to give the same name as
        // "/srv/linie-a/". The root "/" is one character long and is passed unshortened, because
        // chopping it would leave the empty string, which stands for the default line.
        if (!ordner.isEmpty())
            QCOMPARE(LinienDienst(ordner.chopped(ordner.size() > 1 ? 1 : 0)), dienst);
    }

    // Every spelling of one folder is one line; each name is a valid bus name.
    void kanonisch_data()
    {
        QTest::addColumn<QString>("eingabe");
        // "@" in the input stands for the test's folder; the other inputs are relative to the
        // working directory.
        QTest::addColumn<QString>("erwartet"); // below the test's folder
        QTest::newRow("absolut") << "@/a"
                                 << "a/";
        QTest::newRow("Schrägstrich am Ende") << "@/a/"
                                              << "a/";
        QTest::newRow("doppelt und Punkt") << "@//a/./"
                                           << "a/";
        QTest::newRow("relativ") << "a"
                                 << "a/";
        QTest::newRow("Punktpunkt") << "a/../a"
                                    << "a/";
        QTest::newRow("Verweis") << "verweis"
                                 << "a/";
        // The link and its target a lie side by side, so ".." leads to the same parent whether it
        // is applied to the link or to the target.
        QTest::newRow("Punktpunkt hinter Verweis") << "verweis/../b"
                                                   << "b/";
        // The part that exists is resolved through the link to a, and the rest, which does not
        // exist yet, is appended as written.
        QTest::newRow("noch nicht da") << "verweis/neu/tief"
                                       << "a/neu/tief/";
        QTest::newRow("Ziffern, Umlaut, Zeichen") << "1 ä\"$%`'"
                                                  << "1 ä\"$%`'/";
    }
    void kanonisch()
    {
        QFETCH(QString, eingabe);
        QFETCH(QString, erwartet);
        // The test's folder may itself lie behind a link (/tmp).
        const QString basis = QDir(m_ordner->Pfad(QString())).canonicalPath() + u'/';
        QVERIFY(QDir().mkpath(basis + QStringLiteral("a")));
        QVERIFY(QDir().mkpath(basis + QStringLiteral("b")));
        QVERIFY(QFile::link(basis + QStringLiteral("a"), basis + QStringLiteral("verweis")));
        // The relative inputs are resolved against this folder, so it must be set before
        // LinienOrdner is called.
        QVERIFY(QDir::setCurrent(basis));
        // The path goes in unresolved while the expected value starts from the canonical one, so a
        // link above the test's folder has to be resolved as well.
        eingabe.replace(QStringLiteral("@"), m_ordner->Pfad(QString()));
        const TResult<QString> r = LinienOrdner(eingabe);
        QVERIFY2(r.Ok(), qPrintable(r.Failure().Text));
        QCOMPARE(*r, basis + erwartet);
        QVERIFY(GueltigerBusName(LinienDienst(*r)));
        QVERIFY(!QFileInfo::exists(basis + QStringLiteral("a/neu"))); // only named, not made
    }

    void abgelehnt_data()
    {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("grund");
        QTest::newRow("leer") << ""
                              << "Kein Ordner angegeben.";
        QTest::newRow("Datei") << "datei"
                               << "ist kein Ordner.";
        QTest::newRow("unter einer Datei") << "datei/x"
                                           << "nicht zu verwenden";
        // U+FFFD is what decoding puts in place of invalid bytes; the folder's real name can no
        // longer be recovered from such a text.
        QTest::newRow("kein UTF-8") << QStringLiteral("a\uFFFDb") << "kein gültiges UTF-8";
    }
    void abgelehnt()
    {
        QFETCH(QString, eingabe);
        QFETCH(QString, grund);
        // The rows "datei" and "datei/x" need a plain file of this name in the working directory.
        QVERIFY(SchreibeDatei(m_ordner->Pfad("datei"), "x"));
        QVERIFY(QDir::setCurrent(m_ordner->Pfad(QString())));
        const TResult<QString> r = LinienOrdner(eingabe);
        QVERIFY(!r.Ok());
        QVERIFY2(r.Failure().Text.contains(grund), qPrintable(r.Failure().Text));
    }

    // Made on the first start, with the system's reason when it cannot be.
    void anlegen()
    {
        // Three missing levels in one call; the second call below finds the folder there and must
        // still report success.
        const QString neu = m_ordner->Pfad("x/y/z/");
        QVERIFY(LegeLinienOrdnerAn(neu).Ok());
        QVERIFY(QFileInfo(neu).isDir());
        QVERIFY(LegeLinienOrdnerAn(neu).Ok()); // there already
        QVERIFY(SchreibeDatei(m_ordner->Pfad("datei"), "x"));
        const TResult<void> r = LegeLinienOrdnerAn(m_ordner->Pfad("datei/unten/"));
        QVERIFY(!r.Ok());
        QVERIFY2(r.Failure().Text.startsWith(QStringLiteral("Der Ordner ")) &&
                     r.Failure().Text.contains(QStringLiteral("ist kein Ordner")),
                 qPrintable(r.Failure().Text));
        // The file standing in the way must keep its contents.
        QCOMPARE(LiesDatei(m_ordner->Pfad("datei")), QByteArray("x"));
        // Root may write in spite of the permission bits, so the refusal can be provoked only as
        // an ordinary user.
        if (::geteuid() != 0) {
            QVERIFY(QDir().mkpath(m_ordner->Pfad("zu")));
            QVERIFY(
                QFile::setPermissions(m_ordner->Pfad("zu"), QFile::ReadOwner | QFile::ExeOwner));
            const TResult<void> zu = LegeLinienOrdnerAn(m_ordner->Pfad("zu/linie/"));
            QVERIFY(!zu.Ok());
            QVERIFY2(zu.Failure().Text.contains(QStringLiteral("kann nicht angelegt werden")),
                     qPrintable(zu.Failure().Text));
        }
    }

    // A line's folder holds its settings file, lock and converted
    // announcements; the default folder in any spelling is the default line.
    void linieSetzen()
    {
        // Taken before the first SetzeLinie, because ApplicationDirectory follows the current line
        // afterwards.
        const QString standard = ApplicationDirectory();
        const QString linie = *LinienOrdner(m_ordner->Pfad("linie"));
        SetzeLinie(linie);
        QCOMPARE(AktuelleLinie(), linie);
        QCOMPARE(ApplicationDirectory(), linie);
        QCOMPARE(UserApplicationDirectory(), linie);
        QCOMPARE(SettingsFileName(), linie + QStringLiteral("Sagotron.INI"));
        // Naming the default folder outright must end in the same state as the empty string:
        // AktuelleLinie is empty, not the folder's path.
        SetzeLinie(*LinienOrdner(standard));
        QCOMPARE(AktuelleLinie(), QString());
        QCOMPARE(ApplicationDirectory(), standard);
        SetzeLinie(linie);
        SetzeLinie(QString());
        QCOMPARE(SettingsFileName(), standard + QStringLiteral("Sagotron.INI"));
    }

    void bezeichnung_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("Standard ohne Namen") << ""
                                             << ""
                                             << "Jetzt: a.wav";
        QTest::newRow("Standard mit Namen") << "Empfang"
                                            << ""
                                            << "Empfang – Jetzt: a.wav";
        QTest::newRow("Ordnername") << ""
                                    << "/srv/Praxis Süd/"
                                    << "Praxis Süd – Jetzt: a.wav";
        // A given name wins over the folder's, and the blanks around it are dropped.
        QTest::newRow("Name vor Ordner") << " Labor "
                                         << "/srv/Praxis Süd/"
                                         << "Labor – Jetzt: a.wav";
        // The root has no last path component to show, so the slash itself is the label.
        QTest::newRow("Wurzel") << ""
                                << "/"
                                << "/ – Jetzt: a.wav";
    }
    void bezeichnung()
    {
        QFETCH(QString, name);
        QFETCH(QString, ordner);
        QFETCH(QString, tooltip);
        QCOMPARE(MitLinienName(LinienBezeichnung(name, ordner), QStringLiteral("Jetzt: a.wav")),
                 tooltip);
    }

    // Lines that stopped are still listed; a file that does not belong to
    // its name is not taken.
    void gemeldet()
    {
        QCOMPARE(GemeldeteLinien(), QStringList());
        const QString a = m_ordner->Pfad("a/"), b = m_ordner->Pfad("b b/");
        // Reported out of order, one of them twice, and the default line as well: the list comes
        // back sorted, without the duplicate and without an entry for the default line, although
        // reporting that one succeeds too.
        QVERIFY(MeldeLinie(b));
        QVERIFY(MeldeLinie(a));
        QVERIFY(MeldeLinie(a));
        QVERIFY(MeldeLinie(QString()));
        QCOMPARE(GemeldeteLinien(), (QStringList{a, b}));
        const QString liste = m_ordner->Pfad("config/Sagotron/Linien/");
        // Hidden files are counted too, so a temporary file left behind by the writing would show
        // here.
        QCOMPARE(QDir(liste).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QVERIFY(SchreibeDatei(liste + QStringLiteral("Linie_0000000000000000"), "/fremd/\n"));
        QCOMPARE(GemeldeteLinien(), (QStringList{a, b}));
    }
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TstLinie)
#include "tst_linie.moc"
