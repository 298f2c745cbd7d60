#include "exchange/ics_event.h"

#include "data/record_times.h"

#include <algorithm>

namespace rupa::exchange {

namespace {

QString alarmEntry(int lead) {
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

OneData recordFromStandard(const EventFields& f) {
    OneData r;
    r.Naiyou = f.summary;
    if (!f.description.isEmpty()) {
        r.Naiyou += QLatin1String("\r\n");
        if (f.description.contains(QLatin1Char('\n')))
            r.Naiyou += QString(f.description).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        else
            r.Naiyou += f.description;
    }
    r.SetDate = f.code;
    r.Time = timesField(f.times.mid(0, 2));
    r.Kikan = f.noticeDays >= 0 ? f.noticeDays + 1 : 0;
    if (f.startLead >= 0)
        r.Command = alarmEntry(f.startLead);
    if (f.endLead >= 0)
        r.Command += QString::fromUtf16(kAlarmDivider) + alarmEntry(f.endLead);
    return r;
}

} // namespace rupa::exchange
