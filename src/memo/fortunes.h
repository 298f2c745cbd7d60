#pragma once
// The weekly fortune: a table of rows read once at start-up from the fortune
// file of the user's birth month, one row per week in turn.
#include <QDate>
#include <QString>
#include <array>
#include <vector>

namespace rupa {

struct FortuneRow {
    qint32 OverallLuck = 0; // 1-5: stars of the first line, and the week picture group
    qint32 WorkLuck = 0;    // 0-5
    qint32 LoveLuck = 0;    // 0-5
    QString Message;
    qint32 ImageNumber = 0; // week design picture tied to the row; 0 = none
};

extern std::vector<FortuneRow> gFortunes;

// The first picture and the number of pictures of each overall luck value 1-5 (index 0 unused).
struct FortunePictures {
    std::array<int, 6> firstNumber{};
    std::array<int, 6> numOfGazou{};
};
FortunePictures readFortunePictures();

// The fortune number (1-12): the birth month of the first birthday record of gSchedules, else 1.
int fortuneNumber();
// The fortune file of a number, as a path in the program folder.
QString fortuneFilePath(int number);

// The rows of a fortune file's text (header record dropped), with their picture numbers.
std::vector<FortuneRow> parseFortunes(const QString& text, const FortunePictures& pictures);

// Fills gFortunes from the fortune file; when the file cannot be opened it
// says so and gFortunes keeps what it held. False in that case.
bool LoadFortunes();

// The row of the week of today: whole weeks since weekStart, modulo the
// number of rows (0 when that is negative); -1 when there are no rows.
int fortuneRowOfWeek(const QDate& today, const QDate& weekStart, int rows);

// The section of grp/alldata.ini that holds "week_start"; the calendar's
// week designs count their weeks from the same key.
inline const QString kWeekStartSection = QStringLiteral("CalDesign:Week_");
inline const QString kWeekStartKey = QStringLiteral("week_start");
// The reference Sunday of the fortune rotation.
QDate readFortuneWeekStart();

} // namespace rupa
