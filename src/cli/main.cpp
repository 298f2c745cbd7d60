// rupa-cli: reads the program folder and prints what the program would show.
#include "app/program_folder.h"
#include "cli/cli_app.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    const int rc = rupa::cli::run(QCoreApplication::arguments().mid(1),
                                  rupa::programFolderFor(QCoreApplication::applicationDirPath()), out, err);
    out.flush();
    err.flush();
    std::fflush(nullptr);
    // The companion writes no file, so nothing is left to do but hand the
    // memory back: ending here skips taking a hundred thousand records apart
    // one by one (an eighth of a large file's run).
    std::_Exit(rc);
}
