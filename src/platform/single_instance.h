#pragma once
// One running copy per user: a lock file in the user's runtime folder.
#include <QString>
#include <memory>

class QLockFile;

namespace rupa::platform {

class SingleInstance {
public:
    // name: what the copies have in common (the settings file, so that a
    // test with its own settings never collides with the user's copy).
    explicit SingleInstance(const QString& name);
    ~SingleInstance();

    // True when this process now holds the lock (or already held it).
    bool acquire();
    void release();
    QString lockPath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace rupa::platform
