/*
 * Sets up and tears down the shared test state. The constructor installs a manual clock fixed at
 * one moment and a settings backend whose file lies in the temporary folder, keeping what they
 * replace. It then points the program-folder globals there and resets the user, saving and ending
 * globals. The destructor restores the previous clock and backend and clears the same globals.
 */
#include "support/test_env.h"

#include "app/globals.h"
#include "app/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rupa::test {

TestEnv::TestEnv(const QString& programFolderName)
    : programFolderName_(programFolderName),
      clock_(std::make_shared<platform::ManualClock>(QDateTime(QDate(2026, 12, 12), QTime(9, 0)))) {
    previousClock_ = platform::setClock(clock_);
    settings_ =
        std::make_shared<platform::SettingsBackend>(dir_.path() + QStringLiteral("/config/settings.reg"));
    previousSettings_ = platform::setSettingsBackend(settings_);
    // The grp folder exists before gAllDataIni points into it.
    QDir().mkpath(programFolder() + QStringLiteral("grp"));
    gProgramFolder = programFolder();
    gAllDataIni = gProgramFolder + QStringLiteral("grp/alldata.ini");
    gUserName.clear();
    gIniPath.clear();
    gSaving = 0;
    gEnding = false;
}

TestEnv::~TestEnv() {
    platform::setClock(previousClock_);
    platform::setSettingsBackend(previousSettings_);
    gProgramFolder.clear();
    gAllDataIni.clear();
    gUserName.clear();
    gIniPath.clear();
    gSaving = 0;
    gEnding = false;
}

QString TestEnv::programFolder() const {
    return dir_.path() + QLatin1Char('/') + programFolderName_ + QLatin1Char('/');
}

QString TestEnv::settingsFile() const {
    return settings_->filePath();
}

void TestEnv::useUser(const QString& name, bool createFolder) {
    gUserName = name;
    gIniPath = gProgramFolder + name + QStringLiteral("/Rupa.ini");
    if (createFolder)
        QDir().mkpath(gProgramFolder + name);
}

// Missing parent folders are made first; a file that cannot be opened fails the test and writes
// nothing.
void TestEnv::writeFile(const QString& relativePath, const QByteArray& bytes) const {
    const QString path = programFolder() + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray TestEnv::readFile(const QString& relativePath) const {
    QFile f(programFolder() + relativePath);
    // A missing or unreadable file reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray cp932(const char* utf8) {
    return encodeCp932(QString::fromUtf8(utf8));
}

} // namespace rupa::test
