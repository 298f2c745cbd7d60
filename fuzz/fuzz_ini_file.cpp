// Any bytes as the user's ini file: reading must never crash, a default read
// back is written so that the next read finds it, and a written value reads
// back as written.
#include "app/globals.h"
#include "app/ini_file.h"
#include "app/text_file.h"
#include "fuzz_env.h"

#include <cstdint>

namespace {

using namespace rupa;

// The first section of the lines and the first key under it, as a user would
// name them; empty texts when the file has none.
void firstSectionAndKey(const QStringList& lines, QString* section, QString* key) {
    bool inSection = false;
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            if (inSection)
                return;
            const qsizetype close = t.indexOf(QLatin1Char(']'));
            *section = close < 0 ? QString() : t.mid(1, close - 1).trimmed();
            inSection = true;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inSection && eq > 0 && !line.left(eq).trimmed().isEmpty()) {
            *key = line.left(eq).trimmed();
            return;
        }
    }
}

void expectValue(const QString& section, const QString& key, const QString& value) {
    const IniLookup found = readIni(gIniPath, section, key);
    if (!found.found || found.value != value)
        fuzz::fail("a written ini value does not read back", section + QLatin1Char('/') + key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::resetFolders();
    const QByteArray bytes = fuzz::bytesOf(data, size);
    fuzz::writeFile(gIniPath, bytes);
    const bool lossless = [&] {
        bool invalid = false;
        decodeCp932(bytes, &invalid);
        return !invalid;
    }();

    QString section = QStringLiteral("Fuzz");
    QString key = QStringLiteral("Key");
    firstSectionAndKey(readTextLines(gIniPath), &section, &key);

    readIni(gIniPath, section, key);
    readIni(gIniPath, section, key, 3); // cut inside a double-byte character
    ReadWinIniValue(gIniPath, section, key, QStringLiteral("d"));

    // Rewriting the file re-encodes every line, which only keeps what could be decoded.
    const QString missing = QStringLiteral("FuzzMissingKey");
    const QString got = ReadIniValue(section, missing, QStringLiteral("default"));
    if (lossless && got == QLatin1String("default"))
        expectValue(section, missing, got);
    if (WriteIniValue(section, key, QStringLiteral("新しい値 1")) && lossless)
        expectValue(section, key, QStringLiteral("新しい値 1"));
    if (WriteIniValue(QStringLiteral("Fuzz New"), QStringLiteral("k"), QStringLiteral("v")) && lossless)
        expectValue(QStringLiteral("Fuzz New"), QStringLiteral("k"), QStringLiteral("v"));
    return 0;
}
