/*
 * frmCal is the calendar window. It keeps the shown page (lblYear, the month list index and
 * WeekNo) and draws it as CalLabel records over a background pixmap. The constructor reads
 * settings, builds the toolbox and labels, and draws today's month through setMonth. MAKECALENDER
 * is the drawing pass: beginDrawing, settleShownPage (which may send the pass to another page),
 * writeHeading, resetDayLabels, LoadDesign with ArrangeLayout, and finally paintShownDays. Each
 * front label has a back copy one pixel right and down, 100 indexes higher. The pointer handlers
 * map cells to dates through shownPeriod, and closeCalendar saves the window's state and deletes
 * it.
 */
#include "calendar/calendar_window.h"

#include "app/colors.h"
#include "app/date_format.h"
#include "app/fonts.h"
#include "app/form_position.h"
#include "app/globals.h"
#include "app/ini_file.h"
#include "app/paths.h"
#include "app/settings_store.h"
#include "app/vb.h"
#include "calendar/calendar_accessible.h"
#include "calendar/calendar_design.h"
#include "calendar/calendar_layout.h"
#include "calendar/calendar_toolbox.h"
#include "calendar/japanese_texts.h"
#include "data/data_set.h"
#include "data/holidays.h"
#include "memo/notice_window.h"
#include "platform/clock.h"
#include "platform/helper_window.h"
#include "platform/message_box.h"
#include "platform/qt_video.h"
#include "platform/screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QScopeGuard>
#include <QWindow>

