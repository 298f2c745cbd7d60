#pragma once
// frmItiran: the list window with its two modes, the table of all records
// ("一覧表") and the notebook pages ("手帳風").
#include "schedule/list_model_logic.h"
#include "schedule/notebook_page.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;

namespace rupa {

class frmQuickWrite;

// The five columns of the shown records, each cell's text made when the view asks for it.
class ListTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ShownList list;
    QStringList colorNames;
    std::array<QString, kListColumns> headers;
    void reset(ShownList l);
    void refill();
    int rowCount(const QModelIndex& = {}) const override { return int(list.rows.size()); }
    int columnCount(const QModelIndex& = {}) const override { return kListColumns; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
};

// What the list window asks of the rest of the program; each is optional.
struct ListWindowHooks {
    // The main menu at a screen point, as the notebook's メニュー button pops
    // it up (filled by the program's wiring; the button hides while it is empty).
    std::function<void(QPoint at)> mainMenu;
    // The help at the list's own topic (both ヘルプ buttons).
    std::function<void()> help;
    // Opens the calendar when it is closed, at the month of the date (the notebook's month and year).
    std::function<void(const QDate& month)> openCalendar;
};
ListWindowHooks& listWindowHooks();

class frmItiran : public QWidget {
    Q_OBJECT
public:
    frmItiran();
    ~frmItiran() override;
    static frmItiran* instance();
    // Opens (or raises) the one list window.
    static frmItiran* open();

    int SelectMode = 1;
    bool listBuilt = false;
    void selectMode(int mode);
    void refreshList(); // Shift+F5 of the list mode
    void sortBy(int column);
    void search();
    void editSelected();
    void copySelected();
    void invalidateList() { listBuilt = false; }
    // After another window changed data: the shown mode is built again.
    void refreshViews();
    // Other windows follow a change made here.
    void RefreshOthers();

    // List mode.
    QTabBar* tabs = nullptr;
    QStackedWidget* picMode = nullptr;
    QListWidget* lstSelectDataType = nullptr;
    QListWidget* lstSelectType = nullptr;
    QTableView* lstItiran = nullptr;
    ListTableModel model;
    QLineEdit* txtKensaku = nullptr;
    QPushButton* cmdKensaku = nullptr;
    QLabel* lblCaption = nullptr;
    std::array<QPushButton*, 2> cmdHelp{};
    std::array<QPushButton*, 2> cmdEnd{};
    QMenu* mnuPopUp = nullptr;
    QAction* mnuEdit = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuDivide = nullptr;

    // Notebook mode.
    NotebookPage* page = nullptr;
    std::array<QPushButton*, 4> Command1{};
    std::array<QPushButton*, 3> cmdItimaiMekuru{};
    std::array<QLabel*, 4> lblMonth{};
    QLabel* imgTrush = nullptr;
    QPushButton* cmdMenu = nullptr;
    frmQuickWrite* quickWrite = nullptr;
    bool notebookBuilt = false;

    // Notebook actions (also for the keys).
    void writeOnDay(int cell, const QPoint& global);
    void editEntry(int entry);
    void entryMenu(int entry, const QPoint& global);
    void dayMenu(int cell, const QPoint& global);
    void moveEntry(int entry, int targetCell, bool copy);
    void deleteEntry(int entry);
    void divideEntry(int entry, const QPoint& global);
    void showPeriodButtons();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildListPanel();
    QWidget* buildNotebookPanel();
    void chooseFile();
    bool notebookKey(QKeyEvent* event);
    void restoreColumnWidths();
    void storeColumnWidths();
    int menuEntry_ = 0;
};

} // namespace rupa
