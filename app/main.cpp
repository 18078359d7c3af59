#include "platform/Application.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetApplicationTitle(QStringLiteral("Sagotron - Anrufbeantworter-Extension"));
    QMainWindow w;
    w.setWindowTitle(ApplicationTitle());
    w.show();
    return app.exec();
}
