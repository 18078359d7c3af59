#include "app/Fernsteuerung.h"
#include "app/MainForm.h"
#include "cli/Fensterteil.h"
#include "cli/Statusabfrage.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Application.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/Linie.h"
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
#include <type_traits>

// The window program, loaded by the executable "sagotron" when the
// arguments ask for no command of the command line.
extern "C" __attribute__((visibility("default"))) int SagotronFenster(int argc, char** argv)
{
    static_assert(std::is_same_v<decltype(SagotronFenster), TFensterEinstieg>);
    QTextStream aus(stdout), fehler(stderr);
    QApplication app(argc, argv);
    InstallMessageBoxes();
    SetApplicationTitle(QStringLiteral("Sagotron - Anrufbeantworter-Extension"));
    QApplication::setDesktopFileName(QStringLiteral("de.lumeno.Sagotron"));
    QApplication::setWindowIcon(ProgramIcon());
    LoadQtTranslations();
    QString grund;
    if (const int rc = PruefeFensterAufruf(QCoreApplication::arguments(), fehler, &grund);
        rc >= 0) {
        // Started from the session, nobody reads the error output.
        if (!grund.isEmpty())
            MessageDlg(grund, TMsgDlgType::Error);
        return rc;
    }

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
    // What an earlier run left beside the lock is not this run's.
    WriteLockNotes(ini, {});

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
    // Known from now on, so that "--status --alle" tells when it stops.
    MeldeLinie(AktuelleLinie());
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
