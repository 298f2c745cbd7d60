#pragma once
// The user "demo" that the screenshot mode runs as, in a world of its own.
#include "data/one_data.h"

#include <QTemporaryDir>
#include <memory>

namespace rupa {

namespace platform {
class SettingsBackend;
}

inline const QString kDemoUserName = QStringLiteral("demo");

// When no user is stored: stores "demo" as the user and puts a few sample
// schedules around today into firstCol (start-up files them). True when the
// demo user was created now.
bool ensureDemoUser(RecordCollection& firstCol);

// The screenshot mode's own world, removed when it ends: a settings file of
// its own and a copy of the program folder's own files (without the program
// itself and without any user's folder). The mode starts the program on this
// copy, so a real user's settings, data files and backups are never read or
// written. Its settings are in use from construction to destruction.
class DemoSandbox {
public:
    explicit DemoSandbox(const QString& programFolder);
    ~DemoSandbox();
    DemoSandbox(const DemoSandbox&) = delete;
    DemoSandbox& operator=(const DemoSandbox&) = delete;

    // False when the copy could not be made; nothing may run then.
    bool ok() const { return ok_; }
    // The copied program folder, ending with "/".
    QString programFolder() const;

private:
    QTemporaryDir dir_;
    std::shared_ptr<platform::SettingsBackend> previousSettings_;
    bool ok_ = false;
};

} // namespace rupa
