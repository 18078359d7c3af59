// The smallest Qt Core program, built the same way: the yardstick of a
// command-line start such as "sagotron --status".
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return 0;
}
