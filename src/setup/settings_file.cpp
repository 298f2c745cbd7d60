/*
 * Reads a settings store into sections of raw lines and writes it back with only the edited
 * sections changed. The constructor groups lines under their bracketed section path and keeps
 * every header and line as bytes. setValue and deleteTree edit that list and call save, which
 * rebuilds the whole text and commits it with QSaveFile. Keys are normalised to backslashes with
 * no trailing one and matched without case. Entry lines are parsed only when needed, by readQuoted
 * and parseEntry, which undo the escapes that escape writes. A file that fails the checks on
 * reading marks the object unwritable, and that blocks every later write.
 */
#include "setup/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace setup {

namespace {

// After trimming, the file's first line must equal this text.
const QByteArray kHeader = "Rupa settings 1";

// For example, "HKEY_CURRENT_USER/Software/X\" becomes "HKEY_CURRENT_USER\Software\X".
QString normalKey(QString key) {
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    return key;
}

// Key "A\B" matches "a\b" and "A\B\C" but not "A\BC".
bool isAtOrUnder(const QString& path, const QString& key) {
    return path.compare(key, Qt::CaseInsensitive) == 0 ||
           path.startsWith(key + QLatin1Char('\\'), Qt::CaseInsensitive);
}

// Control characters other than newline, carriage return and tab become \xNN, e.g. 0x1B becomes
// "\x1b"; the result is UTF-8.
QByteArray escape(const QString& s) {
    QString out;
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out.toUtf8();
}

// One quoted string from pos; the position after it, or -1.
qsizetype readQuoted(const QString& line, qsizetype pos, QString& out) {
    if (pos >= line.size() || line[pos] != QLatin1Char('"'))
        return -1;
    out.clear();
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('"'))
            return i + 1;
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A backslash at the very end of the line makes the string unreadable.
        if (++i >= line.size())
            return -1;
        switch (line[i].unicode()) {
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'x': {
            bool ok = false;
            // \x takes exactly the next two characters as hex; anything else fails the whole read.
            const int code = line.mid(i + 1, 2).toInt(&ok, 16);
            if (!ok)
                return -1;
            out += QChar(code);
            i += 2;
            break;
        }
        default:
            out += line[i];
        }
    }
    return -1;
}

bool parseEntry(const QByteArray& raw, QString* name, QString* value) {
    const QString line = QString::fromUtf8(raw);
    const qsizetype pos = readQuoted(line, 0, *name);
    // Only a line of the exact form "name"="value" is an entry; any character after the closing
    // quote of the value makes it not one.
    if (pos < 0 || pos >= line.size() || line[pos] != QLatin1Char('='))
        return false;
    return readQuoted(line, pos + 1, *value) == line.size();
}

} // namespace

QString SettingsFile::defaultPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Rupa/settings.reg");
}

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {
    QFile file(path_);
    // A missing file is an empty, writable store; the first save creates it.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        writable_ = false;
        return;
    }
    const QByteArray bytes = file.readAll();
    QList<QByteArray> lines = bytes.split('\n');
    // An empty file, a file without a final newline, or a wrong first line makes the store
    // read-only.
    if (bytes.isEmpty() || !bytes.endsWith('\n') || lines.first().trimmed() != kHeader) {
        writable_ = false; // cut off or not a store: its contents are not this program's to rewrite
        return;
    }
    // Splitting on '\n' leaves an empty item after the final line end.
    lines.removeLast(); // after the final line end
    Section* current = nullptr;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray raw = lines[i];
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.trimmed().isEmpty())
            continue;
        if (raw.startsWith('[') && raw.endsWith(']')) {
            const QString path = QString::fromUtf8(raw.mid(1, raw.size() - 2));
            // A repeated header with the same path (compared without case) adds its lines to the
            // first section, which keeps its own header bytes.
            current = find(path);
            if (!current) {
                sections_.append({path, raw, {}});
                current = &sections_.last();
            }
            continue;
        }
        if (current)
            current->lines.append(raw);
    }
}

SettingsFile::Section* SettingsFile::find(const QString& key) {
    for (Section& s : sections_) {
        if (s.path.compare(key, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

std::optional<QString> SettingsFile::value(const QString& key, const QString& name) const {
    const QString k = normalKey(key);
    for (const Section& s : sections_) {
        if (s.path.compare(k, Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray& raw : s.lines) {
            QString n, v;
            if (parseEntry(raw, &n, &v) && n.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        }
    }
    return std::nullopt;
}

bool SettingsFile::hasKey(const QString& key) const {
    const QString k = normalKey(key);
    return std::any_of(sections_.begin(), sections_.end(),
                       [&](const Section& s) { return isAtOrUnder(s.path, k); });
}

bool SettingsFile::setValue(const QString& key, const QString& name, const QString& value) {
    if (!writable_)
        return false;
    const QString k = normalKey(key);
    Section* s = find(k);
    if (!s) {
        // A new section gets a header built from the normalised key.
        sections_.append({k, "[" + k.toUtf8() + "]", {}});
        s = &sections_.last();
    }
    const QByteArray line = "\"" + escape(name) + "\"=\"" + escape(value) + "\"";
    bool replaced = false;
    for (QByteArray& raw : s->lines) {
        QString n, v;
        // The first line with the same name (compared without case) is replaced; otherwise the
        // entry is appended.
        if (parseEntry(raw, &n, &v) && n.compare(name, Qt::CaseInsensitive) == 0) {
            raw = line;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        s->lines.append(line);
    // Each setValue rewrites the whole file at once.
    return save();
}

bool SettingsFile::deleteTree(const QString& key) {
    const QString k = normalKey(key);
    // An absent key counts as removed, even in a store that cannot be written.
    if (!hasKey(k))
        return true;
    if (!writable_)
        return false;
    sections_.removeIf([&](const Section& s) { return isAtOrUnder(s.path, k); });
    return save();
}

bool SettingsFile::save() {
    QByteArray text = kHeader + "\n";
    for (const Section& s : sections_) {
        // Sections left without lines are not written, so their headers disappear from the file.
        if (s.lines.isEmpty())
            continue;
        text += "\n" + s.header + "\n";
        for (const QByteArray& line : s.lines)
            text += line + "\n";
    }
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    // commit replaces the file only when every byte was written; otherwise the old file stays as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    return file.commit();
}

} // namespace setup
