#include "exchange/ics_event.h"

#include "data/record_times.h"

namespace rupa::exchange {

namespace {

QString alarmEntry(int lead) {
    return QStringLiteral("%1").arg(std::min(lead, 999), 3, 10, QLatin1Char('0')) +
           QLatin1String(kImportedAlarmAction);
}

} // namespace

OneData recordFromStandard(const EventFields& f) {
    OneData r;
    r.Naiyou = f.summary;
    if (!f.description.isEmpty())
        r.Naiyou +=
            QStringLiteral("\r\n") + QString(f.description).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    r.SetDate = f.code;
    FormatTimes(r, f.times.mid(0, 2));
    r.Kikan = f.noticeDays >= 0 ? f.noticeDays + 1 : 0;
    if (f.startLead >= 0)
        r.Command = alarmEntry(f.startLead);
    if (f.endLead >= 0)
        r.Command += QString::fromUtf16(kAlarmDivider) + alarmEntry(f.endLead);
    return r;
}

} // namespace rupa::exchange
