#include "app/MainForm.h"
#include "platform/Application.h"
#include "platform/Bitmaps.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetApplicationTitle(QStringLiteral("Sagotron - Anrufbeantworter-Extension"));
    QApplication::setApplicationName(QStringLiteral("Sagotron"));
    QApplication::setDesktopFileName(QStringLiteral("de.lumeno.Sagotron"));
    QApplication::setWindowIcon(ProgramIcon());
    TMainForm* form = new TMainForm;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return app.exec();
}
