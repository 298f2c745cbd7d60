// rupa-cli: reads the program folder and prints what the program would show.
#include "cli/cli_app.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    return rupa::cli::run(QCoreApplication::arguments().mid(1), QCoreApplication::applicationDirPath(), out,
                          err);
}
