#include "exchange/ics_export.h"

#include "data/date_code.h"
#include "data/occurrences.h"
#include "data/record_times.h"
#include "exchange/ics_event.h"
#include "exchange/ics_format.h"

#include <QCryptographicHash>
#include <QHash>
#include <QStringList>
#include <cstdio>

namespace rupa::exchange {

namespace {

// yyyyMMdd and yyyyMMddTHHmmss, written by hand: the general formatter is
// slow enough to show in an export of many records.
QString icsDate(const QDate& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year(), d.month(), d.day());
    return QString::fromLatin1(buf);
}

QString icsDateTime(const QDate& d, const QTime& t) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d", d.year(), d.month(), d.day(), t.hour(),
                  t.minute(), t.second());
    return QString::fromLatin1(buf);
}

QString duration(int amount, QChar unit) {
    if (amount <= 0)
        return QStringLiteral("PT0S");
    return unit == QLatin1Char('D') ? QStringLiteral("-P%1D").arg(amount)
                                    : QStringLiteral("-PT%1M").arg(amount);
}

// An entry of the Command field rings an alarm when it asks for something.
int leadOf(const QString& entry) {
    if (entry.size() <= 3 || alarmActionKind(entry.mid(3)) == AlarmActionKind::None)
        return -1;
    return alarmLeadMinutes(entry);
}

struct Writer {
    QByteArray out;
    void line(const QString& text) { appendContentLine(out, text); }
    void text(const char* name, const QString& value) { appendProperty(out, name, value, true); }
    void plain(const char* name, const QString& value) { appendProperty(out, name, value, false); }
};

// The days each moved record is shown on within the horizon, from the
// occurrences with the red-day rules applied: a moved copy carries one "1"
// in Compare per day it moved and is traced back to its record by file and code.
QHash<const OneData*, QList<QDate>> movedDays(const IcsExportInput& in) {
    QHash<QPair<const DATACLASS*, QString>, const OneData*> byKey;
    for (const DATACLASS* file : in.files) {
        for (const RecordPtr& r : file->ColData) {
            if (isScheduleMover(*r))
                byKey.insert({file, r->SetDate}, r.get());
        }
    }
    QHash<const OneData*, QList<QDate>> days;
    if (byKey.isEmpty() || !in.dayOccurrences)
        return days;
    for (QDate d = in.horizon.from; d <= in.horizon.to; d = d.addDays(1)) {
        for (const RecordPtr& r : in.dayOccurrences(d)) {
            const OneData* original = byKey.value({r->Container, r->SetDate});
            if (original)
                days[original] << d;
        }
    }
    return days;
}

} // namespace

