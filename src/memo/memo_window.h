#pragma once
// frmExp: the message memo, a borderless note on the desktop that shows
// what EXPDENGON composed, tiles its background picture, and can be moved,
// widened by its grip, hidden, and used to post errands as sticky notes.
#include "app/fonts.h" // users of the memo's helpers find installedFontFamily here too
#include "memo/memo_compose.h"

#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QLabel;
class QKeyEvent;
class QScrollArea;
class QTimer;

namespace rupa {

// Doors to windows that other parts of the program own. Each is optional:
// what is not installed yet is simply not done.
struct MemoHooks {
    std::function<QString()> trayCaption;                         // the tray form's caption
    std::function<void(const QString&)> changeTrayTip;            // frmTaskTray.ChangeMES
    std::function<QPixmap(int icon)> scheduleIcon;                // picture of icon number 1..72
    std::function<void()> showListOrCalendar;                     // frmItiran when gUseItiran, else frmCal
    std::function<void(const QPoint& globalPos)> trayMenu;        // the tray form's pop-up menu
    std::function<void(int index, DATACLASS* file)> errandEditor; // frmYoukenWrite.SETUP
    std::function<void(const QString& text)> makeYoukenFromText;
    std::function<void(QKeyEvent*)> calendarKey;   // the calendar's key handler, while it is open
    std::function<void()> openHelp;                // help contents
    std::function<void()> refreshEmbeddedCalendar; // 埋め込みカレンダーを更新
    std::function<void()> refreshCalendarWindow;   // repaint frmCal (see-through moves)
};
MemoHooks& memoHooks();

class frmExp : public QWidget {
    Q_OBJECT
public:
    explicit frmExp(QWidget* parent = nullptr);
    ~frmExp() override;

    // Rebuilds the memo from the data and the settings and shows it.
    void EXPDENGON();
    // Keys typed on the memo or forwarded to it by a sticky note.
    void handleKey(QKeyEvent* event);
    // One minute of the auto-hide timer.
    void Timer1_Timer();

    // The last composition.
    const MemoText& composed() const { return memo_; }
    // Size and place in twips.
    int widthTwips() const { return widthTw_; }
    int heightTwips() const { return heightTw_; }
    // The height the memo would need to show everything at once; more than
    // heightTwips() when the day texts scroll.
    int naturalHeightTwips() const { return naturalHeightTw_; }
    bool seeThrough() const { return seeThrough_; }

    // Elements, named as the rest of the program knows them.
    QLabel* lblDate = nullptr;
    std::array<QLabel*, 4> lblUranai{};
    std::array<QLabel*, 15> imgUranaiVal{};
    std::array<QLabel*, 61> lblExp{}; // inside daysArea, which scrolls when the memo would pass the screen
    QScrollArea* daysArea = nullptr;
    std::vector<QLabel*> lblYouken; // 0 head, 1 foot, k + 1 the k-th errand
    std::vector<QLabel*> imgYouken; // 0 the default icon, k + 1 the k-th errand's icon
    QLabel* lblEnd = nullptr;
    QLabel* lblResize = nullptr;
    QTimer* Timer1 = nullptr;

    int YoukenLabelCount = 0;
    std::vector<DATACLASS*> colYoukenFile; // 1-based like the errands: element 0 unused
    std::vector<int> colYoukenIndex;
    int ViewMinutes = 0;
    bool Resizing = false;
    int ResizeStartX = 0;

protected:
    void setVisible(bool visible) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Style;
    void createElements();
    void ApplyMemoStyles();
    int layoutOnce(); // places every label and pane; returns the memo height in twips
    int layoutFortune(int top);
    int layoutDays(int width); // lays the day texts out in their pane; returns its height
    int availableHeightTw() const;
    int layoutErrands(int top);
    void syncStickyNotes();
    void loadErrandPairs(int count);
    void paintBackground();
    // See-through: the memo steps aside, and the copy of what lies behind
    // it is taken as a step of its own once the desktop has had its turn.
    void copyScreenBehind();
    void takeScreenBehind();
    void drawFrame();
    void finishMove();
    void errandDoubleClicked(int element);
    void iconReleased(int element, const QPoint& posInIcon);
    int errandElementOf(QObject* watched) const;
    bool gripEvent(QEvent* event);

    int tw(int px) const;  // pixels to twips (x)
    int twY(int px) const; // pixels to twips (y)
    int px(int twips) const;
    int pxY(int twips) const;
    void place(QWidget* w, int leftTw, int topTw, int widthTw, int heightTw);
    int placeLabel(QLabel* l, int leftTw, int topTw, int widthTw); // returns its height in twips

    MemoText memo_;
    int widthTw_ = 3255;
    int heightTw_ = 0;
    int naturalHeightTw_ = 0;
    QWidget* daysPane_ = nullptr;
    int frameTopTw_ = 0;
    int frameHeightTw_ = 0;
    bool seeThrough_ = false;
    QColor foreColor_;
    QColor backColor_;
    QPixmap backPicture_; // imgBack
    QPixmap persistent_;  // what the memo paints behind its labels
    QPoint dragOffset_;
    bool dragging_ = false;
    bool steppingAside_ = false; // hidden for the copy of the screen behind
    bool copyPending_ = false;
};

// The default picture of an errand (icon 0), size × size pixels.
QPixmap defaultErrandPicture(int size);

} // namespace rupa