namespace rupa {

// Created on first call and shared for the life of the program. Its hooks stay empty until set,
// and callers test each one before use.
CalendarHooks& calendarHooks() {
    static CalendarHooks hooks;
    return hooks;
}

namespace {

// The one open calendar. The constructor sets it, and closeCalendar and the destructor clear it.
frmCal* gOpenCalendar = nullptr;

constexpr int kMoveStripTwips = 1095;
// At 15 twips per pixel, the window is created at 640 by 480, which makes gLayoutScale 1.
constexpr int kCreatedWidthTwips = 9600;
constexpr int kCreatedHeightTwips = 7200;

int tppX() {
    return platform::screen().twipsPerPixelX();
}
int tppY() {
    return platform::screen().twipsPerPixelY();
}

QColor qcolor(const Rgb& c) {
    return QColor(c.r, c.g, c.b);
}

// Colour indexes outside 0..7 draw in the first colour instead of reading past the table.
QColor colorAt(const ColorTable& table, int index) {
    return qcolor(table[static_cast<size_t>(index >= 0 && index < 8 ? index : 0)]);
}

// The design fonts as the design names them, smoothed: they are drawn over a picture.
QFont designFont(const QString& name, double points, bool bold, bool italic = false) {
    QFont f = storedFont(name, points, bold, italic);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QString leadingBlank(double v) {
    // Non-negative values get a leading blank, so 1200 is written as a space followed by
    // singleText(1200).
    return v >= 0 ? QStringLiteral(" ") + singleText(v) : singleText(v);
}

} // namespace

QStringList DayMenuCaptions(const QDate& calDate, const QDate& selStart, bool gengou) {
    // n is the week of the month of the selection's start, counted from day 1: day 14 gives 2 and
    // day 15 gives 3. Every other part of the captions is formatted from calDate.
    const QString n = Str((selStart.day() + 6) / 7);
    return {
        formatDate(calDate, gengou ? QStringLiteral("ggg e年 m月 d日の予定")
                                   : QStringLiteral(" yyyy年 m月 d日の予定")),
        formatDate(calDate, QStringLiteral("毎年 m月 d日の予定")),
        formatDate(calDate, QStringLiteral("毎年 m月第")) + n +
            formatDate(calDate, QStringLiteral(" aaaaの予定")),
        formatDate(calDate, QStringLiteral("毎月 d日の予定")),
        QStringLiteral("毎月第") + n + formatDate(calDate, QStringLiteral(" aaaaの予定")),
        formatDate(calDate, QStringLiteral("隔週 aaaaの予定")),
        formatDate(calDate, QStringLiteral("毎週 aaaaの予定")),
    };
}

frmCal* frmCal::instance() {
    return gOpenCalendar;
}

frmCal::frmCal(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmCal"));
    installCalendarAccessibility();
    platform::keepOffTaskBar(this);
    setWindowTitle(QStringLiteral("何でございましょう"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The toolbox's button names show on hover whether or not the calendar has the focus.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    resize(kCreatedWidthTwips / tppX(), kCreatedHeightTwips / tppY());
    gOpenCalendar = this;
    wireTimers();

    readCredit();
    BaseHeight = dataSettingInt(QStringLiteral("CalHeight"), 480 * tppY());
    // WeekNo 0 means month mode. A stored non-zero mode reopens on today's week row, not on the
    // row last shown. gWeekDesignMode 1 always opens in month mode.
    WeekNo = gWeekDesignMode == 1 ? 0 : dataSettingInt(QStringLiteral("WeekMonthMode"), 0);
    if (WeekNo != 0)
        WeekNo = WeekOfMonthToday();
    frmToolTip = new frmExpMes(this);
    frmToolTip->SETUP(this);
    frmToolTip->setAccessibleName(QStringLiteral("日の説明"));
    picToolBox = new CalToolBox(this);
    picToolBox->move(width() - picToolBox->width(), -picToolBox->height());
    const auto& scr = platform::screen();
    if (dataSetting(QStringLiteral("CalTop")).isEmpty())
        saveDataSetting(QStringLiteral("CalTop"),
                        leadingBlank((scr.geometry().height() * tppY() - kCreatedHeightTwips) / 2.0));
    gCalendarOpen = true;
    AutoCloseMs = ValInt(dataSetting(QStringLiteral("HowLongShowCal"), QStringLiteral("0")));
    if (AutoCloseMs > 0) {
        // Timer1 ticks ten times per auto-close period, and never less often than once a
        // millisecond: 5000 ms gives 500 ms ticks.
        Timer1.setInterval(std::max(1, AutoCloseMs / 10));
        Timer1.start();
    }
    RestartAutoHide();
    // Taken once, from the created size, before any design resizes the window.
    gLayoutScale = width() / 640.0;
    dayFont_ = designFont(QStringLiteral("ＭＳ ゴシック"), 18, true);
    createLabels();

    picAvi = new QWidget(this);
    picAvi->setObjectName(QStringLiteral("picAvi"));
    picAvi->setAccessibleName(QStringLiteral("記念日の動画"));
    picAvi->setAttribute(Qt::WA_TransparentForMouseEvents);
    picAvi->setStyleSheet(QStringLiteral("background: black"));
    picAvi->hide();
    wireToolboxButtons();

    const QDate today = platform::clock().today();
    QPointer<frmCal> self(this);
    setMonth(today.year(), today.month());
    // setMonth runs the first drawing pass. If the window is gone afterwards, nothing below may
    // touch it.
    if (!self)
        return;
    const double top = Val(dataSetting(QStringLiteral("CalTop")));
    const double left =
        Val(dataSetting(QStringLiteral("CalLeft"),
                        QString::number((scr.geometry().width() * tppX() - width() * tppX()) / 2)));
    move(reachablePlace(
        QRect(static_cast<int>(left / tppX()), static_cast<int>(top / tppY()), width(), height()),
        scr.availableGeometries()));
    // Today's cell comes from the week row in week mode and from the month grid otherwise.
    const int todayCell =
        WeekNo != 0 ? WeekCellOf(today, shownPeriod().weekFirstWeekDay) : CellOfDay(today.day(), FirstColumn);
    lblDay_MouseMove(todayCell, -2);
    if (gWeekDesignMode == 1)
        picToolBox->useWeekButtons(false);
    else
        picToolBox->showMode(WeekNo != 0);
    placeToolbox();
    show();
    setFocus();
}

void frmCal::wireToolboxButtons() {
    for (auto& [index, button] : picToolBox->imgButton) {
        // The index is copied so that each action lambda keeps its own button number.
        const int i = index;
        button->onPress = [this] {
            RestartAutoHide();
            // A press reports the pointer one pixel right of where a hover at the same spot would
            // report it.
            notePointerMovement(QCursor::pos() + QPoint(1, 0));
        };
        button->onHover = [this] {
            RestartAutoHide();
            notePointerMovement(QCursor::pos());
        };
        button->onAction = [this, i] { pressButton(i); };
    }
}

frmCal::~frmCal() {
    if (gOpenCalendar == this)
        gOpenCalendar = nullptr;
}

void frmCal::createLabels() {
    const QFont arial = designFont(QStringLiteral("Arial"), 39.75, false);
    const QFont english = designFont(QStringLiteral("Arial"), 9.75, true);
    const QFont year = designFont(QStringLiteral("ＭＳ Ｐゴシック"), 11.25, true);
    const std::array<QFont, 3> fonts{arial, english, year};
    for (int i = 0; i < 3; ++i) {
        CalLabel front;
        front.font = fonts[static_cast<size_t>(i)];
        front.visible = true;
        if (i == 0) {
            front.alignment = Qt::AlignHCenter | Qt::AlignTop;
            // Only the numeral gets a fixed box, 60 by 56 at scale 1. Labels 1 and 2 size
            // themselves to their text in writeHeading.
            front.rect =
                QRect(0, 0, static_cast<int>(60 * gLayoutScale), static_cast<int>(56 * gLayoutScale));
        }
        lblCal[i] = front;
        lblCal[i + 100] = front;
    }
    for (CalLabel& l : lblDay) {
        l.alignment = Qt::AlignRight | Qt::AlignTop;
        l.tag = 0;
    }
    // lblsch[0] is a template with the ○ caption. A drawing's marks use indexes from 1, which
    // PaintDayRecords adds as needed.
    lblsch.resize(1);
    lblschBack.resize(1);
    lblsch[0].caption = QStringLiteral("○");
}

void frmCal::readCredit() {
    const QString section = QStringLiteral("CopyLightsData");
    const auto key = [&](const char* k, const char* def) {
        return ReadIniValue(section, QString::fromLatin1(k), QString::fromUtf8(def), gAllDataIni);
    };
    lblCopyLight.caption = key("CopyLiteString", "K e l p o");
    const QString fontName = key("FontName", "ＭＳ ゴシック");
    const QString color = key("FontColor", "0000FF");
    const double size = Val(key("FontSize", "9"));
    const bool bold = flagValue(key("FontBold", "True"));
    const bool italic = flagValue(key("FontItalic", "False"));
    // A stored size of 0 or less falls back to 9 points.
    lblCopyLight.font = designFont(fontName, size > 0 ? size : 9, bold, italic);
    // The colour is stored as hex digits. The &H prefix makes Val read them as a hexadecimal
    // number before rgbFromStored turns it into a colour.
    lblCopyLight.color = qcolor(rgbFromStored(static_cast<std::int32_t>(Val(QStringLiteral("&H") + color))));
    lblCopyLight.visible = true;
}

int frmCal::WeekOfMonthToday() const {
    return WeekOfMonth(platform::clock().today(), dataSettingInt(QStringLiteral("WeekFirstWeekDay"), 0));
}

// Bundles the shown page for CellDate and PointAt. weekFirstWeekDay is read from the settings on
// each call.
ShownPeriod frmCal::shownPeriod() const {
    ShownPeriod p;
    p.first = First;
    p.firstColumn = FirstColumn;
    p.weekNo = WeekNo;
    p.weekFirstWeekDay = dataSettingInt(QStringLiteral("WeekFirstWeekDay"), 0);
    return p;
}

QStringList frmCal::marksOn(const QDate& day) const {
    QStringList captions;
    const std::optional<QRect> cell = dayCellRect(day);
    if (!cell)
        return captions;
    // Index 0 is the template and is skipped. A mark belongs to the day when its rectangle
    // overlaps the day's cell.
    for (size_t k = 1; k < lblsch.size(); ++k)
        if (lblsch[k].visible && cell->intersects(lblsch[k].rect))
            captions << lblsch[k].caption;
    return captions;
}

std::optional<QRect> frmCal::dayCellRect(const QDate& day) const {
    const ShownPeriod period = shownPeriod();
    // Only cells 0..36 are searched. A date outside the shown page gives nullopt.
    for (int c = 0; c <= kLastMonthCell; ++c)
        if (CellDate(period, c) == day)
            return lblDay[static_cast<size_t>(c)].rect;
    return std::nullopt;
}

void frmCal::selectDays(const QDate& from, const QDate& to) {
    pointing.selStart = from;
    pointing.selEnd = to;
}

void frmCal::forgetPointedDay() {
    pointing.lastPointed = QDate();
}

void frmCal::closeFromMenu() {
    ClosedByMenu = true;
    closeCalendar();
}

void frmCal::MAKECALENDER(Redraw kind) {
    // The order matters: settleShownPage fixes First and FirstColumn, which the heading, the
    // design choice and the cells all read. Redraw::Labels skips loading the design, and only
    // Redraw::All reports today's event through r_Event.
    QPointer<frmCal> self(this);
    beginDrawing();
    if (!settleShownPage())
        return; // the page moved on and has been drawn by then
    RestartAutoHide();
    UpdateHolidays(lblYear);
    const bool gengou = ValInt(dataSetting(QStringLiteral("Gengou"), QStringLiteral("0"))) != 0;
    writeHeading(gengou);
    resetDayLabels();
    if (kind != Redraw::Labels) {
        const int design = WeekNo == 0 ? cmbMonthListIndex + 1
                                       : WeekDesignNumber(WeekRowFirstDate(First, FirstColumn, WeekNo));
        LoadDesign(design, false);
        // LoadDesign can start a nested labels pass. If the window is gone after it, this pass
        // stops.
        if (!self)
            return;
    }
    const std::optional<DayEvent> event = paintShownDays();
    Drawing = false;
    update();
    notifyDaysChanged(this);
    if (kind == Redraw::All && event)
        r_Event(event->number, event->text);
}

void frmCal::beginDrawing() {
    Drawing = true;
    picAvi->hide();
    videoShown_ = false;
    PendingEvent = 0;
    speToday[0].visible = speToday[1].visible = false;
    pointing.dragCell = -1; // the cells are painted afresh
}

bool frmCal::settleShownPage() {
    const int month = cmbMonthListIndex + 1;
    DaysInMonth = DaysInMonthOf(lblYear, month);
    First = QDate(lblYear, month, 1);
    // First, DaysInMonth and FirstColumn are rebuilt on every pass from lblYear and the month
    // list, and gCalDate moves to the month's first day.
    gCalDate = First;
    FirstColumn = FirstColumnOf(First, dataSettingInt(QStringLiteral("WeekFirstWeekDay"), 0));
    if (WeekNo == 0)
        return true;
    const WeekNormalisation n = NormaliseWeek(First, FirstColumn, WeekNo);
    // WeekNo 10 becomes the month's last row that ends inside it, and a whole new pass draws that
    // row. Returning false tells MAKECALENDER the page has already been drawn.
    if (n.action == WeekNormalisation::RedrawLast) {
        WeekNo = n.weekNo;
        MAKECALENDER(Redraw::All);
        return false;
    }
    if (n.action == WeekNormalisation::NextMonth) {
        WeekNo = 1;
        // December moves on to January of the next year. WeekNo 1 keeps week mode, now on the new
        // month's first row.
        setMonth(month == 12 ? lblYear + 1 : lblYear, month == 12 ? 1 : month + 1);
        return false;
    }
    return true;
}

void frmCal::writeHeading(bool gengou) {
    const int month = cmbMonthListIndex + 1;
    for (int i = 0; i < 3; ++i) {
        const int k =
            ValInt(dataSetting(QStringLiteral("lblCalColor") + QString::number(i), QStringLiteral("0")));
        lblCal[i].color = colorAt(gColorHalf, k);
        lblCal[i + 100].color = colorAt(gColorBase, k);
    }
    LoadWeekColors();

    lblCal[0].caption = MonthNumberText(month);
    // With Gengou on, the heading shows the era year and the traditional month name in Mincho.
    // Otherwise it shows a zero-padded four-digit year and the English month name in capitals.
    if (gengou) {
        lblCal[1].font =
            designFont(QStringLiteral("ＭＳ 明朝"), lblCal[1].font.pointSizeF(), lblCal[1].font.bold());
        lblCal[1].caption = formatDate(First, QStringLiteral("ggge")) + QStringLiteral("年");
        lblCal[2].font = designFont(QStringLiteral("ＭＳ 明朝"), 20, lblCal[2].font.bold());
        lblCal[2].caption = traditionalMonthName(month, dataSettingFlag(QStringLiteral("Izumo"), false));
    } else {
        lblCal[2].font = designFont(QStringLiteral("ＭＳ Ｐゴシック"), 11, lblCal[2].font.bold());
        lblCal[2].caption = QString::number(lblYear).rightJustified(4, QLatin1Char('0'));
        lblCal[1].font =
            designFont(QStringLiteral("Arial"), lblCal[1].font.pointSizeF(), lblCal[1].font.bold());
        lblCal[1].caption = monthNameEnglish(month).toUpper();
    }
    for (int i = 1; i < 3; ++i) // 1 and 2 size themselves to their text
        lblCal[i].rect.setSize(QFontMetrics(lblCal[i].font).size(0, lblCal[i].caption) + QSize(2, 2));
    for (int i = 0; i < 3; ++i) {
        lblCal[i + 100].caption = lblCal[i].caption;
        lblCal[i + 100].font = lblCal[i].font;
        lblCal[i + 100].rect = lblCal[i].rect.translated(1, 1);
    }
    // Runs last, because the new caption changes the numeral's ink.
    placeWeekNumeral();
}

void frmCal::placeWeekNumeral() {
    CalLabel& numeral = lblCal[0];
    // Starts from numeralAnchor_ every time, so moves never add up over passes.
    numeral.rect.moveTo(numeralAnchor_);
    if (WeekNo != 0) {
        QRect column;
        for (int i = 0; i < 7; ++i)
            column = column.united(lblDay[static_cast<size_t>(i)].rect);
        const QFontMetrics fm(numeral.font);
        const QRect ink = fm.tightBoundingRect(numeral.caption);
        // The caption is centred in its box, so its text starts half the spare width in: a box 60
        // wide with an advance of 44 starts 8 pixels in. The tight bounds then give the ink's
        // edges.
        const int textLeft =
            numeral.rect.left() + (numeral.rect.width() - fm.horizontalAdvance(numeral.caption)) / 2;
        numeral.rect =
            WeekNumeralClearOfDays(numeral.rect, textLeft + ink.left(), textLeft + ink.right() + 1, column);
    }
    lblCal[100].rect = numeral.rect.translated(1, 1);
}

void frmCal::resetDayLabels() {
    const int wfwd = dataSettingInt(QStringLiteral("WeekFirstWeekDay"), 0);
    for (size_t k = 1; k < lblsch.size(); ++k)
        lblsch[k].visible = lblschBack[k].visible = false;
    for (int i = 0; i <= kLastMonthCell; ++i) {
        // Each column takes its colour index from gWeekColor by weekday, and tag keeps it for
        // later highlighting. With weeks starting Monday (1), cell 6 reads entry 0.
        const int w = gWeekColor[static_cast<size_t>((wfwd + i) % 7)];
        CalLabel& front = lblDay[static_cast<size_t>(i)];
        CalLabel& back = lblDay[static_cast<size_t>(i + kBackOffset)];
        // All cells start hidden; paintShownDays shows the ones it fills.
        front.visible = back.visible = false;
        front.color = colorAt(gColorHalf, w);
        back.color = colorAt(gColorBase, w);
        front.tag = w;
    }
    highlighted.fill(false);
}

QList<std::pair<QDate, int>> frmCal::shownDaysAndCells() {
    QList<std::pair<QDate, int>> days;
    if (WeekNo == 0) {
        // Month mode puts day d in cell CellOfDay(d, FirstColumn).
        for (int d = 1; d <= DaysInMonth; ++d)
            days.append({First.addDays(d - 1), CellOfDay(d, FirstColumn)});
    } else {
        // Side effects: gCalDate becomes the day before the row, and DaysInMonth is set to 6.
        gCalDate = WeekRowFirstDate(First, FirstColumn, WeekNo).addDays(-1);
        for (int f = 0; f <= 6; ++f)
            days.append({gCalDate.addDays(f + 1), f});
        DaysInMonth = 6;
    }
    return days;
}

std::optional<DayEvent> frmCal::paintShownDays() {
    const int alignment = ValInt(dataSetting(QStringLiteral("lblDayAlignment"), QStringLiteral("1")));
    // 0 aligns left, 2 centres, and any other value, the default 1 included, aligns right.
    const Qt::Alignment align = alignment == 0   ? Qt::AlignLeft
                                : alignment == 2 ? Qt::AlignHCenter
                                                 : Qt::AlignRight;
    const QDate today = platform::clock().today();
    bool todaySeen = false;
    int markCounter = 0;
    std::optional<DayEvent> event;
    QList<int> filled;
    for (const auto& [date, cell] : shownDaysAndCells()) {
        const RecordCollection records = gSchedules.GetAllYotei(date);
        if (date == today) {
            // Only today's records can supply the event; among them, the last IC record wins.
            if (auto e = FindDayEvent(records))
                event = e;
        }
        PaintDayRecords(records, cell, markCounter);
        for (int index : {cell + kBackOffset, cell}) {
            CalLabel& l = lblDay[static_cast<size_t>(index)];
            l.alignment = align | Qt::AlignTop;
            l.caption = QString::number(date.day());
        }
        filled << cell;
        if (date == today) {
            todaySeen = true;
            for (int k = 0; k < 2; ++k) {
                // The today marker copies today's cells after PaintDayRecords, so it shows any day
                // colour the records set.
                const CalLabel& l = lblDay[static_cast<size_t>(k == 1 ? cell + kBackOffset : cell)];
                speToday[static_cast<size_t>(k)].rect = l.rect;
                speToday[static_cast<size_t>(k)].color = l.color;
            }
        }
    }
    // markCounter counts over the whole pass, so labels 1..markCounter are this pass's marks.
    // Higher ones keep the hidden state resetDayLabels gave them.
    for (int k = 1; k <= markCounter; ++k)
        lblsch[static_cast<size_t>(k)].visible = lblschBack[static_cast<size_t>(k)].visible = true;
    // Visibility is set only after every day is filled.
    for (int cell : filled)
        lblDay[static_cast<size_t>(cell)].visible = lblDay[static_cast<size_t>(cell + kBackOffset)].visible =
            true;
    if (todaySeen)
        speToday[0].visible = speToday[1].visible = true;
    return event;
}

void frmCal::PaintDayRecords(const RecordCollection& records, int cell, int& markCounter) {
    const DayRecordsPaint paint = DayRecordsPaintOf(records);
    const QRect cellRect = lblDay[static_cast<size_t>(cell)].rect;
    for (const MarkPaint& m : paint.marks) {
        ++markCounter;
        // The mark lists grow by one whenever the counter passes MarkCount, and they never shrink.
        if (markCounter > MarkCount) {
            lblsch.emplace_back();
            lblschBack.emplace_back();
            ++MarkCount;
        }
        CalLabel& back = lblschBack[static_cast<size_t>(markCounter)];
        back.caption = m.caption;
        back.color = colorAt(gColorDark, m.color);
        // The back copy sits one pixel right and down and uses the darker table.
        back.rect = cellRect.translated(1, m.drop + 1);
        CalLabel& front = lblsch[static_cast<size_t>(markCounter)];
        front.caption = m.caption;
        front.color = colorAt(gColorHalf, m.color);
        front.rect = cellRect.translated(0, m.drop);
    }
    if (paint.dayColor) {
        // A day colour replaces both copies' colours and the tag, so highlighting later keeps it.
        const int c = *paint.dayColor;
        lblDay[static_cast<size_t>(cell + kBackOffset)].color = colorAt(gColorBase, c);
        lblDay[static_cast<size_t>(cell)].color = colorAt(gColorHalf, c);
        lblDay[static_cast<size_t>(cell)].tag = c;
    }
}

void frmCal::LoadDesign(int designNumber, bool eventDesign) {
    // In week mode, the design date is the shown row's first day.
    const QDate rowFirst = WeekNo != 0 ? WeekRowFirstDate(First, FirstColumn, WeekNo) : First;
    const DesignChoice choice =
        ChooseDesign(designNumber, eventDesign, WeekNo != 0, rowFirst, platform::clock().today());
    const QString picture =
        DesignPictureFile(choice.picture, dataSettingInt(QStringLiteral("WeekFirstWeekDay"), 0));
    // The picture's width chooses the shape: 480 gives half and 320 gives portrait. ArrangeLayout
    // resizes the window, so size() below is already the new size.
    ArrangeLayout(choice.designNumber, eventDesign, ShapeCodeForWidth(BitmapWidth(picture)), choice.timeOver);
    // The design is needed only to paint the window's background once: the
    // stretched copy is what stays, not the picture at its own size too.
    const QPixmap design(picture);
    const QPixmap frame(ProgramFile(choice.frame));
    // A missing frame picture leaves the frame pieces from an earlier design.
    if (!frame.isNull()) {
        const auto pieces = FramePieces(size());
        for (size_t k = 0; k < pieces.size(); ++k)
            imgWaku[k] = frame.copy(QRect(pieces[k].source, QSize(10, 10)));
    }
    blackBackground_ = false;
    persistent_ = QPixmap(size());
    if (design.isNull()) {
        // With no design picture, the background is the palette's button colour.
        persistent_.fill(palette().color(QPalette::Button));
    } else {
        QPainter p(&persistent_);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), design);
    }
    {
        QPainter p(&persistent_);
        const auto pieces = FramePieces(size());
        for (size_t k = 0; k < pieces.size(); ++k)
            if (!imgWaku[k].isNull())
                p.drawPixmap(pieces[k].target, imgWaku[k]);
    }
    update();
    // beginDrawing clears PendingEvent. A non-zero value here asks for a labels-only pass, which
    // does not load the design again.
    if (PendingEvent != 0)
        MAKECALENDER(Redraw::Labels);
}

void frmCal::ArrangeLayout(int designNumber, bool eventDesign, const QString& shapeCode, bool timeOver) {
    // An event design hides every label. The header's visibility below is then left hidden,
    // because headerShown is applied only to other designs.
    if (eventDesign) {
        for (int i = 0; i < 3; ++i)
            lblCal[i].visible = false;
        for (size_t k = 1; k < lblsch.size(); ++k)
            lblsch[k].visible = lblschBack[k].visible = false;
        for (CalLabel& l : lblDay)
            l.visible = false;
    }
    const bool weekMode = WeekNo != 0;
    // The time-over layout key applies only to week mode outside event designs.
    const bool future = timeOver && weekMode && !eventDesign;
    const QString key = future ? TimeOverLayoutKey() : CalLocateKey(designNumber, eventDesign, weekMode);
    const int defaultLocate = future ? TimeOverDefaultCalLocate() : DefaultCalLocate(designNumber);
    LayoutInput in;
    in.calLocate =
        ValInt(ReadIniValue(QStringLiteral("CalLocate"), key, TwoDigits(defaultLocate), gAllDataIni));
    in.shape = ShapeFromCode(shapeCode);
    in.weekMode = weekMode;
    in.baseHeightPx = BaseHeight / tppY();
    in.scale = gLayoutScale;
    in.creditFontSize = Val(ReadIniValue(QStringLiteral("CopyLightsData"), QStringLiteral("FontSize"),
                                         QStringLiteral("9"), gAllDataIni));
    const QSize window = ShapeWindowSize(in.shape, in.baseHeightPx);
    // The font size is worked out for the window the new shape will have, before the resize, and
    // is kept at 1 point or more.
    lblCopyLight.font.setPointSizeF(
        std::max(1.0, CreditFontSize(in.creditFontSize, window.height(), in.shape == CalendarShape::Half)));
    in.creditSize = QFontMetrics(lblCopyLight.font).size(0, lblCopyLight.caption) + QSize(2, 2);
    // The current places are passed in, so a corner digit above 3 keeps them.
    for (size_t k = 0; k < 3; ++k)
        in.previousHeader[k] = lblCal[static_cast<int>(k)].rect.topLeft();
    in.previousCredit = lblCopyLight.rect.topLeft();
    const CalendarLayout layout = ArrangeLayoutGeometry(in);

    resize(layout.window);
    HalfHeight = layout.halfHeight;
    lblCopyLight.rect = QRect(layout.credit, in.creditSize);
    for (int i = 0; i < 3; ++i) {
        CalLabel& front = lblCal[i];
        front.rect.moveTo(layout.header[static_cast<size_t>(i)]);
        if (!eventDesign)
            front.visible = layout.headerShown[static_cast<size_t>(i)];
        CalLabel& back = lblCal[i + 100];
        back.rect = front.rect.translated(1, 1);
        back.visible = front.visible;
        back.font = front.font;
    }
    for (int i = 0; i < kCellCount; ++i) {
        lblDay[static_cast<size_t>(i)].rect = layout.cells[static_cast<size_t>(i)];
        lblDay[static_cast<size_t>(i + kBackOffset)].rect =
            layout.cells[static_cast<size_t>(i)].translated(1, 1);
    }
    // The anchor is taken before placeWeekNumeral moves the numeral away from the days.
    numeralAnchor_ = lblCal[0].rect.topLeft();
    placeWeekNumeral();
    lblsch[0].rect = QRect(QPoint(), layout.cell);
    const int grip = 16;
    imgResize = QRect(width() - grip, height() - grip, grip, grip);
    // The move strip runs along the top: 1095 twips are 73 pixels at 15 twips per pixel.
    imgMove = QRect(0, 0, width(), kMoveStripTwips / tppY());
    placeToolbox();
}

void frmCal::paintCellColors(int cell, bool highlight) {
    CalLabel& front = lblDay[static_cast<size_t>(cell)];
    CalLabel& back = lblDay[static_cast<size_t>(cell + kBackOffset)];
    const int t = front.tag;
    // A highlight shifts both copies one table lighter, using the colour kept in tag.
    front.color = colorAt(highlight ? gColorPale : gColorHalf, t);
    back.color = colorAt(highlight ? gColorHalf : gColorBase, t);
    highlighted[static_cast<size_t>(cell)] = highlight;
}

void frmCal::clearHighlights() {
    for (int c = 0; c < kCellCount; ++c)
        if (highlighted[static_cast<size_t>(c)])
            paintCellColors(c, false);
    update();
}

void frmCal::lblDay_MouseMove(int cell, int code) {
    // Timer2 restarts on every move, even for a cell out of range.
    Timer2.start(4000);
    if (cell < 0 || cell > kLastMonthCell)
        return;
    const PointingResult r = PointAt(pointing, shownPeriod(), cell, code);
    if (r.worked) {
        gCalDate = r.calDate;
        for (int c = 0; c < kCellCount; ++c)
            paintCellColors(c, r.highlighted.contains(c));
        update();
        notifyDayFocused(this, gCalDate);
        if (r.showTooltip && isVisible() && dataSettingFlag(QStringLiteral("ToolTip"), true)) {
            const DayRecordTexts texts = dayRecordTexts(gSchedules.GetAllYotei(gCalDate));
            const QRect cellRect = lblDay[static_cast<size_t>(cell)].rect;
            const QPoint origin = geometry().topLeft();
            // The tooltip appears 40 pixels right of and below the cell's corner, converted to
            // twips for ExpMES.
            frmToolTip->ExpMES(DescribeDay(gCalDate, texts), (origin.x() + cellRect.left() + 40) * tppX(),
                               (origin.y() + cellRect.top() + 40) * tppY(), 0, 0);
        }
    }
    // Movement is reported only for cells lower than the move strip's height.
    if (lblDay[static_cast<size_t>(cell)].rect.top() > imgMove.height())
        notePointerMovement(QCursor::pos());
}

void frmCal::lblDay_MouseUp(int cell, int button) {
    RestartAutoHide();
    if (cell < 0 || cell > kLastMonthCell)
        return;
    const QDate date = CellDate(shownPeriod(), cell);
    // With no selection, the clicked day alone is the selection.
    if (!pointing.selStart) {
        pointing.selStart = date;
        pointing.selEnd = date;
    }
    const QDate start = *pointing.selStart;
    const QDate end = pointing.selEnd.value_or(start);
    setCursor(Qt::WaitCursor); // the calendar's own pointer only: the editor or menu opens with its own
    const QRect cellRect = lblDay[static_cast<size_t>(cell)].rect;
    if (!persistent_.isNull() && cellRect.isValid()) {
        // Twice the cell each way, centred on it: the day with a margin of its neighbours.
        const QSize size = cellRect.size() * 2;
        DayPreview =
            persistent_.copy(QRect(cellRect.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
    // The selection is taken into start and end and then cleared before either hook runs.
    pointing.selStart.reset();
    pointing.selEnd.reset();
    QPointer<frmCal> self(this);
    // Restores the arrow on every way out. It checks self because a hook can close the window.
    const auto normalCursor = qScopeGuard([self] {
        if (self)
            self->setCursor(Qt::ArrowCursor);
    });
    // Button 1 opens the editor on the selection. Any other button opens the day menu for the
    // later of the two dates.
    if (button == 1) {
        if (calendarHooks().openEditor)
            calendarHooks().openEditor(start, end, 0);
    } else {
        gCalDate = std::max(start, end);
        // Adding 1 + 6 and taking % 7 leaves dayOfWeek % 7 unchanged: Sunday is 0 and Saturday 6,
        // so Wednesday's 3 gives 3.
        MenuWeekday = (gCalDate.dayOfWeek() % 7 + 1 + 6) % 7;
        const bool gengou = dataSetting(QStringLiteral("Gengou"), QStringLiteral("0")) != QLatin1String("0");
        // At the pointer, or at the day when Space asked with the pointer elsewhere.
        const QPoint at =
            frameGeometry().contains(QCursor::pos()) ? QCursor::pos() : mapToGlobal(cellRect.center());
        if (calendarHooks().dayMenu)
            calendarHooks().dayMenu(DayMenuCaptions(gCalDate, start, gengou), at);
    }
}

void frmCal::resizeBy(int dy) {
    const int maxHeight = HalfHeight ? 360 : 480;
    // The height stays between 240 and 480, or 360 for the half shape. The width keeps the
    // window's current orientation.
    const int h = std::clamp(resizeStartHeight_ + dy, 240, maxHeight);
    const bool landscape = width() > height();
    const int w = static_cast<int>(std::lround(h * (landscape ? 64.0 : 32.0) / 48.0));
    resize(w, h);
    // Reverses the half shape's mapping, so a half window 300 high stores a base of 360.
    // BaseHeight is kept in twips.
    BaseHeight = (HalfHeight ? (h - 240) * 2 + 240 : h) * tppY();
    imgResize.moveTo(width() - imgResize.width(), height() - imgResize.height());
    placeToolbox();
    update();
}

void frmCal::closeCalendar() {
    // A second call returns here once the flag is cleared and another window, or none, is the open
    // one.
    if (!gCalendarOpen && gOpenCalendar != this)
        return;
    const QRect g = geometry();
    // Where the desktop places the window itself, its place is not known here.
    if (platform::screen().placesWindows()) {
        saveDataSetting(QStringLiteral("CalTop"), leadingBlank(double(g.top()) * tppY()));
        saveDataSetting(QStringLiteral("CalLeft"), leadingBlank(double(g.left()) * tppX()));
    }
    saveDataSetting(QStringLiteral("CalHeight"), QString::number(BaseHeight));
    // WeekNo is stored as the mode. Any non-zero value reopens in week mode on today's row.
    saveDataSetting(QStringLiteral("WeekMonthMode"), QString::number(WeekNo));
    QString reply;
    SendMciCommand(QStringLiteral("close bdvideo"), reply);
    gCalendarOpen = false;
    Timer1.stop();
    Timer2.stop();
    timToolBox.stop();
    timToolBoxHide.stop();
    timEvent.stop();
    Drawing = false;
    hide();
    frmToolTip->close();
    if (gOpenCalendar == this)
        gOpenCalendar = nullptr;
    // closed is emitted before deleteLater, so receivers still see a live window.
    emit closed();
    deleteLater();
}

} // namespace rupa
