#pragma once
// frmYoukenWrite: the errand editor (用件をお申しつけ下さい。). A list of the
// errands of one errand file with their icons and colours, the selected
// errand's text, and commands to insert, delete, reorder, recolour and write.
#include "errands/errand_editor.h"
#include "errands/errand_list_view.h"

#include <QIcon>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;

namespace rupa {

class frmExp;
class frmSelectIcon;

// What the errand windows ask of the rest of the program; each is optional.
struct ErrandHooks {
    std::function<frmExp*()> memo;                // the memo window, nullptr while it does not exist
    std::function<void(int topic)> openHelp;      // a topic of the help file
    std::function<QPixmap(int icon)> iconPicture; // selectable icon 1..72
    // The colour chooser: the chosen colour, or start when cancelled (0x00BBGGRR).
    // The platform's colour dialog when not set.
    std::function<qint32(qint32 start)> chooseColor;
    QIcon windowIcon; // face 5 of the tray form
};
qint32 chooseErrandColor(qint32 start, QWidget* parent);
ErrandHooks& errandHooks();
// The picture of an errand's icon (0 = the errand picture) at the given size.
QPixmap errandIconPicture(int icon, int size);
// EXPDENGON when the memo shows.
void refreshMemoIfVisible();

class frmYoukenWrite : public QWidget {
    Q_OBJECT
public:
    static frmYoukenWrite* instance();
    static frmYoukenWrite* open();
    ~frmYoukenWrite() override;

    // Opens the editor on file with errand `index` (1-based; 0 = none) selected.
    void SETUP(int index, DATACLASS* file);

    ErrandEditorModel model;

    QMenuBar* menuBar = nullptr;
    QMenu* mnuSetti = nullptr;
    QAction* mnuShowLog = nullptr;
    std::array<QAction*, 3> mnuLog{};
    QMenu* mnuSettei = nullptr;
    QAction* mnuSetteiColor = nullptr;
    QMenu* mnuPopUp = nullptr;
    QAction* mnuInsertBefore = nullptr;
    QAction* mnuAddFirst = nullptr;
    QAction* mnuAddLast = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* mnuUp = nullptr;
    QAction* mnuDown = nullptr;
    QAction* mnuFromClip = nullptr;
    QAction* mnuCopy = nullptr;
    QMenu* mnuSetColor = nullptr;
    QAction* mnuForeColor = nullptr;
    QAction* mnuBackColor = nullptr;

    QComboBox* cmbSelectData = nullptr;
    QScrollArea* picContainer = nullptr;
    ErrandListView* picSch = nullptr;
    QPlainTextEdit* txtInput = nullptr;
    QPushButton* cmdMakeNew = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdChgIcon = nullptr;
    QPushButton* cmdChgColor = nullptr;
    QPushButton* cmdTekiyou = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdCamcel = nullptr;
    QPushButton* cmdHelp = nullptr;

    // Commands, also used by the tests.
    void selectErrand(int k); // 1-based; 0 = none
    void insertErrand(int p); // before 0-based position p
    void deleteSelected();
    void moveSelected(int step);
    void fromClipboard();
    void copyToClipboard();
    void changeIcon();
    void changeColor();
    void setSelectedColor(bool background, qint32 color);
    // 用件登録; true when the file was written.
    bool writeErrands();
    void showLog();
    void setLogMode(int item);
    void refreshList();
    frmSelectIcon* iconPicker();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit frmYoukenWrite(QWidget* parent = nullptr);
    void build();
    void buildMenus();
    void loadFile(DATACLASS* file, int index);
    void setInputText(const QString& text);
    void textEdited();
    bool handleKey(QKeyEvent* event);
    void logDeletion(const QString& text);
    void popupAt(const QPoint& global);
    void rowPressed(int row, Qt::MouseButton button, const QPoint& global);

    bool filling_ = false;
    bool switching_ = false;
    frmSelectIcon* picker_ = nullptr;
};

} // namespace rupa
