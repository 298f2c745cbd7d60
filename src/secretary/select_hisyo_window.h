#pragma once
// frmSelectHisyo: the chooser of secretaries (switch to one, hire a new one,
// fire one), and frmSelect, its drop-down list of faces and names.
#include "secretary/hisyo_list.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace rupa {

class frmSelectHisyo;

// The drop-down list: one row per secretary, a highlight bar that follows
// the pointer and the arrow keys, and the committed row that the owner's bar
// shows.
class frmSelect : public QWidget {
    Q_OBJECT
public:
    frmSelect();

    void SETUP(frmSelectHisyo* owner);
    void AddItem(const QString& picture, const QString& name);
    void Clear();
    int ListCount() const { return count_; }
    // The committed row, 0-based; -1 when the list is empty.
    int ListIndex() const;
    void setListIndex(int index);
    // Opens under the owner's bar / closes and hands the committed row to the owner.
    void ShowA();
    void hideA();
    // The keys the owner's bar passes on: Down, Up, Space, Enter.
    bool handleKey(int key);
    // Highlight row p (1-based) / commit it as a click does.
    void highlight(int p);
    void commit(int p);

    QWidget* picContainer = nullptr;
    QFrame* shaSelect = nullptr;
    std::vector<QLabel*> imgFace; // element 0 is the template
    std::vector<QLabel*> lblName;
    // Whether the list closed a moment ago (a click on "▼" that closed it must not open it again).
    bool justClosed() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int rowAt(int y) const;
    void showFace(int row, bool highlighted);
    void copyToOwner();

    frmSelectHisyo* owner_ = nullptr;
    int count_ = 0;
    int highlighted_ = 0;
    int committed_ = 0;
    std::vector<QString> pictures_; // per row; element 0 unused
    std::vector<bool> builtIn_;
    QElapsedTimer closedAt_;
};

struct SelectHisyoDoors {
    // ChangeNewHisyoSetting: switch to a user, or hire with an empty name.
    std::function<void(const QString& userName)> change;
    std::function<void(int topic)> help;
    QIcon icon; // the secretary's face for windows
};

class frmSelectHisyo : public QWidget {
    Q_OBJECT
public:
    explicit frmSelectHisyo(SelectHisyoDoors doors, QWidget* parent = nullptr);
    ~frmSelectHisyo() override;

    void SetHisyos(int flgCaption);
    frmSelect* list() { return list_; }
    // The user folders of the rows, in order.
    const std::vector<HisyoEntry>& rows() const { return rows_; }

    QWidget* picContainer = nullptr;
    QFrame* shaSelect = nullptr;
    std::vector<QLabel*> imgFace; // only element 0: the chosen face
    std::vector<QLabel*> lblName; // only element 0: the chosen text
    QPushButton* Command3 = nullptr;
    QPushButton* Command1 = nullptr;
    QCheckBox* chkKidoujiHyouji = nullptr;
    QPushButton* cmdMakeNew = nullptr;
    QPushButton* cmdKaiko = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* cmdHelp = nullptr;

    // The help topic of the chooser.
    static constexpr int kHelpTopic = 43;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void storeCheckBox();
    void openList();
    void onChange();
    void onHire();
    void onFire();

    SelectHisyoDoors doors_;
    int flgCaption_ = 0;
    std::vector<HisyoEntry> rows_;
    QPointer<frmSelect> list_;
    bool activating_ = false;
    bool placed_ = false;
};

// The text of a row: name + "  ( " + user name + " )".
QString hisyoRowText(const HisyoEntry& entry);
// The chooser's caption for the number of secretaries read.
QString selectHisyoCaption(int count);

} // namespace rupa
