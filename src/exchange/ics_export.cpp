#include "exchange/ics_export.h"

#include "data/date_code.h"
#include "data/occurrences.h"
#include "data/record_times.h"
#include "exchange/ics_event.h"
#include "exchange/ics_format.h"

#include <QCryptographicHash>
#include <QHash>
#include <QStringList>

namespace rupa::exchange {

namespace {

// yyyyMMdd and yyyyMMddTHHmmss, written by hand: the general formatter is
// slow enough to show in an export of many records.
void putDate(IcsWriter& w, const QDate& d) {
    char buf[8];
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    for (int i = 3; i >= 0; --i, y /= 10)
        buf[i] = char('0' + y % 10);
    buf[4] = char('0' + m / 10);
    buf[5] = char('0' + m % 10);
    buf[6] = char('0' + day / 10);
    buf[7] = char('0' + day % 10);
    w.add(QByteArrayView(buf, 8));
}

void putDateTime(IcsWriter& w, const QDate& d, const QTime& t) {
    putDate(w, d);
    const char buf[7] = {'T',
                         char('0' + t.hour() / 10),
                         char('0' + t.hour() % 10),
                         char('0' + t.minute() / 10),
                         char('0' + t.minute() % 10),
                         char('0' + t.second() / 10),
                         char('0' + t.second() % 10)};
    w.add(QByteArrayView(buf, 7));
}

// An entry of the Command field rings an alarm when it asks for something.
int leadOf(const QString& entry) {
    if (entry.size() <= 3 || alarmActionKind(entry.mid(3)) == AlarmActionKind::None)
        return -1;
    return alarmLeadMinutes(entry);
}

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

// "h:mm:ss" or "hh:mm:ss" as FormatTimes writes it; nullopt for any other form.
std::optional<QTime> canonicalTime(QStringView text) {
    const qsizetype h = text.size() - 6;
    if (h < 1 || h > 2 || text[h] != u':' || text[h + 3] != u':')
        return std::nullopt;
    int values[3] = {0, 0, 0};
    const qsizetype ends[3] = {h, h + 3, h + 6};
    qsizetype at = 0;
    for (int k = 0; k < 3; ++k, at = ends[k - 1] + 1) {
        for (; at < ends[k]; ++at) {
            const char16_t c = text[at].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            values[k] = values[k] * 10 + (c - u'0');
        }
    }
    const QTime t(values[0], values[1], values[2]);
    return t.isValid() ? std::optional<QTime>(t) : std::nullopt;
}

// The first two times of the Time field as ParseTimes reads them: read
// here where they are written as the program writes them, by ParseTimes
// where they are not (it is slow for an export of many records).
QList<QTime> firstTimes(const OneData& r) {
    const QString& text = r.Time;
    if (text.size() < 2 || text[1] != QLatin1Char(':') || text[0] < QLatin1Char('1') ||
        text[0] > QLatin1Char('9'))
        return ParseTimes(r);
    const int wanted = std::min(2, text[0].unicode() - u'0');
    QList<QTime> times;
    qsizetype at = 2;
    for (int k = 0; k < wanted; ++k) {
        const qsizetype star = text.indexOf(QLatin1Char('*'), at);
        const auto t = canonicalTime(QStringView(text).sliced(at, (star < 0 ? text.size() : star) - at));
        if (!t)
            return ParseTimes(r);
        times << *t;
        if (star < 0)
            break;
        at = star + 1;
    }
    return times;
}

// What the standard properties of an event say about a record.
EventFields standardFields(const OneData& r) {
    EventFields f;
    const qsizetype split = r.Naiyou.indexOf(QLatin1String("\r\n"));
    f.summary = split < 0 ? r.Naiyou : r.Naiyou.left(split);
    if (split >= 0) {
        f.description = r.Naiyou.mid(split + 2);
        if (f.description.contains(QLatin1Char('\r')))
            f.description.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }
    const QList<QTime> times = firstTimes(r);
    if (!times.isEmpty())
        f.times << times[0];
    if (times.size() >= 2 && times[1] > times[0])
        f.times << times[1];
    f.noticeDays = r.Kikan > 0 ? r.Kikan - 1 : -1;
    if (!f.times.isEmpty() && !r.Command.isEmpty()) {
        const auto commands = GetAlarmCommands(r);
        f.startLead = leadOf(commands[0]);
        if (f.times.size() == 2)
            f.endLead = leadOf(commands[1]);
    }
    return f;
}

// The days an event stands on: the first day of its rule, or the days a
// moved record is shown on, or the horizon's start for a code no rule can
// say; none when it has no day within the horizon.
struct EventDays {
    QList<QDate> days;
    std::optional<CodeParts> parts; // with a rule (or one day) of its own
    const char* concrete = nullptr; // why the days are listed instead
};

EventDays eventDays(const IcsExportInput& in, const OneData& r, const QString& base,
                    const QHash<const OneData*, QList<QDate>>& moved) {
    EventDays e;
    if (isScheduleMover(r)) {
        e.concrete = "MOVED-OFF-RED-DAYS";
        e.days = moved.value(&r); // none: not shown on any day of the horizon
        return e;
    }
    e.parts = parseCode(base);
    if (!e.parts) {
        e.concrete = "UNKNOWN-CODE";
        e.days << in.horizon.from;
        return e;
    }
    const QDate first = firstDayOf(*e.parts, in.horizon.from);
    if (e.parts->kind == KindOnce && (first < in.horizon.from || first > in.horizon.to))
        return e;
    e.days << (first.isValid() ? first : in.horizon.from);
    return e;
}

// Writes one record's event. The UID stays the same from one export to
// the next: it is made of the data type and the record's code.
class EventWriter {
public:
    EventWriter(IcsWriter& w, const IcsExportInput& in) : w_(w) {
        stamp_ = in.stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    }
    void write(const DATACLASS& file, const OneData& r, const QString& base, const EventDays& e);

private:
    void writeUid(const DATACLASS& file, const OneData& r);
    void writeDays(const EventFields& f, const EventDays& e);
    void writeOwn(const DATACLASS& file, const OneData& r, const QString& base, const EventFields& f,
                  const EventDays& e);
    void writeAlarms(const EventFields& f);
    void writeAlarm(const char* kind, QByteArrayView trigger, int amount, char unit);

