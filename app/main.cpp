#include "app/Fernsteuerung.h"
#include "app/MainForm.h"
#include "app/Statusabfrage.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Application.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/Messages.h"
#include "platform/core/PrivateProfile.h"
#include "platform/widgets/Bitmaps.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/SessionEnd.h"

#include <QApplication>
#include <QPointer>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Sagotron"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SAGOTRON_VERSION));
    QTextStream aus(stdout), fehler(stderr);
    // Scripts ask without a display: no window system is opened for them.
    if (OhneFenster(argc, argv)) {
        QCoreApplication app(argc, argv);
        LoadQtTranslations();
        return Kommandozeile(QCoreApplication::arguments(), aus, fehler);
    }

    QApplication app(argc, argv);
    InstallMessageBoxes();
    SetApplicationTitle(QStringLiteral("Sagotron - Anrufbeantworter-Extension"));
    QApplication::setDesktopFileName(QStringLiteral("de.lumeno.Sagotron"));
    QApplication::setWindowIcon(ProgramIcon());
    LoadQtTranslations();
    if (const int rc = PruefeFensterAufruf(QCoreApplication::arguments(), fehler); rc >= 0)
        return rc;

    const QString ini = SettingsFileName();
    // Starting without it would look like a first start and lose the plan.
    if (ProfileFileTooLarge(ini)) {
        MessageDlg(EinstellungsdateiZuGross(ini), TMsgDlgType::Error);
        return 1;
    }
    // Two programs on one settings file would overwrite each other's plan.
    TInstanceLock lock = LockSettingsFile(ini);
    if (lock.Busy) {
        MessageDlg(QStringLiteral("Sagotron läuft bereits.\nSperrdatei: %1").arg(lock.LockFile),
                   TMsgDlgType::Information);
        return 0;
    }

    QPointer<TMainForm> form = new TMainForm;
    if (FreigabeVorDemEnde)
        form->setAttribute(Qt::WA_DeleteOnClose);
    OnSessionEnd([&] {
        if (form)
            form->Sitzungsende();
        // The process may end without unwinding: nothing may keep the lock.
        if (lock.Lock)
            lock.Lock->unlock();
    });
    if (!lock.ForeignHost.isEmpty())
        form->SperreUebernommen(lock.LockFile, lock.ForeignHost);
    if (!lock.Lock)
        form->ZeigeHinweis(
            QStringLiteral("Keine Sperrdatei möglich: ein zweites Sagotron würde nicht "
                           "bemerkt (%1)")
                .arg(lock.LockFile));
    // Without a session bus, or with the name taken, the program runs as
    // before, just not remote-controlled.
    StarteFernsteuerung(form);
    form->show();
    const int rc = app.exec();
    // The close sequence has saved the plan and the settings: with the lock
    // released the process ends at once, leaving the plan's and the
    // windows' memory to the system.
    if (!FreigabeVorDemEnde) {
        if (lock.Lock)
            lock.Lock->unlock();
        aus.flush();
        fehler.flush();
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    delete form;
    return rc;
}
