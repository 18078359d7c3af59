#include "app/MainForm.h"
#include "platform/AppPaths.h"
#include "platform/Application.h"
#include "platform/Bitmaps.h"
#include "platform/InstanceLock.h"
#include "platform/Messages.h"
#include "platform/SessionEnd.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetApplicationTitle(QStringLiteral("Sagotron - Anrufbeantworter-Extension"));
    QApplication::setApplicationName(QStringLiteral("Sagotron"));
    QApplication::setDesktopFileName(QStringLiteral("de.lumeno.Sagotron"));
    QApplication::setWindowIcon(ProgramIcon());
    LoadQtTranslations();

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
