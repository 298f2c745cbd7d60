#pragma once
// A folder picker of the data-file manager: a list of places where a drive
// list would be (the user's folders, media, mounted network shares), the
// folders of the current one, and "ネットワーク..." for a network path.
#include "settings/folder_places.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace rupa {

class FolderPicker : public QWidget {
public:
    // index: 0 for the move screen, 1 for the add screen (names its controls).
    explicit FolderPicker(int index, QWidget* parent = nullptr);

    // Opens folder; false (and the folder stays) when it cannot be listed.
    bool setFolder(const QString& folder);
    QString folder() const { return folder_; }
    // Called whenever the folder changed.
    std::function<void(const QString&)> folderChanged;

    QComboBox* Drive1 = nullptr;
    QLabel* lblFolder = nullptr;
    QListWidget* Dir1 = nullptr;
    QPushButton* cmdNetWork = nullptr;

    void Drive1_Change(int index);
    void cmdNetWork_Click();

private:
    void fillPlaces();
    void open(QListWidgetItem* item);
    QString folder_;
};

} // namespace rupa
