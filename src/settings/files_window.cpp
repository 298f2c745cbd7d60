/*
 * Provides the dialog that edits the list of schedule or errand data files. Only one dialog exists
 * at a time, and SETUP opens it or brings it forward. The left side holds the file list and the
 * command buttons. The right side is a stack of sub-screens for moving, merging, dividing, adding
 * and reordering; showScreen picks one and disables the main list while it is shown. Each command
 * first asks FileSetEditor whether the chosen file may be changed, then gathers the user's
 * choices, and the editor carries out the change. Only "これで頼む" writes the new list, closes the
 * window and restarts the program through the reboot hook.
 */
#include "settings/files_window.h"

#include "app/form_position_window.h"
#include "app/globals.h"
#include "app/paths.h"
#include "data/data_file_messages.h"
#include "data/list_folder.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "settings/folder_picker.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cerrno>

namespace rupa {

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// The QPointer becomes null once the window, deleted on close, is gone, so SETUP can then make a
// new one.
QPointer<frmSetFiles> gSetFiles;

// The object name lets code find the widget. The accessible name lets a screen reader speak it.
QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(text);
    return b;
}

QListWidget* fileList(const QString& name, const QString& accessible, QWidget* parent) {
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setAccessibleName(accessible);
    // A screen reader chooses an entry by selecting it, which leaves the
    // current row where it was: the steps act on the current row, so it
    // follows the selection.
    QObject::connect(l, &QListWidget::itemSelectionChanged, l, [l] {
        const QList<QListWidgetItem*> chosen = l->selectedItems();
        // Only a single selection is followed; with several entries selected, the current row
        // stays where it is.
        if (chosen.size() == 1 && l->currentItem() != chosen.first())
            l->setCurrentItem(chosen.first());
    });
    return l;
}

QLineEdit* propBox(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(QStringLiteral("ファイルの場所"));
    // The location is shown read-only, so the user can select and copy it but not edit it.
    e->setReadOnly(true);
    return e;
}

QGroupBox* frame(const QString& title, int index, QWidget* parent) {
    auto* g = new QGroupBox(title, parent);
    // Each frame is named after its index, such as "fmePat(3)" for the divide screen.
    g->setObjectName(QStringLiteral("fmePat(%1)").arg(index));
    g->setAccessibleName(title);
    return g;
}

void beep() {
    platform::messageBox().beep();
}

} // namespace

FilesWindowHooks& filesWindowHooks() {
    // This single instance is made on the first call and shared by every window, so hooks set at
    // start-up are seen by each later dialog.
    static FilesWindowHooks hooks;
    return hooks;
}

frmSetFiles* frmSetFiles::instance() {
    // Returns null while no dialog is open.
    return gSetFiles;
}

frmSetFiles* frmSetFiles::SETUP(ALLDATACLASS& set, QWidget* opener) {
    // A layout an administrator keeps on a share is not the user's to change.
    if (fileExists(userFolder() + kRemoteControlFile)) {
        MsgBox(setfiles::kRemoteControlled, MsgButtons::Ok, MsgIcon::Critical);
        return nullptr;
    }
    if (gSaving != 0) {
        MsgBox(setfiles::kSavingNow, MsgButtons::Ok, MsgIcon::Critical);
        return nullptr;
    }
    // When the dialog is already open, it is brought forward instead of making a second one.
    if (gSetFiles) {
        gSetFiles->raise();
        gSetFiles->activateWindow();
        return gSetFiles;
    }
    auto* w = new frmSetFiles(set, opener);
    gSetFiles = w;
    placeOverOpener(*w, opener);
    LoadFormPosition(*w);
    w->show();
    return w;
}

