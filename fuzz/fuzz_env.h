#pragma once
// A private program folder and settings file for a fuzzing run, with message
// boxes that answer with their default button.
#include <QByteArray>
#include <QString>

namespace rupa::fuzz {

// Prepared once per process; returns the program folder (ends with "/").
const QString& programFolder();
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace rupa::fuzz
