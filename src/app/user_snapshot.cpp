/*
 * Moves a user's "Data" settings to and from a snapshot file of alternating key and value lines.
 * Saving writes every current pair into the user folder; restoring reads the lines back two at a
 * time into the settings store.
 */
#include "app/user_snapshot.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/settings_store.h"
#include "app/text_file.h"
#include "platform/message_box.h"
#include "platform/settings_backend.h"

#include <QDir>

namespace rupa {

bool SaveUserSnapshot() {
    if (!isPlainFileName(gUserName))
        return false; // start-up never lets such a name through; nothing is written outside the program
                      // folder
    const QString folder = userFolder();
    if (!folderExists(folder) && !QDir().mkpath(folder)) {
        platform::MsgBox(QStringLiteral("ユーザーフォルダが切れません。"));
        return false;
    }
    QStringList lines;
    for (const auto& [key, value] : GetAllSettings(kAppKey, kSectionData))
        lines << key << value;
    return writeTextLines(resolvePath(folder) + kSnapshotFileName, lines);
}

bool RestoreUserSnapshot(const QString& snapshotPath) {
    FileError error = FileError::None;
    const QStringList lines = readTextLines(resolvePath(snapshotPath), &error);
    if (error != FileError::None)
        return false;
    platform::SettingsBackend::Batch batch(platform::settingsBackend());
    // The test i + 1 < size stops before an unpaired last line, so with an odd line count the
    // final key is dropped and nothing is read past the end.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        SaveSetting(kAppKey, kSectionData, lines[i], lines[i + 1]);
    return true;
}

} // namespace rupa
