/*
 * Checks what sets a line with its own folder apart from the default line: where its settings are,
 * what the tray and the caption say, and which autostart entry it switches. SetzeLinie() chooses
 * the line for the whole process, and SettingsFileName() and AktuelleLinie() follow it. So a test
 * creates the folder, sets the line and writes the settings before it builds the window. Most
 * checks run for both kinds of line and compare files byte for byte.
 */
#include "app/MainForm.h"
#include "app/TraySymbol.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Autostart.h"
#include "platform/core/Linie.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include "support/ModalDriver.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

// The window of a line of its own: its settings file, its name in the
// tray, its autostart entry; and a settings file of today left as it was.
class TstLinienfenster : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppOrdner> m_ordner;

    // Looked up by object name; the tests trigger the action itself and do not open the menu.
    static QAction* Autostart(TMainForm& f)
    {
        return f.findChild<QAction*>(QStringLiteral("BeimAnmeldenstarten1"));
    }
    // The tick is brought up to date when the menu is about to open, so the signal is sent by hand
    // before reading it. Without that, a change made to the autostart file from outside would not
    // show.
    static bool Haken(TMainForm& f)
    {
        emit f.findChild<QMenu*>(QStringLiteral("Datei1"))->aboutToShow();
        return Autostart(f)->isChecked();
    }
    // The result ends with a separator, so file names are appended to it directly.
    QString Linie() const { return *LinienOrdner(m_ordner->Pfad("Praxis Süd")); }

