#pragma once
// One fixture for tests that touch files or settings: a temporary program
// folder, a private settings file, scripted message boxes and a set clock.
#include "platform/clock.h"
#include "platform/scripted_message_box.h"
#include "platform/settings_backend.h"
#include "support/qt_printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace rupa::test {

class TestEnv {
public:
    // programFolderName: the program folder's path inside the temporary folder.
    explicit TestEnv(const QString& programFolderName = QStringLiteral("prog"));
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    // Program folder (ends with "/"), also set as gProgramFolder with gAllDataIni.
    QString programFolder() const;
    QString settingsFile() const;
    // Makes a user current: gUserName, gIniPath (the folder is created when asked).
    void useUser(const QString& name, bool createFolder = true);
    void writeFile(const QString& relativePath, const QByteArray& bytes) const;
    QByteArray readFile(const QString& relativePath) const;

    platform::ScriptedMessageBox& box() { return *box_; }
    platform::ManualClock& clock() { return *clock_; }
    platform::SettingsBackend& settings() { return *settings_; }

private:
    QTemporaryDir dir_;
    QString programFolderName_;
    platform::ScopedScriptedMessageBox box_;
    std::shared_ptr<platform::ManualClock> clock_;
    std::shared_ptr<platform::Clock> previousClock_;
    std::shared_ptr<platform::SettingsBackend> settings_;
    std::shared_ptr<platform::SettingsBackend> previousSettings_;
};

// Converts a UTF-8 literal to CP932 bytes.
QByteArray cp932(const char* utf8);

} // namespace rupa::test
