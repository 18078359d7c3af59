#include "dialogs/OptionsForm.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include "support/ScriptedFiles.h"
#include "support/ScriptedMessages.h"
#include "ui_OptionsForm.h"

#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

class TstOptionsForm : public QObject
{
    Q_OBJECT

    QString m_letzte;

    // Confirms the dialog through its own loop; returns the result.
    static int Bestaetige(TOptionsForm& f, bool offenPruefen, bool* offen = nullptr)
    {
        QTimer::singleShot(0, &f, [&] {
            f.Controls()->BitBtn2->click();
            // A cancelled closing leaves no result; then leave by "Abbruch".
            const bool bleibt = f.ModalResult() == mrNone;
            if (offen)
                *offen = bleibt;
            if (bleibt && offenPruefen)
                f.Controls()->BitBtn3->click();
        });
        return f.ShowModal();
    }

private slots:
    // The original is copied aside: the target keeps playing it.
    void umbenennen()
    {
        QTemporaryDir dir;
        const QString ziel = dir.filePath("ansage.wav");
        QVERIFY(SchreibeDatei(ziel, "EIGENE ANSAGE"));
        TScriptedMessages msgs;
        TOptionsForm f(nullptr, ziel, m_letzte);
        QCOMPARE(f.windowTitle(), QStringLiteral("Sagotron - Einstellungen"));
        QCOMPARE(Bestaetige(f, true), int(mrOk));
        QCOMPARE(msgs.Texts(), QStringList{"Die Datei ansage.wav wird zur Sicherheit nach "
                                           "ansage.wav.Original kopiert!"});
        QCOMPARE(LiesDatei(ziel), QByteArray("EIGENE ANSAGE"));
        QCOMPARE(LiesDatei(ziel + ".Original"), QByteArray("EIGENE ANSAGE"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);

        // A second confirmation never replaces the first ".Original".
        QVERIFY(SchreibeDatei(ziel, "KOPIE EINER ANSAGE"));
        TOptionsForm g(nullptr, ziel, m_letzte);
        QCOMPARE(Bestaetige(g, true), int(mrOk));
        QCOMPARE(LiesDatei(ziel + ".Original"), QByteArray("EIGENE ANSAGE"));
        QCOMPARE(LiesDatei(ziel), QByteArray("KOPIE EINER ANSAGE"));

        // A target moved aside earlier gets the original's bytes back.
        QVERIFY(QFile::remove(ziel));
        TOptionsForm h(nullptr, ziel, m_letzte);
        QCOMPARE(Bestaetige(h, true), int(mrOk));
        QCOMPARE(LiesDatei(ziel), QByteArray("EIGENE ANSAGE"));
        QCOMPARE(LiesDatei(ziel + ".Original"), QByteArray("EIGENE ANSAGE"));
    }

    // A link chosen as the target is resolved once: the file it leads to is
    // the target from then on (the switching never writes through a link).
    void linkWirdAufgeloest()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkdir(dir.filePath("echt")));
        const QString echt = dir.filePath("echt/ansage.wav");
        const QString link = dir.filePath("link.wav");
        QVERIFY(SchreibeDatei(echt, "EIGENE ANSAGE"));
        QVERIFY(QFile::link(echt, link));
        TScriptedMessages msgs;
        TOptionsForm f(nullptr, link, m_letzte);
        QCOMPARE(Bestaetige(f, true), int(mrOk));
        QCOMPARE(f.EZiel(), QFileInfo(echt).canonicalFilePath());
        QCOMPARE(msgs.Texts(), QStringList{"Die Datei ansage.wav wird zur Sicherheit nach "
                                           "ansage.wav.Original kopiert!"});
        QCOMPARE(LiesDatei(echt + ".Original"), QByteArray("EIGENE ANSAGE"));
        QVERIFY(QFileInfo(link).isSymLink());
    }

    void leeresFeld()
    {
        TScriptedMessages msgs;
        TOptionsForm f(nullptr, QString(), m_letzte);
        QCOMPARE(Bestaetige(f, true), int(mrOk));
        QCOMPARE(msgs.Texts(),
                 QStringList{"Die Datei  wird zur Sicherheit nach .Original kopiert!"});
        QVERIFY(f.EZiel().isEmpty());
    }

    // A target that does not exist yet has nothing to protect: no error.
    void zielGibtEsNochNicht()
    {
        QTemporaryDir dir;
        const QString ziel = dir.filePath("neu.wav");
        TScriptedMessages msgs;
        TOptionsForm f(nullptr, ziel, m_letzte);
        QCOMPARE(Bestaetige(f, true), int(mrOk));
        QCOMPARE(
            msgs.Texts(),
            QStringList{"Die Datei neu.wav wird zur Sicherheit nach neu.wav.Original kopiert!"});
        QVERIFY(!QFile::exists(ziel + ".Original"));
    }

    // A folder without write right: the rename fails for real, and the
    // dialog says so and stays open.
    void umbenennenVerweigert()
    {
        if (::geteuid() == 0)
            QSKIP("root may rename in a read-only folder");
        QTemporaryDir dir;
        const QString ziel = dir.filePath("ansage.wav");
        QVERIFY(SchreibeDatei(ziel, "EIGENE ANSAGE"));
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        TScriptedMessages msgs;
        TOptionsForm f(nullptr, ziel, m_letzte);
        bool offen = false;
        QCOMPARE(Bestaetige(f, true, &offen), int(mrAbort));
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(offen);
        QCOMPARE(msgs.Texts().last(),
                 QStringLiteral("Die Datei ansage.wav konnte nicht nach ansage.wav.Original "
                                "kopiert werden!"));
        QCOMPARE(LiesDatei(ziel), QByteArray("EIGENE ANSAGE"));
    }

    // Targets that would not read back from the settings file as written,
    // or whose ".Original" would not, are refused before anything is renamed.
    void zielVerweigert_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("zu lang")
            << QString(250, u'n')
            << "Der Pfad der Zieldatei ist zu lang (%1 Zeichen, höchstens 244)!";
        QTest::newRow("Leerzeichen am Ende")
            << "ansage.wav "
            << "Der Name der Zieldatei darf nicht mit einem Leerzeichen "
               "beginnen oder enden!";
        QTest::newRow("Tabulator am Ende")
            << "ansage.wav\t"
            << "Der Name der Zieldatei darf nicht mit einem Leerzeichen "
               "beginnen oder enden!";
    }
    void zielVerweigert()
    {
        QFETCH(QString, name);
        QFETCH(QString, meldung);
        QTemporaryDir dir;
        const QString ziel = dir.filePath(name);
        QVERIFY(SchreibeDatei(ziel, "EIGENE ANSAGE"));
        TScriptedMessages msgs;
        TOptionsForm f(nullptr, ziel, m_letzte);
        bool offen = false;
        QCOMPARE(Bestaetige(f, true, &offen), int(mrAbort));
        QVERIFY(offen);
        // The message says how long the path is.
        if (meldung.contains(QLatin1String("%1")))
            meldung = meldung.arg(ziel.size());
        QCOMPARE(msgs.Texts(), QStringList{meldung});
        QCOMPARE(msgs.Shown[0].Kind, TMessageBox::Error);
        QCOMPARE(LiesDatei(ziel), QByteArray("EIGENE ANSAGE"));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).size() == 1);
    }

    // The longest target that fits, counted in characters, not UTF-16 units.
    void zielGrenze()
    {
        TScriptedMessages msgs;
        const QString ziel = "/" + QString(243, u'a');
        TOptionsForm f(nullptr, ziel, m_letzte);
        QCOMPARE(Bestaetige(f, true), int(mrOk));
        // Four folders of 60 characters outside the BMP: 244 characters.
        QString breit;
        for (int i = 0; i < 4; ++i)
            breit += "/" + QString::fromUcs4(U"\U0001F600", 1).repeated(60);
        TOptionsForm g(nullptr, breit, m_letzte);
        QCOMPARE(Bestaetige(g, true), int(mrOk));
        QCOMPARE(g.EZiel(), breit);
    }

    void dateiWahlLaesstPlatzFuerOriginal()
    {
        TScriptedFiles files;
        TScriptedMessages msgs;
        TOptionsForm f(nullptr, QString(), m_letzte);
        files.Answers = {"/" + QString(244, u'a'), "/" + QString(243, u'a')};
        f.BitBtn1Click();
        QVERIFY(f.EZiel().isEmpty());
        QCOMPARE(msgs.Shown.size(), 1);
        f.BitBtn1Click();
        QCOMPARE(f.EZiel().size(), 244);
        QCOMPARE(files.Requests[0].Title, QStringLiteral("Zieldatei auswählen"));
    }
    // A target the switching would destroy is refused by name before anything
    // is renamed, and the dialog stays open.
    void zielGeschuetzt_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("grund");
        QTest::newRow("einstellungsdatei ueber symlink")
            << "ini"
            << " ist die Einstellungsdatei von Sagotron und kann nicht als Zieldatei dienen!";
        QTest::newRow("programm")
            << "programm"
            << " ist das Programm Sagotron selbst und kann nicht als Zieldatei dienen!";
        QTest::newRow("ordner") << "ordner"
                                << " kann nicht als Zieldatei dienen!";
        QTest::newRow("fifo")
            << "fifo"
            << " ist keine gewöhnliche Datei und kann nicht als Zieldatei dienen!";
    }
    void zielGeschuetzt()
    {
        QFETCH(QString, art);
        QFETCH(QString, grund);
        TAppOrdner app;
        QVERIFY(SchreibeDatei(app.Ini(), "[System]\nFirst=1\n"));
        QString ziel = app.Pfad("ziel");
        if (art == "ini")
            QVERIFY(QFile::link(app.Ini(), ziel));
        else if (art == "programm")
            ziel = QCoreApplication::applicationFilePath();
        else if (art == "ordner")
            QVERIFY(QDir().mkdir(ziel));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(ziel).constData(), 0600), 0);
        TScriptedMessages msgs;
        TOptionsForm f(nullptr, ziel, m_letzte);
        bool offen = false;
        QCOMPARE(Bestaetige(f, true, &offen), int(mrAbort));
        QVERIFY(offen);
        QCOMPARE(msgs.Shown.size(), 1);
        QCOMPARE(msgs.Shown[0].Kind, TMessageBox::Error);
        QCOMPARE(msgs.Texts()[0],
                 (art == "ordner" ? "Das Verzeichnis " : "Die Datei ") + ziel + grund);
        QVERIFY(QFileInfo::exists(ziel));
        QVERIFY(!QFileInfo::exists(ziel + ".Original"));
        QCOMPARE(LiesDatei(app.Ini()), QByteArray("[System]\nFirst=1\n"));
    }

    // The name field by keyboard alone: Alt+N reaches it, Tab goes on to
    // OK; the placeholder shows the name the line has without one.
    void nameTastatur()
    {
        TScriptedMessages msgs;
        TOptionsForm f(nullptr, QString(), m_letzte);
        f.SetzeLinienName(QStringLiteral("Empfang"), QStringLiteral("Praxis Süd"));
        QLineEdit* name = f.findChild<QLineEdit*>(QStringLiteral("EName"));
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("Empfang"));
        QCOMPARE(name->placeholderText(), QStringLiteral("Praxis Süd"));
        QWidget* nachName = nullptr;
        QTimer::singleShot(0, &f, [&] {
            // A mnemonic works in the active window only.
            if (QTest::qWaitForWindowActive(&f))
                QTest::keyClick(&f, Qt::Key_N, Qt::AltModifier);
            if (QApplication::focusWidget() == name) {
                name->selectAll();
                QTest::keyClicks(name, QStringLiteral("Labor"));
                QTest::keyClick(name, Qt::Key_Tab);
                nachName = QApplication::focusWidget();
            }
            f.Controls()->BitBtn3->click();
        });
        f.ShowModal();
        QCOMPARE(f.EName(), QStringLiteral("Labor"));
        QCOMPARE(nachName, f.Controls()->BitBtn2);
        // The one mnemonic of the dialog.
        QCOMPARE(f.findChild<QLabel*>(QStringLiteral("LName"))->text(),
                 QStringLiteral("&Name dieser Leitung:"));
    }
};

QTEST_MAIN(TstOptionsForm)
#include "tst_optionsform.moc"
