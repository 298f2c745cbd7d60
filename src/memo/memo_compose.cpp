/*
 * Builds the texts of the daily memo from schedule and errand data. composeMemo runs
 * composeFortune for the week's row, composeDay for each of kMemoDays days from today,
 * composeErrands for the errand list and composeTrayTip for the tray's tooltip. composeDay sorts
 * each occurrence into a DayLists list by its Kakutyou flag or SetDateKind, trims the trailing
 * connector, then joins the lists either plainly (iikiri) or as polite sentences through
 * periodicParagraph and politeText. readMemoSettings supplies the connector, week start and
 * heading brackets they all share.
 */
#include "memo/memo_compose.h"

#include "app/date_format.h"
#include "app/ini_file.h"
#include "app/settings_store.h"
#include "app/vb.h"
#include "data/date_code.h"

namespace rupa {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kDayPattern = QStringLiteral("m月d日aaaa");

bool isHexDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The working lists of one day, each text followed by the connector.
struct DayLists {
    QString holidays, yearly, once, monthly, monthlyWeekday, biweekly, weekly;

    QString* listOf(const OneData& r) {
        // A Kakutyou starting with '1' sends the record to holidays whatever its date kind; a kind
        // not listed below gives nullptr and composeDay skips the record.
        if (r.Kakutyou.startsWith(QLatin1Char('1')))
            return &holidays;
        switch (SetDateKind(r.SetDate)) {
        case KindOnce:
            return &once;
        case KindYearly:
        case KindYearlyWeekday:
            return &yearly;
        case KindMonthly:
            return &monthly;
        case KindMonthlyWeekday:
            return &monthlyWeekday;
        case KindBiweekly:
            return &biweekly;
        case KindWeekly:
            return &weekly;
        default:
            return nullptr;
        }
    }
};

// The sentences of the recurring schedules: by day of month, by n-th weekday, every other week, weekly.
QString periodicParagraph(const DayLists& l, const QDate& date, bool iikiri) {
    const QString weekday = formatDate(date, QStringLiteral("aaaa"));
    const QString frame = iikiri ? QStringLiteral("∴ ") : QStringLiteral("ですので ");
    const QString close = iikiri ? kCrLf : QStringLiteral(" です。") + kCrLf;
    // Each entry pairs a list with its opening words; an empty list adds no sentence, so with only
    // weekly items the paragraph is a single sentence.
    const std::array<std::pair<const QString*, QString>, 4> sentences{{
        {&l.monthly, QLatin1Char(' ') + formatDate(date, QStringLiteral("d")) + QStringLiteral("日") + frame},
        {&l.monthlyWeekday, QStringLiteral("第") + Str(weekOfMonth(date.day())) + weekday + frame},
        {&l.biweekly, QStringLiteral("隔週") + weekday + frame},
        {&l.weekly, weekday + frame},
    }};
    QString p;
    int count = 0;
    for (const auto& [list, opening] : sentences) {
        if (list->isEmpty())
            continue;
        // In the polite form the second sentence gets one linking word and the third and later
        // another; iikiri adds none.
        if (!iikiri && count == 1)
            p += QStringLiteral("また、");
        else if (!iikiri && count >= 2)
            p += QStringLiteral("同様に ");
        p += opening + *list + close;
        ++count;
    }
    return p;
}

// Closing phrase after the one-time schedules when holidays or anniversaries came first.
QString closingPhrase(const QString& once) {
    // A one-time list ending in the Japanese full stop gets its closing on a line of its own;
    // otherwise the closing follows on the same line.
    return once.endsWith(QStringLiteral("。")) ? kCrLf + QStringLiteral("との予定が入っています。")
                                               : QStringLiteral(" 予定となっています。");
}

QString onceOnlyText(const QString& once, int offset) {
    // For today the list is introduced on its own line and the closing depends on whether it ends
    // in a full stop, a line break or neither; other days only get a closing phrase.
    if (offset == 0) {
        QString x = QStringLiteral("本日は") + kCrLf + once;
        if (once.endsWith(QStringLiteral("。")))
            return x + kCrLf + QStringLiteral("との予定となっています。");
        if (once.endsWith(kCrLf))
            return x + QStringLiteral("の予定となっています。");
        return x + QStringLiteral(" 予定となっています。");
    }
    return once + (once.endsWith(QStringLiteral("。")) ? kCrLf + QStringLiteral("との予定が入っています。")
                                                       : QStringLiteral(" との予定となっています。"));
}

QString politeText(const DayLists& l, const QString& p, int offset) {
    const QString subject = offset == 0 ? QStringLiteral("本日") : QStringLiteral("この日");
    // With only periodic sentences the paragraph stands alone.
    if (l.holidays.isEmpty() && l.yearly.isEmpty() && l.once.isEmpty())
        return p;
    QString x;
    if (!l.holidays.isEmpty()) {
        x = subject + QStringLiteral("は ") + l.holidays + QStringLiteral(" です。") + kCrLf;
        if (!l.yearly.isEmpty())
            x += QStringLiteral("また、 ") + l.yearly + QStringLiteral(" でもあります。") + kCrLf;
        x += p;
    } else if (!l.yearly.isEmpty()) {
        x = subject + QStringLiteral("は ") + l.yearly + QStringLiteral(" です。") + kCrLf + p;
    } else {
        // Only one-time items besides periodic ones: the periodic paragraph comes first, then the
        // one-time text.
        return p + onceOnlyText(l.once, offset);
    }
    if (!l.once.isEmpty())
        x += l.once + closingPhrase(l.once);
    return x;
}

QString dayWord(int offset) {
    if (offset == 1)
        return QStringLiteral("明日");
    if (offset == 2)
        return QStringLiteral("明後日");
    return Str(offset) + QStringLiteral("日後");
}

} // namespace

