/*
 * Turns dates, times and a day's records into the Japanese text the calendar shows. The name
 * tables (traditional months, weekdays, rokuyo) are lists indexed from zero. Each table has an
 * overload without arguments that reads the user's setting. LunarDateText builds its line from
 * what GetRokuyoText reports. dayRecordTexts sorts records into three CR LF joined groups, and
 * DescribeDay puts them under a heading of the civil date and lunar line, choosing each sentence's
 * form by which groups are non-empty.
 */
#include "calendar/japanese_texts.h"

#include "app/date_format.h"
#include "app/settings_store.h"
#include "app/vb.h"
#include "calendar/rokuyo_table.h"

namespace rupa {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Two characters wide, a blank before a single digit.
QString twoWide(int n) {
    // arg with field width 2 pads on the left with a blank: 5 gives " 5" and 12 gives "12". Wider
    // numbers are not cut.
    return QStringLiteral("%1").arg(n, 2);
}

// Every added line ends in CR LF, the last one too; the caller strips the surplus afterwards with
// dropTrailingLineEnds.
void appendRecordText(QString& list, const OneData& record) {
    list += record.Naiyou + kCrLf;
    if (!record.Memo.isEmpty())
        list += record.Memo + kCrLf;
}

// Removes every trailing CR LF pair, including any a Memo ended with. A lone CR or LF at the end
// stays.
void dropTrailingLineEnds(QString& text) {
    while (text.endsWith(kCrLf))
        text.chop(2);
}

// While body still equals opening, nothing has been said yet, so the first non-empty group gets
// the plain です。 form and later groups get the また…でもあります。 or 御予定は…となっております。 form. For example,
// anniversaries "A" and schedules "S" give この日は, A, です。, 御予定は, S, となっております。 on separate lines.
// Schedules alone replace the opening with この日の御予定は.
QString describeBody(const QString& holidays, const QString& anniversaries, const QString& schedules) {
    const QString opening = QStringLiteral("この日は");
    QString body = opening;
    if (!holidays.isEmpty())
        body += kCrLf + holidays + kCrLf + QStringLiteral("です。");
    if (!anniversaries.isEmpty()) {
        if (body != opening)
            body += kCrLf + QStringLiteral("また") + kCrLf + anniversaries + kCrLf +
                    QStringLiteral("でもあります。");
        else
            body = opening + kCrLf + anniversaries + kCrLf + QStringLiteral("です。");
    }
    if (!schedules.isEmpty()) {
        if (body != opening)
            body += kCrLf + QStringLiteral("御予定は") + kCrLf + schedules + kCrLf +
                    QStringLiteral("となっております。");
        else
            body = QStringLiteral("この日の御予定は") + kCrLf + schedules + kCrLf + QStringLiteral("です。");
    }
    // All three groups were empty.
    if (body == opening)
        body = opening + kCrLf + QStringLiteral("特に御予定はございません。");
    return body;
}

} // namespace

// Filled at static initialisation, so rokuyo names exist before LoadRokuyoTable refills them.
QStringList gRokuyoNames = rokuyoNameTable();

// Index 0 is the first month; izumo changes only index 9, the tenth month.
QStringList traditionalMonthNames(bool izumo) {
    return {QStringLiteral("睦月"), QStringLiteral("如月"),
            QStringLiteral("弥生"), QStringLiteral("卯月"),
            QStringLiteral("皐月"), QStringLiteral("水無月"),
            QStringLiteral("文月"), QStringLiteral("葉月"),
            QStringLiteral("長月"), izumo ? QStringLiteral("神有月") : QStringLiteral("神無月"),
            QStringLiteral("霜月"), QStringLiteral("師走")};
}

QStringList traditionalMonthNames() {
    return traditionalMonthNames(dataSettingFlag(QStringLiteral("Izumo"), false));
}

QString traditionalMonthName(int month, bool izumo) {
    // value returns an empty string for a month outside 1..12, for example 0 or 13.
    return traditionalMonthNames(izumo).value(month - 1);
}

