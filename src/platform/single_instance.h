#pragma once
// One running copy per user: a lock file in the user's runtime folder.
#include <QString>
#include <memory>

class QLockFile;

namespace rupa::platform {

class SingleInstance {
public:
    // name: what the copies have in common (the settings file, so that a
    // test with its own settings never collides with the user's copy). It is
    // a path, and every spelling of the same place names the same lock.
    // lockFolder: where the lock lives; empty for the user's runtime folder.
    explicit SingleInstance(const QString& name, const QString& lockFolder = QString());
    ~SingleInstance();

    // True when this process now holds the lock (or already held it).
    bool acquire();
    void release();
    QString lockPath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

// The path with symbolic links, ".", ".." and repeated or trailing "/"
// resolved; a part that does not exist yet is appended to the resolved
// deepest existing folder above it.
QString canonicalPathOf(const QString& path);

} // namespace rupa::platform