IcsExport exportIcs(const IcsExportInput& in) {
    IcsExport result;
    Writer w;
    w.line(QStringLiteral("BEGIN:VCALENDAR"));
    w.line(QStringLiteral("VERSION:2.0"));
    w.line(QStringLiteral("PRODID:-//Rupa//Rupa schedules//JA"));
    w.line(QStringLiteral("CALSCALE:GREGORIAN"));
    if (!in.calendarName.isEmpty())
        w.text("X-WR-CALNAME", in.calendarName);
    const QString stamp = in.stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const auto moved = movedDays(in);

    for (const DATACLASS* file : in.files) {
        for (qsizetype i = 0; i < file->ColData.count(); ++i) {
            const OneData& r = *file->ColData.at(i);
            const QString base = BaseSetDate(r.SetDate);
            const std::optional<CodeParts> parts = parseCode(base);
            const bool mover = isScheduleMover(r);

            EventFields f;
            const qsizetype split = r.Naiyou.indexOf(QLatin1String("\r\n"));
            f.summary = split < 0 ? r.Naiyou : r.Naiyou.left(split);
            f.description = split < 0 ? QString() : r.Naiyou.mid(split + 2);
            f.description.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            const QList<QTime> times = ParseTimes(r);
            if (!times.isEmpty())
                f.times << times[0];
            if (times.size() >= 2 && times[1] > times[0])
                f.times << times[1];
            f.noticeDays = r.Kikan > 0 ? r.Kikan - 1 : -1;
            const auto commands = GetAlarmCommands(r);
            if (!f.times.isEmpty())
                f.startLead = leadOf(commands[0]);
            if (f.times.size() == 2)
                f.endLead = leadOf(commands[1]);

            // The days: a rule where the code has one, else the days listed.
            QList<QDate> days;
            QString concrete;
            if (parts && !mover) {
                f.code = base;
                const QDate first = firstDayOf(*parts, in.horizon.from);
                if (parts->kind == KindOnce && (first < in.horizon.from || first > in.horizon.to))
                    continue;
                days << (first.isValid() ? first : in.horizon.from);
            } else if (mover) {
                concrete = QStringLiteral("MOVED-OFF-RED-DAYS");
                days = moved.value(&r);
                if (days.isEmpty())
                    continue; // not shown on any day of the horizon
            } else {
                concrete = QStringLiteral("UNKNOWN-CODE");
                days << in.horizon.from;
            }

            const OneData standard = recordFromStandard(f);
            QStringList empty;
            const auto patch = [&](const char* name, const QString& value, const QString& standardValue) {
                if (value == standardValue)
                    return;
                if (value.isEmpty())
                    empty << QString::fromLatin1(name);
                else
                    w.text(name, value);
            };

            w.line(QStringLiteral("BEGIN:VEVENT"));
            const QByteArray uidSource = (file->SymbolName + QChar(0x1F) + r.SetDate).toUtf8();
            w.line(
                QStringLiteral("UID:") +
                QString::fromLatin1(QCryptographicHash::hash(uidSource, QCryptographicHash::Sha1).toHex()) +
                QStringLiteral("@rupa"));
            w.plain("DTSTAMP", stamp);
            const bool timed = !f.times.isEmpty();
            w.line(timed ? QStringLiteral("DTSTART:") + icsDateTime(days[0], f.times[0])
                         : QStringLiteral("DTSTART;VALUE=DATE:") + icsDate(days[0]));
            if (f.times.size() == 2)
                w.plain("DTEND", icsDateTime(days[0], f.times[1]));
            if (concrete.isEmpty() && parts->kind != KindOnce)
                w.plain("RRULE", rruleOf(*parts));
            if (days.size() > 1) {
                QStringList listed;
                for (qsizetype k = 1; k < days.size(); ++k)
                    listed << (timed ? icsDateTime(days[k], f.times[0]) : icsDate(days[k]));
                w.line((timed ? QStringLiteral("RDATE:") : QStringLiteral("RDATE;VALUE=DATE:")) +
                       listed.join(QLatin1Char(',')));
            }
            w.text("SUMMARY", f.summary);
            if (!f.description.isEmpty())
                w.text("DESCRIPTION", f.description);
            w.text(prop::kType, file->SymbolName);
            if (!concrete.isEmpty())
                w.plain(prop::kConcrete, concrete);
            patch(prop::kSetDate, base, standard.SetDate);
            patch(prop::kNaiyou, r.Naiyou, standard.Naiyou);
            patch(prop::kTime, r.Time, standard.Time);
            patch(prop::kCommand, r.Command, standard.Command);
            if (r.Kikan != standard.Kikan)
                w.plain(prop::kKikan, QString::number(r.Kikan));
            if (!r.Syubetu.isEmpty())
                w.text(prop::kSyubetu, r.Syubetu);
            if (!r.Kakutyou.isEmpty())
                w.text(prop::kFlags, r.Kakutyou);
            if (r.Icon != 0)
                w.plain(prop::kIcon, QString::number(r.Icon));
            if (!r.Mark.isEmpty())
                w.text(prop::kMark, r.Mark);
            if (r.Color != 0)
                w.plain(prop::kColor, QString::number(r.Color));
            if (!r.Memo.isEmpty())
                w.text(prop::kMemo, r.Memo);
            if (!empty.isEmpty())
                w.plain(prop::kEmpty, empty.join(QLatin1Char(',')));

            const QString said = f.summary.isEmpty() ? QStringLiteral("予定") : f.summary;
            const auto alarm = [&](const char* kind, const QString& trigger) {
                w.line(QStringLiteral("BEGIN:VALARM"));
                w.line(QStringLiteral("ACTION:DISPLAY"));
                w.text("DESCRIPTION", said);
                w.line(trigger);
                w.plain(prop::kAlarm, QLatin1String(kind));
                w.line(QStringLiteral("END:VALARM"));
            };
            if (f.noticeDays >= 0)
                alarm("NOTICE",
                      QStringLiteral("TRIGGER;RELATED=START:") + duration(f.noticeDays, QLatin1Char('D')));
            if (f.startLead >= 0)
                alarm("START", QStringLiteral("TRIGGER:") + duration(f.startLead, QLatin1Char('M')));
            if (f.endLead >= 0)
                alarm("END", QStringLiteral("TRIGGER;RELATED=END:") + duration(f.endLead, QLatin1Char('M')));
            w.line(QStringLiteral("END:VEVENT"));
            ++result.events;
            if (!concrete.isEmpty())
                ++result.spelledOut;
        }
    }
    w.line(QStringLiteral("END:VCALENDAR"));
    result.bytes = std::move(w.out);
    return result;
}

} // namespace rupa::exchange