QStringList weekdayNames(bool japanese) {
    if (japanese)
        return {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"), QStringLiteral("水"),
                QStringLiteral("木"), QStringLiteral("金"), QStringLiteral("土")};
    return {QStringLiteral("Sun."), QStringLiteral("Mon."), QStringLiteral("Tue."), QStringLiteral("Wed."),
            QStringLiteral("Thu."), QStringLiteral("Fri."), QStringLiteral("Sat.")};
}

QStringList weekdayNames() {
    // Any non-zero stored YoubiNihongo chooses the Japanese names.
    return weekdayNames(dataSettingInt(QStringLiteral("YoubiNihongo"), 0) != 0);
}

QStringList rokuyoNameTable() {
    return {QStringLiteral("先勝"), QStringLiteral("友引"), QStringLiteral("先負"),
            QStringLiteral("仏滅"), QStringLiteral("大安"), QStringLiteral("赤口")};
}

// A month code above 50 marks a leap month. Code 59 with day 1 gives "… 旧暦 閏9月1日", and code 9 with
// day 4 gives "… 旧暦9月4日". A day of 0 means a rokuyo without a lunar date, so the name stands
// alone.
QString LunarDateText(const QDate& date) {
    int month = 0;
    int day = 0;
    const QString name = GetRokuyoText(date, month, day);
    if (name.isEmpty())
        return QString();
    if (day <= 0)
        return name;
    if (month <= 50)
        return name + QStringLiteral(" 旧暦") + QString::number(month) + QStringLiteral("月") +
               QString::number(day) + QStringLiteral("日");
    return name + QStringLiteral(" 旧暦 閏") + QString::number(month - 50) + QStringLiteral("月") +
           QString::number(day) + QStringLiteral("日");
}

// Hour 0 reads 夜の 12, hour 12 reads 昼の 12, and hours 13..23 reduce by 12 under 午後. For example,
// 905 minutes gives h 15 and n 5, so "午後  3時  5分".
QString TimeOfDayText(int minutes) {
    const int h = minutes / 60;
    const int n = minutes % 60;
    QString hour;
    if (h == 12)
        hour = QStringLiteral("昼の 12");
    else if (h == 0)
        hour = QStringLiteral("夜の 12");
    else if (h > 11)
        hour = QStringLiteral("午後 ") + twoWide(h - 12);
    else
        hour = QStringLiteral("午前 ") + twoWide(h);
    return hour + QStringLiteral("時 ") + twoWide(n) + QStringLiteral("分");
}

// Null pointers are skipped. Each group keeps the collection's order. Any Syubetu whose last two
// characters are 休日 counts as a holiday.
DayRecordTexts dayRecordTexts(const RecordCollection& records) {
    DayRecordTexts texts;
    for (const RecordPtr& record : records) {
        if (!record)
            continue;
        if (Right(record->Syubetu, 2) == QStringLiteral("休日"))
            appendRecordText(texts.holidays, *record);
        else if (record->Syubetu == QStringLiteral("記念日"))
            appendRecordText(texts.anniversaries, *record);
        else
            appendRecordText(texts.schedules, *record);
    }
    dropTrailingLineEnds(texts.holidays);
    dropTrailingLineEnds(texts.anniversaries);
    dropTrailingLineEnds(texts.schedules);
    return texts;
}

QString DescribeDay(const QDate& date, const QString& holidays, const QString& anniversaries,
                    const QString& schedules) {
    // A non-zero Gengou writes the era year through the "ggge" pattern; otherwise the year is
    // written in four digits. The heading always has three lines ending in CR LF, and the lunar
    // line may be empty.
    const bool eraYears = dataSettingInt(QStringLiteral("Gengou"), 0) != 0;
    const QString heading = formatDate(date, eraYears ? QStringLiteral("ggge") : QStringLiteral("yyyy")) +
                            QStringLiteral("年") + formatDate(date, QStringLiteral("m月d日aaaa")) + kCrLf +
                            LunarDateText(date) + kCrLf;
    return heading + describeBody(holidays, anniversaries, schedules);
}

QString DescribeDay(const QDate& date, const DayRecordTexts& texts) {
    return DescribeDay(date, texts.holidays, texts.anniversaries, texts.schedules);
}

} // namespace rupa
