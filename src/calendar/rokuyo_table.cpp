#include "calendar/rokuyo_table.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/text_file.h"
#include "calendar/japanese_texts.h"
#include "platform/lunar/rokuyo.h"
#include "platform/message_box.h"

#include <algorithm>
#include <optional>

namespace rupa {

QList<QDate> gLunarStarts;
QList<qint32> gLunarMonths;
bool gHasRokuyoLibrary = true;

namespace {

const QString kTableFileName = QStringLiteral("rokuyou.dat");

// The numbers the message reports for each kind of fault, in the numbering
// users of this file have always been told.
enum TableFault : int {
    kFaultInvalidRecord = 5,
    kFaultOverflow = 6,
    kFaultTypeMismatch = 13,
    kFaultReadFailed = 57,
    kFaultMissingValue = 62,
    kFaultNoAccess = 70,
    kFaultPathAccess = 75,
};

// "YYYY-MM-DD" ("/" is read as well); nullopt for anything else.
std::optional<QDate> parseTableDate(const QString& text) {
    const QStringList parts =
        text.trimmed().replace(QLatin1Char('/'), QLatin1Char('-')).split(QLatin1Char('-'));
    if (parts.size() != 3)
        return std::nullopt;
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const QString& part = parts[i];
        values[i] = part.toInt(&ok);
        if (!ok || part.isEmpty() ||
            !std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); }))
            return std::nullopt;
    }
    const QDate date(values[0], values[1], values[2]);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// One record "date,code"; the fault number when it cannot be read.
int readRecord(const QString& line, QDate& start, qint32& code) {
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    const auto date = parseTableDate(comma < 0 ? line : line.left(comma));
    if (!date)
        return kFaultTypeMismatch;
    if (comma < 0 || line.mid(comma + 1).trimmed().isEmpty())
        return kFaultMissingValue;
    const QString number = line.mid(comma + 1).trimmed();
    bool ok = false;
    code = number.toInt(&ok);
    if (!ok) {
        const QString digits = number.startsWith(QLatin1Char('-')) || number.startsWith(QLatin1Char('+'))
                                   ? number.mid(1)
                                   : number;
        const bool allDigits = !digits.isEmpty() &&
                               std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
        return allDigits ? kFaultOverflow : kFaultTypeMismatch;
    }
    start = *date;
    return 0;
}

// A record the lookup can trust: a month code it knows, and a month that
// begins 29 or 30 days after the previous one (which also keeps the table
// ascending). The lookup counts lunar days from these starts, so one stray
// line would otherwise show day numbers in the thousands.
bool fitsTable(const QDate& start, qint32 code) {
    const bool knownCode = (code >= 1 && code <= 12) || (code >= 51 && code <= 62);
    if (!knownCode || start.year() < 1 || start.year() > 9999)
        return false;
    if (gLunarStarts.isEmpty())
        return true;
    const qint64 length = gLunarStarts.last().daysTo(start);
    return length >= 29 && length <= 30;
}

int readFault(FileError error) {
    switch (error) {
    case FileError::AccessDenied:
        return kFaultNoAccess;
    case FileError::IsDirectory:
    case FileError::NotFound:
        return kFaultPathAccess;
    default:
        return kFaultReadFailed;
    }
}

void reportDamagedTable(int fault) {
    const QString crlf = QStringLiteral("\r\n");
    platform::MsgBox(
        QStringLiteral("エラー") + QString::number(fault) + crlf +
        QStringLiteral("rokuyou.datが何らかの理由で壊れています。") + crlf + gProgramFolder +
        QStringLiteral("rokuyou.datを消去すれば旧暦は出なくなりますが、次回以降のエラーが回避できます。") +
        crlf + QStringLiteral("壊れていないrokuyou.datが欲しい場合は再インストールしてください。"));
}

// Index into the rokuyo names; a code or day out of the usual range from a
// hand-edited table still lands on a name.
int rokuyoIndexOf(qint32 lunarMonth, qint64 lunarDay) {
    const qint64 sum = lunarMonth % 50 + lunarDay + 4;
    return static_cast<int>(((sum % 6) + 6) % 6);
}

QString rokuyoFromTable(const QDate& date, int& lunarMonth, int& lunarDay) {
    // The last entry whose month has begun on the date; the caller made sure
    // the first one has, so the search never falls off the front.
    const auto after = std::upper_bound(gLunarStarts.cbegin(), gLunarStarts.cend(), date);
    const qsizetype k = std::max<qsizetype>(0, (after - gLunarStarts.cbegin()) - 1);
    lunarMonth = gLunarMonths.value(k);
    lunarDay = static_cast<int>(gLunarStarts[k].daysTo(date) + 1);
    return gRokuyoNames.value(rokuyoIndexOf(lunarMonth, lunarDay));
}

QString rokuyoComputed(const QDate& date) {
    short result[1] = {-1};
    if (platform::GetRokuyo(date.year(), date.month(), date.day(), 1, result) != 0)
        return QString(); // a date the computation cannot place has no rokuyo
    return gRokuyoNames.value(result[0]);
}

} // namespace

void LoadRokuyoTable() {
    gRokuyoNames = rokuyoNameTable();
    gHasRokuyoLibrary = true;
    gLunarStarts.clear();
    gLunarMonths.clear();
    const QString path = resolvePath(gProgramFolder + kTableFileName);
    if (!fileExists(path)) {
        gLunarStarts.append(QDate());
        gLunarMonths.append(0);
        return;
    }
    const TextReadResult file = readTextFile(path);
    if (!file.ok()) {
        reportDamagedTable(readFault(file.error));
        return;
    }
    for (const QString& line : splitLines(file.text)) {
        if (line.trimmed().isEmpty())
            continue; // a blank line holds no record
        QDate start;
        qint32 code = 0;
        int fault = readRecord(line, start, code);
        if (fault == 0 && !fitsTable(start, code))
            fault = kFaultInvalidRecord;
        if (fault != 0) {
            reportDamagedTable(fault);
            return;
        }
        gLunarStarts.append(start);
        gLunarMonths.append(code);
    }
}

QString GetRokuyoText(const QDate& date, int& lunarMonth, int& lunarDay) {
    lunarMonth = 0;
    lunarDay = 0;
    if (!date.isValid())
        return QString();
    // The last month of the table has no known end, so its days are computed.
    const qsizetype n = std::min(gLunarStarts.size(), gLunarMonths.size());
    if (n > 0 && gLunarStarts.first().isValid() && date >= gLunarStarts.first() && date < gLunarStarts[n - 1])
        return rokuyoFromTable(date, lunarMonth, lunarDay);
    if (gHasRokuyoLibrary && date >= kRokuyoComputedFirst && date <= kRokuyoComputedLast)
        return rokuyoComputed(date);
    return QString();
}

} // namespace rupa