private slots:
    void init() { m_ordner = std::make_unique<TAppOrdner>(); }
    void cleanup()
    {
        // The chosen line is process-wide and would otherwise carry over into the next test. It is
        // reset before its folder goes away.
        SetzeLinie(QString());
        m_ordner.reset();
    }

    void tooltip_data()
    {
        QTest::addColumn<bool>("linie");
        QTest::addColumn<QString>("name"); // the Name line, empty for none
        QTest::addColumn<QString>("vorne");
        QTest::addColumn<QString>("titel");
        // The caption of the default line. It stays the same with and without a name; a line of
        // its own adds its name at the end.
        const QString heute = QStringLiteral("Sagotron  -  Profil: Leer");
        QTest::newRow("Standard wie bisher") << false << ""
                                             << "" << heute;
        QTest::newRow("Standard mit Namen") << false << "Name=Empfang\n"
                                            << "Empfang – " << heute;
        // Without a Name line the folder's name stands in. The + binds tighter than <<, so the
        // last column is the joined caption.
        QTest::newRow("Linie nach ihrem Ordner") << true << ""
                                                 << "Praxis Süd – " << heute + "  -  Praxis Süd";
        // The quotes belong to the file's notation and must not show up in the tray or the
        // caption.
        QTest::newRow("Linie mit Namen") << true << "Name=\"Labor 2\"\n"
                                         << "Labor 2 – " << heute + "  -  Labor 2";
    }
    void tooltip()
    {
        QFETCH(bool, linie);
        QFETCH(QString, name);
        QFETCH(QString, vorne);
        QFETCH(QString, titel);
        // The default line's settings lie directly in the test's folder; the slash is added
        // because Pfad() is called with an empty name.
        QString ordner = m_ordner->Pfad(QString()) + u'/';
        if (linie) {
            ordner = Linie();
            QVERIFY(LegeLinienOrdnerAn(ordner));
            // Has to come before the window is built, which otherwise would load the default
            // line's settings.
            SetzeLinie(ordner);
        }
        QVERIFY(SchreibeDatei(ordner + QStringLiteral("Sagotron.INI"),
                              "[System]\nFirst=1\nAktProfil=Leer\n" + name.toUtf8()));
        TScriptedMessages msgs;
        TMainForm f;
        const QString status = f.findChild<QLabel*>(QStringLiteral("StatusText"))->text();
        // The settings name no target, so the status is known and the tray text is the expected
        // prefix followed by it.
        QCOMPARE(status, QStringLiteral("Keine Zieldatei gewählt"));
        QCOMPARE(f.Tray()->Text(), vorne + status);
        QCOMPARE(f.windowTitle(), titel);
    }

    // The name set, changed and cleared in the options dialog: in the file
    // only while there is one, and at once in the tray, the caption and a
    // switched-on autostart entry; a file the user did not touch stays.
    void nameImDialog_data()
    {
        QTest::addColumn<bool>("linie");
        QTest::newRow("Standard") << false;
        QTest::newRow("Linie") << true;
    }
    void nameImDialog()
    {
        QFETCH(bool, linie);
        if (linie) {
            QVERIFY(LegeLinienOrdnerAn(Linie()));
            SetzeLinie(Linie());
        }
        const QString ini = SettingsFileName();
        // The content without a name. The steps below compare against these bytes, with at most
        // one Name line added.
        const QByteArray heute = "[System]\nFirst=1\nAktProfil=Leer\n";
        QVERIFY(SchreibeDatei(ini, heute));
        TScriptedMessages msgs;
        TMainForm f;
        // Switches the autostart entry on, so that the later steps can see whether a changed name
        // reaches it.
        Autostart(f)->trigger();
        QVERIFY(Haken(f));
        // Kept for the default line, whose entry has to stay the same whatever name is set.
        const QByteArray eintrag = LiesDatei(AutostartDatei(AktuelleLinie()));
        const QString ordnerName = linie ? QStringLiteral("Praxis Süd") : QString();
        const QString status = QStringLiteral("Keine Zieldatei gewählt");

        // Types into the dialog and leaves it by the button; what the field
        // showed before.
        const auto einstellen = [&](const QString& text, const char* knopf = "BitBtn2") {
            QString vorher;
            TModalDriver drv;
            drv.Actions = {[&](QWidget* w) {
                QLineEdit* e = Child<QLineEdit>(w, "EName");
                vorher = e->text();
                // The placeholder shows the name that applies while the field is empty: the
                // folder's name, or nothing for the default line.
                QCOMPARE(e->placeholderText(), ordnerName);
                e->setText(text);
                Child<QPushButton>(w, knopf)->click();
            }};
            f.Einstellungen1Click();
            return vorher;
        };
        // Checks the three places that show a name. A set name wins over the folder's name; the
        // default line without one shows the bare status. Its caption and its autostart entry
        // never carry the name.
        const auto zeigt = [&](const QString& name) {
            const QString bezeichnung = name.isEmpty() ? ordnerName : name;
            QCOMPARE(f.Tray()->Text(),
                     bezeichnung.isEmpty() ? status : bezeichnung + " – " + status);
            QCOMPARE(f.windowTitle(),
                     "Sagotron  -  Profil: Leer" + (linie ? "  -  " + bezeichnung : QString()));
            QCOMPARE(LiesDatei(AutostartDatei(AktuelleLinie())),
                     linie ? AutostartEintrag(ExeFileName(), Linie(), bezeichnung) : eintrag);
        };

        // Accepting an untouched empty field must not change a byte of the file.
        QCOMPARE(einstellen(QString()), QString());
        QCOMPARE(LiesDatei(ini), heute);
        zeigt(QString());

        // The spaces around the name are cut off before it is saved, and the value is written in
        // quotes.
        QCOMPARE(einstellen(QStringLiteral(" Empfang ")), QString());
        QCOMPARE(LiesDatei(ini), heute + "Name=\"Empfang\"\n");
        zeigt(QStringLiteral("Empfang"));

        // Cancelled with another text in the field: the file, the tray and the caption keep
        // "Empfang", and the next dialog shows it again.
        QCOMPARE(einstellen(QStringLiteral("Labor 2"), "BitBtn3"), QStringLiteral("Empfang"));
        QCOMPARE(LiesDatei(ini), heute + "Name=\"Empfang\"\n");
        zeigt(QStringLiteral("Empfang"));

        QCOMPARE(einstellen(QStringLiteral("Labor 2")), QStringLiteral("Empfang"));
        QCOMPARE(LiesDatei(ini), heute + "Name=\"Labor 2\"\n");
        zeigt(QStringLiteral("Labor 2"));

        // An emptied field removes the whole Name line, so the file is back to its first bytes.
        QCOMPARE(einstellen(QString()), QStringLiteral("Labor 2"));
        QCOMPARE(LiesDatei(ini), heute);
        zeigt(QString());
        // Other boxes are allowed, such as one about the empty profile; only texts with "Kann", as
        // in a failed write, count here.
        QCOMPARE(msgs.Texts().filter(QStringLiteral("Kann")), QStringList());
    }

    // Each line switches its own entry; the default line's stays as it is.
    void autostartDerLinie()
    {
        const QString linie = Linie();
        QVERIFY(LegeLinienOrdnerAn(linie));
        SetzeLinie(linie);
        QVERIFY(SchreibeDatei(SettingsFileName(), "[System]\nFirst=1\nAktProfil=Leer\n"));
        // Creates the default line's entry beforehand. Its bytes are kept to prove that the steps
        // below leave it alone.
        QVERIFY(SchreibeAutostart(ExeFileName()));
        const QByteArray standard = LiesDatei(AutostartDatei());
        TScriptedMessages msgs;
        TMainForm f;
        msgs.Shown.clear();
        QVERIFY(!Autostart(f)->isChecked()); // the default line's entry is not this one's
        Autostart(f)->trigger();
        QVERIFY(Haken(f));
        QCOMPARE(LiesDatei(AutostartDatei(linie)),
                 AutostartEintrag(ExeFileName(), linie, QStringLiteral("Praxis Süd")));
        // The folder is quoted because its path contains a space, and the option ends the line.
        QVERIFY(
            LiesDatei(AutostartDatei(linie)).contains(" --ordner \"" + linie.toUtf8() + "\"\n"));
        QCOMPARE(LiesDatei(AutostartDatei()), standard);
        // The entry is deleted behind the window's back; the tick has to follow the file and not
        // the last click.
        QVERIFY(QFile::remove(AutostartDatei(linie)));
        QVERIFY(!Haken(f));
        // Starting from off, the first trigger writes the entry again and the second removes it.
        Autostart(f)->trigger();
        Autostart(f)->trigger();
        QVERIFY(!Haken(f));
        QVERIFY(!QFileInfo::exists(AutostartDatei(linie)));
        QCOMPARE(LiesDatei(AutostartDatei()), standard);
        QCOMPARE(msgs.Texts(), QStringList());
    }

    // A file as today's program leaves it after a close comes back byte for
    // byte: nothing of the line (no Name) is added, for the default line and
    // for one of its own alike.
    void heutigeDateiBleibt_data()
    {
        QTest::addColumn<bool>("linie");
        QTest::newRow("Standard") << false;
        QTest::newRow("Linie") << true;
    }
    void heutigeDateiBleibt()
    {
        QFETCH(bool, linie);
        if (linie) {
            QVERIFY(LegeLinienOrdnerAn(Linie()));
            SetzeLinie(Linie());
        }
        const QString ini = SettingsFileName();
        // BEISPIEL_INI is a path set by the build. The sample is copied to where the window reads
        // its settings, so the sample itself is not written to.
        QVERIFY(SchreibeDatei(ini, LiesDatei(QStringLiteral(BEISPIEL_INI))));
        TScriptedMessages msgs;
        // One full run of the window. It is shown before the close so that it has a real place to
        // store.
        const auto oeffneUndSchliesse = [] {
            TMainForm f;
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            f.close();
        };
        oeffneUndSchliesse(); // adds the window's place, as today
        // Taken after the first run, because that one may add the window's place. From here on a
        // further run must change nothing.
        const QByteArray heute = LiesDatei(ini);
        // The line break in front ties the match to the start of a line, so a key that merely ends
        // in Name does not count.
        QVERIFY(!heute.contains("\nName="));
        oeffneUndSchliesse();
        QCOMPARE(LiesDatei(ini), heute);
    }
};

QTEST_MAIN(TstLinienfenster)
#include "tst_linienfenster.moc"
