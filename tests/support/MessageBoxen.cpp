// Tests of windowed libraries see the real message boxes unless they script
// them, as the program does after its start installs them.
#include "platform/widgets/MessageBox.h"

#include <QCoreApplication>

static void Installieren()
{
    InstallMessageBoxes();
}
Q_COREAPP_STARTUP_FUNCTION(Installieren)