frmSetFiles::frmSetFiles(ALLDATACLASS& set, QWidget* opener)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      editor_(std::make_unique<FileSetEditor>(set)) {
    Q_UNUSED(opener);
    setObjectName(QStringLiteral("frmSetFiles"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Every other window of the program waits until this one is closed.
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(editor_->schedules() ? QStringLiteral("予定のデータファイルの設定")
                                        : QStringLiteral("用件のデータファイルの設定"));
    setAccessibleName(windowTitle());
    if (filesWindowHooks().icon)
        setWindowIcon(filesWindowHooks().icon());

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(buildMain(), 1);
    stack_ = new QStackedWidget(this);
    stack_->setObjectName(QStringLiteral("subScreens"));
    // Pages are added in the order of Screen's values, because showScreen uses that value as the
    // stack index. Page 0 is an empty page for Screen::Main.
    stack_->addWidget(new QWidget(stack_));
    stack_->addWidget(buildMove());
    stack_->addWidget(buildMerge());
    stack_->addWidget(buildDivide());
    stack_->addWidget(buildAdd());
    stack_->addWidget(buildReorder());
    layout->addWidget(stack_, 1);
    // Every sub-screen's cancel button simply returns to the main screen, so none of them changes
    // anything.
    for (int k = 1; k <= 5; ++k)
        connect(Command1[size_t(k)], &QPushButton::clicked, this, [this] { showScreen(Screen::Main); });
    // Dividing works only on schedule files, so the button stays disabled for errand files.
    cmdDivideFile->setEnabled(editor_->schedules());
    fillFileLists(0);
    showScreen(Screen::Main);
}

frmSetFiles::~frmSetFiles() = default;

QWidget* frmSetFiles::buildMain() {
    auto* box = new QWidget(this);
    auto* outer = new QVBoxLayout(box);
    fmePat[0] = frame(QStringLiteral("どれをどのようにいたしましょうか"), 0, box);
    auto* grid = new QGridLayout(fmePat[0]);
    lstFiles[0] = fileList(QStringLiteral("lstFiles(0)"), QStringLiteral("データファイル"), fmePat[0]);
    lblProp[0] = propBox(QStringLiteral("lblProp(0)"), fmePat[0]);
    grid->addWidget(lstFiles[0], 0, 0, 1, 2);
    grid->addWidget(lblProp[0], 1, 0, 1, 2);
    cmdMakeNewDataFile = button(QStringLiteral("追加"), QStringLiteral("cmdMakeNewDataFile"), fmePat[0]);
    cmdNarabikae = button(QStringLiteral("並び替え"), QStringLiteral("cmdNarabikae"), fmePat[0]);
    cmdChangeName = button(QStringLiteral("形式名変更"), QStringLiteral("cmdChangeName"), fmePat[0]);
    cmdKetugou = button(QStringLiteral("結合"), QStringLiteral("cmdKetugou"), fmePat[0]);
    cmdDivideFile = button(QStringLiteral("分割"), QStringLiteral("cmdDivideFile"), fmePat[0]);
    cmdDeleteFile = button(QStringLiteral("削除"), QStringLiteral("cmdDeleteFile"), fmePat[0]);
    cmdChangeLocate = button(QStringLiteral("場所を変える"), QStringLiteral("cmdChangeLocate"), fmePat[0]);
    const std::array<QPushButton*, 7> buttons{cmdMakeNewDataFile, cmdNarabikae,  cmdChangeName,  cmdKetugou,
                                              cmdDivideFile,      cmdDeleteFile, cmdChangeLocate};
    // The buttons fill two columns from grid row 2: k=0 goes to row 2, column 0, k=1 to row 2,
    // column 1, and k=6 (the location button) to row 5, column 0.
    for (size_t k = 0; k < buttons.size(); ++k)
        grid->addWidget(buttons[k], 2 + int(k / 2), int(k % 2));
    outer->addWidget(fmePat[0], 1);
    cmdOK = button(QStringLiteral("これで頼む"), QStringLiteral("cmdOK"), box);
    outer->addWidget(cmdOK);

    connect(lstFiles[0], &QListWidget::currentRowChanged, this, [this](int row) {
        // A cleared list reports row -1, which leaves the location box empty instead of reading
        // past the editor's entries.
        lblProp[0]->setText(row >= 0 && row < editor_->count() ? editor_->propText(row) : QString());
    });
    connect(cmdMakeNewDataFile, &QPushButton::clicked, this, [this] { cmdMakeNewDataFile_Click(); });
    connect(cmdNarabikae, &QPushButton::clicked, this, [this] { cmdNarabikae_Click(); });
    connect(cmdChangeName, &QPushButton::clicked, this, [this] { cmdChangeName_Click(); });
    connect(cmdKetugou, &QPushButton::clicked, this, [this] { cmdKetugou_Click(); });
    connect(cmdDivideFile, &QPushButton::clicked, this, [this] { cmdDivideFile_Click(); });
    connect(cmdDeleteFile, &QPushButton::clicked, this, [this] { cmdDeleteFile_Click(); });
    connect(cmdChangeLocate, &QPushButton::clicked, this, [this] { cmdChangeLocate_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    return box;
}

QGroupBox* frmSetFiles::buildMove() {
    fmePat[1] = frame(QStringLiteral("どこに移動しますか？"), 1, this);
    auto* v = new QVBoxLayout(fmePat[1]);
    picker[0] = new FolderPicker(0, fmePat[1]);
    v->addWidget(picker[0], 1);
    cmdSetPath = button(QStringLiteral("ここに決定"), QStringLiteral("cmdSetPath"), fmePat[1]);
    Command1[1] = button(QStringLiteral("キャンセル"), QStringLiteral("Command1(1)"), fmePat[1]);
    auto* row = new QHBoxLayout;
    row->addWidget(cmdSetPath);
    row->addWidget(Command1[1]);
    v->addLayout(row);
    connect(cmdSetPath, &QPushButton::clicked, this, [this] { cmdSetPath_Click(); });
    return fmePat[1];
}

QGroupBox* frmSetFiles::buildMerge() {
    fmePat[2] = frame(QStringLiteral("どのファイルを結合しますか?"), 2, this);
    auto* v = new QVBoxLayout(fmePat[2]);
    lstFiles[1] = fileList(QStringLiteral("lstFiles(1)"), QStringLiteral("結合するファイル"), fmePat[2]);
    lblProp[1] = propBox(QStringLiteral("lblProp(1)"), fmePat[2]);
    chkDelFileAfterConvine = new QCheckBox(
        QStringLiteral("結合後、ここで選択した方のファイルをハードディスクから消す"), fmePat[2]);
    chkDelFileAfterConvine->setObjectName(QStringLiteral("chkDelFileAfterConvine"));
    chkDelFileAfterConvine->setAccessibleName(chkDelFileAfterConvine->text());
    cmdKetugou2 = button(QStringLiteral("決定"), QStringLiteral("cmdKetugou2"), fmePat[2]);
    Command1[2] = button(QStringLiteral("キャンセル"), QStringLiteral("Command1(2)"), fmePat[2]);
    v->addWidget(lstFiles[1], 1);
    v->addWidget(lblProp[1]);
    v->addWidget(chkDelFileAfterConvine);
    auto* row = new QHBoxLayout;
    row->addWidget(cmdKetugou2);
    row->addWidget(Command1[2]);
    v->addLayout(row);
    connect(lstFiles[1], &QListWidget::currentRowChanged, this, [this](int row) {
        // The merge list holds the same entries as the main list, so its rows index the editor in
        // the same way.
        lblProp[1]->setText(row >= 0 && row < editor_->count() ? editor_->propText(row) : QString());
    });
    connect(cmdKetugou2, &QPushButton::clicked, this, [this] { cmdKetugou2_Click(); });
    return fmePat[2];
}

QGroupBox* frmSetFiles::buildDivide() {
    fmePat[3] = frame(QStringLiteral("どのタイプのデータを切り離しますか?"), 3, this);
    auto* v = new QVBoxLayout(fmePat[3]);
    auto* when = new QHBoxLayout;
    cmbYear = new QComboBox(fmePat[3]);
    cmbYear->setObjectName(QStringLiteral("cmbYear"));
    cmbYear->setAccessibleName(QStringLiteral("年"));
    cmbMonth = new QComboBox(fmePat[3]);
    cmbMonth->setObjectName(QStringLiteral("cmbMonth"));
    cmbMonth->setAccessibleName(QStringLiteral("月"));
    const int thisYear = platform::clock().today().year();
    // The list runs 21 years, from ten years back to ten years ahead, so index 10 is this year.
    for (int y = thisYear - 10; y <= thisYear + 10; ++y)
        cmbYear->addItem(QString::number(y), y);
    cmbYear->setCurrentIndex(10);
    for (int m = 1; m <= 12; ++m)
        cmbMonth->addItem(QString::number(m), m);
    // The labels name the lists for a screen reader, which reads a list box
    // by its label and its chosen entry.
    auto* yearLabel = new QLabel(QStringLiteral("年"), fmePat[3]);
    yearLabel->setBuddy(cmbYear);
    auto* monthLabel = new QLabel(QStringLiteral("月 より前を切り離す"), fmePat[3]);
    monthLabel->setBuddy(cmbMonth);
    when->addWidget(cmbYear);
    when->addWidget(yearLabel);
    when->addWidget(cmbMonth);
    when->addWidget(monthLabel);
    when->addStretch();
    v->addLayout(when);
    auto check = [this](const QString& text, const QString& name) {
        auto* c = new QCheckBox(text, fmePat[3]);
        c->setObjectName(name);
        c->setAccessibleName(text);
        return c;
    };
    chkSchedule = check(QStringLiteral("1回だけの予定"), QStringLiteral("chkSchedule"));
    chkMaitoshi = check(QStringLiteral("毎年一回の予定"), QStringLiteral("chkMaitoshi"));
    chkMaituki = check(QStringLiteral("毎月1回以上の予定"), QStringLiteral("chkMaituki"));
    v->addWidget(chkSchedule);
    v->addWidget(chkMaitoshi);
    v->addWidget(chkMaituki);
    const QString how[3] = {QStringLiteral("切り離した予定は削除する"),
                            QStringLiteral("切り離した予定はファイルとして保存する"),
                            QStringLiteral("切り離した予定も参照する")};
    for (int k = 0; k < 3; ++k) {
        optHowDo[size_t(k)] = new QRadioButton(how[k], fmePat[3]);
        optHowDo[size_t(k)]->setObjectName(QStringLiteral("optHowDo(%1)").arg(k));
        optHowDo[size_t(k)]->setAccessibleName(how[k]);
        v->addWidget(optHowDo[size_t(k)]);
    }
    // Dropping the cut-off schedules is the default choice.
    optHowDo[0]->setChecked(true);
    cmdKettei = button(QStringLiteral("決定"), QStringLiteral("cmdKettei"), fmePat[3]);
    Command1[3] = button(QStringLiteral("キャンセル"), QStringLiteral("Command1(3)"), fmePat[3]);
    auto* row = new QHBoxLayout;
    row->addWidget(cmdKettei);
    row->addWidget(Command1[3]);
    v->addStretch();
    v->addLayout(row);
    connect(cmdKettei, &QPushButton::clicked, this, [this] { cmdKettei_Click(); });
    return fmePat[3];
}

QGroupBox* frmSetFiles::buildAdd() {
    fmePat[4] = frame(QStringLiteral("追加するファイルを選んでください"), 4, this);
    auto* v = new QVBoxLayout(fmePat[4]);
    const QString how[2] = {QStringLiteral("データファイルの新規作成"),
                            QStringLiteral("既存のファイルを追加")};
    for (int k = 0; k < 2; ++k) {
        optHowMake[size_t(k)] = new QRadioButton(how[k], fmePat[4]);
        optHowMake[size_t(k)]->setObjectName(QStringLiteral("optHowMake(%1)").arg(k));
        optHowMake[size_t(k)]->setAccessibleName(how[k]);
        v->addWidget(optHowMake[size_t(k)]);
    }
    optHowMake[0]->setChecked(true);
    picker[1] = new FolderPicker(1, fmePat[4]);
    lstFiles1 = fileList(QStringLiteral("lstFiles1"), QStringLiteral("追加するファイル"), fmePat[4]);
    auto* lists = new QHBoxLayout;
    lists->addWidget(picker[1], 1);
    lists->addWidget(lstFiles1, 1);
    v->addLayout(lists, 1);
    cmdKetteiAdd = button(QStringLiteral("決定"), QStringLiteral("cmdKetteiAdd"), fmePat[4]);
    Command1[4] = button(QStringLiteral("キャンセル"), QStringLiteral("Command1(4)"), fmePat[4]);
    auto* row = new QHBoxLayout;
    row->addWidget(cmdKetteiAdd);
    row->addWidget(Command1[4]);
    v->addLayout(row);
    // Whenever the picker's folder changes, the list of existing files is refilled from that
    // folder.
    picker[1]->folderChanged = [this](const QString& folder) { showExistingFiles(folder); };
    connect(cmdKetteiAdd, &QPushButton::clicked, this, [this] { cmdKetteiAdd_Click(); });
    return fmePat[4];
}

QGroupBox* frmSetFiles::buildReorder() {
    fmePat[5] = frame(QStringLiteral("どのように並べますか？"), 5, this);
    auto* grid = new QGridLayout(fmePat[5]);
    lstFiles[2] = fileList(QStringLiteral("lstFiles(2)"), QStringLiteral("今の順番"), fmePat[5]);
    lstFiles[3] = fileList(QStringLiteral("lstFiles(3)"), QStringLiteral("新しい順番"), fmePat[5]);
    cmdAdd[0] = button(QStringLiteral(">>"), QStringLiteral("cmdAdd(0)"), fmePat[5]);
    cmdAdd[0]->setAccessibleName(QStringLiteral("新しい順番に加える"));
    cmdAdd[1] = button(QStringLiteral("クリア"), QStringLiteral("cmdAdd(1)"), fmePat[5]);
    cmdNarabikaeKettei = button(QStringLiteral("決定"), QStringLiteral("cmdNarabikaeKettei"), fmePat[5]);
    Command1[5] = button(QStringLiteral("キャンセル"), QStringLiteral("Command1(5)"), fmePat[5]);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(cmdAdd[0]);
    middle->addWidget(cmdAdd[1]);
    middle->addStretch();
    grid->addWidget(lstFiles[2], 0, 0);
    grid->addLayout(middle, 0, 1);
    grid->addWidget(lstFiles[3], 0, 2);
    auto* row = new QHBoxLayout;
    row->addWidget(cmdNarabikaeKettei);
    row->addWidget(Command1[5]);
    grid->addLayout(row, 1, 0, 1, 3);
    for (int k = 0; k < 2; ++k)
        connect(cmdAdd[size_t(k)], &QPushButton::clicked, this, [this, k] { cmdAdd_Click(k); });
    connect(cmdNarabikaeKettei, &QPushButton::clicked, this, [this] { cmdNarabikaeKettei_Click(); });
    return fmePat[5];
}

void frmSetFiles::showScreen(Screen screen) {
    screen_ = screen;
    stack_->setCurrentIndex(int(screen));
    // The stack is hidden on the main screen. While a sub-screen is shown, the main list and OK
    // button are disabled, so the chosen row cannot change in the middle of a step.
    stack_->setVisible(screen != Screen::Main);
    fmePat[0]->setEnabled(screen == Screen::Main);
    cmdOK->setEnabled(screen == Screen::Main);
    adjustSize();
}

void frmSetFiles::fillFileLists(int selectedRow) {
    for (QListWidget* l : {lstFiles[0], lstFiles[1]}) {
        l->clear();
        for (int i = 0; i < editor_->count(); ++i)
            l->addItem(editor_->entryText(i));
    }
    // The requested row is clamped to the list. With 3 entries, row 5 becomes 2 and row -1 becomes
    // 0; with no entries, nothing is selected.
    const int row = editor_->count() > 0 ? std::clamp(selectedRow, 0, editor_->count() - 1) : -1;
    lstFiles[0]->setCurrentRow(row);
    // The merge list starts with nothing chosen, so the user must pick the file to merge.
    lstFiles[1]->setCurrentRow(-1);
    lblProp[1]->clear();
}

int frmSetFiles::selected() const {
    return lstFiles[0]->currentRow();
}

void frmSetFiles::tell(const FileStep& step) {
    // Only failures that carry a message are shown; a failure with an empty message passes
    // silently.
    if (!step.ok() && !step.message.isEmpty())
        MsgBox(step.message, MsgButtons::Ok, MsgIcon::Critical);
}

QString frmSetFiles::askFileName() {
    for (;;) {
        // Cancelling returns an empty name, and an empty answer simply asks again.
        const std::optional<QString> answer = platform::InputBox(setfiles::kFileNamePrompt);
        if (!answer)
            return QString();
        if (answer->isEmpty())
            continue;
        const QString problem = editor_->newFileNameProblem(*answer);
        // The editor's extension is added here, so callers get the full file name.
        if (problem.isEmpty())
            return *answer + editor_->extension();
        // A name with characters that are not allowed is reported without an icon; any other
        // problem is reported as critical.
        MsgBox(problem, MsgButtons::Ok,
               problem == setfiles::kBadFileNameChars ? MsgIcon::None : MsgIcon::Critical);
    }
}

QString frmSetFiles::askTypeName(bool cancellable, bool sayNoCancel) {
    for (;;) {
        const std::optional<QString> answer = platform::InputBox(setfiles::kTypeNamePrompt);
        // When the prompt cannot be cancelled, cancelling or an empty answer asks again.
        // sayNoCancel adds a message, but only on a cancel.
        if (!answer || answer->isEmpty()) {
            if (cancellable)
                return QString();
            if (!answer && sayNoCancel)
                MsgBox(setfiles::kNoCancel, MsgButtons::Ok, MsgIcon::Critical);
            continue;
        }
        const QString problem = editor_->typeNameProblem(*answer);
        if (problem.isEmpty())
            return *answer;
        MsgBox(problem, MsgButtons::Ok, MsgIcon::Critical);
    }
}

void frmSetFiles::showExistingFiles(const QString& folder) {
    lstFiles1->clear();
    // Only files with the editor's extension are listed, sorted by name without regard to case.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*") + editor_->extension()},
                                                     QDir::Files, QDir::Name | QDir::IgnoreCase);
    lstFiles1->addItems(names);
}

void frmSetFiles::cmdMakeNewDataFile_Click() {
    showScreen(Screen::AddFile);
    picker[1]->setFolder(userFolder());
}

void frmSetFiles::cmdKetteiAdd_Click() {
    LoadResult told;
    FileStep step;
    if (optHowMake[0]->isChecked()) {
        const QString name = askFileName();
        if (name.isEmpty())
            return;
        // The type name cannot be cancelled, so a file that has been named always gets a type as
        // well.
        step = editor_->addNew(name, askTypeName(false, false), &told);
    } else {
        QListWidgetItem* item = lstFiles1->currentItem();
        if (!item) {
            beep();
            return;
        }
        // An existing file is checked before its type name is asked, so a refused file ends the
        // step at once.
        if (const FileStep refused = editor_->checkAddExisting(item->text()); !refused.ok()) {
            tell(refused);
            return;
        }
        step = editor_->addExisting(picker[1]->folder(), item->text(), askTypeName(false, false), &told);
    }
    reportLoad(told);
    tell(step);
    // After a successful add the last row is selected; otherwise the selection stays where it was.
    fillFileLists(step.ok() ? editor_->count() - 1 : selected());
    showScreen(Screen::Main);
}

int frmSetFiles::selectedFor(FileStep (FileSetEditor::*check)(int) const) {
    const int i = selected();
    if (i < 0) {
        beep();
        return -1;
    }
    // Calls the chosen check on the editor for the selected row. A refusal is shown and gives -1,
    // the same value as no selection.
    if (const FileStep refused = (editor_.get()->*check)(i); !refused.ok()) {
        tell(refused);
        return -1;
    }
    return i;
}

void frmSetFiles::cmdDeleteFile_Click() {
    const int i = selectedFor(&FileSetEditor::checkRemove);
    if (i < 0)
        return;
    if (MsgBox(setfiles::kRemoveQuestion, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    // The path is read before removal, because row i no longer names this file afterwards.
    const QString path = editor_->propText(i);
    editor_->remove(i);
    fillFileLists(i);
    // The file leaves the list first; deleting it from disk is a separate question, and answering
    // No keeps it on disk.
    if (MsgBox(setfiles::kDeleteFromDiskQuestion, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes)
        tell(editor_->deleteFromDisk(path));
}

void frmSetFiles::cmdKetugou_Click() {
    const int i = selectedFor(&FileSetEditor::checkChange);
    if (i < 0)
        return;
    // The lists are refilled so the merge list shows the current entries with nothing chosen in
    // it.
    fillFileLists(i);
    showScreen(Screen::MargeFile);
}

void frmSetFiles::cmdKetugou2_Click() {
    const int target = selected();
    const int source = lstFiles[1]->currentRow();
    // The main list's row is the target and the merge list's row is the source.
    if (target < 0 || source < 0) {
        beep();
        return;
    }
    const bool deleteSource = chkDelFileAfterConvine->isChecked();
    if (const FileStep refused = editor_->checkMerge(target, source, deleteSource); !refused.ok()) {
        tell(refused);
        return;
    }
    const FileStep step = editor_->merge(target, source, deleteSource);
    tell(step);
    // When the merge succeeds and the source was above the target, the target's row moves up by
    // one: target 3 with source 1 selects row 2.
    fillFileLists(step.ok() && source < target ? target - 1 : target);
    showScreen(Screen::Main);
}

void frmSetFiles::cmdDivideFile_Click() {
    const int i = selected();
    // Splitting applies only to schedule files, matching the button's enabled state.
    if (i < 0 || !editor_->schedules()) {
        beep();
        return;
    }
    if (const FileStep refused = editor_->checkChange(i); !refused.ok()) {
        tell(refused);
        return;
    }
    showScreen(Screen::DivideFile);
}

void frmSetFiles::cmdKettei_Click() {
    const int i = selected();
    DivideChoice choice;
    // The cut-off is the first day of the chosen month; for example, 2024 and 4 give 2024-04-01.
    choice.cutOff = QDate(cmbYear->currentData().toInt(), cmbMonth->currentData().toInt(), 1);
    choice.once = chkSchedule->isChecked();
    choice.yearly = chkMaitoshi->isChecked();
    choice.monthly = chkMaituki->isChecked();
    choice.keep = optHowDo[1]->isChecked()   ? DivideChoice::Keep::SaveAsFile
                  : optHowDo[2]->isChecked() ? DivideChoice::Keep::Reference
                                             : DivideChoice::Keep::Drop;
    // Only the keep choices need a file name, and cancelling that name leaves the divide screen
    // open. Only the reference choice also needs a type name, which cannot be cancelled.
    if (choice.keep != DivideChoice::Keep::Drop) {
        choice.fileName = askFileName();
        if (choice.fileName.isEmpty())
            return;
        if (choice.keep == DivideChoice::Keep::Reference)
            choice.typeName = askTypeName(false, true);
    }
    tell(editor_->divide(i, choice));
    fillFileLists(i);
    showScreen(Screen::Main);
}

void frmSetFiles::cmdChangeName_Click() {
    const int i = selectedFor(&FileSetEditor::checkChange);
    if (i < 0)
        return;
    // This type name can be cancelled, and cancelling leaves the entry unchanged.
    const QString name = askTypeName(true, false);
    if (name.isEmpty())
        return;
    editor_->rename(i, name);
    fillFileLists(i);
}

void frmSetFiles::cmdChangeLocate_Click() {
    const int i = selected();
    if (i < 0) {
        beep();
        return;
    }
    // The move screen is shown before the picker is pointed at the file's folder.
    showScreen(Screen::MoveFile);
    const QString folder = editor_->locate(i);
    if (!picker[0]->setFolder(resolvePath(folder))) {
        MsgBox(setfiles::folderUnreachable(messages::errorNumber(FileError::NotFound),
                                           platform::describeFileError(ENOENT), editor_->propText(i)),
               MsgButtons::Ok, MsgIcon::Critical);
        // When the file's folder cannot be reached, the picker starts at the program folder
        // instead.
        picker[0]->setFolder(gProgramFolder);
    }
}

void frmSetFiles::cmdSetPath_Click() {
    const int i = selected();
    const QString target = picker[0]->folder();
    if (i < 0 || target.isEmpty()) {
        beep();
        return;
    }
    bool copied = true;
    // Handles a file name that is already in the target folder. Answering Yes uses the file there
    // without copying; answering No and then agreeing to overwrite copies over it; declining both
    // returns to the main screen.
    switch (editor_->moveTargetOf(i, target)) {
    case MoveTarget::SameFolder:
        MsgBox(setfiles::kSameFolder, MsgButtons::Ok, MsgIcon::Critical);
        return;
    case MoveTarget::NameTaken:
        if (MsgBox(setfiles::sameNameQuestion(editor_->fileName(i)), MsgButtons::YesNo, MsgIcon::Exclamation,
                   setfiles::kSameNameTitle) == MsgResult::Yes) {
            copied = false; // that file is used as it is
            break;
        }
        if (MsgBox(setfiles::kOverwriteQuestion, MsgButtons::YesNo, MsgIcon::Exclamation,
                   setfiles::kSameNameTitle) != MsgResult::Yes) {
            showScreen(Screen::Main);
            return;
        }
        [[fallthrough]];
    case MoveTarget::Free:
        // A failed copy returns before the location changes, so the entry still points at the old
        // file.
        if (const FileStep step = editor_->copyTo(i, target); !step.ok()) {
            MsgBox(step.message, MsgButtons::Ok);
            showScreen(Screen::Main);
            return;
        }
        break;
    }
    if (MsgBox(setfiles::kDeleteSourceQuestion, MsgButtons::YesNo, MsgIcon::Question,
               setfiles::kDeleteSourceTitle) == MsgResult::Yes)
        tell(copied ? editor_->deleteMovedSource(i, target) : editor_->deleteFromDisk(editor_->propText(i)));
    editor_->setLocate(i, target);
    fillFileLists(i);
    showScreen(Screen::Main);
}

void frmSetFiles::cmdNarabikae_Click() {
    lstFiles[2]->clear();
    lstFiles[3]->clear();
    for (int i = 0; i < editor_->count(); ++i)
        lstFiles[2]->addItem(editor_->symbolName(i));
    // The new-order list starts empty, and the user builds it one entry at a time.
    lstFiles[2]->setCurrentRow(0);
    showScreen(Screen::Narabikae);
}

void frmSetFiles::cmdAdd_Click(int index) {
    if (index == 1) {
        lstFiles[3]->clear();
        return;
    }
    QListWidgetItem* item = lstFiles[2]->currentItem();
    // An entry already in the new order is refused with a beep, so no name can appear twice.
    if (!item || !lstFiles[3]->findItems(item->text(), Qt::MatchExactly).isEmpty()) {
        beep();
        return;
    }
    lstFiles[3]->addItem(item->text());
}

void frmSetFiles::cmdNarabikaeKettei_Click() {
    QStringList names;
    for (int k = 0; k < lstFiles[3]->count(); ++k)
        names << lstFiles[3]->item(k)->text();
    // A refused order only beeps and leaves the reorder screen open for another try.
    if (!editor_->reorder(names)) {
        beep();
        return;
    }
    fillFileLists(0);
    showScreen(Screen::Main);
}

void frmSetFiles::cmdOK_Click() {
    if (gSaving != 0) {
        MsgBox(setfiles::kSavingNow, MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    if (const FileStep written = editor_->writeList(); !written.ok()) {
        tell(written);
        return;
    }
    // The flag is set before close(), so closeEvent accepts this close.
    closing_ = true;
    close();
    // The message comes after the window has closed; the reboot hook then runs start-up again with
    // the new list.
    MsgBox(setfiles::kRestarting);
    if (filesWindowHooks().reboot)
        filesWindowHooks().reboot();
}

void frmSetFiles::closeEvent(QCloseEvent* event) {
    // Only "これで頼む" closes the window: the files have changed already,
    // and the list of them must be written to match.
    if (!closing_) {
        event->ignore();
        return;
    }
    // The position is saved only on the accepted close.
    SaveFormPosition(*this);
    event->accept();
}

void frmSetFiles::reject() {
    // Escape does not close the window either.
}

} // namespace rupa
