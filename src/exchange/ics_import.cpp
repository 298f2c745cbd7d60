#include "exchange/ics_import.h"

#include "data/date_code.h"
#include "data/record_times.h"
#include "exchange/ics_event.h"
#include "exchange/ics_format.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QTimeZone>
#include <libical/ical.h>
#include <memory>
#include <optional>

namespace rupa::exchange {

namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

QString str(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// A day and, for a timed value, its time, on this computer's clock: a time
// with a zone or in UTC is converted, a floating one is taken as it is.
struct LocalTime {
    QDate date;
    std::optional<QTime> time;
};

LocalTime toLocal(const icaltimetype& t) {
    if (t.is_date)
        return {QDate(t.year, t.month, t.day), std::nullopt};
    if (t.zone) {
        const time_t secs = icaltime_as_timet_with_zone(t, t.zone);
        const QDateTime local = QDateTime::fromSecsSinceEpoch(qint64(secs)).toLocalTime();
        return {local.date(), local.time()};
    }
    return {QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second)};
}

int arrayCount(const short* values, int size) {
    int n = 0;
    while (n < size && values[n] != ICAL_RECURRENCE_ARRAY_MAX)
        ++n;
    return n;
}

int weekday0Of(short encoded) {
    return int(icalrecurrencetype_day_day_of_week(encoded)) - 1; // libical counts Sunday as 1
}

// The date code for a rule this program can keep, or why it cannot.
struct KeptRule {
    QString code;
    QString reason;
};

KeptRule keepRule(const icalrecurrencetype& r, const QDate& start) {
    const auto no = [](const char* why) { return KeptRule{QString(), QString::fromLatin1(why)}; };
    if (r.rscale && *r.rscale)
        return no("RSCALE");
    if (r.count > 0)
        return no("COUNT");
    if (!icaltime_is_null_time(r.until))
        return no("UNTIL");
    if (arrayCount(r.by_set_pos, ICAL_BY_SETPOS_SIZE) > 0)
        return no("BYSETPOS");
    if (arrayCount(r.by_second, ICAL_BY_SECOND_SIZE) + arrayCount(r.by_minute, ICAL_BY_MINUTE_SIZE) +
            arrayCount(r.by_hour, ICAL_BY_HOUR_SIZE) >
        0)
        return no("BYHOUR/BYMINUTE/BYSECOND");
    if (arrayCount(r.by_year_day, ICAL_BY_YEARDAY_SIZE) + arrayCount(r.by_week_no, ICAL_BY_WEEKNO_SIZE) > 0)
        return no("BYYEARDAY/BYWEEKNO");
    const int days = arrayCount(r.by_day, ICAL_BY_DAY_SIZE);
    const int monthDays = arrayCount(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const int months = arrayCount(r.by_month, ICAL_BY_MONTH_SIZE);
    if (days > 1 || monthDays > 1 || months > 1)
        return no("several days in one rule");
    if (days + monthDays > 1)
        return no("BYDAY with BYMONTHDAY");
    if (monthDays == 1 && r.by_month_day[0] < 0)
        return no("days counted from the month's end");
    const int position = days == 1 ? icalrecurrencetype_day_position(r.by_day[0]) : 0;
    const int weekday = days == 1 ? weekday0Of(r.by_day[0]) : weekday0(start);
    const int interval = r.interval > 0 ? r.interval : 1;
    switch (r.freq) {
    case ICAL_YEARLY_RECURRENCE: {
        if (interval != 1)
            return no("INTERVAL");
        const int month = months == 1 ? r.by_month[0] : start.month();
        if (days == 1) {
            if (position < 1 || position > 5)
                return no("every weekday of a month, or one counted from the end");
            return {codeYearlyWeekday(month, position, weekday), QString()};
        }
        const int day = monthDays == 1 ? r.by_month_day[0] : start.day();
        if (!QDate(2000, month, day).isValid())
            return no("no such day");
        return {codeYearly(month, day), QString()};
    }
    case ICAL_MONTHLY_RECURRENCE:
        if (interval != 1)
            return no("INTERVAL");
        if (months > 0)
            return no("BYMONTH");
        if (days == 1) {
            if (position < 1 || position > 5)
                return no("every weekday of a month, or one counted from the end");
            return {codeMonthlyWeekday(position, weekday), QString()};
        }
        return {codeMonthly(monthDays == 1 ? r.by_month_day[0] : start.day()), QString()};
    case ICAL_WEEKLY_RECURRENCE: {
        if (months + monthDays > 0)
            return no("BYMONTH/BYMONTHDAY");
        if (position != 0)
            return no("BYDAY with a position");
        if (interval == 1)
            return {codeWeekly(weekday), QString()};
        if (interval != 2)
            return no("INTERVAL");
        // Every second week: which of this program's alternating Monday-to-Sunday
        // weeks it falls in is told by its day in the rule's first week.
        const int weekStart = int(r.week_start) - 1; // 0 = Sunday
        const QDate weekBegin = start.addDays(-((weekday0(start) - weekStart + 7) % 7));
        const QDate first = weekBegin.addDays((weekday - weekStart + 7) % 7);
        return {codeBiweekly(weekday, isAWeek(first)), QString()};
    }
    default:
        return no("FREQ");
    }
}

// This program's own properties of a component, by name.
QHash<QString, QString> ownProperties(icalcomponent* c) {
    QHash<QString, QString> own;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
        const QString name = str(icalproperty_get_x_name(p)).toUpper();
        if (name.startsWith(QLatin1String("X-RUPA-")))
            own.insert(name, str(icalproperty_get_x(p)));
    }
    return own;
}

// Whether a property names a zone that neither the file nor the zone database knows.
bool unknownZone(icalproperty* p, const icaltimetype& t) {
    if (!p || t.zone || t.is_date)
        return false;
    return icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) != nullptr;
}

