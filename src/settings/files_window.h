#pragma once
// frmSetFiles: the data-file manager of one set (schedules or errands). A
// main screen lists the set's files; five sub-screens add, move, merge,
// divide and reorder them. File contents change at once (FileSetEditor);
// "これで頼む" writes the list of files and starts the program's data again.
// While it is open every other window of the program waits.
#include "data/file_set_editor.h"

#include <QDialog>
#include <QIcon>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace rupa {

class FolderPicker;

// What the window asks of the rest of the program; empty hooks are not done.
struct FilesWindowHooks {
    std::function<QIcon()> icon;  // the owner's face for windows
    std::function<void()> reboot; // start the program's data again from the list files
};
FilesWindowHooks& filesWindowHooks();

class frmSetFiles : public QDialog {
public:
    enum class Screen { Main = 0, MoveFile = 1, MargeFile = 2, DivideFile = 3, AddFile = 4, Narabikae = 5 };

    // Opens the window over set; nullptr (after telling why) when the layout
    // is remote-controlled or a save is in progress.
    static frmSetFiles* SETUP(ALLDATACLASS& set, QWidget* opener = nullptr);
    static frmSetFiles* instance();
    ~frmSetFiles() override;

    FileSetEditor& editor() { return *editor_; }
    Screen screen() const { return screen_; }
    void showScreen(Screen screen);

    // Main screen.
    std::array<QGroupBox*, 6> fmePat{};
    std::array<QListWidget*, 4> lstFiles{};
    std::array<QLineEdit*, 2> lblProp{};
    QPushButton* cmdMakeNewDataFile = nullptr;
    QPushButton* cmdNarabikae = nullptr;
    QPushButton* cmdChangeName = nullptr;
    QPushButton* cmdKetugou = nullptr;
    QPushButton* cmdDivideFile = nullptr;
    QPushButton* cmdDeleteFile = nullptr;
    QPushButton* cmdChangeLocate = nullptr;
    QPushButton* cmdOK = nullptr;
    // Sub-screens; Command1[k] is the cancel button of fmePat(k).
    std::array<QPushButton*, 6> Command1{};
    std::array<FolderPicker*, 2> picker{}; // Drive1/Dir1/cmdNetWork (0) move, (1) add
    QPushButton* cmdSetPath = nullptr;
    QCheckBox* chkDelFileAfterConvine = nullptr;
    QPushButton* cmdKetugou2 = nullptr;
    QComboBox* cmbYear = nullptr;
    QComboBox* cmbMonth = nullptr;
    QCheckBox* chkSchedule = nullptr;
    QCheckBox* chkMaitoshi = nullptr;
    QCheckBox* chkMaituki = nullptr;
    std::array<QRadioButton*, 3> optHowDo{};
    QPushButton* cmdKettei = nullptr;
    std::array<QRadioButton*, 2> optHowMake{};
    QListWidget* lstFiles1 = nullptr;
    QPushButton* cmdKetteiAdd = nullptr;
    std::array<QPushButton*, 2> cmdAdd{};
    QPushButton* cmdNarabikaeKettei = nullptr;

    void cmdMakeNewDataFile_Click();
    void cmdKetteiAdd_Click();
    void cmdDeleteFile_Click();
    void cmdKetugou_Click();
    void cmdKetugou2_Click();
    void cmdDivideFile_Click();
    void cmdKettei_Click();
    void cmdChangeName_Click();
    void cmdChangeLocate_Click();
    void cmdSetPath_Click();
    void cmdNarabikae_Click();
    void cmdAdd_Click(int index);
    void cmdNarabikaeKettei_Click();
    void cmdOK_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    frmSetFiles(ALLDATACLASS& set, QWidget* opener);
    QWidget* buildMain();
    QGroupBox* buildMove();
    QGroupBox* buildMerge();
    QGroupBox* buildDivide();
    QGroupBox* buildAdd();
    QGroupBox* buildReorder();
    void fillFileLists(int selected);
    int selected() const;
    // The selected file when the step may run on it, else -1 once the beep
    // (nothing selected) or the refusal has been given.
    int selectedFor(FileStep (FileSetEditor::*check)(int) const);
    void showExistingFiles(const QString& folder);
    // The file-name box: a name with the set's extension, or empty when cancelled.
    QString askFileName();
    // The type-name box; empty when cancelled (only where cancelling is allowed).
    QString askTypeName(bool cancellable, bool sayNoCancel);
    void tell(const FileStep& step);

    std::unique_ptr<FileSetEditor> editor_;
    QStackedWidget* stack_ = nullptr;
    Screen screen_ = Screen::Main;
    bool closing_ = false;
};

} // namespace rupa