    IcsWriter& w_;
    QByteArray stamp_;
    QCryptographicHash sha1_{QCryptographicHash::Sha1};
    const DATACLASS* uidFile_ = nullptr;
    QByteArray uidPrefix_;
    QString said_;
};

void EventWriter::write(const DATACLASS& file, const OneData& r, const QString& base, const EventDays& e) {
    const EventFields f = standardFields(r);
    w_.line("BEGIN:VEVENT");
    writeUid(file, r);
    w_.add("DTSTAMP:").add(stamp_).end();
    writeDays(f, e);
    w_.property("SUMMARY", f.summary, true);
    if (!f.description.isEmpty())
        w_.property("DESCRIPTION", f.description, true);
    writeOwn(file, r, base, f, e);
    said_ = f.summary.isEmpty() ? QStringLiteral("予定") : f.summary;
    writeAlarms(f);
    w_.line("END:VEVENT");
}

void EventWriter::writeUid(const DATACLASS& file, const OneData& r) {
    if (uidFile_ != &file) {
        uidFile_ = &file;
        uidPrefix_ = (file.SymbolName + QChar(0x1F)).toUtf8();
    }
    sha1_.reset();
    sha1_.addData(uidPrefix_);
    sha1_.addData(r.SetDate.toUtf8());
    w_.add("UID:").add(sha1_.result().toHex()).add("@rupa").end();
}

void EventWriter::writeDays(const EventFields& f, const EventDays& e) {
    const bool timed = !f.times.isEmpty();
    const auto put = [&](const QDate& day) {
        if (timed)
            putDateTime(w_, day, f.times[0]);
        else
            putDate(w_, day);
    };
    w_.add(timed ? "DTSTART:" : "DTSTART;VALUE=DATE:");
    put(e.days[0]);
    w_.end();
    if (f.times.size() == 2) {
        w_.add("DTEND:");
        putDateTime(w_, e.days[0], f.times[1]);
        w_.end();
    }
    if (!e.concrete && e.parts->kind != KindOnce)
        w_.add("RRULE:").addText(rruleOf(*e.parts), false).end();
    if (e.days.size() > 1) {
        w_.add(timed ? "RDATE:" : "RDATE;VALUE=DATE:");
        for (qsizetype k = 1; k < e.days.size(); ++k) {
            if (k > 1)
                w_.add(',');
            put(e.days[k]);
        }
        w_.end();
    }
}

// Whether SUMMARY and DESCRIPTION give the text back as it is, seen without
// building it again: every line break a CR LF, and no empty text after the first.
bool naiyouIsStandard(const QString& text) {
    const qsizetype n = text.size();
    const QChar* c = text.constData();
    qsizetype firstBreak = -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i] == QLatin1Char('\r')) {
            if (i + 1 == n || c[i + 1] != QLatin1Char('\n'))
                return false;
            if (firstBreak < 0)
                firstBreak = i;
            ++i;
        } else if (c[i] == QLatin1Char('\n')) {
            return false;
        }
    }
    return firstBreak < 0 || firstBreak + 2 < n;
}

