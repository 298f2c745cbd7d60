/*
 * Builds the record fields that an event's standard properties imply: Naiyou from summary and
 * description, the Time field from at most two times, Command from alarm leads and Kikan from
 * notice days. The import starts a record from them, and the export compares them field by field
 * with a record's own.
 */
#include "exchange/ics_event.h"

#include "data/record_times.h"

#include <algorithm>

namespace rupa::exchange {

namespace {

QString alarmEntry(int lead) {
    // Clamped to 0..999 so the lead always fits three digits: a lead of 5 minutes gives "005"
    // before the action.
    const int n = std::clamp(lead, 0, 999);
    const char digits[3] = {char('0' + n / 100), char('0' + n / 10 % 10), char('0' + n % 10)};
    return QLatin1String(digits, 3) + QLatin1String(kImportedAlarmAction);
}

// The Time field of at most two times, as FormatTimes writes it ("2:9:30:00*10:15:00*"),
// without the general time formatter that shows in an import of many events.
QString timesField(const QList<QTime>& times) {
    char buf[32];
    char* p = buf;
    *p++ = char('0' + times.size());
    *p++ = ':';
    for (const QTime& t : times) {
        const int h = t.hour(), m = t.minute(), s = t.second();
        if (h >= 10)
            *p++ = char('0' + h / 10);
        *p++ = char('0' + h % 10);
        *p++ = ':';
        *p++ = char('0' + m / 10);
        *p++ = char('0' + m % 10);
        *p++ = ':';
        *p++ = char('0' + s / 10);
        *p++ = char('0' + s % 10);
        *p++ = '*';
    }
    return QString::fromLatin1(buf, p - buf);
}

} // namespace

QString standardNaiyou(const EventFields& f) {
    if (f.description.isEmpty())
        return f.summary;
    const qsizetype breaks = f.description.count(QLatin1Char('\n'));
    QString text;
    // Each LF gains a CR, so the reserve counts one more character per line break.
    text.reserve(f.summary.size() + 2 + f.description.size() + breaks);
    text += f.summary;
    text += QLatin1String("\r\n");
    if (breaks > 0)
        text += QString(f.description).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    else
        text += f.description;
    return text;
}

QString standardTime(const EventFields& f) {
    return timesField(f.times.mid(0, 2));
}

QString standardCommand(const EventFields& f) {
    QString command;
    if (f.startLead >= 0)
        command = alarmEntry(f.startLead);
    // The divider is written even when there is no start entry, so the end's entry stays in second
    // place.
    if (f.endLead >= 0)
        command += QString::fromUtf16(kAlarmDivider) + alarmEntry(f.endLead);
    return command;
}

OneData recordFromStandard(const EventFields& f) {
    OneData r;
    r.Naiyou = standardNaiyou(f);
    r.SetDate = f.code;
    r.Time = standardTime(f);
    // Kikan counts the event day too: a notice on the day itself (0 days) is stored as 1, and 0
    // means no notice.
    r.Kikan = f.noticeDays >= 0 ? f.noticeDays + 1 : 0;
    r.Command = standardCommand(f);
    return r;
}

} // namespace rupa::exchange
