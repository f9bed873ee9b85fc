#include "cli/BesedkoCli.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    // The local socket of show and popup, and finding the program beside this one, need it.
    QCoreApplication application(argc, argv);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return BesedkoCli(stdout, stderr).Run(arguments);
}
