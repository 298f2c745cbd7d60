#pragma once
// The message memo's composition: from the data sets, the fortune table and
// the settings to finished texts (the date, the fortune of the week, one
// paragraph per day for today and the next 30 days, the errands and the tray
// tip). Nothing here knows about windows; frmExp lays the texts out.
#include "data/data_set.h"
#include "data/youken_attr.h"
#include "memo/fortunes.h"

#include <QDate>
#include <QString>
#include <array>
#include <vector>

namespace rupa {

inline constexpr int kMemoDays = 31; // today and the next 30 days

struct MemoSettings {
    QString connector = QStringLiteral("、"); // decoded; may be empty
    QDate weekStart{2000, 10, 1};
    bool detailed = false; // AdvancedExp
    bool iikiri = false;   // terse sentences (言い切り)
    QString hasamuLeft = QStringLiteral("----");
    QString hasamuRight = QStringLiteral("---------------------");
};

// Reads every setting the composition depends on.
MemoSettings readMemoSettings();

// "##" followed by hexadecimal pairs names the characters of the connector
// (##20 is one blank); anything else is the connector as it stands.
QString decodeConnector(const QString& stored);
// Removes every trailing copy of the connector from text (in place) and returns it.
QString& TrimConnector(QString& text, const QString& connector);
// Replaces the first "_COUNTDOWN#yyyy/mm/dd" and the one character after it
// by the number of days from date to that day and "日".
QString ExpandCountdown(const QString& text, const QDate& date);

struct MemoFortune {
    int row = -1; // row of gFortunes; -1 = no fortune table
    std::array<QString, 4> captions;
    std::array<int, 3> stars{}; // overall, work, love
};

struct MemoDay {
    QDate date;
    QString heading; // empty = not shown (always empty for today)
    QString text;    // empty = not shown
};

struct MemoErrand {
    RecordPtr record;
    DATACLASS* file = nullptr;
    int index = 0; // 1-based position in the file's ColData
    YoukenAttr attr;
    QString caption;       // the text as the memo shows it
    bool posted = false;   // shown as a sticky note instead of in the memo
    bool newGroup = false; // the first shown errand of its file: a little space above it
};

struct MemoErrands {
    QString head;
    QString foot;
    std::vector<MemoErrand> items; // every errand, posted or not, in file and list order
    int total = 0;
    int posted = 0;
};

struct MemoText {
    QDate today;
    QString dateLine;
    MemoFortune fortune;
    std::array<MemoDay, kMemoDays> days;
    MemoErrands errands;
    int todayCount = 0; // all occurrences of today, shown or not
    QString trayTip;
};

// The fortune block of the week of today.
MemoFortune composeFortune(const QDate& today, const QDate& weekStart,
                           const std::vector<FortuneRow>& fortunes);
// The heading and text of day offset d (0 = today) from the day's occurrences.
MemoDay composeDay(int offset, const QDate& date, const RecordCollection& occurrences, const MemoSettings& s);
// The errand section over every file of the set.
MemoErrands composeErrands(const ALLDATACLASS& errands, const QDate& today);
// "<caption>：12月12日火曜日 本日は3件の予定が入っています。"
QString composeTrayTip(const QString& trayCaption, const QDate& today, int todayCount);

// The whole memo.
MemoText composeMemo(const QDate& today, const MemoSettings& s, const std::vector<FortuneRow>& fortunes,
                     ALLDATACLASS& schedules, const ALLDATACLASS& errands, const QString& trayCaption);

} // namespace rupa
