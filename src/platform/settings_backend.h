#pragma once
// A registry-like, per-user store: root / key path / value name -> text.
// Everything lives in one human-readable UTF-8 file that is replaced
// atomically on every change, so a crash never leaves it half written.
// A file that does not read cleanly is never simply written over: a damaged
// one is kept aside first ("settings.reg.broken", ".broken1" ...) and every
// line that still parses is used; one that cannot be read at all (or a
// folder in its place) leaves the store in memory only. Each of these is told
// to the user once. A failed write keeps the change in memory and takes it to
// the disk with the next write; it is told once when nobody asked for the
// write, and by the caller, every time, when the user did (a Batch that
// reports by its caller).
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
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

    // Defers writing the file while many values change at once; its end
    // writes them, together with a change an earlier failed write left in
    // memory. With Report::ByCaller a failure is not shown: the caller reads
    // writeFailure() after the batch and tells the user itself.
    class Batch {
    public:
        enum class Report { Once, ByCaller };
        explicit Batch(SettingsBackend& backend, Report report = Report::Once);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsBackend& backend_;
        Report report_;
    };

    // A change lives in memory only because its write failed.
    bool writePending() const { return writePending_; }
    // What the user is told about the last failed write, with its cause;
    // empty once a write reached the disk.
    QString writeFailure() const { return writeFailure_; }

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
    int callerReports_ = 0; // open batches whose caller tells a failed write
    bool writePending_ = false;
    QString writeFailure_;
    void setWritePending(bool pending);
};

SettingsBackend& settingsBackend();
// Installing a store also tells the pending observer that store's state.
std::shared_ptr<SettingsBackend> setSettingsBackend(std::shared_ptr<SettingsBackend> backend);

// Called whenever the store in use starts or stops holding a change that is
// not on the disk (the program keeps its list of unsaved changes with it).
void setSettingsPendingObserver(std::function<void(bool pending)> observer);

} // namespace rupa::platform
