/*
 * Builds the picker's controls, fills the place list from folderPlaces and moves between folders
 * through setFolder, which every route (a place chosen, a folder activated, a typed network path)
 * goes through. setFolder checks the target before changing folder_, so a folder that cannot be
 * read leaves the picker where it was, and each caller reports the failure in a message box. After
 * a successful change it selects the place that is the longest prefix of the new folder and calls
 * folderChanged if one is set.
 */
#include "settings/folder_picker.h"

#include "data/file_set_editor.h"
#include "platform/message_box.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace rupa {

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

// The entry that leads to the parent folder. open tells it apart from a subfolder by comparing
// item text, and the subfolder listing never contains "..".
const QString kUp = QStringLiteral("..");

} // namespace

FolderPicker::FolderPicker(int index, QWidget* parent) : QWidget(parent) {
    // The suffix "(0)" or "(1)" keeps the object names of the move picker and the add picker
    // apart.
    const QString n = QStringLiteral("(%1)").arg(index);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1") + n);
    Drive1->setAccessibleName(QStringLiteral("場所"));
    lblFolder = new QLabel(this);
    lblFolder->setObjectName(QStringLiteral("lblFolder") + n);
    lblFolder->setAccessibleName(QStringLiteral("開いているフォルダ"));
    lblFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblFolder->setWordWrap(true);
    Dir1 = new QListWidget(this);
    Dir1->setObjectName(QStringLiteral("Dir1") + n);
    Dir1->setAccessibleName(QStringLiteral("フォルダ"));
    cmdNetWork = new QPushButton(QStringLiteral("ネットワーク..."), this);
    cmdNetWork->setObjectName(QStringLiteral("cmdNetWork") + n);
    cmdNetWork->setAccessibleName(QStringLiteral("ネットワーク..."));
    // Named by a label of its own, as a screen reader reads a list box.
    auto* place = new QLabel(QStringLiteral("場所"), this);
    place->setBuddy(Drive1);
    auto* top = new QHBoxLayout;
    top->addWidget(place);
    top->addWidget(Drive1, 1);
    layout->addLayout(top);
    layout->addWidget(lblFolder);
    layout->addWidget(Dir1, 1);
    layout->addWidget(cmdNetWork);
    // The places are filled before any folder is set. The picker shows no folder until its owner
    // calls setFolder.
    fillPlaces();
    // activated fires only on a user's choice, so setFolder's own setCurrentIndex does not call
    // Drive1_Change again.
    connect(Drive1, qOverload<int>(&QComboBox::activated), this, [this](int i) { Drive1_Change(i); });
    connect(Dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { open(item); });
    connect(cmdNetWork, &QPushButton::clicked, this, [this] { cmdNetWork_Click(); });
}

void FolderPicker::fillPlaces() {
    Drive1->clear();
    for (const FolderPlace& p : folderPlaces())
        Drive1->addItem(p.label == p.path ? p.path : p.label + QStringLiteral("  ") + p.path, p.path);
}

bool FolderPicker::setFolder(const QString& folder) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists() || !dir.isReadable())
        return false;
    const QStringList subfolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // folder_ always ends with '/'. open relies on this when it appends a subfolder name, and the
    // prefix match below relies on it because place paths end with '/' too.
    folder_ = QDir::cleanPath(dir.absolutePath());
    if (!folder_.endsWith(QLatin1Char('/')))
        folder_ += QLatin1Char('/');
    lblFolder->setText(folder_);
    // The place the folder lies in, as a drive list shows the folder's drive.
    int place = -1;
    for (int k = 0; k < Drive1->count(); ++k) {
        const QString root = Drive1->itemData(k).toString();
        if (folder_.startsWith(root) &&
            (place < 0 || root.size() > Drive1->itemData(place).toString().size()))
            place = k;
    }
    // When no place matches, index -1 leaves the place box with no current item.
    Drive1->setCurrentIndex(place);
    Dir1->clear();
    // The root has no parent, so it gets no up entry.
    if (folder_ != QLatin1String("/"))
        Dir1->addItem(kUp);
    Dir1->addItems(subfolders);
    if (folderChanged)
        folderChanged(folder_);
    return true;
}

void FolderPicker::open(QListWidgetItem* item) {
    if (!item)
        return;
    const QString target =
        item->text() == kUp ? QFileInfo(QDir::cleanPath(folder_)).path() : folder_ + item->text();
    if (!setFolder(target))
        MsgBox(setfiles::kDriveFailed, MsgButtons::Ok);
}

void FolderPicker::Drive1_Change(int index) {
    if (!setFolder(Drive1->itemData(index).toString()))
        MsgBox(setfiles::kDriveFailed, MsgButtons::Ok);
}

void FolderPicker::cmdNetWork_Click() {
    const std::optional<QString> typed =
        platform::InputBox(setfiles::networkPrompt(), setfiles::kNetworkTitle);
    // A cancelled or blank entry ends without a message.
    if (!typed || typed->trimmed().isEmpty())
        return;
    const NetworkPath path = resolveNetworkPath(*typed);
    // resolveNetworkPath gives an empty folder and its reason. A folder that resolves but cannot
    // be listed is refused as well, and in that case problem is empty.
    if (path.folder.isEmpty() || !setFolder(path.folder)) {
        MsgBox(setfiles::kNetworkBad + QStringLiteral("\r\n\r\n") + path.problem, MsgButtons::Ok,
               MsgIcon::Critical);
        return;
    }
    // A network folder that is not among the places yet is added. setFolder ran before the item
    // existed, so the current index is set again here.
    if (Drive1->findData(path.folder) < 0)
        Drive1->addItem(path.folder, path.folder);
    Drive1->setCurrentIndex(Drive1->findData(path.folder));
}

} // namespace rupa
