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
    void umbenennen()
    {
        QTemporaryDir dir;
        const QString ziel = dir.filePath("ansage.wav");
        QVERIFY(SchreibeDatei(ziel, "EIGENE ANSAGE"));
        TScriptedMessages msgs;
        TOptionsForm f(nullptr, ziel, m_letzte);
        QCOMPARE(f.windowTitle(), QStringLiteral("Sagotron - Einstellungen"));
        QCOMPARE(Bestaetige(f, true), int(mrOk));
        QCOMPARE(msgs.Texts(), QStringList{"Die Datei ansage.wav wird zur Sicherheit in "
                                           "ansage.wav.Original umbenannt!"});
        QVERIFY(!QFile::exists(ziel));
        QCOMPARE(LiesDatei(ziel + ".Original"), QByteArray("EIGENE ANSAGE"));

        // A second confirmation never replaces the first ".Original".
        QVERIFY(SchreibeDatei(ziel, "KOPIE EINER ANSAGE"));
        TOptionsForm g(nullptr, ziel, m_letzte);
        QCOMPARE(Bestaetige(g, true), int(mrOk));
        QCOMPARE(LiesDatei(ziel + ".Original"), QByteArray("EIGENE ANSAGE"));
        QCOMPARE(LiesDatei(ziel), QByteArray("KOPIE EINER ANSAGE"));
    }

    void leeresFeld()
    {
        TScriptedMessages msgs;
        TOptionsForm f(nullptr, QString(), m_letzte);
        QCOMPARE(Bestaetige(f, true), int(mrOk));
        QCOMPARE(msgs.Texts(),
                 QStringList{"Die Datei  wird zur Sicherheit in .Original umbenannt!"});
        QVERIFY(f.EZiel().isEmpty());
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
                 QStringLiteral("Die Datei ansage.wav konnte nicht in ansage.wav.Original "
                                "umbenannt werden!"));
        QCOMPARE(LiesDatei(ziel), QByteArray("EIGENE ANSAGE"));
    }

    // The same for a name whose ".Original" the file system cannot hold.
    void umbenennenZuLang()
    {
        QTemporaryDir dir;
        const QString ziel = dir.filePath(QString(250, u'n'));
        QVERIFY(SchreibeDatei(ziel, "EIGENE ANSAGE"));
        TScriptedMessages msgs;
        TOptionsForm f(nullptr, ziel, m_letzte);
        bool offen = false;
        QCOMPARE(Bestaetige(f, true, &offen), int(mrAbort));
        QVERIFY(offen);
        QCOMPARE(msgs.Shown.size(), 2);
        QVERIFY(msgs.Shown[1].Text.endsWith(".Original umbenannt werden!"));
        QCOMPARE(LiesDatei(ziel), QByteArray("EIGENE ANSAGE"));
    }

    void dateiWahlLaesstPlatzFuerOriginal()
    {
        TScriptedFiles files;
        TScriptedMessages msgs;
        TOptionsForm f(nullptr, QString(), m_letzte);
        files.Answers = {"/" + QString(246, u'a'), "/" + QString(245, u'a')};
        f.BitBtn1Click();
        QVERIFY(f.EZiel().isEmpty());
        QCOMPARE(msgs.Shown.size(), 1);
        f.BitBtn1Click();
        QCOMPARE(f.EZiel().size(), 246);
        QCOMPARE(files.Requests[0].Title, QStringLiteral("Zieldatei auswählen"));
    }
    // A target the switching would destroy is refused by name before anything
    // is renamed, and the dialog stays open.
    void zielVerweigert_data()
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
    void zielVerweigert()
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
};

QTEST_MAIN(TstOptionsForm)
#include "tst_optionsform.moc"
