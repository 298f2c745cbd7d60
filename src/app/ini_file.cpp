#include "app/ini_file.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/text_file.h"

namespace rupa {

namespace {

QString sectionNameOf(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return close < 0 ? QString() : t.mid(1, close - 1).trimmed();
}

bool isSectionLine(const QString& line) {
    return line.trimmed().startsWith(QLatin1Char('['));
}

// Key of a "key=value" line, or an empty text.
QString keyOf(const QString& line, QString* value = nullptr) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return QString();
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return line.left(eq).trimmed();
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Cuts the text to at most maxBytes bytes of CP932 without splitting a character.
QString cutToBytes(const QString& text, int maxBytes) {
    if (encodeCp932(text).size() <= maxBytes)
        return text;
    QString out;
    int bytes = 0;
    for (QChar c : text) {
        const int n = int(encodeCp932(QString(c)).size());
        if (bytes + n > maxBytes)
            break;
        out += c;
        bytes += n;
    }
    return out;
}

QString iniOrUserFile(const QString& file) {
    return file.isEmpty() ? gIniPath : file;
}

} // namespace

IniLookup readIni(const QString& file, const QString& section, const QString& key, int maxBytes) {
    const QStringList lines = readTextLines(resolvePath(file));
    bool inSection = false;
    for (const QString& line : lines) {
        if (isSectionLine(line)) {
            inSection = sameName(sectionNameOf(line), section);
            continue;
        }
        if (!inSection)
            continue;
        QString value;
        const QString k = keyOf(line, &value);
        if (!k.isEmpty() && sameName(k, key)) {
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            return {true, cutToBytes(value, maxBytes)};
        }
    }
    return {};
}

bool writeIni(const QString& file, const QString& section, const QString& key, const QString& value) {
    const QString path = resolvePath(file);
    QStringList lines = readTextLines(path);
    const QString newLine = key + QLatin1Char('=') + value;
    qsizetype sectionAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isSectionLine(lines[i]) && sameName(sectionNameOf(lines[i]), section)) {
            sectionAt = i;
            break;
        }
    }
    if (sectionAt < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << newLine;
        return writeTextLines(path, lines);
    }
    qsizetype lastContent = sectionAt;
    for (qsizetype i = sectionAt + 1; i < lines.size() && !isSectionLine(lines[i]); ++i) {
        const QString k = keyOf(lines[i]);
        if (!k.isEmpty() && sameName(k, key)) {
            lines[i] = newLine;
            return writeTextLines(path, lines);
        }
        if (!lines[i].trimmed().isEmpty())
            lastContent = i;
    }
    lines.insert(lastContent + 1, newLine);
    return writeTextLines(path, lines);
}

QString ReadIniValue(const QString& section, const QString& key, const QString& defaultValue,
                     const QString& file) {
    const QString path = iniOrUserFile(file);
    const IniLookup found = readIni(path, section, key);
    if (!found.value.isEmpty())
        return found.value;
    writeIni(path, section, key, defaultValue); // a missing or read-only folder is not an error here
    return defaultValue;
}

bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& file) {
    return writeIni(iniOrUserFile(file), section, key, value);
}

QString ReadWinIniValue(const QString& file, const QString& section, const QString& key,
                        const QString& defaultValue) {
    const IniLookup found = readIni(file, section, key, 127);
    QString value = found.found ? found.value : defaultValue;
    const qsizetype nul = value.indexOf(QChar(0));
    return nul < 0 ? value : value.left(nul);
}

} // namespace rupa
