// qoln-install: makes a stand-alone installation in $QOLN_HOME (or the program's folder).
#include "common/routines/installation.h"
#include "common/routines/program_start.h"
#include "common/routines/standalone_installation.h"
#include "core/data/db_error.h"

#include <QCoreApplication>

#include <cstdio>

// The exit status is 0 when an installation was created, or when one was already there and
// --if-missing was given. It is 1 when one was there without that option, or when an exception was
// thrown.
int main(int argc, char *argv[])
{
    PrepareProgram(QStringLiteral("qoln-install"));
    QCoreApplication app(argc, argv);
    const bool onlyIfMissing = app.arguments().contains(QStringLiteral("--if-missing"));
    const Installation installation = Installation::current();
    try {
        // False means that an installation already exists; failures arrive as exceptions instead.
        // The option therefore changes only how an existing installation is reported, not whether
        // creation is tried.
        if (CreateStandaloneInstallation(installation)) {
            std::printf("qoln-install: stand-alone installation created in %s\n",
                        qPrintable(installation.root()));
            return 0;
        }
        if (onlyIfMissing)
            return 0;
        std::fprintf(stderr, "qoln-install: %s already holds an installation\n",
                     qPrintable(installation.root()));
        return 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "qoln-install: %s\n", error.what());
        return 1;
    }
}
