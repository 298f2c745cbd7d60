#pragma once
// The product's settings store, edited in place: the per-user file in which
// the program keeps its registry-like keys ("Rupa settings 1", then
// "[ROOT\key\path]" headers with "name"="value" lines). The setup program
// writes its uninstall entry there and removal deletes the keys the setup
// information file names. Only the keys touched change; every other line is
// written back byte for byte, and the file is replaced atomically. A file that
// does not read as such a store is never written.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace setup {

class SettingsFile {
public:
    explicit SettingsFile(QString path);
    // $XDG_CONFIG_HOME/Rupa/settings.reg (or ~/.config/…), where the program keeps its settings.
    static QString defaultPath();
    QString path() const { return path_; }

    // key: the full key path with its root, "HKEY_CURRENT_USER\Software\…".
    std::optional<QString> value(const QString& key, const QString& name) const;
    bool setValue(const QString& key, const QString& name, const QString& value);
    // Removes the key with its values and every key below it; true when it is gone.
    bool deleteTree(const QString& key);
    bool hasKey(const QString& key) const;
    // False when the file exists but is not a store this program can keep intact.
    bool writable() const { return writable_; }

private:
    struct Section {
        QString path;
        QByteArray header;
        QList<QByteArray> lines;
    };
    bool save();
    Section* find(const QString& key);
    QString path_;
    QList<Section> sections_;
    bool writable_ = true;
};

} // namespace setup
