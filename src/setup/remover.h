#pragma once
// Removal: the request that hands the work to a copy of the program outside
// the installation folder, and the run of that copy, which deletes the
// settings keys, the installed files, what the user agrees to of the rest of
// the folder, the uninstall entry and the shortcuts.
#include "setup/places.h"
#include "setup/prompter.h"
#include "setup/setup_info.h"

#include <functional>

namespace setup {

inline const QString kRemoveResidentWarning =
    QStringLiteral("まだ常駐している場合は、今すぐ終了させてからOKボタンを押してください。");
inline const QString kRemoveStartFailed =
    QStringLiteral("アンインストール用プログラムの起動に失敗しました。手動で削除してください。");

// The question that opens a removal request.
QString removalQuestion(const SetupInfo& info);

// The text the removal dialog ends with.
QString removalResultText(const SetupState& state, bool allRemoved);

// Copies the running program into a new private folder under tempRoot and
// returns the copy's path; empty when that failed.
QString copyForRemoval(const QString& programPath, const QString& tempRoot);
// Whether path is such a copy, which may delete itself and its folder when done.
bool isRemovalCopy(const QString& path, const QString& tempRoot);
// Deletes the copy and its private folder.
void deleteRemovalCopy(const QString& path, const QString& tempRoot);

class Remover {
public:
    Remover(const SetupState& state, Places places, Prompter& prompter);
    // Every step in turn; true when everything was removed.
    bool run();

    bool removeSettingsKeys();
    // False with stopped() when the main program could not be removed.
    bool removeFiles();
    bool walkFolder(const QString& folder, bool* cancelled);
    void removeUninstallEntry();
    void removeShortcuts();
    bool stopped() const { return stopped_; }

private:
    bool inside(const QString& path) const;
    bool deleteFile(const QString& path);

    const SetupState& state_;
    Places places_;
    Prompter& prompter_;
    QString canonicalDir_;
    QString iconFile_;
    bool stopped_ = false;
};

} // namespace setup
