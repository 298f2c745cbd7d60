#pragma once
// One running copy per user: a lock file in the user's runtime folder. The
// copy that holds it listens on a local socket beside the lock, so that a
// second start can ask it to come forward before it ends.
#include <QString>
#include <functional>
#include <memory>

class QLockFile;
class QLocalServer;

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
    // The socket the running copy listens on: the lock's name, beside it.
    QString socketPath() const;

    // Only while this process holds the lock: listens for another start's
    // request and calls onShow for each. A socket left by a copy that died
    // is removed first; only the user can connect. False when listening failed.
    bool listen(std::function<void()> onShow);
    // A start that did not get the lock asks the running copy to show itself;
    // true when the request was handed over.
    bool askRunningCopyToShow(int timeoutMs = 2000) const;

    // The one request there is; any other text is ignored.
    static constexpr char kShowRequest[] = "show";

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> onShow_;
};

// The path with symbolic links, ".", ".." and repeated or trailing "/"
// resolved; a part that does not exist yet is appended to the resolved
// deepest existing folder above it.
QString canonicalPathOf(const QString& path);

} // namespace rupa::platform
