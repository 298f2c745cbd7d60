#pragma once
// frmCal: the borderless calendar of one month or one week over a seasonal
// picture. Its labels (month header, day numbers and their shadows, marks,
// the today frame and the credit) are light records painted over the
// design, so a drawing touches no widget but the window itself.
#include "calendar/day_pointing.h"
#include "data/one_data.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QStaticText>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace rupa {

class CalToolBox;
class frmExpMes;
struct DayEvent;

// What the calendar asks of windows built elsewhere. Empty hooks do nothing.
struct CalendarHooks {
    // The schedule editor on a day or a run of days, with a kind index.
    std::function<void(const QDate& start, const QDate& end, int kind)> openEditor;
    // The day menu: the seven mnuWrite captions, at a screen point (pixels).
    std::function<void(const QStringList& captions, QPoint at)> dayMenu;
    // The main menu mnuAllManu at a screen point; fromToolbox hides its calendar items.
    std::function<void(QPoint at, bool fromToolbox)> mainMenu;
    std::function<void()> openList; // frmItiran
    // The secretary names today's event: 0 the birthday, 10 the special day, anniversaries between.
    std::function<void(int event, const QString& text)> announceEvent;
    std::function<void()> endProgram;       // Ctrl+Q
    std::function<void()> openErrandEditor; // Ctrl+Y
    std::function<void()> help;             // F1
    std::function<void()> refreshWallpaper; // F5
    std::function<void()> reloadData;       // Shift/Ctrl/Alt+F5
};
CalendarHooks& calendarHooks();

// The seven captions of the day menu for a day (the range's last day) and
// the first day of the range (for the week-of-month number n).
QStringList DayMenuCaptions(const QDate& calDate, const QDate& selStart, bool gengou);

// How much of the calendar a redraw renews.
enum class Redraw {
    // The design picture and the labels, then today's birthday or anniversary picture if there is one.
    All,
    // The labels only, over the picture already drawn: after an event picture has been laid down.
    Labels,
    // The design picture and the labels, without starting today's event picture again.
    DesignAndLabels,
};

// One transparent label over the picture.
struct CalLabel {
    QString caption;
    QRect rect;
    QColor color;
    int tag = 0; // front day labels: the colour index the cell is painted with
    bool visible = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QFont font;
};

class frmCal : public QWidget {
    Q_OBJECT
public:
    // Runs the creation sequence; the window shows itself at its end.
    explicit frmCal(QWidget* parent = nullptr);
    ~frmCal() override;

    static frmCal* instance(); // the open calendar, if any

    void MAKECALENDER(Redraw kind);
    int WeekOfMonthToday() const;
    void RestartAutoHide();
    void r_Event(int event, const QString& text);

    // Part of the day work the window's mouse and keys drive.
    void lblDay_MouseMove(int cell, int code);
    void lblDay_MouseUp(int cell, int button);
    void pressButton(int index);        // the action of toolbox button index
    void setMonth(int year, int month); // lblYear and cmbMonth, then the month change
    void previousPage();
    void nextPage();
    void todayPage();
    void stepYear(int delta);
    void setWeekMode(bool week);
    void coverNumbers();
    void uncoverNumbers();
    void closeCalendar();
    // After a key: points at the cursor again, paging when it left the shown days.
    void repointCursor(bool shift);
    // The month of a new day, as the tray's new-day tick asks.
    void closeEventPicture();

    // Closes the calendar from the main menu's item, so the toolbox's menu
    // button knows not to carry on with a window that is gone.
    void closeFromMenu();
    // Selects the days from..to, as a drag over them would, for the next click.
    void selectDays(const QDate& from, const QDate& to);
    // Forgets the day last pointed at, so pointing at it again shows its balloon again.
    void forgetPointedDay();

