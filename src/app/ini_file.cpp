#include "app/ini_file.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/text_file.h"
#include "platform/file_io.h"
#include "platform/message_box.h"

#include <QSet>
#include <cerrno>

namespace rupa {

namespace {

// One line of an ini file as it lies on disk. Lines the program does not
// change are written back with exactly these bytes, so text in another code
// page or hand-made spacing survives every write of another key.
struct IniLine {
    QByteArray raw; // without its line end
    QByteArray end; // "\r\n", "\n", "\r", or empty for a last line without one
    QString text;   // raw decoded, for matching
};

struct IniText {
    bool readable = true; // false: the file exists but could not be read whole
    QList<IniLine> lines;
};

// Files whose read failure was already told: once per file and run.
QSet<QString>& toldUnreadable() {
    static QSet<QString> files;
    return files;
}

// Reads the file; a missing one is an empty, readable file. A read error is
// told once per file when report is set (the program's own files, not the system's).
IniText loadIni(const QString& path, bool report) {
    IniText ini;
    QByteArray bytes;
    const platform::FileIoResult read = platform::readFileBytes(path, &bytes, platform::kIniFileMaxBytes);
    if (!read.ok()) {
        if (read.error == ENOENT)
            return ini;
        ini.readable = false;
        if (report && !toldUnreadable().contains(path)) {
            toldUnreadable().insert(path);
            platform::MsgBox(QStringLiteral("設定ファイルが読み込めません。初期値で続けますが、"
                                            "このファイルには書き込みません。\r\n") +
                                 path + QStringLiteral("\r\n") + read.description,
                             platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
        }
        return ini;
    }
    // CP932 trail bytes never take the values of CR or LF, so lines split on bytes.
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype i = start;
        while (i < n && bytes[i] != '\r' && bytes[i] != '\n')
            ++i;
        IniLine line;
        line.raw = bytes.mid(start, i - start);
        if (i < n) {
            const qsizetype endSize = bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n' ? 2 : 1;
            line.end = bytes.mid(i, endSize);
            i += endSize;
        }
        line.text = decodeCp932(line.raw);
        ini.lines.append(line);
        start = i;
    }
    return ini;
}

IniLine newLine(const QString& text) {
    return {encodeCp932(text), QByteArrayLiteral("\r\n"), text};
}

QByteArray joinIni(const QList<IniLine>& lines) {
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out += lines[i].raw;
        // A last line that had no end gets one when something follows it.
        out += lines[i].end.isEmpty() && i + 1 < lines.size() ? QByteArrayLiteral("\r\n") : lines[i].end;
    }
    return out;
}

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

namespace {

IniLookup lookUp(const IniText& ini, const QString& section, const QString& key, int maxBytes) {
    bool inSection = false;
    for (const IniLine& l : ini.lines) {
        const QString& line = l.text;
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
            return {true, cutToBytes(value, maxBytes), true};
        }
    }
    return {false, QString(), ini.readable};
}

} // namespace

IniLookup readIni(const QString& file, const QString& section, const QString& key, int maxBytes) {
    return lookUp(loadIni(resolvePath(file), true), section, key, maxBytes);
}

bool writeIni(const QString& file, const QString& section, const QString& key, const QString& value) {
    const QString path = resolvePath(file);
    IniText ini = loadIni(path, true);
    // Writing back only what could be read would throw away the rest of the file.
    if (!ini.readable || gReadOnlyFiles)
        return false;
    QList<IniLine>& lines = ini.lines;
    const QString text = key + QLatin1Char('=') + value;
    qsizetype sectionAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isSectionLine(lines[i].text) && sameName(sectionNameOf(lines[i].text), section)) {
            sectionAt = i;
            break;
        }
    }
    if (sectionAt < 0) {
        if (!lines.isEmpty() && !lines.last().text.trimmed().isEmpty())
            lines << newLine(QString());
        lines << newLine(QLatin1Char('[') + section + QLatin1Char(']')) << newLine(text);
    } else {
        qsizetype lastContent = sectionAt;
        qsizetype found = -1;
        for (qsizetype i = sectionAt + 1; i < lines.size() && !isSectionLine(lines[i].text); ++i) {
            const QString k = keyOf(lines[i].text);
            if (!k.isEmpty() && sameName(k, key)) {
                found = i;
                break;
            }
            if (!lines[i].text.trimmed().isEmpty())
                lastContent = i;
        }
        if (found >= 0) {
            const QByteArray end = lines[found].end;
            lines[found] = newLine(text);
            if (!end.isEmpty())
                lines[found].end = end;
        } else {
            lines.insert(lastContent + 1, newLine(text));
        }
    }
    return platform::replaceFileBytes(path, joinIni(lines)).ok();
}

QString ReadIniValue(const QString& section, const QString& key, const QString& defaultValue,
                     const QString& file) {
    const QString path = iniOrUserFile(file);
    const IniLookup found = readIni(path, section, key);
    if (!found.value.isEmpty())
        return found.value;
    // A missing or read-only folder is not an error here; an unreadable file
    // (already told) is left alone and the default lives in memory only.
    if (found.readable)
        writeIni(path, section, key, defaultValue);
    return defaultValue;
}

bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& file) {
    return writeIni(iniOrUserFile(file), section, key, value);
}

QString ReadWinIniValue(const QString& file, const QString& section, const QString& key,
                        const QString& defaultValue) {
    const IniLookup found = lookUp(loadIni(resolvePath(file), false), section, key, 127);
    QString value = found.found ? found.value : defaultValue;
    const qsizetype nul = value.indexOf(QChar(0));
    return nul < 0 ? value : value.left(nul);
}

} // namespace rupa