// The own properties: what the standard ones do not give back exactly.
void EventWriter::writeOwn(const DATACLASS& file, const OneData& r, const QString& base, const EventFields& f,
                           const EventDays& e) {
    w_.property(prop::kType, file.SymbolName, true);
    if (e.concrete)
        w_.add(prop::kConcrete).add(':').add(e.concrete).end();
    QByteArray empty;
    const auto patch = [&](const char* name, const QString& value, const QString& standardValue) {
        if (value == standardValue)
            return;
        if (!value.isEmpty()) {
            w_.property(name, value, true);
            return;
        }
        if (!empty.isEmpty())
            empty += ',';
        empty += name;
    };
    patch(prop::kSetDate, base, e.concrete ? QString() : base);
    if (!naiyouIsStandard(r.Naiyou))
        patch(prop::kNaiyou, r.Naiyou, standardNaiyou(f));
    patch(prop::kTime, r.Time, standardTime(f));
    if (!r.Command.isEmpty() || f.startLead >= 0 || f.endLead >= 0)
        patch(prop::kCommand, r.Command, standardCommand(f));
    if (r.Kikan != (f.noticeDays >= 0 ? f.noticeDays + 1 : 0))
        w_.add(prop::kKikan).add(':').addNumber(r.Kikan).end();
    if (!r.Syubetu.isEmpty())
        w_.property(prop::kSyubetu, r.Syubetu, true);
    if (!r.Kakutyou.isEmpty())
        w_.property(prop::kFlags, r.Kakutyou, true);
    if (r.Icon != 0)
        w_.add(prop::kIcon).add(':').addNumber(r.Icon).end();
    if (!r.Mark.isEmpty())
        w_.property(prop::kMark, r.Mark, true);
    if (r.Color != 0)
        w_.add(prop::kColor).add(':').addNumber(r.Color).end();
    if (!r.Memo.isEmpty())
        w_.property(prop::kMemo, r.Memo, true);
    if (!empty.isEmpty())
        w_.add(prop::kEmpty).add(':').add(empty).end();
}

void EventWriter::writeAlarms(const EventFields& f) {
    if (f.noticeDays >= 0)
        writeAlarm("NOTICE", "TRIGGER;RELATED=START:", f.noticeDays, 'D');
    if (f.startLead >= 0)
        writeAlarm("START", "TRIGGER:", f.startLead, 'M');
    if (f.endLead >= 0)
        writeAlarm("END", "TRIGGER;RELATED=END:", f.endLead, 'M');
}

void EventWriter::writeAlarm(const char* kind, QByteArrayView trigger, int amount, char unit) {
    w_.line("BEGIN:VALARM");
    w_.line("ACTION:DISPLAY");
    w_.property("DESCRIPTION", said_, true);
    w_.add(trigger);
    if (amount <= 0)
        w_.add("PT0S");
    else
        w_.add(unit == 'D' ? "-P" : "-PT").addNumber(amount).add(unit);
    w_.end();
    w_.add(prop::kAlarm).add(':').add(kind).end();
    w_.line("END:VALARM");
}

void writeCalendarHead(IcsWriter& w, const IcsExportInput& in) {
    w.line("BEGIN:VCALENDAR");
    w.line("VERSION:2.0");
    w.line("PRODID:-//Rupa//Rupa schedules//JA");
    w.line("CALSCALE:GREGORIAN");
    if (!in.calendarName.isEmpty())
        w.property("X-WR-CALNAME", in.calendarName, true);
}

} // namespace

IcsExport exportIcs(const IcsExportInput& in) {
    IcsExport result;
    qsizetype records = 0;
    for (const DATACLASS* file : in.files)
        records += file->ColData.count();
    IcsWriter w(512 * records + 256); // about what an event takes
    writeCalendarHead(w, in);
    const auto moved = movedDays(in);
    EventWriter events(w, in);
    for (const DATACLASS* file : in.files) {
        for (qsizetype i = 0; i < file->ColData.count(); ++i) {
            const OneData& r = *file->ColData.at(i);
            const QString base = BaseSetDate(r.SetDate);
            const EventDays days = eventDays(in, r, base, moved);
            if (days.days.isEmpty())
                continue;
            events.write(*file, r, base, days);
            ++result.events;
            if (days.concrete)
                ++result.spelledOut;
        }
    }
    w.line("END:VCALENDAR");
    result.bytes = w.take();
    return result;
}

} // namespace rupa::exchange
