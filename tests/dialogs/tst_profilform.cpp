/*
 * Drives a dialog for choosing a profile name through its widgets and checks what it lists, which
 * names it accepts and how it closes. QtTest calls init() before each test function and each data
 * row; it rewrites the settings file behind the shared m_ini, so a test can replace the content
 * without touching the next one. ShowModal() blocks until the dialog closes, so the tests queue
 * their clicks and keys before calling it and compare results afterwards.
 */
#include "components/EasyINI/EasyINI.h"
#include "dialogs/ProfilForm.h"
#include "support/ScriptedMessages.h"
#include "support/WhenModal.h"
#include "ui_ProfilForm.h"

#include <QtTest>

class TstProfilForm : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    TIniEditor m_ini;

    // A failed QVERIFY returns from this helper only; the caller runs on with the test already
    // marked as failed.
    void Index(const QString& text)
    {
        // The destructor flushes and closes the file on return, so the text is on disk before a
        // form reads it.
        QFile f(m_ini.FileName());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

private slots:
    void init()
    {
        m_ini.SetFileLocation(TIniEditor::PathInFileName);
        m_ini.SetFileName(m_dir.filePath("Sagotron.INI"));
        // Profil3 is missing, so the numbering breaks after 2: Profil4 is in the file but must not
        // reach the list.
        Index("[System]\nProfil1=Werktag\nProfil2=Urlaub\nProfil4=Hinter der Luecke\n");
    }

    void listeBisZurLuecke()
    {
        TProfilForm f(nullptr, m_ini);
        QCOMPARE(f.windowTitle(), QStringLiteral("Sagotron - Ansage-Profile"));
        QListWidget* lb = f.Controls()->LBProfile;
        QCOMPARE(lb->count(), 2);
        QCOMPARE(lb->item(0)->text(), QStringLiteral("Werktag"));
        QCOMPARE(lb->item(1)->text(), QStringLiteral("Urlaub"));
        // Selecting a row is enough for ENeu() to return its name, without OK.
        lb->setCurrentRow(1);
        QCOMPARE(f.ENeu(), QStringLiteral("Urlaub"));
    }

    void doppelklickSchliesstMitOk()
    {
        TProfilForm f(nullptr, m_ini);
        f.SetNameSichtbar(false);
        QListWidget* lb = f.Controls()->LBProfile;
        WhenModal([&] {
            // visualItemRect() gives viewport coordinates, so the events go to the viewport and
            // not to the list itself.
            const QPoint p = lb->visualItemRect(lb->item(0)).center();
            QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(lb->viewport(), Qt::LeftButton, {}, p);
        });
        QCOMPARE(f.ShowModal(), int(mrOk));
        QCOMPARE(f.ENeu(), QStringLiteral("Werktag"));
        // The dialog is closed by now and isVisible() would be false for any child; isVisibleTo()
        // still tells whether the field itself was hidden.
        QVERIFY(!f.Controls()->ENeu->isVisibleTo(&f));
    }

    // Also on the empty part of the list, with whatever the field holds.
    void doppelklickLeererTeil()
    {
        // Without profiles no item lies under the point clicked below.
        Index("");
        TProfilForm f(nullptr, m_ini);
        f.SetNameSichtbar(true);
        f.Controls()->ENeu->setText("Neu");
        WhenModal([&] {
            QTest::mouseDClick(f.Controls()->LBProfile->viewport(), Qt::LeftButton, {},
                               QPoint(50, 100));
        });
        QCOMPARE(f.ShowModal(), int(mrOk));
        QCOMPARE(f.ENeu(), QStringLiteral("Neu"));
    }

    // Names that would not come back from the settings file are refused, by
    // OK and by a double-click on the list alike; the dialog stays open.
    void nameVerweigert_data()
    {
        QTest::addColumn<QString>("name");
        // An empty meldung marks a name that is accepted; otherwise it is the exact text of the
        // single error expected.
        QTest::addColumn<QString>("meldung");
        const QString leer = "Der Profilname darf nicht nur aus Leerzeichen bestehen!";
        const QString quote = "Der Profilname darf nicht in Anführungszeichen stehen!";
        QTest::newRow("leer") << ""
                              << "";
        QTest::newRow("Leerzeichen") << "   " << leer;
        QTest::newRow("Tabulator") << "\t" << leer;
        QTest::newRow("doppelte Anführungszeichen") << "\"Urlaub\"" << quote;
        // Outer blanks do not hide the quotes: the first and last characters that are not blank
        // count.
        QTest::newRow("einfache, mit Leerzeichen") << " 'Urlaub' " << quote;
        QTest::newRow("nur Anführungszeichen") << "\"\"" << quote;
        // One quote is both first and last character but no pair, so it passes while two in a row
        // are refused.
        QTest::newRow("nur ein Anführungszeichen") << "\""
                                                   << "";
        QTest::newRow("verschiedene") << "\"Urlaub'"
                                      << "";
        QTest::newRow("innen") << "Ur\"laub\""
                               << "";
        QTest::newRow("Zeilenumbruch") << "Ur\nlaub"
                                       << "Der Profilname darf keinen Zeilenumbruch enthalten!";
    }
    void nameVerweigert()
    {
        QFETCH(QString, name);
        QFETCH(QString, meldung);
        // Each row runs twice, first with the OK button, then with a double-click, on a fresh form
        // and message record.
        for (bool doppelklick : {false, true}) {
            TScriptedMessages msgs;
            TProfilForm f(nullptr, m_ini);
            f.SetNameSichtbar(true);
            f.Controls()->ENeu->setText(name);
            bool offen = false;
            QTimer::singleShot(0, &f, [&] {
                if (doppelklick)
                    QTest::mouseDClick(f.Controls()->LBProfile->viewport(), Qt::LeftButton, {},
                                       QPoint(50, 150));
                else
                    f.Controls()->BitBtn1->click();
                QCoreApplication::processEvents();
                offen = f.ModalResult() == mrNone;
                // After a refusal the dialog is still running, and ShowModal() would not return
                // without this click.
                if (offen)
                    f.Controls()->BitBtn2->click();
            });
            const int r = f.ShowModal();
            if (meldung.isEmpty()) {
                QCOMPARE(r, int(mrOk));
                QVERIFY(msgs.Shown.isEmpty());
            } else {
                // The mrAbort below comes from the test's own click, so only this flag proves that
                // the refusal kept the dialog open.
                QVERIFY(offen);
                QCOMPARE(r, int(mrAbort));
                QCOMPARE(msgs.Texts(), QStringList{meldung});
                QCOMPARE(msgs.Shown[0].Kind, TMessageBox::Error);
            }
        }
    }

    // Saving under a name opens at the name field, which has a mnemonic and
    // comes first in the tab order; loading opens at the list.
    void fokusAufDemNamen_data()
    {
        QTest::addColumn<bool>("name");
        QTest::addColumn<QString>("fokus");
        QTest::newRow("save under") << true << "ENeu";
        QTest::newRow("load") << false << "LBProfile";
    }
    void fokusAufDemNamen()
    {
        QFETCH(bool, name);
        QFETCH(QString, fokus);
        TProfilForm f(nullptr, m_ini);
        f.SetNameSichtbar(name);
        QString anfang, nachTab;
        WhenModal([&] {
            anfang = f.focusWidget() ? f.focusWidget()->objectName() : QString();
            QTest::keyClick(f.focusWidget(), Qt::Key_Tab);
            nachTab = f.focusWidget() ? f.focusWidget()->objectName() : QString();
            f.Controls()->BitBtn2->click();
        });
        f.ShowModal();
        QCOMPARE(anfang, fokus);
        QCOMPARE(nachTab, name ? QStringLiteral("LBProfile") : QStringLiteral("BitBtn1"));
        QCOMPARE(f.Controls()->LNeu->text(), QStringLiteral("&Neuer Name"));
        // The mnemonic in the label moves the focus only through its buddy.
        QCOMPARE(f.Controls()->LNeu->buddy(), f.Controls()->ENeu);
    }

    void escapeTutNichts()
    {
        TProfilForm f(nullptr, m_ini);
        int nachEscape = -1;
        WhenModal([&] {
            QTest::keyClick(f.Controls()->LBProfile, Qt::Key_Escape);
            // Lets a close triggered by Escape take effect before the result is read.
            QCoreApplication::processEvents();
            nachEscape = f.ModalResult();
            f.Controls()->BitBtn2->click();
        });
        QCOMPARE(f.ShowModal(), int(mrAbort));
        QCOMPARE(nachEscape, int(mrNone));
    }
};

QTEST_MAIN(TstProfilForm)
#include "tst_profilform.moc"