QString zoneName(icalproperty* p) {
    icalparameter* tz = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    return tz ? str(icalparameter_get_tzid(tz)) : QString();
}

// A number from an own property, kept to the range a record may hold.
std::optional<int> numberIn(const QString& text, int low, int high) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

bool plausibleCode(const QString& code) {
    if (code.size() > 32 || !(code.startsWith(QLatin1String("Sch")) || code.startsWith(QLatin1String("Tei"))))
        return false;
    for (QChar c : code) {
        if (c.unicode() < 0x20)
            return false;
    }
    return true;
}

// Command lines run when an alarm rings: one read from a file would run
// whatever its author wrote, so it is not taken.
bool runsCommandLine(const QString& command) {
    OneData probe;
    probe.Command = command;
    for (const QString& entry : GetAlarmCommands(probe)) {
        if (entry.size() > 3 && alarmActionKind(entry.mid(3)) == AlarmActionKind::Command)
            return true;
    }
    return false;
}

QString eventName(icalcomponent* e, int index) {
    const QString summary = str(icalcomponent_get_summary(e));
    return summary.isEmpty() ? QStringLiteral("event %1").arg(index)
                             : QStringLiteral("event %1 (%2)").arg(index).arg(summary.left(30));
}

// The alarms a record can keep: notice days, and the lead times before its
// start and its end.
void readAlarms(icalcomponent* e, const LocalTime& local, EventFields& f) {
    for (icalcomponent* a = icalcomponent_get_first_component(e, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(e, ICAL_VALARM_COMPONENT)) {
        icalproperty* trig = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
        if (!trig)
            continue;
        const icaltriggertype t = icalproperty_get_trigger(trig);
        if (!icaltime_is_null_time(t.time))
            continue; // a fixed moment says nothing a record can keep
        const int before = -icaldurationtype_as_int(t.duration); // seconds before
        if (before < 0)
            continue;
        icalparameter* rel = icalproperty_get_first_parameter(trig, ICAL_RELATED_PARAMETER);
        const bool atEnd = rel && icalparameter_get_related(rel) == ICAL_RELATED_END;
        const QString kind = ownProperties(a).value(QString::fromLatin1(prop::kAlarm));
        const bool notice =
            kind == QLatin1String("NOTICE") || (kind.isEmpty() && (!local.time || before >= 24 * 3600));
        if (notice)
            f.noticeDays = std::max(f.noticeDays, (before + 24 * 3600 - 1) / (24 * 3600));
        else if (local.time && atEnd && f.times.size() == 2)
            f.endLead = std::min(before / 60, 999);
        else if (local.time && !atEnd)
            f.startLead = std::min(before / 60, 999);
    }
}

// The own properties give back what the standard ones cannot say.
void applyOwnProperties(const QHash<QString, QString>& own, OneData& record, int& commandsDropped) {
    const auto text = [&](const char* name, QString& field) {
        const auto it = own.constFind(QString::fromLatin1(name));
        if (it != own.constEnd())
            field = QString(*it)
                        .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    };
    const QStringList empty = own.value(QString::fromLatin1(prop::kEmpty)).split(QLatin1Char(','));
    for (const QString& name : empty) {
        if (name == QLatin1String(prop::kNaiyou))
            record.Naiyou.clear();
        else if (name == QLatin1String(prop::kTime))
            record.Time.clear();
        else if (name == QLatin1String(prop::kCommand))
            record.Command.clear();
    }
    text(prop::kNaiyou, record.Naiyou);
    text(prop::kTime, record.Time);
    text(prop::kSyubetu, record.Syubetu);
    text(prop::kFlags, record.Kakutyou);
    text(prop::kMark, record.Mark);
    text(prop::kMemo, record.Memo);
    QString command = record.Command;
    text(prop::kCommand, command);
    if (runsCommandLine(command))
        ++commandsDropped;
    else
        record.Command = command;
    if (auto n = numberIn(own.value(QString::fromLatin1(prop::kIcon)), 0, 72))
        record.Icon = *n;
    if (auto n = numberIn(own.value(QString::fromLatin1(prop::kColor)), 0, 7))
        record.Color = *n;
    if (auto n = numberIn(own.value(QString::fromLatin1(prop::kKikan)), -9999, 9999))
        record.Kikan = *n;
}

// The days of an event its rule cannot keep, listed within the horizon
// (unsorted, with those the file leaves out); an error when a series has no
// last day to list.
QString listedDays(icalcomponent* e, const std::vector<icalproperty*>& rules, icaltimetype start,
                   const LocalTime& local, const IcsHorizon& horizon, const QString& reason,
                   QList<LocalTime>& days, QSet<QDate>& skip) {
    if (!rules.empty()) {
        const icalrecurrencetype r = icalproperty_get_rrule(rules.front());
        if (r.count == 0 && icaltime_is_null_time(r.until))
            return QStringLiteral("RRULE without end that cannot be kept as a rule (") + reason +
                   QLatin1Char(')');
        for (icalproperty* p : rules) {
            icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(p), start);
            if (!it)
                return QStringLiteral("RRULE cannot be read");
            for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
                 t = icalrecur_iterator_next(it)) {
                const LocalTime d = toLocal(t);
                if (d.date > horizon.to)
                    break;
                days << d;
            }
            icalrecur_iterator_free(it);
        }
    } else {
        days << local;
    }
    for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(e, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype rd = icalproperty_get_rdate(p);
        days << toLocal(icaltime_is_null_time(rd.time) ? rd.period.start : rd.time);
    }
    for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(e, ICAL_EXDATE_PROPERTY))
        skip.insert(toLocal(icalproperty_get_exdate(p)).date);
    return QString();
}

} // namespace

