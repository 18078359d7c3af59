#include "cli/Fensterteil.h"
#include "cli/Statusabfrage.h"
#include "platform/core/Application.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Sagotron"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SAGOTRON_VERSION));
    // Scripts ask without a display: neither the window system nor the
    // widget libraries are loaded for them.
    if (!OhneFenster(argc, argv))
        return StarteFenster(argc, argv);
    QCoreApplication app(argc, argv);
    LoadQtTranslations();
    QTextStream aus(stdout), fehler(stderr);
    return Kommandozeile(QCoreApplication::arguments(), aus, fehler);
}
