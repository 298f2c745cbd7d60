#pragma once
// The notebook pages without a window: which days a page of one, two or
// four weeks or a month shows, how pages turn, what a day cell holds (its
// entries in kind order, icons, colours, tints) and how its text is fitted.
#include "app/colors.h"
#include "data/one_data.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace rupa {

class DATACLASS;

enum PeriodIndex { PeriodOneWeek = 0, PeriodTwoWeeks = 1, PeriodFourWeeks = 2, PeriodMonth = 3 };

// Days of the month of a date; February has 29 in every year divisible by 4
// (the page is a diary, the extra cell does no harm in 2100).
int MonthLength(const QDate& date);

struct PagePlan {
    QDate start;
    int days = 7;
    int rows = 1;
};
// The page that shows refDate for a period and a week start (0 = Sunday).
PagePlan ShowPeriod(const QDate& refDate, int periodIndex, int weekStart);
// The reference date after a turn: -1 back, 0 today, +1 forward.
QDate TurnPage(const QDate& refDate, int periodIndex, int direction, const QDate& today);

// One schedule in a day cell.
struct CellEntry {
    QString Naiyou, Memo, SetDate, Compare, Kakutyou, Syubetu;
    DATACLASS* file = nullptr;
    // Picture: built-in picture number (imgSchIcon) when builtIn, else selectable picture index.
    bool builtIn = true;
    int icon = 0;
    bool paleBackground = false; // the record colour's pale tint
    Rgb background;
    int color = 0;
};

struct DayContent {
    QDate date;
    Rgb headerColor;
    Rgb background;
    bool windowBackground = true; // background is the plain window colour
    QString dayNumber;            // "5"
    QString property;             // "(日) 先勝"
    std::vector<CellEntry> entries;
};

struct PageColors {
    Rgb window{255, 255, 255};
    Rgb buttonFace{240, 240, 240};
    Rgb todayTint() const { return {(window.r + 255) / 2, (window.g + 255) / 2, window.b / 2}; }
    Rgb otherMonthTint() const {
        return {(window.r + buttonFace.r) / 2, (window.g + buttonFace.g) / 2, (window.b + buttonFace.b) / 2};
    }
};

// The entries of a day from the records GetAllYotei gave, kinds 1..6 first and date-only last.
std::vector<RecordPtr> orderedForCell(const RecordCollection& records);
// FillDay's content for a date: records of all schedule files, colours, texts.
DayContent FillDay(const QDate& date, const QDate& refDate, const QDate& today, const PageColors& colors);
// The same from records already collected.
DayContent FillDayFrom(const QDate& date, const QDate& refDate, const QDate& today, const PageColors& colors,
                       const RecordCollection& records);

// The text of an entry's label: Naiyou, and the memo on pages under 15 days. The icon is not
// made room for with blanks: the page sets the text beside it by measured widths.
QString entryLabelText(const CellEntry& e, int pageDays);

// The font size a cell is drawn at: the largest of 9 points and the 0.5-point
// steps below it whose heightAt(size) is within the cell height, or the first
// step at or below the minimum when none is. The sizes are searched by
// halving, as heights do not grow when the font shrinks; heightAt may stop
// adding up as soon as its sum passes the cell height.
double fitFontSize(const std::function<int(double)>& heightAt, int cellHeight, double minimum);

// The tool tip of a day: "2000年10月1日日曜日" CR LF + the lunar text.
QString DayTipText(const QDate& date);
// Year text of the month labels: "2000" or the era name and year, each + "年".
QString yearLabel(const QDate& date);

} // namespace rupa
