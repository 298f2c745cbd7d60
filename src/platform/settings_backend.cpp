#include "platform/settings_backend.h"

#include "platform/service_slot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace rupa::platform {

struct SettingsBackend::Key {
    QString path; // root + "\" + key path, as first written
    QList<QPair<QString, QString>> values;
};

namespace {

const QByteArray kHeader = "Rupa settings 1";

QString fullPathOf(const QString& root, const QString& keyPath) {
    QString p = keyPath;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (p.startsWith(QLatin1Char('\\')))
        p.remove(0, 1);
    while (p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    return p.isEmpty() ? root : root + QLatin1Char('\\') + p;
}

bool samePath(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isUnder(const QString& path, const QString& parent) {
    return samePath(path, parent) || path.startsWith(parent + QLatin1Char('\\'), Qt::CaseInsensitive);
}

QString escape(const QString& s) {
    QString out;
    out.reserve(s.size() + 2);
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
    return out;
}

// Reads one quoted string starting at pos (which must hold '"'); returns the
// position after the closing quote, or -1 when the text is malformed.
qsizetype readQuoted(const QString& line, qsizetype pos, QString& out) {
    if (pos >= line.size() || line[pos] != QLatin1Char('"'))
        return -1;
    out.clear();
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        QChar c = line[i];
        if (c == QLatin1Char('"'))
            return i + 1;
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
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

} // namespace

SettingsBackend::SettingsBackend(QString filePath)
    : path_(filePath.isEmpty() ? defaultFilePath() : filePath) {}

SettingsBackend::~SettingsBackend() = default;

QString SettingsBackend::defaultFilePath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Rupa/settings.reg");
}

void SettingsBackend::reload() {
    keys_.clear();
    loaded_ = false;
    ensureLoaded();
}

void SettingsBackend::ensureLoaded() const {
    if (loaded_)
        return;
    loaded_ = true;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    Key* key = nullptr;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            auto k = std::make_unique<Key>();
            k->path = line.mid(1, line.size() - 2);
            key = k.get();
            keys_.push_back(std::move(k));
            continue;
        }
        if (!key || !line.startsWith(QLatin1Char('"')))
            continue; // header, blank lines and anything damaged are passed over
        QString name, value;
        qsizetype pos = readQuoted(line, 0, name);
        if (pos < 0 || pos >= line.size() || line[pos] != QLatin1Char('='))
            continue;
        if (readQuoted(line, pos + 1, value) < 0)
            continue;
        key->values.append({name, value});
    }
}

SettingsBackend::Key* SettingsBackend::findKey(const QString& fullPath) const {
    ensureLoaded();
    for (const auto& k : keys_) {
        if (samePath(k->path, fullPath))
            return k.get();
    }
    return nullptr;
}

SettingsBackend::Key& SettingsBackend::ensureKey(const QString& fullPath) {
    if (Key* k = findKey(fullPath))
        return *k;
    auto k = std::make_unique<Key>();
    k->path = fullPath;
    keys_.push_back(std::move(k));
    return *keys_.back();
}

std::optional<QString> SettingsBackend::value(const QString& root, const QString& keyPath,
                                              const QString& name) const {
    const Key* key = findKey(fullPathOf(root, keyPath));
    if (!key)
        return std::nullopt;
    for (const auto& [n, v] : key->values) {
        if (samePath(n, name))
            return v;
    }
    return std::nullopt;
}

bool SettingsBackend::setValue(const QString& root, const QString& keyPath, const QString& name,
                               const QString& value) {
    Key& key = ensureKey(fullPathOf(root, keyPath));
    for (auto& entry : key.values) {
        if (samePath(entry.first, name)) {
            if (entry.second == value)
                return true;
            entry.second = value;
            return persist();
        }
    }
    key.values.append({name, value});
    return persist();
}

bool SettingsBackend::deleteValue(const QString& root, const QString& keyPath, const QString& name) {
    Key* key = findKey(fullPathOf(root, keyPath));
    if (!key)
        return false;
    for (qsizetype i = 0; i < key->values.size(); ++i) {
        if (samePath(key->values[i].first, name)) {
            key->values.removeAt(i);
            return persist();
        }
    }
    return false;
}

bool SettingsBackend::deleteKey(const QString& root, const QString& keyPath) {
    ensureLoaded();
    const QString full = fullPathOf(root, keyPath);
    const auto removed =
        std::erase_if(keys_, [&](const std::unique_ptr<Key>& k) { return isUnder(k->path, full); });
    return removed > 0 ? persist() : false;
}

QList<QPair<QString, QString>> SettingsBackend::values(const QString& root, const QString& keyPath) const {
    const Key* key = findKey(fullPathOf(root, keyPath));
    return key ? key->values : QList<QPair<QString, QString>>{};
}

bool SettingsBackend::persist() {
    if (readOnly_)
        return false;
    if (batchDepth_ > 0) {
        dirty_ = true;
        return true;
    }
    dirty_ = false;
    QByteArray text = kHeader + "\n";
    for (const auto& k : keys_) {
        if (k->values.isEmpty())
            continue;
        text += "\n[" + k->path.toUtf8() + "]\n";
        for (const auto& [n, v] : k->values)
            text += "\"" + escape(n).toUtf8() + "\"=\"" + escape(v).toUtf8() + "\"\n";
    }
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit(); // flushes to disk, then renames over the old file
}

SettingsBackend::Batch::Batch(SettingsBackend& backend) : backend_(backend) {
    ++backend_.batchDepth_;
}

SettingsBackend::Batch::~Batch() {
    if (--backend_.batchDepth_ == 0 && backend_.dirty_)
        backend_.persist();
}

using SettingsSlot = ServiceSlot<SettingsBackend, SettingsBackend>;

SettingsBackend& settingsBackend() { return SettingsSlot::get(); }

std::shared_ptr<SettingsBackend> setSettingsBackend(std::shared_ptr<SettingsBackend> backend) {
    return SettingsSlot::set(std::move(backend));
}

} // namespace rupa::platform
