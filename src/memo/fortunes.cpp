/*
 * Loads the weekly fortune table and picks the week's row from it. LoadFortunes takes the month
 * from the first IC0 record (fortuneNumber), finds that month's file, reads each luck value's
 * picture range from the ini file and lets parseFortunes turn the CSV text into rows, which
 * replace gFortunes. fortuneRowOfWeek and readFortuneWeekStart then give the index into that table
 * for a given day.
 */
#include "memo/fortunes.h"

#include "app/globals.h"
#include "app/ini_file.h"
#include "app/paths.h"
#include "app/text_file.h"
#include "app/vb.h"
#include "data/data_set.h"
#include "platform/message_box.h"

namespace rupa {

std::vector<FortuneRow> gFortunes;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// One record of the sequential-input format: fields separated by commas,
// a field in double quotes may hold commas; blanks around a field are not part of it.
QStringList splitRecord(QStringView line) {
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    // Testing i <= n lets an empty line still yield one empty field.
    while (i <= n) {
        while (i < n && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
            ++i;
        QString field;
        if (i < n && line[i] == QLatin1Char('"')) {
            // A quoted field ends at the next quote, or at the line's end when none closes it;
            // text between the closing quote and the next comma is dropped, so "ab"x,c gives ab
            // and c.
            const qsizetype close = line.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? n : close;
            field = line.mid(i + 1, end - i - 1).toString();
            i = close < 0 ? n : close + 1;
            const qsizetype comma = line.indexOf(QLatin1Char(','), i);
            i = comma < 0 ? n : comma;
        } else {
            const qsizetype comma = line.indexOf(QLatin1Char(','), i);
            const qsizetype end = comma < 0 ? n : comma;
            field = line.mid(i, end - i).toString().trimmed();
            i = end;
        }
        fields << field;
        if (i >= n)
            break;
        ++i; // the comma
        if (i == n)
            fields << QString(); // a trailing comma leaves one empty field
    }
    return fields;
}

} // namespace

FortunePictures readFortunePictures() {
    // Index 0 is a placeholder so luck values 1-5 index directly; these defaults apply when the
    // ini file lacks the key.
    static constexpr std::array<int, 6> firstDefaults{0, 15, 13, 10, 6, 1};
    static constexpr std::array<int, 6> countDefaults{0, 1, 2, 3, 4, 5};
    FortunePictures p;
    for (int v = 1; v <= 5; ++v) {
        const QString section = QStringLiteral("UranaiTaiou\\UnseiValue") + QString::number(v);
        p.firstNumber[size_t(v)] = ValInt(ReadIniValue(
            section, QStringLiteral("FirstNumber"), QString::number(firstDefaults[size_t(v)]), gAllDataIni));
        p.numOfGazou[size_t(v)] = ValInt(ReadIniValue(
            section, QStringLiteral("NumOfGazou"), QString::number(countDefaults[size_t(v)]), gAllDataIni));
    }
    return p;
}

int fortuneNumber() {
    for (const auto& file : gSchedules.colAllData) {
        for (const RecordPtr& r : file->ColData) {
            // The first IC0 record in file order decides; the function returns there without
            // looking further.
            if (r->Syubetu != QLatin1String("IC0"))
                continue;
            // A damaged code that names no month keeps the first table rather than asking for a file
            // that cannot exist.
            const int month = ValInt(Mid(r->SetDate, 4, 3));
            return month >= 1 && month <= 12 ? month : 1;
        }
    }
    return 1;
}

QString fortuneFilePath(int number) {
    // Two digits with a leading zero: number 3 gives 03, used both in the ini key and in the
    // default file name.
    const QString nn = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    const QString relative =
        ReadIniValue(QStringLiteral("UranaiData"), QStringLiteral("Filename:") + nn,
                     QStringLiteral("grp\\fortunes\\") + nn + QStringLiteral(".csv"), gAllDataIni);
    return gProgramFolder + fromStoredPath(relative);
}

std::vector<FortuneRow> parseFortunes(const QString& text, const FortunePictures& pictures) {
    std::vector<FortuneRow> rows;
    std::array<int, 6> counters{};
    bool header = true;
    // Blank lines are skipped before the header check, so the first non-blank line is the one
    // dropped.
    for (const QString& line : splitLines(text)) {
        if (line.trimmed().isEmpty())
            continue;
        if (header) {
            header = false;
            continue;
        }
        const QStringList f = splitRecord(line);
        FortuneRow row;
        // Field 0 is never read; a record with fewer fields leaves the later ones empty.
        row.OverallLuck = ValInt(f.value(1));
        row.WorkLuck = ValInt(f.value(2));
        row.LoveLuck = ValInt(f.value(3));
        row.Message = f.value(4);
        const int v = row.OverallLuck;
        // Rows whose overall luck is outside 1-5 keep ImageNumber 0 and advance no counter.
        if (v >= 1 && v <= 5) {
            const int count = pictures.numOfGazou[size_t(v)];
            // A picture count of 0 or less in the ini file names only the first picture.
            row.ImageNumber = pictures.firstNumber[size_t(v)] + (count > 0 ? counters[size_t(v)] % count : 0);
            ++counters[size_t(v)];
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool LoadFortunes() {
    const QString path = fortuneFilePath(fortuneNumber());
    const FortunePictures pictures = readFortunePictures();
    const TextReadResult file = readTextFile(resolvePath(path), platform::kFortuneTableMaxBytes);
    if (!file.ok()) {
        platform::MsgBox(QStringLiteral("エラー") + kCrLf + QStringLiteral("占いデータファイル") + kCrLf +
                         path + kCrLf + QStringLiteral("が開けません"));
        return false;
    }
    // gFortunes is replaced only after a successful read.
    gFortunes = parseFortunes(file.text, pictures);
    return true;
}

int fortuneRowOfWeek(const QDate& today, const QDate& weekStart, int rows) {
    if (rows <= 0)
        return -1;
    // Before weekStart the day count is negative: 10 days before gives weeks -1 and, with 5 rows,
    // remainder -1, so row 0; 15 days after gives weeks 2, row 2.
    const qint64 weeks = weekStart.daysTo(today) / 7; // truncated towards zero
    const qint64 row = weeks % rows;
    return row < 0 ? 0 : int(row);
}

QDate readFortuneWeekStart() {
    const QString text =
        ReadIniValue(kWeekStartSection, kWeekStartKey, QStringLiteral("2000/10/01"), gAllDataIni).trimmed();
    // Slash and dash forms are both accepted; text neither parses falls back to the same date as
    // the ini default.
    for (const QString& format : {QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy-M-d")}) {
        const QDate d = QDate::fromString(text, format);
        if (d.isValid())
            return d;
    }
    return QDate(2000, 10, 1);
}

} // namespace rupa
