#pragma once
// frmWriteNew: the schedule editor window. It shows a ScheduleEditor (the
// state and rules live there) as a preview of the day cell, the kind
// selector, the list of the kind's records and the fields of the selected
// one, and hands every user action to it.
#include "schedule/schedule_editor.h"
#include "schedule/time_settings.h"

#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QAction;
class QLineEdit;

namespace rupa {

class frmSelectIcon;

// Windows the editor asks to redraw or open; each is optional.
struct WriteWindowHooks {
    std::function<void()> refreshMemo; // frmExp.EXPDENGON when the memo is visible
    std::function<void()> refreshList; // the list window's refresh (Shift+F5)
    std::function<void()> showList;    // 一覧
    std::function<void()> help;        // ヘルプ
    // Asks the time action dialog for a file to run (empty when cancelled);
    // the platform's file dialog while empty.
    std::function<QString(QWidget* parent)> chooseFile;
};
WriteWindowHooks& writeWindowHooks();

class frmWriteNew : public QWidget {
    Q_OBJECT
public:
    explicit frmWriteNew(QWidget* parent = nullptr);
    ~frmWriteNew() override;

    // The one editor window: created on first use, kept until closed.
    static frmWriteNew* instance();
    static frmWriteNew* open();

    // Opens (or reloads) the editor. dayPicture: the calendar's cut-out of the day cell.
    void SETUP(const QDate& start, const QDate& end, int kind, int row, DATACLASS* file,
               const QPixmap& dayPicture = QPixmap());
    void AddLast();
    // Saves with button 0 (and closes) or 2 (stays open); returns the outcome.
    SaveOutcome save(int button);
    void RefreshViews();

    ScheduleEditor& editor() { return ed_; }
    // The calendar's cut-out behind the preview's day number.
    const QPixmap& dayPicture() const { return dayPicture_; }
    bool detailShown() const { return showDetail_; }

    // Controls, named as the rest of the program knows them.
    QMenuBar* menuBar = nullptr;
    QLabel* picPreView = nullptr;
    std::array<QPushButton*, 2> ChangeDay{};
    QComboBox* lstSelectDataType = nullptr;
    std::array<QRadioButton*, kKindCount> opSelect{};
    QComboBox* cmbSelectType = nullptr;
    QWidget* picList = nullptr;
    QScrollBar* vsbList = nullptr;
    std::vector<QLabel*> imgSchList;
    std::vector<QLabel*> lblSchList;
    QPlainTextEdit* txtWrite = nullptr;
    QComboBox* cmbColor = nullptr;
    QComboBox* cmbChr = nullptr;
    QComboBox* cmbWhen = nullptr;
    QCheckBox* chkChangeDayColor = nullptr;
    QCheckBox* chkHaikeiTyakusyoku = nullptr;
    QLabel* lblFurikae = nullptr;
    QComboBox* cmbFurikae = nullptr;
    QLabel* imgIcon = nullptr;
    QPushButton* cmdChgIcon = nullptr;
    QPushButton* cmdTuika = nullptr;
    QPushButton* cmdTorikesi = nullptr;
    QPushButton* cmdSyousai = nullptr;
    std::array<QPushButton*, 3> cmdOk{};
    QPushButton* cmdItiran = nullptr;
    QPushButton* cmdHelp = nullptr;
    // Detail panel.
    QWidget* panelDetail = nullptr;
    QPlainTextEdit* txtMemo = nullptr;
    std::array<QCheckBox*, 2> chkUseTimeYotei{};
    QWidget* linTimeExp = nullptr;
    std::array<QLabel*, 2> imgSisin{};
    std::array<QLabel*, 2> lblSenser{}; // the knobs' lanes: a press or drag there moves the knob
    QWidget* linTimeArea = nullptr;     // the span from start to end
    std::array<QComboBox*, 2> cmbHour{};
    std::array<QComboBox*, 2> cmbMinute{};
    std::array<QPushButton*, 2> cmdSetTimerDo{};
    std::array<QLineEdit*, 2> txtExpTimeYotei{};
    // Menus.
    QMenu* mnuSettei = nullptr;
    QMenu* mnuSetDefaultKikan = nullptr;
    std::vector<QAction*> mnuDefaultKikanItems; // numbers 0..8, 15, 22, 29, 110, 120, 130
    QMenu* mnuColorMother = nullptr;
    std::array<QAction*, 8> mnuColor{};
    QAction* mnuChangeDefaulTimeAction = nullptr;
    QMenu* mnuHide = nullptr;
    QAction* mnuTuika = nullptr;
    QAction* mnuTorikesi = nullptr;
    QAction* mnuUp = nullptr;
    QAction* mnuDown = nullptr;
    QAction* mnuMakeFromClip = nullptr;

    frmSelectIcon* iconPicker();
    TimeSettings& times() { return times_; }
    // The time action dialog for time k (the button "設定").
    void chooseTimeAction(int k);
    // The menu "時間予定の初期設定を変更する".
    void changeDefaultTimeAction();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    // The steps of build(), top the first row below the menu bar, x the right-hand column.
    void buildDayChoice(int top);
    void buildKindChoice(int top);
    void buildScheduleList(int top);
    void buildEntryFields(int top, int x);
    void buildListButtons(int top, int x);
    void buildClosingButtons(int top, int x);
    void buildMenus();
    void buildDetail();
    // Names the controls whose caption does not say what they are for, for screen readers.
    void nameControlsForReaders();
    void loadLists();
    void showEditor();
    void updateKindControls();
    void ShowRecord();
    void DrawList();
    void colourRows();
    void scrollRowIntoView(int n);
    void layoutRows();
    void DrawPreview();
    void setDetail(bool shown);
    void chooseDefaultKikan(int number);
    void renameColor(int index);
    void changeIcon();
    void fromClipboard();
    void afterListChange();
    bool handleKey(QKeyEvent* event);
    QPixmap iconPicture(const IconRef& icon) const;
    // The time panel (write_window_times.cpp).
    void buildTimeBar();
    void wireTimePanel();
    void ShowTimes();
    void enableTimeControls();
    void placeKnobs();
    void showTimeBoxes(int k);
    void showTimeDescriptions();
    void timeBoxEdited(int k);
    void useTimeClicked(int k);
    void applyTimesToSelected();
    bool hasSelection() const;

    ScheduleEditor ed_;
    QPixmap dayPicture_;
    frmSelectIcon* picker_ = nullptr;
    bool loading_ = false;
    TimeSettings times_;
    bool timeGuard_ = true; // off while the program writes the hour and minute boxes
    bool settingUp_ = false;
    bool showDetail_ = false;
    int rowHeight_ = 18;
};

} // namespace rupa
