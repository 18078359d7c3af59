// The smallest Qt window program, built the same way, as a yardstick for
// the start-up figures of the real program.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Minimal"));
    // Alt+D, B closes it as it closes the real program.
    w.menuBar()
        ->addMenu(QStringLiteral("&Datei"))
        ->addAction(QStringLiteral("&Beenden"), &w, &QWidget::close);
    w.resize(450, 300);
    w.show();
    return app.exec();
}