MemoSettings readMemoSettings() {
    MemoSettings s;
    // The stored connector may be hex-encoded, so it is decoded before use.
    s.connector = decodeConnector(
        ReadIniValue(QStringLiteral("frmExp"), QStringLiteral("YoteiConnector"), QStringLiteral("、")));
    s.weekStart = readFortuneWeekStart();
    s.detailed = ValInt(dataSetting(QStringLiteral("AdvancedExp"), QStringLiteral("0"))) != 0;
    s.iikiri = ValInt(dataSetting(QStringLiteral("Iikiri"), QStringLiteral("0"))) != 0;
    // The heading brackets are read only in the detailed mode; otherwise MemoSettings keeps its
    // defaults.
    if (s.detailed) {
        s.hasamuLeft = dataSetting(QStringLiteral("txtHasamu 0"), s.hasamuLeft);
        s.hasamuRight = dataSetting(QStringLiteral("txtHasamu 1"), s.hasamuRight);
    }
    return s;
}

QString decodeConnector(const QString& stored) {
    if (!stored.startsWith(QLatin1String("##")))
        return stored;
    QString out;
    const QString hex = stored.mid(2);
    // A stored value ##2c20 yields a comma then a space; an odd last digit is ignored because the
    // loop needs a full pair.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        // A pair that is no hexadecimal number would make a NUL character, which cuts
        // every label text it is joined into; such a pair is passed over.
        if (!isHexDigit(hex[i]) || !isHexDigit(hex[i + 1]))
            continue;
        const int code = hex.mid(i, 2).toInt(nullptr, 16);
        if (code != 0)
            out += QChar(code);
    }
    return out;
}

QString& TrimConnector(QString& text, const QString& connector) {
    // endsWith of an empty string is true and chop(0) removes nothing, so without this return the
    // loop below would never end.
    if (connector.isEmpty())
        return text;
    // Every repeat at the end goes, not just one: "a、、" with connector "、" becomes "a".
    while (text.endsWith(connector))
        text.chop(connector.size());
    return text;
}

