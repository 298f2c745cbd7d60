#pragma once
// frmSettei: the settings window. Three pages behind tabs (the memo, the
// calendar, other settings); 適用 and これでよし store what the pages show,
// then redraw the windows that read those settings.
#include "settings/settings_logic.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace rupa {

// What the window asks of the rest of the program. Empty hooks are not done;
// the data-file buttons and help stay disabled while theirs are empty.
struct SettingsHooks {
    std::function<QIcon()> icon;             // the owner's face 5
    std::function<void()> resetMemoViewTime; // the memo's shown-minute count back to 0
    std::function<void()> stopMemoAutoErase; // the memo's automatic-erase timer
    std::function<void(int refreshMemo)> applyHisyoFace;
    std::function<bool()> calendarOpen;
    std::function<void()> reopenCalendar;             // close the open calendar and open it again
    std::function<void()> redrawCalendar;             // the open calendar, all of it
    std::function<void()> changeSerifuLocation;       // frmSerifu.ChangeLocate
    std::function<void(int set)> openDataFileManager; // 0 the schedules, 1 the errands
    std::function<void(int topic)> help;
    // The schedule set's backups; empty hooks use gSchedules.
    std::function<int()> dataFileCount;
    std::function<int()> backUp;
    std::function<int(int generation)> reBuild;
};
SettingsHooks& settingsHooks();

// The colour, font and file dialogs the window opens; they start as the
// toolkit's own and can be replaced by the program's shared dialogs.
struct SettingsDialogs {
    std::function<std::optional<qint32>(qint32 current, QWidget* parent)> chooseColor;
    std::function<std::optional<settei::MemoStyle>(const settei::MemoStyle& current, QWidget* parent)>
        chooseFont;
    std::function<std::optional<QString>(const QString& current, const QString& pattern, QWidget* parent)>
        choosePicture;
};
SettingsDialogs& settingsDialogs();

// A sample box of the memo page: a colour, maybe a tiled picture, and its label.
class SettingsSample;
// A tab of the page strip: a small picture with lines and a caption.
class SettingsTab;

class frmSettei : public QDialog {
    Q_OBJECT
public:
    explicit frmSettei(QWidget* parent = nullptr);
    ~frmSettei() override;

    // The open window, made on first use.
    static frmSettei* openWindow();
    static frmSettei* instance();

    // Shows the window at a page (0 shows the memo page).
    void SETUP(int page);
    int page() const { return page_; }
    // 0 これでよし (save, close), 1 もういい (close), 2 適用 (save, stay).
    void cmdOK_Click(int index);

    // What the controls show now.
    settei::SettingsForm form() const;

    // Controls, named as the rest of the program knows them.
    std::array<SettingsTab*, 4> picSelectMode{};
    std::array<QWidget*, 4> fmeSettei{};
    QStackedWidget* pages = nullptr;
    // Page 1.
    std::array<SettingsSample*, 5> samples{}; // Picture1..Picture5
    std::array<QLabel*, 5> lblColor{};
    std::array<QPushButton*, 6> cmdColor{};
    std::array<QPushButton*, 5> cmdFont{};
    QCheckBox* chkBold = nullptr;
    QCheckBox* chkUseBackGrp = nullptr;
    QPushButton* cmdUseBackGrp = nullptr;
    QCheckBox* chkIikiri = nullptr;
    QCheckBox* chkAdvancedExp = nullptr;
    std::array<QGroupBox*, 4> Frame1{};
    QLabel* detailCover = nullptr;
    std::array<QLineEdit*, 2> txtHasamu{};
    QComboBox* cmbAutoErase = nullptr;
    // Page 2.
    std::array<QComboBox*, 10> cmbColor{};
    QComboBox* cmbYoubi = nullptr;
    std::array<QComboBox*, 2> cmbName{};
    QComboBox* cmbFurikae = nullptr;
    QComboBox* cmbCenter = nullptr;
    QComboBox* cmbAutoClose = nullptr;
    QComboBox* cmbKidouHyouji = nullptr;
    // Page 3.
    QCheckBox* chkSyaberi = nullptr;
    QPushButton* cmdSerifu = nullptr;
    QCheckBox* chkUseToolTip = nullptr;
    QCheckBox* chkUseItiran = nullptr;
    QCheckBox* chkUseToolTipInItiran = nullptr;
    QCheckBox* chkKokokara = nullptr;
    QCheckBox* chkDefIMEOn = nullptr;
    std::array<QRadioButton*, 3> optBackUp{};
    QComboBox* cmbfrmItiran_MinimumFontSize = nullptr;
    std::array<QPushButton*, 2> cmdBackUp{};
    std::array<QPushButton*, 2> cmdChangeFile{};
    QLabel* changeFileNote = nullptr;
    QPushButton* cmdFukkatu = nullptr;
    // The window's buttons.
    std::array<QPushButton*, 3> cmdOK{};
    QPushButton* cmdHelp = nullptr;

    // Flags of the open window: the automatic close was changed, 復活 was pressed.
    bool AutoCloseChanged = false;
    bool Revive = false;

    void cmdColor_Click(int index);
    void cmdFont_Click(int index);
    void cmdUseBackGrp_Click();
    void chkUseBackGrp_Click();
    void cmdBackUp_Click(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildTabs(QWidget* strip);
    QWidget* buildMemoPage();
    QWidget* buildCalendarPage();
    QWidget* buildOtherPage();
    void load();
    void save();
    void showDetailFrames();
    void applyStyle(int style);
    // Tiles the picture over Picture1 and gives the detail samples the result; false when it does not load.
    bool showBackPicture(const QString& path);
    void clearBackPicture();
    void setState(const QString& control, int state);
    int state(const QString& control) const;

    settei::SettingsForm form_; // colours, fonts, picture path, separators as the user left them
    int page_ = 1;
    int autoCloseAtOpen_ = 0;
};

} // namespace rupa