    // What the window shows.
    int shownYear() const { return lblYear; }
    int shownMonth() const { return cmbMonthListIndex + 1; } // 1..12
    QDate firstOfMonth() const { return First; }
    int firstColumn() const { return FirstColumn; }
    int weekNo() const { return WeekNo; } // 0: the month; 1..: the week of the month
    ShownPeriod shownPeriod() const;
    // Day labels 0..41 and their shadows 100..141.
    const CalLabel& dayLabel(int index) const { return lblDay[static_cast<size_t>(index)]; }
    // The month heading 0..2 (number, name, year) and their shadows 100..102.
    const CalLabel& headingLabel(int index) const { return lblCal.at(index); }
    // The marks: index k is mark k, 0 the template nothing draws.
    const std::vector<CalLabel>& marks() const { return lblsch; }
    const std::vector<CalLabel>& markShadows() const { return lblschBack; }
    // The captions of the marks shown in the cell of a day.
    QStringList marksOn(const QDate& day) const;
    // The cell of a shown day in window pixels, if the day is shown.
    std::optional<QRect> dayCellRect(const QDate& day) const;
    const CalLabel& todayFrame(int k) const { return speToday[static_cast<size_t>(k)]; } // 0 front, 1 back
    const CalLabel& creditLabel() const { return lblCopyLight; }
    QRect resizeGrip() const { return imgResize; }
    bool isHighlighted(int cell) const { return highlighted[static_cast<size_t>(cell)]; }
    bool isDrawing() const { return Drawing; }
    bool isResizing() const { return Resizing; }
    int baseHeightTwips() const { return BaseHeight; }
    int autoCloseMs() const { return AutoCloseMs; }
    bool closedByMenu() const { return ClosedByMenu; }
    // Today's event waiting for its picture: the event number plus one, 0 for none.
    int pendingEvent() const { return PendingEvent; }
    const PointingState& pointingState() const { return pointing; }
    // The picture around the last clicked day, for the schedule editor's day preview.
    QPixmap dayPreview() const { return DayPreview; }
    QPixmap persistentImage() const { return persistent_; }
    CalToolBox* toolbox() const { return picToolBox; }
    frmExpMes* dayTooltip() const { return frmToolTip; }

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    // The timers' intervals and what each tick does.
    void wireTimers();
    // A press or hover on a toolbox button counts as the user's action.
    void wireToolboxButtons();
    // Moves the toolbox one slide step (the 50 ms tick).
    void toolboxStep();
    void toolboxHideCheck();
    // A pointer movement over the window, a button or a low day cell.
    void notePointerMovement(QPoint screenPos);
    // Resizing by the grip: the height the window would take for a pointer
    // movement of dy pixels from a press at the grip's bottom edge.
    void resizeBy(int dy);
    void createLabels();
    void readCredit();
    // The steps of a drawing.
    void beginDrawing();
    // Works out the page's month and week; false when the week lies on
    // another page, which has then been drawn instead.
    bool settleShownPage();
    void writeHeading(bool gengou);
    // Places the week's month number at its layout's place, off the days.
    void placeWeekNumeral();
    void resetDayLabels();
    // The shown days with their cells: the month's days or the week's seven.
    QList<std::pair<QDate, int>> shownDaysAndCells();
    // Numbers, marks and colours of the shown days; today's event, if any.
    std::optional<DayEvent> paintShownDays();
    void LoadDesign(int designNumber, bool eventDesign);
    void ArrangeLayout(int designNumber, bool eventDesign, const QString& shapeCode, bool timeOver = false);
    void PaintDayRecords(const RecordCollection& records, int cell, int& markCounter);
    void paintCellColors(int cell, bool highlight);
    void clearHighlights();
    void monthChanged();
    void playBirthdayVideo();
    void eventTimerTick();
    void autoCloseTick();
    void placeToolbox();
    void hideDayTooltip();
    int cellAt(QPoint pos) const;

    // Labels: lblCal(0..2, 100..102), lblDay(0..41, 100..141), lblsch(1.., 1001..).
    std::map<int, CalLabel> lblCal;
    QPoint numeralAnchor_; // where the layout puts the month number
    std::array<CalLabel, 142> lblDay;
    std::vector<CalLabel> lblsch;     // index k: front mark k (0 the template)
    std::vector<CalLabel> lblschBack; // index k: back mark 1000 + k
    std::array<CalLabel, 2> speToday; // today's frame: 0 front, 1 back
    CalLabel lblCopyLight;
    QRect imgResize;
    QRect imgMove;

    int lblYear = 2000;
    int cmbMonthListIndex = 0;
    int WeekNo = 0;
    int FirstColumn = 1;
    int DaysInMonth = 31;
    int BaseHeight = 7200; // twips
    bool HalfHeight = false;
    int MarkCount = 0;
    bool Drawing = false;
    QDate First;
    int PendingEvent = 0;
    int ToolboxDepth = 0;
    bool PointerOver = false;
    bool Resizing = false;
    int IdleTicks = 0;
    int AutoCloseMs = 0;
    bool CoverShown = false;
    bool ClosedByMenu = false;
    PointingState pointing;
    QPixmap DayPreview;
    std::array<bool, 42> highlighted{};

    QTimer Timer1;         // automatic close
    QTimer Timer2;         // end of highlight
    QTimer timToolBox;     // slide steps
    QTimer timToolBoxHide; // hide check
    QTimer timEvent;       // event start
    int timEventTag = 0;

    CalToolBox* picToolBox = nullptr;
    QWidget* picAvi = nullptr;
    frmExpMes* frmToolTip = nullptr;
    QFont dayFont_;
    // The texts drawn in the day font, laid out once: a month of full days has tens of
    // thousands of marks, each painted as its text laid out at the first paint. Found by a
    // short hash of the few characters of a caption, cheaper than QString's own.
    struct ShortTextHash {
        size_t operator()(const QString& s) const noexcept;
    };
    std::unordered_map<QString, QStaticText, ShortTextHash> dayTexts_;
    QPixmap persistent_; // the design stretched over the window with its frame
    std::array<QPixmap, 8> imgWaku;
    QPoint lastPointer_;
    int resizeStartY_ = 0;
    int resizeStartHeight_ = 0;
    bool dragging_ = false;
    bool videoShown_ = false;
    bool blackBackground_ = false;
};

} // namespace rupa
