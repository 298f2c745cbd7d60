#pragma once
// A registry-like, per-user store: root / key path / value name -> text.
// Everything lives in one human-readable UTF-8 file that is replaced
// atomically on every change, so a crash never leaves it half written.
// A file that does not read cleanly is never simply written over: a damaged
// one is kept aside first ("settings.reg.broken", ".broken1" ...) and every
// line that still parses is used; one that cannot be read at all (or a
// folder in its place) leaves the store in memory only. Each of these, and a
// failed write, is told to the user once.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace rupa::platform {

inline const QString kCurrentUserRoot = QStringLiteral("HKEY_CURRENT_USER");

class SettingsBackend {
public:
    // filePath empty: the default file under $XDG_CONFIG_HOME (or ~/.config).
    explicit SettingsBackend(QString filePath = QString());
    ~SettingsBackend();

    static QString defaultFilePath();
    QString filePath() const { return path_; }

    std::optional<QString> value(const QString& root, const QString& keyPath, const QString& name) const;
    bool setValue(const QString& root, const QString& keyPath, const QString& name, const QString& value);
    bool deleteValue(const QString& root, const QString& keyPath, const QString& name);
    // Removes the key with all its values and sub keys.
    bool deleteKey(const QString& root, const QString& keyPath);
    // Values of one key in the order they were first created.
    QList<QPair<QString, QString>> values(const QString& root, const QString& keyPath) const;

    // Defers writing the file while many values change at once.
    class Batch {
    public:
        explicit Batch(SettingsBackend& backend);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsBackend& backend_;
    };

    // Re-reads the file (another process may have changed it).
    void reload();
    // A read-only store keeps changes in memory and never writes its file
    // (the command-line companion reads the user's settings this way).
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // False once the file turned out to be unreadable: changes then live in memory only.
    bool canSave() const;

private:
    struct Entry;
    struct Key;
    Key* findKey(const QString& fullPath) const;
    Key& ensureKey(const QString& fullPath);
    bool persist();
    void ensureLoaded() const;
    void load();
    bool keepDamagedAside();

    QString path_;
    mutable bool loaded_ = false;
    int batchDepth_ = 0;
    bool dirty_ = false;
    bool readOnly_ = false;
    mutable std::vector<std::unique_ptr<Key>> keys_;
    // The file could not be read (or is a folder): never write it.
    bool memoryOnly_ = false;
    // The bytes of a damaged file still to be kept aside before the first write.
    QByteArray damaged_;
    bool damagedPending_ = false;
    // The damaged bytes already kept (a reload of the same file keeps no second copy).
    std::optional<QByteArray> keptAside_;
    bool toldUnreadable_ = false;
    bool toldWriteFailure_ = false;
};

SettingsBackend& settingsBackend();
std::shared_ptr<SettingsBackend> setSettingsBackend(std::shared_ptr<SettingsBackend> backend);

} // namespace rupa::platform
