#include "platform/settings_backend.h"

#include <algorithm>

#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/service_slot.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <cerrno>

namespace rupa::platform {

struct SettingsBackend::Entry {
    QString name;
    QString value;
    // The line as read when it was not valid UTF-8: written back byte for
    // byte until the value changes, so what another tool put there survives.
    QByteArray raw;
};

struct SettingsBackend::Key {
    QString path;         // root + "\" + key path, as first written
    QByteArray rawHeader; // the "[...]" line as read, when it was not valid UTF-8
    QList<Entry> entries;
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

// The line decoded; invalid is set when its bytes are not UTF-8.
QString decodeLine(const QByteArray& line, bool* invalid) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(line);
    *invalid = decoder.hasError();
    return text;
}

// "name"="value" with nothing after it.
bool parseEntry(const QString& line, QString* name, QString* value) {
    const qsizetype pos = readQuoted(line, 0, *name);
    if (pos < 0 || pos >= line.size() || line[pos] != QLatin1Char('='))
        return false;
    return readQuoted(line, pos + 1, *value) == line.size();
}

QString withCause(const QString& path, const QString& cause) {
    return QStringLiteral("\r\n") + path + QStringLiteral("\r\n") + cause;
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
    memoryOnly_ = false;
    damaged_.clear();
    damagedPending_ = false;
    loaded_ = false;
    ensureLoaded();
}

bool SettingsBackend::canSave() const {
    ensureLoaded();
    return !readOnly_ && !memoryOnly_;
}

void SettingsBackend::ensureLoaded() const {
    if (loaded_)
        return;
    loaded_ = true;
    // Loading is lazy, behind const look-ups; what it sets up is the store's
    // own state (the global store is never a const object).
    const_cast<SettingsBackend*>(this)->load();
}

void SettingsBackend::load() {
    // A save that was killed half-way leaves its temporary copy beside the store.
    if (!readOnly_)
        removeStaleTemporaries(path_);
    QByteArray bytes;
    const FileIoResult read = readFileBytes(path_, &bytes, kSettingsStoreMaxBytes);
    if (!read.ok()) {
        if (read.error == ENOENT)
            return; // the first start: nothing stored yet
        // Unknown contents must not be replaced by what little this run sets.
        memoryOnly_ = true;
        if (!toldUnreadable_) {
            toldUnreadable_ = true;
            MsgBox(QStringLiteral("設定ファイルが読み込めないため、設定を保存できません。"
                                  "変更した設定は終了までのあいだだけ使われます。") +
                       withCause(path_, read.description),
                   MsgButtons::Ok, MsgIcon::Exclamation);
        }
        return;
    }
    // Every write ends with a line end; a file without one was cut off.
    bool damaged = bytes.isEmpty() || !bytes.endsWith('\n');
    const QList<QByteArray> lines = bytes.split('\n');
    Key* key = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray raw = lines[i];
        if (i == lines.size() - 1 && raw.isEmpty())
            break; // after the final line end
        if (raw.endsWith('\r'))
            raw.chop(1);
        bool invalid = false;
        const QString line = decodeLine(raw, &invalid);
        if (i == 0 && line == QString::fromLatin1(kHeader))
            continue;
        if (i == 0)
            damaged = true; // not a settings file (or its start is lost); take what parses
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A key named twice (a hand-edited file) is one key: its values
            // join the first, so that reads and the next save agree.
            const QString path = line.mid(1, line.size() - 2);
            const auto same = std::find_if(keys_.begin(), keys_.end(), [&](const auto& k) {
                return k->path.compare(path, Qt::CaseInsensitive) == 0;
            });
            if (same != keys_.end()) {
                key = same->get();
                continue;
            }
            auto k = std::make_unique<Key>();
            k->path = path;
            if (invalid)
                k->rawHeader = raw;
            key = k.get();
            keys_.push_back(std::move(k));
            continue;
        }
        Entry entry;
        if (!key || !parseEntry(line, &entry.name, &entry.value)) {
            damaged = true;
            continue;
        }
        if (invalid)
            entry.raw = raw;
        key->entries.append(entry);
    }
    if (!damaged || bytes == keptAside_)
        return; // a clean file, or the damaged one already kept and told
    damaged_ = bytes;
    damagedPending_ = true;
    if (readOnly_) {
        MsgBox(QStringLiteral("設定ファイルが壊れています。読み取れた設定だけを使います。\r\n") + path_,
               MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    keepDamagedAside();
}

// Copies the damaged file's bytes beside it under the first free name
// "<file>.broken", "<file>.broken1", ... and tells the user once. When no
// copy can be made the store stops writing, so the only copy stays.
bool SettingsBackend::keepDamagedAside() {
    damagedPending_ = false;
    QString target = path_ + QStringLiteral(".broken");
    for (int n = 1; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = path_ + QStringLiteral(".broken") + QString::number(n);
    const FileIoResult kept = replaceFileBytes(target, damaged_);
    if (!kept.ok()) {
        memoryOnly_ = true;
        MsgBox(QStringLiteral("設定ファイルが壊れていました。読み取れた設定だけで続けます。\r\n"
                              "壊れたファイルを残せないため、設定は保存しません。") +
                   withCause(path_, kept.description),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    keptAside_ = damaged_;
    damaged_.clear();
    MsgBox(QStringLiteral("設定ファイルが壊れていました。読み取れた設定だけで続けます。\r\n"
                          "壊れたファイルは残してあります: ") +
               target,
           MsgButtons::Ok, MsgIcon::Exclamation);
    return true;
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
    for (const Entry& e : key->entries) {
        if (samePath(e.name, name))
            return e.value;
    }
    return std::nullopt;
}

bool SettingsBackend::setValue(const QString& root, const QString& keyPath, const QString& name,
                               const QString& value) {
    Key& key = ensureKey(fullPathOf(root, keyPath));
    for (Entry& entry : key.entries) {
        if (samePath(entry.name, name)) {
            if (entry.value == value && entry.raw.isEmpty())
                return writePending_ ? persist() : true; // still a chance to write what waits
            entry.value = value;
            entry.raw.clear();
            return persist();
        }
    }
    key.entries.append({name, value, {}});
    return persist();
}

bool SettingsBackend::deleteValue(const QString& root, const QString& keyPath, const QString& name) {
    Key* key = findKey(fullPathOf(root, keyPath));
    if (!key)
        return false;
    for (qsizetype i = 0; i < key->entries.size(); ++i) {
        if (samePath(key->entries[i].name, name)) {
            key->entries.removeAt(i);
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
    QList<QPair<QString, QString>> out;
    if (const Key* key = findKey(fullPathOf(root, keyPath))) {
        for (const Entry& e : key->entries)
            out.append({e.name, e.value});
    }
    return out;
}

bool SettingsBackend::persist() {
    if (readOnly_ || memoryOnly_)
        return false;
    if (batchDepth_ > 0) {
        dirty_ = true;
        return true;
    }
    dirty_ = false;
    if (damagedPending_ && !keepDamagedAside())
        return false;
    QByteArray text = kHeader + "\n";
    for (const auto& k : keys_) {
        if (k->entries.isEmpty())
            continue;
        text += "\n" + (k->rawHeader.isEmpty() ? "[" + k->path.toUtf8() + "]" : k->rawHeader) + "\n";
        for (const Entry& e : k->entries) {
            if (!e.raw.isEmpty())
                text += e.raw + "\n";
            else
                text += "\"" + escape(e.name).toUtf8() + "\"=\"" + escape(e.value).toUtf8() + "\"\n";
        }
    }
    QDir().mkpath(QFileInfo(path_).absolutePath());
    const FileIoResult written = replaceFileBytes(path_, text);
    if (!written.ok()) {
        // The old file stays; the change lives on in memory and goes out with the next write.
        writeFailure_ =
            QStringLiteral("設定を保存できませんでした。") + withCause(path_, written.description);
        setWritePending(true);
        // A write the user asked for is told by its caller, each time; one
        // nobody asked for is told once until a write succeeds again.
        if (!toldWriteFailure_ && callerReports_ == 0)
            MsgBox(writeFailure_, MsgButtons::Ok, MsgIcon::Exclamation);
        toldWriteFailure_ = true;
        return false;
    }
    toldWriteFailure_ = false;
    writeFailure_.clear();
    setWritePending(false);
    return true;
}

namespace {
std::function<void(bool)>& pendingObserver() {
    static std::function<void(bool)> observer;
    return observer;
}
} // namespace

void SettingsBackend::setWritePending(bool pending) {
    if (writePending_ == pending)
        return;
    writePending_ = pending;
    if (pendingObserver() && &settingsBackend() == this)
        pendingObserver()(pending);
}

SettingsBackend::Batch::Batch(SettingsBackend& backend, Report report) : backend_(backend), report_(report) {
    ++backend_.batchDepth_;
    if (report_ == Report::ByCaller)
        ++backend_.callerReports_;
}

SettingsBackend::Batch::~Batch() {
    if (--backend_.batchDepth_ == 0 && (backend_.dirty_ || backend_.writePending_))
        backend_.persist();
    if (report_ == Report::ByCaller)
        --backend_.callerReports_;
}

using SettingsSlot = ServiceSlot<SettingsBackend, SettingsBackend>;

SettingsBackend& settingsBackend() {
    return SettingsSlot::get();
}

std::shared_ptr<SettingsBackend> setSettingsBackend(std::shared_ptr<SettingsBackend> backend) {
    auto previous = SettingsSlot::set(std::move(backend));
    if (pendingObserver())
        pendingObserver()(settingsBackend().writePending());
    return previous;
}

void setSettingsPendingObserver(std::function<void(bool pending)> observer) {
    pendingObserver() = std::move(observer);
    if (pendingObserver())
        pendingObserver()(settingsBackend().writePending());
}

} // namespace rupa::platform
