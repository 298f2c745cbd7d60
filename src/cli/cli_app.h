#pragma once
#include <QStringList>
#include <QTextStream>

namespace rupa::cli {

// Runs rupa-cli with its arguments (without the program name); returns the exit code.
int run(const QStringList& args, const QString& executableFolder, QTextStream& out, QTextStream& err);

} // namespace rupa::cli
