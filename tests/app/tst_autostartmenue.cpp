#include "app/MainForm.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Autostart.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QtTest>

// "Beim Anmelden starten" in the file menu: the entry it writes and the
// check mark that follows the file.
class TstAutostartMenue : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppOrdner> m_ordner;

    static QAction* Befehl(TMainForm& f)
    {
        return f.findChild<QAction*>(QStringLiteral("BeimAnmeldenstarten1"));
    }
    // The check mark as the menu shows it when it opens.
    static bool Haken(TMainForm& f)
    {
        emit f.findChild<QMenu*>(QStringLiteral("Datei1"))->aboutToShow();
        return Befehl(f)->isChecked();
    }

private slots:
    void init()
    {
        m_ordner = std::make_unique<TAppOrdner>();
        QVERIFY(SchreibeDatei(m_ordner->Ini(), "[System]\nFirst=1\nAktProfil=Leer\n"));
    }
    void cleanup() { m_ordner.reset(); }

    void stehtVorBeenden()
    {
        TScriptedMessages msgs;
        TMainForm f;
        QStringList datei;
        for (QAction* a : f.findChild<QMenu*>(QStringLiteral("Datei1"))->actions())
            datei << (a->isSeparator() ? a->objectName() : a->text());
        QCOMPARE(datei, (QStringList{"Profil &speichern", "Profil speichern &unter...",
                                     "Profil &laden...", "N4", "&Einstellungen...", "N1",
                                     "Ansage sofort &wechseln...", "S&ofortansage beenden", "N5",
                                     "Beim &Anmelden starten", "N6", "&Beenden"}));
        // The later menus keep their separators' names.
        QVERIFY(f.findChild<QAction*>(QStringLiteral("N3")));
        QVERIFY(f.findChild<QAction*>(QStringLiteral("N2")));
        QVERIFY(Befehl(f)->isCheckable());
    }

    void schreibtUndLoescht()
    {
        TScriptedMessages msgs;
        msgs.Shown.clear();
        TMainForm f;
        QVERIFY(!Befehl(f)->isChecked());
        Befehl(f)->trigger();
        QVERIFY(Befehl(f)->isChecked());
        QCOMPARE(LiesDatei(AutostartDatei()), AutostartEintrag(ExeFileName()));
        QVERIFY(Haken(f));
        Befehl(f)->trigger();
        QVERIFY(!Befehl(f)->isChecked());
        QVERIFY(!QFileInfo::exists(AutostartDatei()));
        QCOMPARE(msgs.Texts().filter(QStringLiteral("Kann")), QStringList());
    }

    void hakenFolgtDerDatei()
    {
        TScriptedMessages msgs;
        QVERIFY(SchreibeAutostart(ExeFileName()));
        TMainForm f;
        QVERIFY(Befehl(f)->isChecked()); // at start
        QVERIFY(QFile::remove(AutostartDatei()));
        QVERIFY(!Haken(f));
        // An entry for a program that is not this one (a folder moved since)
        // is off, and switching it on writes it for this program.
        QVERIFY(SchreibeAutostart(QStringLiteral("/nicht/mehr/da/sagotron")));
        QVERIFY(!Haken(f));
        Befehl(f)->trigger();
        QVERIFY(Haken(f));
        QCOMPARE(LiesDatei(AutostartDatei()), AutostartEintrag(ExeFileName()));
        QVERIFY(SchreibeDatei(AutostartDatei(), "[Desktop Entry]\nExec=x\nHidden=true\n"));
        QVERIFY(!Haken(f));
        // A hidden entry is switched on again by writing it anew.
        Befehl(f)->trigger();
        QVERIFY(Haken(f));
        QCOMPARE(LiesDatei(AutostartDatei()), AutostartEintrag(ExeFileName()));
    }

    // The status panel holds the status line and keeps its place and size.
    void statusPanelBleibt()
    {
        TScriptedMessages msgs;
        TMainForm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto* panel = f.findChild<QFrame*>(QStringLiteral("Statusbar"));
        auto* text = f.findChild<QLabel*>(QStringLiteral("StatusText"));
        QVERIFY(panel && text && text->parentWidget() == panel);
        QCOMPARE(panel->geometry(), QRect(0, 261, 450, 19));
        QVERIFY(panel->contentsRect().contains(text->geometry()));
        QCOMPARE(text->text(), QStringLiteral("Keine Zieldatei gewählt")); // no target in this file
        QVERIFY(text->alignment() & Qt::AlignLeft);
        f.close();
    }

    void fehlerWirdGemeldet()
    {
        TScriptedMessages msgs;
        TMainForm f;
        msgs.Shown.clear();
        QVERIFY(QDir().mkpath(m_ordner->Pfad("config")));
        QVERIFY(SchreibeDatei(m_ordner->Pfad("config/autostart"), "im Weg"));
        Befehl(f)->trigger();
        QCOMPARE(msgs.Shown.size(), 1);
        QCOMPARE(msgs.Shown[0].Kind, TMessageBox::Error);
        QCOMPARE(msgs.Shown[0].Text,
                 QStringLiteral("Kann nicht nach %1 schreiben").arg(AutostartDatei()));
        QVERIFY(!Befehl(f)->isChecked());
    }
};

QTEST_MAIN(TstAutostartMenue)
#include "tst_autostartmenue.moc"