QString ExpandCountdown(const QString& text, const QDate& date) {
    static const QString marker = QStringLiteral("_COUNTDOWN#");
    // Only the first marker is expanded; text without one is returned as it is.
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return text;
    // Up to ten characters after the marker are taken as the date; the text resumes eleven
    // characters past the marker, skipping the date and the one character after it.
    const QString dateText = text.mid(at + marker.size(), 10).trimmed();
    QDate target;
    for (const QString& format : {QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy-M-d")}) {
        target = QDate::fromString(dateText, format);
        if (target.isValid())
            break;
    }
    // An unparsable date leaves the text unchanged; a date already past gives a negative count.
    if (!target.isValid())
        return text;
    return text.left(at) + QString::number(date.daysTo(target)) + QStringLiteral("日") +
           text.mid(at + marker.size() + 11);
}

MemoFortune composeFortune(const QDate& today, const QDate& weekStart,
                           const std::vector<FortuneRow>& fortunes) {
    MemoFortune f;
    f.captions = {QStringLiteral("今週の全体運は:"), QString(), QStringLiteral("仕事運:"),
                  QStringLiteral("恋愛運:")};
    f.row = fortuneRowOfWeek(today, weekStart, int(fortunes.size()));
    // With no fortune rows the captions come back with an empty message and the stars left at
    // their defaults.
    if (f.row < 0)
        return f;
    const FortuneRow& r = fortunes[size_t(f.row)];
    f.captions[1] = r.Message;
    f.stars = {r.OverallLuck, r.WorkLuck, r.LoveLuck};
    return f;
}

MemoDay composeDay(int offset, const QDate& date, const RecordCollection& occurrences,
                   const MemoSettings& s) {
    MemoDay day;
    day.date = date;
    DayLists l;
    for (const RecordPtr& r : occurrences) {
        // Kikan limits how far ahead a record shows: Kikan 3 shows it at offsets 0, 1 and 2 only.
        if (r->Kikan <= offset)
            continue;
        QString* list = l.listOf(*r);
        if (!list)
            continue;
        QString text = r->Naiyou;
        // The memo text is added only for today's entry.
        if (offset == 0 && !r->Memo.isEmpty())
            text += kCrLf + QStringLiteral("メモ：") + r->Memo;
        *list += text + s.connector;
    }
    // Each text was followed by the connector, so the last one is stripped from every list.
    for (QString* list :
         {&l.monthly, &l.monthlyWeekday, &l.biweekly, &l.weekly, &l.holidays, &l.yearly, &l.once})
        TrimConnector(*list, s.connector);
    const QString p = periodicParagraph(l, date, s.iikiri);

    QString x;
    if (!l.holidays.isEmpty() || !l.yearly.isEmpty() || !l.once.isEmpty() || !p.isEmpty()) {
        // Only later days get a heading, and only when there is something to say.
        if (offset >= 1)
            day.heading = s.hasamuLeft + dayWord(offset) + QLatin1Char('(') + formatDate(date, kDayPattern) +
                          QLatin1Char(')') + s.hasamuRight;
        if (s.iikiri) {
            x = (l.holidays.isEmpty() ? QString() : l.holidays + kCrLf) +
                (l.yearly.isEmpty() ? QString() : l.yearly + kCrLf) + p + l.once;
        } else {
            x = politeText(l, p, offset);
        }
    }
    // Today always gets text: without one-time items this sentence is appended, even after
    // holidays or periodic text; a later day with nothing gives an empty MemoDay.
    if (l.once.isEmpty() && offset == 0)
        x += QStringLiteral("本日は特に予定はありません。");
    if (x.isEmpty()) {
        day.heading.clear();
        return day;
    }
    // One trailing line break is removed, then any carriage return still left at the end.
    if (x.endsWith(kCrLf))
        x.chop(2);
    if (x.endsWith(QLatin1Char('\r')))
        x.chop(1);
    day.text = x;
    return day;
}

MemoErrands composeErrands(const ALLDATACLASS& errands, const QDate& today) {
    MemoErrands e;
    QString previousFile;
    for (const auto& file : errands.colAllData) {
        for (qsizetype i = 0; i < file->ColData.count(); ++i) {
            MemoErrand item;
            item.record = file->ColData.at(i);
            item.file = file.get();
            // index counts from 1 within its own file.
            item.index = int(i + 1);
            item.attr = ParseKakutyou(item.record->Kakutyou);
            item.posted = item.attr.Posted != 0;
            // Posted errands are counted but get no caption and do not update previousFile, so
            // newGroup marks an unposted errand whose file's SymbolName differs from the previous
            // unposted errand's.
            if (item.posted) {
                ++e.posted;
            } else {
                item.caption = ExpandCountdown(item.record->Naiyou, today);
                item.newGroup = file->SymbolName != previousFile;
                previousFile = file->SymbolName;
            }
            e.items.push_back(std::move(item));
        }
    }
    e.total = int(e.items.size());
    // Three cases: no errands, all posted (head only, no foot), or some to list; 5 in all with 2
    // posted gives a foot counting 3 plus 2, 5 in all.
    if (e.total == 0) {
        e.head = kCrLf + QStringLiteral("現在用件は承っていません。");
    } else if (e.posted == e.total) {
        e.head = kCrLf + QStringLiteral("現在の用件は") + QString::number(e.total) +
                 QStringLiteral("件で、すべて他に張り出されています。");
    } else {
        e.head = kCrLf + QStringLiteral("現在の用件は、");
        e.foot = e.posted == 0
                     ? QStringLiteral("以上") + QString::number(e.total) + QStringLiteral("件です。")
                     : QStringLiteral("以上") + QString::number(e.total - e.posted) +
                           QStringLiteral("件ほか") + QString::number(e.posted) + QStringLiteral("件の計") +
                           QString::number(e.total) + QStringLiteral("件です。");
    }
    return e;
}

QString composeTrayTip(const QString& trayCaption, const QDate& today, int todayCount) {
    return trayCaption + QStringLiteral("：") + formatDate(today, kDayPattern) + QLatin1Char(' ') +
           (todayCount > 0 ? QStringLiteral("本日は") + QString::number(todayCount) +
                                 QStringLiteral("件の予定が入っています。")
                           : QStringLiteral("本日は特に予定はありません。"));
}

MemoText composeMemo(const QDate& today, const MemoSettings& s, const std::vector<FortuneRow>& fortunes,
                     ALLDATACLASS& schedules, const ALLDATACLASS& errands, const QString& trayCaption) {
    MemoText m;
    m.today = today;
    m.dateLine = formatDate(today, kDayPattern);
    m.fortune = composeFortune(today, s.weekStart, fortunes);
    for (int d = 0; d < kMemoDays; ++d) {
        const QDate date = today.addDays(d);
        // Occurrences are fetched per day; only today's count feeds the tray tip.
        const RecordCollection occurrences = schedules.GetAllYotei(date);
        if (d == 0)
            m.todayCount = int(occurrences.count());
        m.days[size_t(d)] = composeDay(d, date, occurrences, s);
    }
    m.errands = composeErrands(errands, today);
    m.trayTip = composeTrayTip(trayCaption, today, m.todayCount);
    return m;
}

} // namespace rupa
