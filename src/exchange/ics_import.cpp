#include "exchange/ics_import.h"

#include "data/date_code.h"
#include "data/record_times.h"
#include "exchange/ics_event.h"
#include "exchange/ics_format.h"
#include "exchange/ics_values.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <libical/ical.h>
#include <optional>
#include <span>

namespace rupa::exchange {

namespace {

// The file's components: each event and each of its alarms as the range
// of its lines (those of a component inside it included).
struct Range {
    int begin = 0;
    int end = 0;
};

struct EventSource {
    Range lines;           // in text.lines
    Range alarms;          // in IcsDocument::alarms
    bool replaces = false; // it has a RECURRENCE-ID
};

struct IcsDocument {
    IcsText text;
    std::vector<Range> alarms; // in text.lines
    std::vector<EventSource> events;
    QHash<QByteArray, QByteArray> timezones; // TZID → the VTIMEZONE as text
    QString error;

    std::span<const IcsLine> linesOf(const Range& r) const {
        return {text.lines.data() + r.begin, size_t(r.end - r.begin)};
    }
    std::span<const IcsLine> linesOf(const EventSource& e) const { return linesOf(e.lines); }
};

void appendLine(QByteArray& text, const IcsLine& l) {
    text += l.name();
    if (!l.params().isEmpty())
        text += ';' + l.params().toByteArray();
    text += ':';
    text += l.value();
    text += "\r\n";
}

// Walks the components: VCALENDAR around everything, its VEVENTs with their
// VALARMs, and its VTIMEZONEs; other components are passed over. A file
// whose BEGIN and END lines do not pair up is refused.
IcsDocument readDocument(const QByteArray& bytes) {
    IcsDocument doc;
    doc.text = readIcsText(bytes);
    if (!doc.text.error.isEmpty()) {
        doc.error = doc.text.error;
        return doc;
    }
    QVarLengthArray<QByteArrayView, 8> open;
    bool inEvent = false, inAlarm = false, inZone = false;
    QByteArray zoneText, zoneId;
    const auto is = [](QByteArrayView a, QByteArrayView b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    for (int i = 0; i < int(doc.text.lines.size()); ++i) {
        const IcsLine& l = doc.text.lines[size_t(i)];
        const auto fail = [&](const QString& why) {
            doc.error = QStringLiteral("line %1: ").arg(l.lineNo) + why;
            return std::move(doc);
        };
        if (icsNameIs(l.name(), "BEGIN")) {
            if (open.isEmpty() && !icsNameIs(l.value(), "VCALENDAR"))
                return fail(QStringLiteral("BEGIN:%1 outside a calendar").arg(icsShown(l.value())));
            if (open.size() == 1 && icsNameIs(l.value(), "VEVENT")) {
                inEvent = true;
                const int alarms = int(doc.alarms.size());
                doc.events.push_back({{i + 1, i + 1}, {alarms, alarms}});
            } else if (inEvent && open.size() == 2 && icsNameIs(l.value(), "VALARM")) {
                inAlarm = true;
                doc.alarms.push_back({i + 1, i + 1});
            } else if (open.size() == 1 && icsNameIs(l.value(), "VTIMEZONE")) {
                inZone = true;
                zoneText.clear();
                zoneId.clear();
            }
            open.append(l.value());
            if (inZone)
                appendLine(zoneText, l);
            continue;
        }
        if (icsNameIs(l.name(), "END")) {
            if (open.isEmpty() || !is(open.back(), l.value()))
                return fail(QStringLiteral("END:%1 without its BEGIN").arg(icsShown(l.value())));
            if (inZone)
                appendLine(zoneText, l);
            open.removeLast();
            if (inAlarm && open.size() == 2) {
                inAlarm = false;
                doc.alarms.back().end = i;
            } else if (inEvent && open.size() == 1) {
                inEvent = false;
                doc.events.back().lines.end = i;
                doc.events.back().alarms.end = int(doc.alarms.size());
            } else if (inZone && open.size() == 1) {
                inZone = false;
                if (!zoneId.isEmpty())
                    doc.timezones.insert(zoneId, zoneText);
            }
            continue;
        }
        if (open.isEmpty())
            return fail(QStringLiteral("a property outside the calendar"));
        if (inEvent && open.size() == 2 && icsNameIs(l.name(), "RECURRENCE-ID"))
            doc.events.back().replaces = true;
        if (inZone) {
            appendLine(zoneText, l);
            if (open.size() == 2 && icsNameIs(l.name(), "TZID"))
                zoneId = l.value().toByteArray();
        }
    }
    if (!open.isEmpty())
        doc.error = QStringLiteral("the file ends inside %1 (cut short?)").arg(icsShown(open.back()));
    return doc;
}

// This program's own properties, in a fixed order.
enum Own {
    OwnType,
    OwnSyubetu,
    OwnFlags,
    OwnIcon,
    OwnMark,
    OwnColor,
    OwnMemo,
    OwnKikan,
    OwnSetDate,
    OwnNaiyou,
    OwnTime,
    OwnCommand,
    OwnEmpty,
    OwnConcrete,
    OwnAlarm,
    OwnCount
};
constexpr const char* kOwnNames[OwnCount] = {prop::kType,    prop::kSyubetu,  prop::kFlags, prop::kIcon,
                                             prop::kMark,    prop::kColor,    prop::kMemo,  prop::kKikan,
                                             prop::kSetDate, prop::kNaiyou,   prop::kTime,  prop::kCommand,
                                             prop::kEmpty,   prop::kConcrete, prop::kAlarm};

struct OwnValues {
    std::optional<QByteArrayView> raw[OwnCount]; // the last one of each name
    bool has(Own o) const { return raw[o].has_value(); }
    QString text(Own o) const { return raw[o] ? unescapeText(*raw[o]) : QString(); }
};

// Which own property a name is, or OwnCount.
int ownIndex(QByteArrayView name) {
    if (name.size() < 8 || (name[0] != 'X' && name[0] != 'x') || !icsNameIs(name.first(7), "X-RUPA-"))
        return OwnCount;
    static const std::array<QByteArrayView, OwnCount> names = [] {
        std::array<QByteArrayView, OwnCount> views;
        for (int i = 0; i < OwnCount; ++i)
            views[size_t(i)] = QByteArrayView(kOwnNames[i]).sliced(7);
        return views;
    }();
    const QByteArrayView rest = name.sliced(7);
    for (int i = 0; i < OwnCount; ++i) {
        if (names[size_t(i)].size() == rest.size() && icsNameIs(rest, names[size_t(i)]))
            return i;
    }
    return OwnCount;
}

// The lines of one event this program reads; the first of each standard
// property, as other readers take it.
struct EventLines {
    const IcsLine* start = nullptr;
    const IcsLine* end = nullptr;
    const IcsLine* duration = nullptr;
    const IcsLine* summary = nullptr;
    const IcsLine* description = nullptr;
    const IcsLine* uid = nullptr;
    const IcsLine* recurrenceId = nullptr;
    QVarLengthArray<const IcsLine*, 2> rules, rdates, exdates;
    OwnValues own;
};

EventLines gatherLines(std::span<const IcsLine> lines) {
    EventLines e;
    const auto first = [](const IcsLine*& slot, const IcsLine& l) {
        if (!slot)
            slot = &l;
    };
    int depth = 0; // lines of an alarm (or any component inside) are not the event's
    for (const IcsLine& l : lines) {
        const QByteArrayView n = l.name();
        // By the first letter: most lines are looked at once only.
        switch (n[0] & ~0x20) {
        case 'B':
            depth += icsNameIs(n, "BEGIN") ? 1 : 0;
            continue;
        case 'E':
            if (icsNameIs(n, "END"))
                --depth;
            else if (depth == 0 && icsNameIs(n, "EXDATE"))
                e.exdates.append(&l);
            continue;
        default:
            break;
        }
        if (depth > 0)
            continue;
        switch (n[0] & ~0x20) {
        case 'D':
            if (icsNameIs(n, "DTSTART"))
                first(e.start, l);
            else if (icsNameIs(n, "DTEND"))
                first(e.end, l);
            else if (icsNameIs(n, "DESCRIPTION"))
                first(e.description, l);
            else if (icsNameIs(n, "DURATION"))
                first(e.duration, l);
            break;
        case 'S':
            if (icsNameIs(n, "SUMMARY"))
                first(e.summary, l);
            break;
        case 'U':
            if (icsNameIs(n, "UID"))
                first(e.uid, l);
            break;
        case 'R':
            if (icsNameIs(n, "RRULE"))
                e.rules.append(&l);
            else if (icsNameIs(n, "RDATE"))
                e.rdates.append(&l);
            else if (icsNameIs(n, "RECURRENCE-ID"))
                first(e.recurrenceId, l);
            break;
        case 'X':
            if (const int own = ownIndex(n); own < OwnCount)
                e.own.raw[own] = l.value();
            break;
        default:
            break;
        }
    }
    return e;
}

// Each value of a list property (RDATE, EXDATE): a period counts by its start.
bool listedTimes(const IcsLine& l, QVarLengthArray<IcsTime, 8>& into) {
    qsizetype at = 0;
    while (at <= l.value().size()) {
        qsizetype end = l.value().indexOf(',', at);
        if (end < 0)
            end = l.value().size();
        QByteArrayView one = l.value().sliced(at, end - at);
        if (const qsizetype slash = one.indexOf('/'); slash >= 0)
            one = one.first(slash);
        const auto t = parseIcsTime(one, l.params());
        if (!t)
            return false;
        into.append(*t);
        at = end + 1;
    }
    return true;
}

// The date code for a rule this program can keep, or why it cannot.
struct KeptRule {
    QString code;
    QString reason;
};

KeptRule keepWeekly(const IcsRule& r, const QDate& start, int weekday, int position) {
    const auto no = [](const char* why) { return KeptRule{QString(), QString::fromLatin1(why)}; };
    if (!r.byMonth.isEmpty() || !r.byMonthDay.isEmpty())
        return no("BYMONTH/BYMONTHDAY");
    if (position != 0)
        return no("BYDAY with a position");
    if (r.interval == 1)
        return {codeWeekly(weekday), QString()};
    if (r.interval != 2)
        return no("INTERVAL");
    // Every second week: which of this program's alternating Monday-to-Sunday
    // weeks it falls in is told by its day in the rule's first week.
    const QDate weekBegin = start.addDays(-((weekday0(start) - r.weekStart + 7) % 7));
    const QDate first = weekBegin.addDays((weekday - r.weekStart + 7) % 7);
    return {codeBiweekly(weekday, isAWeek(first)), QString()};
}

KeptRule keepRule(const IcsRule& r, const QDate& start) {
    const auto no = [](const char* why) { return KeptRule{QString(), QString::fromLatin1(why)}; };
    if (r.rscale)
        return no("RSCALE");
    if (r.count > 0)
        return no("COUNT");
    if (r.until)
        return no("UNTIL");
    if (r.bySetPos > 0)
        return no("BYSETPOS");
    if (r.byTimeOfDay > 0)
        return no("BYHOUR/BYMINUTE/BYSECOND");
    if (r.byYearDayOrWeek > 0)
        return no("BYYEARDAY/BYWEEKNO");
    const qsizetype days = r.byDay.size(), monthDays = r.byMonthDay.size(), months = r.byMonth.size();
    if (days > 1 || monthDays > 1 || months > 1)
        return no("several days in one rule");
    if (days + monthDays > 1)
        return no("BYDAY with BYMONTHDAY");
    if (monthDays == 1 && r.byMonthDay[0] < 0)
        return no("days counted from the month's end");
    const int position = days == 1 ? r.byDay[0].position : 0;
    const int weekday = days == 1 ? r.byDay[0].weekday : weekday0(start);
    const bool positioned = position >= 1 && position <= 5;
    switch (r.freq) {
    case IcsRule::Freq::Yearly: {
        if (r.interval != 1)
            return no("INTERVAL");
        const int month = months == 1 ? r.byMonth[0] : start.month();
        if (days == 1)
            return positioned ? KeptRule{codeYearlyWeekday(month, position, weekday), QString()}
                              : no("every weekday of a month, or one counted from the end");
        const int day = monthDays == 1 ? r.byMonthDay[0] : start.day();
        if (!QDate(2000, month, day).isValid())
            return no("no such day");
        return {codeYearly(month, day), QString()};
    }
    case IcsRule::Freq::Monthly:
        if (r.interval != 1)
            return no("INTERVAL");
        if (months > 0)
            return no("BYMONTH");
        if (days == 1)
            return positioned ? KeptRule{codeMonthlyWeekday(position, weekday), QString()}
                              : no("every weekday of a month, or one counted from the end");
        return {codeMonthly(monthDays == 1 ? r.byMonthDay[0] : start.day()), QString()};
    case IcsRule::Freq::Weekly:
        return keepWeekly(r, start, weekday, position);
    default:
        return no("FREQ");
    }
}

// A number from an own property, kept to the range a record may hold.
std::optional<int> numberIn(QByteArrayView text, int low, int high) {
    text = text.trimmed();
    qsizetype at = !text.isEmpty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (at == text.size() || text.size() - at > 6)
        return std::nullopt;
    int n = 0;
    for (qsizetype i = at; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        n = n * 10 + (text[i] - '0');
    }
    n = text[0] == '-' ? -n : n;
    if (n < low || n > high)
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

// The own properties give back what the standard ones cannot say.
// The last text of each own property: records of one file often share a
// mark, flags or a note, and then share one string too.
struct OwnTexts {
    QByteArray raw[OwnCount];
    QString text[OwnCount];
};

void applyOwnProperties(const OwnValues& own, OneData& record, int& commandsDropped, OwnTexts& last) {
    const auto text = [&](Own o, QString& field) {
        if (!own.has(o))
            return;
        if (last.raw[o] == *own.raw[o] && !last.raw[o].isNull()) {
            field = last.text[o];
            return;
        }
        field = own.text(o);
        if (field.contains(QLatin1Char('\n'))) // line breaks as the data file keeps them
            field.replace(QLatin1String("\r\n"), QLatin1String("\n"))
                .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        last.raw[o] = own.raw[o]->toByteArray();
        last.text[o] = field;
    };
    if (own.has(OwnEmpty)) {
        for (const QString& name : own.text(OwnEmpty).split(QLatin1Char(','))) {
            if (name == QLatin1String(prop::kNaiyou))
                record.Naiyou.clear();
            else if (name == QLatin1String(prop::kTime))
                record.Time.clear();
            else if (name == QLatin1String(prop::kCommand))
                record.Command.clear();
        }
    }
    text(OwnNaiyou, record.Naiyou);
    text(OwnTime, record.Time);
    text(OwnSyubetu, record.Syubetu);
    text(OwnFlags, record.Kakutyou);
    text(OwnMark, record.Mark);
    text(OwnMemo, record.Memo);
    QString command = record.Command;
    text(OwnCommand, command);
    if (!command.isEmpty() && runsCommandLine(command))
        ++commandsDropped;
    else
        record.Command = command;
    if (own.has(OwnIcon))
        record.Icon = numberIn(*own.raw[OwnIcon], 0, 72).value_or(record.Icon);
    if (own.has(OwnColor))
        record.Color = numberIn(*own.raw[OwnColor], 0, 7).value_or(record.Color);
    if (own.has(OwnKikan))
        record.Kikan = numberIn(*own.raw[OwnKikan], -9999, 9999).value_or(record.Kikan);
}

// A rule that ticks by the minute or second for years is no calendar: more
// occurrences than this (twenty years of hours) are not listed one by one.
constexpr int kMaxExpandedOccurrences = 200000;

// What the import keeps while it goes through the events.
struct ImportRun {
    const IcsDocument& doc;
    const IcsHorizon& horizon;
    IcsZones zones;
    QHash<QString, QSet<QDate>> replaced; // per UID, the days other events replace
    IcsImportPlan& plan;
    QByteArray scratch = {}; // a record's text on its way to a string
    OwnTexts ownTexts = {};
};

// One event on its way to records.
struct EventPlan {
    EventLines lines;
    IcsTime start;
    LocalTime local;
    EventFields fields;
    QString reason; // why its days are listed; empty when a code keeps them
    bool ownRule = false;
};

QString summaryOf(const EventLines& e) {
    return e.summary ? unescapeText(e.summary->value()) : QString();
}

QString eventName(const EventLines& e, int index) {
    const QString summary = summaryOf(e);
    return summary.isEmpty() ? QStringLiteral("event %1").arg(index)
                             : QStringLiteral("event %1 (%2)").arg(index).arg(summary.left(30));
}

// Occurrences another event replaces (RECURRENCE-ID), per UID: their series
// cannot be kept as a rule and leaves those days out.
void findReplacedDays(ImportRun& run) {
    for (const EventSource& source : run.doc.events) {
        if (!source.replaces)
            continue;
        const EventLines e = gatherLines(run.doc.linesOf(source));
        if (!e.recurrenceId)
            continue;
        const auto t = parseIcsTime(e.recurrenceId->value(), e.recurrenceId->params());
        const auto local = t ? run.zones.toLocal(*t) : std::nullopt;
        if (local)
            run.replaced[e.uid ? unescapeText(e.uid->value()) : QString()].insert(local->date);
    }
}

// The record's text as SUMMARY and DESCRIPTION give it: the summary's first
// line (a CR LF or a LF ends it), and the description's lines after it, each
// line break a CR LF as the data file keeps it.
QString naiyouOf(const EventLines& e, QByteArray& bytes) {
    bytes.clear();
    if (e.summary) {
        appendUnescaped(bytes, e.summary->value());
        if (const qsizetype br = bytes.indexOf('\n'); br >= 0)
            bytes.truncate(br > 0 && bytes[br - 1] == '\r' ? br - 1 : br);
    }
    if (e.description && !e.description->value().isEmpty()) {
        bytes.append("\r\n", 2);
        const qsizetype from = bytes.size();
        appendUnescaped(bytes, e.description->value());
        for (qsizetype at = bytes.indexOf('\n', from); at >= 0; at = bytes.indexOf('\n', at + 2))
            bytes.insert(at, '\r');
    }
    return QString::fromUtf8(bytes);
}

// DTSTART and DTEND (or DURATION) as the record's day and times.
QString readTimes(ImportRun& run, EventPlan& p) {
    const EventLines& e = p.lines;
    const auto start = e.start ? parseIcsTime(e.start->value(), e.start->params()) : std::nullopt;
    if (!start)
        return QStringLiteral("no valid DTSTART");
    p.start = *start;
    const auto local = run.zones.toLocal(p.start);
    if (!local)
        return QStringLiteral("unknown time zone ") + QString::fromUtf8(p.start.tzid);
    p.local = *local;
    std::optional<IcsTime> end;
    if (e.end) {
        end = parseIcsTime(e.end->value(), e.end->params());
        if (!end)
            return QStringLiteral("DTEND cannot be read");
    } else if (e.duration && !p.start.isDate()) {
        const auto seconds = parseIcsDuration(e.duration->value());
        if (!seconds)
            return QStringLiteral("DURATION cannot be read");
        end = p.start;
        const QDateTime wall = QDateTime(p.start.date, p.start.time, Qt::UTC).addSecs(*seconds);
        end->date = wall.date();
        end->time = wall.time();
    }
    if (!p.local.time)
        return QString();
    p.fields.times << *p.local.time;
    if (end && !end->isDate()) {
        const auto localEnd = run.zones.toLocal(*end);
        if (!localEnd)
            return QStringLiteral("unknown time zone ") + QString::fromUtf8(end->tzid);
        if (localEnd->date == p.local.date && localEnd->time && *localEnd->time > *p.local.time)
            p.fields.times << *localEnd->time;
    }
    return QString();
}

// The alarms a record can keep: notice days, and the lead times before its
// start and its end.
void readAlarms(const ImportRun& run, const EventSource& source, EventPlan& p) {
    EventFields& f = p.fields;
    for (int a = source.alarms.begin; a < source.alarms.end; ++a) {
        const IcsLine* trigger = nullptr;
        QString kind;
        int depth = 0;
        for (const IcsLine& l : run.doc.linesOf(run.doc.alarms[size_t(a)])) {
            depth += icsNameIs(l.name(), "BEGIN") ? 1 : icsNameIs(l.name(), "END") ? -1 : 0;
            if (depth > 0 || icsNameIs(l.name(), "END"))
                continue;
            if (!trigger && icsNameIs(l.name(), "TRIGGER"))
                trigger = &l;
            else if (ownIndex(l.name()) == OwnAlarm)
                kind = unescapeText(l.value());
        }
        if (!trigger)
            continue;
        // A fixed moment (VALUE=DATE-TIME) says nothing a record can keep.
        const auto seconds = parseIcsDuration(trigger->value());
        if (!seconds || *seconds > 0)
            continue;
        const int before = int(std::min<qint64>(-*seconds, 1000LL * 24 * 3600));
        const auto related = icsParameter(trigger->params(), "RELATED");
        const bool atEnd = related && icsNameIs(*related, "END");
        const bool timed = p.local.time.has_value();
        const bool notice =
            kind == QLatin1String("NOTICE") || (kind.isEmpty() && (!timed || before >= 24 * 3600));
        if (notice)
            f.noticeDays = std::max(f.noticeDays, (before + 24 * 3600 - 1) / (24 * 3600));
        else if (timed && atEnd && f.times.size() == 2)
            f.endLead = std::min(before / 60, 999);
        else if (timed && !atEnd)
            f.startLead = std::min(before / 60, 999);
    }
}

// The days: a code this program keeps, or the reason they are listed one by one.
QString chooseCode(const ImportRun& run, EventPlan& p) {
    const EventLines& e = p.lines;
    const QString ownCode = p.lines.own.text(OwnSetDate);
    p.ownRule = e.own.has(OwnConcrete) && plausibleCode(ownCode);
    const QDate day = p.local.date;
    if (p.ownRule) {
        p.fields.code = ownCode; // this program's own rule, its days listed for other calendars
    } else if (e.recurrenceId || (e.rules.isEmpty() && e.rdates.isEmpty())) {
        p.fields.code = onceCode(day);
    } else if (e.rules.size() > 1) {
        p.reason = QStringLiteral("several RRULEs");
    } else if (!e.rdates.isEmpty() || !e.exdates.isEmpty()) {
        p.reason = !e.rdates.isEmpty() ? QStringLiteral("RDATE") : QStringLiteral("EXDATE");
    } else if (run.replaced.contains(e.uid ? unescapeText(e.uid->value()) : QString())) {
        p.reason = QStringLiteral("occurrences changed one by one");
    } else {
        QString why;
        const auto rule = parseIcsRule(e.rules.front()->value(), &why);
        if (!rule)
            return why;
        // A rule names days of its own zone; where the clock here moves the
        // time to another day, the code would name the wrong days.
        if (p.start.date != day) {
            p.reason = QStringLiteral("a time zone that moves the days");
            return QString();
        }
        const KeptRule kept = keepRule(*rule, day);
        p.fields.code = kept.code;
        p.reason = kept.reason;
    }
    return QString();
}

// The occurrences of the event's rule, on this computer's clock, up to the
// horizon's end (its UNTIL is applied here, so that a zone's clock cannot shift it).
QString expandRule(ImportRun& run, const EventPlan& p, QList<LocalTime>& days) {
    QString why;
    const auto rule = parseIcsRule(p.lines.rules.front()->value(), &why);
    if (!rule)
        return why;
    if (rule->count == 0 && !rule->until)
        return QStringLiteral("RRULE without end that cannot be kept as a rule (") + p.reason +
               QLatin1Char(')');
    std::optional<LocalTime> until;
    if (rule->until && !rule->until->isDate()) {
        until = run.zones.toLocal(*rule->until);
        if (!until)
            return QStringLiteral("unknown time zone ") + QString::fromUtf8(rule->until->tzid);
    }
    icaltimetype start = icaltime_null_time();
    start.year = p.start.date.year();
    start.month = p.start.date.month();
    start.day = p.start.date.day();
    start.is_date = p.start.isDate() ? 1 : 0;
    if (!p.start.isDate()) {
        start.hour = p.start.time.hour();
        start.minute = p.start.time.minute();
        start.second = p.start.time.second();
    }
    const icalrecurrencetype recur = icalrecurrencetype_from_string(rule->withoutUntil.constData());
    icalrecur_iterator* it =
        recur.freq == ICAL_NO_RECURRENCE ? nullptr : icalrecur_iterator_new(recur, start);
    if (!it)
        return QStringLiteral("RRULE cannot be read");
    int steps = 0;
    QString error;
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(it)) {
        if (++steps > kMaxExpandedOccurrences) {
            error = QStringLiteral("RRULE makes more than %1 occurrences").arg(kMaxExpandedOccurrences);
            break;
        }
        IcsTime occurrence = p.start;
        occurrence.date = QDate(t.year, t.month, t.day);
        if (!p.start.isDate())
            occurrence.time = QTime(t.hour, t.minute, t.second);
        if (rule->until && rule->until->isDate() && occurrence.date > rule->until->date)
            break;
        const LocalTime d = *run.zones.toLocal(occurrence); // the start's zone is known
        if (until && (d.date > until->date ||
                      (d.date == until->date && d.time && until->time && *d.time > *until->time)))
            break;
        if (d.date > run.horizon.to)
            break;
        days << d;
    }
    icalrecur_iterator_free(it);
    return error;
}

// The days of an event its rule cannot keep, listed within the horizon
// (unsorted, with those the file leaves out in skip).
QString listedDays(ImportRun& run, const EventPlan& p, QList<LocalTime>& days, QSet<QDate>& skip) {
    if (!p.lines.rules.isEmpty()) {
        if (const QString error = expandRule(run, p, days); !error.isEmpty())
            return error;
    } else {
        days << p.local;
    }
    for (const IcsLine* l : p.lines.rdates) {
        QVarLengthArray<IcsTime, 8> times;
        if (!listedTimes(*l, times))
            return QStringLiteral("RDATE cannot be read");
        for (const IcsTime& t : times) {
            const auto d = run.zones.toLocal(t);
            if (!d)
                return QStringLiteral("unknown time zone ") + QString::fromUtf8(t.tzid);
            days << *d;
        }
    }
    for (const IcsLine* l : p.lines.exdates) {
        QVarLengthArray<IcsTime, 8> times;
        if (!listedTimes(*l, times))
            return QStringLiteral("EXDATE cannot be read");
        for (const IcsTime& t : times) {
            const auto d = run.zones.toLocal(t);
            if (!d)
                return QStringLiteral("unknown time zone ") + QString::fromUtf8(t.tzid);
            skip.insert(d->date);
        }
    }
    return QString();
}

QString tooManyRecords() {
    return QStringLiteral("more than %1 records").arg(kMaxImportRecords);
}

// The event's times moved to start at another time, its length kept while
// it ends on the same day.
QString timesOn(const EventFields& fields, const QTime& start) {
    EventFields moved;
    moved.times << start;
    if (fields.times.size() == 2) {
        const int length = fields.times[0].secsTo(fields.times[1]);
        const int end = start.msecsSinceStartOfDay() / 1000 + length;
        if (end < 24 * 3600)
            moved.times << start.addSecs(length);
    }
    return standardTime(moved);
}

// The record once per listed day within the horizon, each day once.
QString spellOut(ImportRun& run, const EventPlan& p, const OneData& record) {
    QList<LocalTime> days;
    QSet<QDate> skip = run.replaced.value(p.lines.uid ? unescapeText(p.lines.uid->value()) : QString());
    if (const QString error = listedDays(run, p, days, skip); !error.isEmpty())
        return error;
    std::stable_sort(days.begin(), days.end(),
                     [](const LocalTime& a, const LocalTime& b) { return a.date < b.date; });
    int filed = 0;
    QSet<QDate> seen;
    for (const LocalTime& d : days) {
        if (d.date < run.horizon.from || d.date > run.horizon.to || skip.contains(d.date) ||
            seen.contains(d.date))
            continue;
        seen.insert(d.date);
        OneData one = record;
        one.SetDate = onceCode(d.date);
        // Each day at its own time here: a zone's clock change moves it.
        if (d.time && !p.lines.own.has(OwnTime) && !p.fields.times.isEmpty() && *d.time != p.fields.times[0])
            one.Time = timesOn(p.fields, *d.time);
        run.plan.records.push_back(std::move(one));
        ++filed;
        if (qsizetype(run.plan.records.size()) > kMaxImportRecords)
            return tooManyRecords();
    }
    QString summary = summaryOf(p.lines);
    if (const qsizetype br = summary.indexOf(QLatin1Char('\n')); br >= 0)
        summary.truncate(br > 0 && summary[br - 1] == QLatin1Char('\r') ? br - 1 : br);
    run.plan.spelledOut.push_back({summary, p.reason, filed});
    return QString();
}

// One event into records; an error names what in it cannot be trusted.
QString planEvent(ImportRun& run, const EventSource& source) {
    EventPlan p;
    p.lines = gatherLines(run.doc.linesOf(source));
    if (QString error = readTimes(run, p); !error.isEmpty())
        return error;
    readAlarms(run, source, p);
    if (QString error = chooseCode(run, p); !error.isEmpty())
        return error;

    // The text is decoded once, not as a summary and a description first.
    OneData record = recordFromStandard(p.fields);
    record.Naiyou = naiyouOf(p.lines, run.scratch);
    applyOwnProperties(p.lines.own, record, run.plan.commandsDropped, run.ownTexts);
    const QString ownCode = p.lines.own.text(OwnSetDate);
    if (!p.ownRule && p.reason.isEmpty() && plausibleCode(ownCode))
        record.SetDate = ownCode;
    if (!p.reason.isEmpty())
        return spellOut(run, p, record);
    run.plan.records.push_back(std::move(record));
    if (qsizetype(run.plan.records.size()) > kMaxImportRecords)
        return tooManyRecords();
    return QString();
}

} // namespace

IcsImportResult planIcsImport(const QByteArray& bytes, const IcsHorizon& horizon) {
    IcsImportResult result;
    if (bytes.size() > kMaxIcsBytes) {
        result.error = QStringLiteral("the file is larger than %1 MB").arg(kMaxIcsBytes / (1024 * 1024));
        return result;
    }
    const IcsDocument doc = readDocument(bytes);
    if (!doc.error.isEmpty()) {
        result.error = doc.error;
        return result;
    }
    if (doc.events.size() > size_t(kMaxImportEvents)) {
        result.error = QStringLiteral("%1 events: at most %2 can be taken at a time")
                           .arg(doc.events.size())
                           .arg(kMaxImportEvents);
        return result;
    }
    ImportRun run{doc, horizon, IcsZones(doc.timezones), {}, result.plan};
    findReplacedDays(run);
    result.plan.records.reserve(doc.events.size());
    for (size_t i = 0; i < doc.events.size(); ++i) {
        if (const QString error = planEvent(run, doc.events[i]); !error.isEmpty()) {
            result.error =
                eventName(gatherLines(doc.linesOf(doc.events[i])), int(i) + 1) + QStringLiteral(": ") + error;
            result.plan = {};
            return result;
        }
    }
    return result;
}

} // namespace rupa::exchange
