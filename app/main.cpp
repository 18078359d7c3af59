#include "app/MainForm.h"
#include "app/Statusabfrage.h"
#include "platform/AppPaths.h"
#include "platform/Application.h"
#include "platform/Bitmaps.h"
#include "platform/InstanceLock.h"
#include "platform/Messages.h"
#include "platform/SessionEnd.h"

#include <QApplication>
#include <QPointer>
#include <QTextStream>
#include <cstdio>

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
    SetApplicationTitle(QStringLiteral("Sagotron - Anrufbeantworter-Extension"));
    QApplication::setDesktopFileName(QStringLiteral("de.lumeno.Sagotron"));
    QApplication::setWindowIcon(ProgramIcon());
    LoadQtTranslations();
    if (const int rc = PruefeFensterAufruf(QCoreApplication::arguments(), fehler); rc >= 0)
        return rc;

    // Two programs on one settings file would overwrite each other's plan.
    TInstanceLock lock = LockSettingsFile(SettingsFileName());
    if (lock.Busy) {
        MessageDlg(QStringLiteral("Sagotron läuft bereits."), TMsgDlgType::Information);
        return 0;
    }

    QPointer<TMainForm> form = new TMainForm;
    form->setAttribute(Qt::WA_DeleteOnClose);
    OnSessionEnd([&] {
        if (form)
            form->Sitzungsende();
        // The process may end without unwinding: nothing may keep the lock.
        if (lock.Lock)
            lock.Lock->unlock();
    });
    form->show();
    const int rc = app.exec();
    delete form;
    return rc;
}