IcsImportResult planIcsImport(const QByteArray& bytes, const IcsHorizon& horizon) {
    IcsImportResult result;
    if (bytes.size() > kMaxIcsBytes) {
        result.error = QStringLiteral("the file is larger than %1 MB").arg(kMaxIcsBytes / (1024 * 1024));
        return result;
    }
    result.error = checkIcsText(bytes);
    if (!result.error.isEmpty())
        return result;
    // The parser needs the text to end in a NUL and a BOM not to begin it.
    QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    std::unique_ptr<icalcomponent, ComponentFree> root(icalparser_parse_string(text.constData()));
    icalcomponent* calendar = root.get();
    if (calendar && icalcomponent_isa(calendar) == ICAL_XROOT_COMPONENT)
        calendar = icalcomponent_get_first_component(calendar, ICAL_VCALENDAR_COMPONENT);
    if (!calendar || icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT) {
        result.error = QStringLiteral("no calendar in the file");
        return result;
    }
    const int eventCount = icalcomponent_count_components(calendar, ICAL_VEVENT_COMPONENT);
    if (eventCount > kMaxImportEvents) {
        result.error = QStringLiteral("%1 events: at most %2 can be taken at a time")
                           .arg(eventCount)
                           .arg(kMaxImportEvents);
        return result;
    }

    // Occurrences another event replaces (RECURRENCE-ID), per UID: their
    // series cannot be kept as a rule and leaves those days out.
    QHash<QString, QSet<QDate>> replaced;
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        if (icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY))
            replaced[str(icalcomponent_get_uid(e))].insert(toLocal(icalcomponent_get_recurrenceid(e)).date);
    }

    IcsImportPlan& plan = result.plan;
    int index = 0;
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        ++index;
        const auto fail = [&](const QString& why) {
            result.error = eventName(e, index) + QStringLiteral(": ") + why;
            return result;
        };
        if (icalproperty* bad = icalcomponent_get_first_property(e, ICAL_XLICERROR_PROPERTY))
            return fail(str(icalproperty_get_xlicerror(bad)));
        icalproperty* startProp = icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY);
        const icaltimetype start = icalcomponent_get_dtstart(e);
        if (!startProp || icaltime_is_null_time(start) || !icaltime_is_valid_time(start))
            return fail(QStringLiteral("no valid DTSTART"));
        if (unknownZone(startProp, start))
            return fail(QStringLiteral("unknown time zone ") + zoneName(startProp));
        icalproperty* endProp = icalcomponent_get_first_property(e, ICAL_DTEND_PROPERTY);
        const icaltimetype end = icalcomponent_get_dtend(e);
        if (unknownZone(endProp, end))
            return fail(QStringLiteral("unknown time zone ") + zoneName(endProp));

        const QHash<QString, QString> own = ownProperties(e);
        const LocalTime local = toLocal(start);
        EventFields f;
        f.summary = str(icalcomponent_get_summary(e));
        f.description = str(icalcomponent_get_description(e));
        f.summary.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        f.summary = f.summary.section(QLatin1Char('\n'), 0, 0);
        if (local.time) {
            f.times << *local.time;
            if (!icaltime_is_null_time(end) && !end.is_date) {
                const LocalTime localEnd = toLocal(end);
                if (localEnd.date == local.date && localEnd.time && *localEnd.time > *local.time)
                    f.times << *localEnd.time;
            }
        }
        readAlarms(e, local, f);

        // The days: a code this program keeps, or the days listed within the horizon.
        const QString uid = str(icalcomponent_get_uid(e));
        std::vector<icalproperty*> rules;
        for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(e, ICAL_RRULE_PROPERTY))
            rules.push_back(p);
        const bool hasRdate = icalcomponent_get_first_property(e, ICAL_RDATE_PROPERTY) != nullptr;
        const bool hasExdate = icalcomponent_get_first_property(e, ICAL_EXDATE_PROPERTY) != nullptr;
        const bool isReplacement = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY) != nullptr;
        const QString ownCode = own.value(QString::fromLatin1(prop::kSetDate));
        const bool ownRule = own.contains(QString::fromLatin1(prop::kConcrete)) && plausibleCode(ownCode);

        QString reason;
        if (ownRule) {
            f.code = ownCode; // this program's own rule, its days listed for other calendars
        } else if (isReplacement || (rules.empty() && !hasRdate)) {
            f.code = codeOnce(local.date.year(), local.date.month(), local.date.day());
        } else if (rules.size() > 1) {
            reason = QStringLiteral("several RRULEs");
        } else if (hasRdate || hasExdate) {
            reason = hasRdate ? QStringLiteral("RDATE") : QStringLiteral("EXDATE");
        } else if (replaced.contains(uid)) {
            reason = QStringLiteral("occurrences changed one by one");
        } else {
            const KeptRule kept = keepRule(icalproperty_get_rrule(rules.front()), local.date);
            f.code = kept.code;
            reason = kept.reason;
        }

        OneData record = recordFromStandard(f);
        applyOwnProperties(own, record, plan.commandsDropped);

        if (!ownRule && plausibleCode(ownCode) && reason.isEmpty())
            record.SetDate = ownCode;

        if (reason.isEmpty()) {
            plan.records.push_back(std::move(record));
        } else {
            QList<LocalTime> days;
            QSet<QDate> skip = replaced.value(uid);
            if (const QString error = listedDays(e, rules, start, local, horizon, reason, days, skip);
                !error.isEmpty())
                return fail(error);
            std::sort(days.begin(), days.end(),
                      [](const LocalTime& a, const LocalTime& b) { return a.date < b.date; });
            int filed = 0;
            QSet<QDate> seen;
            for (const LocalTime& d : days) {
                if (d.date < horizon.from || d.date > horizon.to || skip.contains(d.date) ||
                    seen.contains(d.date))
                    continue;
                seen.insert(d.date);
                OneData one = record;
                one.SetDate = codeOnce(d.date.year(), d.date.month(), d.date.day());
                plan.records.push_back(one);
                ++filed;
                if (qsizetype(plan.records.size()) > kMaxImportRecords)
                    return fail(QStringLiteral("more than %1 records").arg(kMaxImportRecords));
            }
            plan.spelledOut.push_back({f.summary, reason, filed});
        }
        if (qsizetype(plan.records.size()) > kMaxImportRecords)
            return fail(QStringLiteral("more than %1 records").arg(kMaxImportRecords));
    }
    return result;
}

} // namespace rupa::exchange
