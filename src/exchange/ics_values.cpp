/*
 * Reads iCalendar value text: dates and times, durations and recurrence rules, plus the time zones
 * that move zoned times into this machine's local time. parseIcsTime, parseIcsDuration and
 * parseIcsRule work on bare text and need no zones. IcsZones looks each TZID up once, in the Qt
 * zone database, then in the file's own VTIMEZONE definitions, then through Windows names and
 * libical's built-in zones. It caches every result, failures included, and toLocal uses those
 * results to convert times. A parsed rule keeps its text without UNTIL in withoutUntil for the
 * caller.
 */
#include "exchange/ics_values.h"

#include "exchange/ics_format.h"

#include <QDateTime>
#include <libical/ical.h>

namespace rupa::exchange {

namespace {

// The number of count digits at text[at], or -1 when they are not all digits.
int digits(QByteArrayView text, qsizetype at, int count) {
    // The caller keeps at + count within text; there is no bound check here.
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A whole signed number, or nullopt.
std::optional<int> number(QByteArrayView text) {
    qsizetype at = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        at = 1;
    }
    // At most nine digits keep the value below 10^9 and inside int; a lone sign is refused.
    if (at == text.size() || text.size() - at > 9)
        return std::nullopt;
    const int value = digits(text, at, int(text.size() - at));
    if (value < 0)
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

std::optional<IcsTime> parseIcsTime(QByteArrayView text, QByteArrayView params) {
    const auto valueType = icsParameter(params, "VALUE");
    // With VALUE=DATE only the 8-digit form is accepted.
    const bool dateOnly = valueType && icsNameIs(*valueType, "DATE");
    if (text.size() < 8)
        return std::nullopt;
    IcsTime t;
    // Example: "20260314T093000Z" gives 2026, 3 and 14, then 'T' at index 8, then 09, 30 and 00;
    // its length of 16 with a final 'Z' marks it as UTC.
    const int y = digits(text, 0, 4), m = digits(text, 4, 2), d = digits(text, 6, 2);
    t.date = QDate(y, m, d);
    // A -1 from digits is a year QDate accepts, so the sign checks are needed.
    if (y < 0 || m < 0 || d < 0 || !t.date.isValid())
        return std::nullopt;
    // Eight digits are a date even without VALUE=DATE.
    if (text.size() == 8)
        return t;
    if (dateOnly || (text.size() != 15 && text.size() != 16) || text[8] != 'T' ||
        (text.size() == 16 && text[15] != 'Z'))
        return std::nullopt;
    const int h = digits(text, 9, 2), mi = digits(text, 11, 2), s = digits(text, 13, 2);
    // A leap second is the last second of its minute here.
    t.time = QTime(h, mi, std::min(s, 59));
    // s is checked on its own because QTime was given min(s, 59): 60 passes as 59, and anything
    // above 60 is refused.
    if (h < 0 || mi < 0 || s < 0 || s > 60 || !t.time.isValid())
        return std::nullopt;
    // A TZID is ignored on a UTC time.
    t.utc = text.size() == 16;
    if (!t.utc) {
        if (const auto tzid = icsParameter(params, "TZID"))
            t.tzid = tzid->toByteArray();
    }
    return t;
}

// Example: "-P1DT2H" gives -(86400 + 7200) = -93600 seconds.
std::optional<qint64> parseIcsDuration(QByteArrayView text) {
    qsizetype at = 0;
    qint64 sign = 1;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        sign = text[at++] == '-' ? -1 : 1;
    if (at >= text.size() || text[at++] != 'P')
        return std::nullopt;
    qint64 seconds = 0;
    bool inTime = false;
    bool any = false;
    while (at < text.size()) {
        // Only one 'T' is allowed; W and D must come before it, and H, M and S after it.
        if (text[at] == 'T') {
            if (inTime)
                return std::nullopt;
            inTime = true;
            ++at;
            continue;
        }
        qint64 n = 0;
        const qsizetype from = at;
        // Each number has at most nine digits, so even weeks stay far inside qint64.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - from < 9)
            n = n * 10 + (text[at++] - '0');
        // A number with no unit letter after it is refused.
        if (at == from || at >= text.size())
            return std::nullopt;
        const char unit = text[at++];
        if (!inTime && unit == 'W')
            seconds += n * 7 * 86400;
        else if (!inTime && unit == 'D')
            seconds += n * 86400;
        else if (inTime && unit == 'H')
            seconds += n * 3600;
        else if (inTime && unit == 'M')
            seconds += n * 60;
        else if (inTime && unit == 'S')
            seconds += n;
        else
            return std::nullopt;
        any = true;
    }
    // "P" with no number and unit is refused.
    if (!any)
        return std::nullopt;
    return sign * seconds;
}

// Holds a Qt zone or a libical zone. ownsIcal is set only for a zone built from the file's
// definition, which this object frees; libical's built-in zones are never freed.
struct IcsZones::Zone {
    QTimeZone qt;
    icaltimezone* ical = nullptr;
    bool ownsIcal = false;
    ~Zone() {
        if (ownsIcal)
            icaltimezone_free(ical, 1);
    }
    bool known() const { return qt.isValid() || ical; }

    // The moment a wall time of the zone stands for. A time the clocks skip
    // is read with the offset from before the change; a time they pass
    // twice is the first of the two.
    qint64 utcSeconds(const QDate& date, const QTime& time) const {
        if (ical) {
            icaltimetype t = icaltime_null_time();
            t.year = date.year();
            t.month = date.month();
            t.day = date.day();
            t.hour = time.hour();
            t.minute = time.minute();
            t.second = time.second();
            t.zone = ical;
            return qint64(icaltime_as_timet_with_zone(t, ical));
        }
        // The wall time is read as if it were UTC, and the true moment is wall minus the offset in
        // force at that moment. The offsets one day before and after are the two candidates, and a
        // candidate is taken when it matches the offset at the moment it gives. Example: with +1h
        // changing to +2h at 01:00 UTC, a wall time of 02:30 matches neither candidate and falls
        // back to 01:30 UTC. With +2h changing to +1h at 01:00 UTC, the candidate +2h already
        // matches and gives 00:30 UTC.
        const qint64 wall = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
        const auto offsetAt = [&](qint64 secs) {
            return qt.offsetFromUtc(QDateTime::fromSecsSinceEpoch(secs, Qt::UTC));
        };
        const int before = offsetAt(wall - 86400);
        const int after = offsetAt(wall + 86400);
        for (const int offset : {before, after}) {
            if (offsetAt(wall - offset) == offset)
                return wall - offset;
        }
        return wall - before;
    }
};

IcsZones::IcsZones(QHash<QByteArray, QByteArray> definitions) : definitions_(std::move(definitions)) {}

IcsZones::~IcsZones() = default;

// Every result is cached under its TZID, a zone no source knows included, so each name is looked
// up once for the life of the IcsZones.
IcsZones::Zone* IcsZones::zone(const QByteArray& tzid) {
    if (const auto it = zones_.constFind(tzid); it != zones_.constEnd())
        return it->get();
    auto z = std::make_shared<Zone>();
    // Only names the zone database lists are opened as its files.
    if (QTimeZone::isTimeZoneIdAvailable(tzid)) {
        z->qt = QTimeZone(tzid);
    } else if (const auto it = definitions_.constFind(tzid); it != definitions_.constEnd()) {
        // The definition is the VTIMEZONE text collected from the same file.
        icalcomponent* c = icalparser_parse_string(it->constData());
        if (c && icalcomponent_isa(c) == ICAL_VTIMEZONE_COMPONENT) {
            icaltimezone* ical = icaltimezone_new();
            if (icaltimezone_set_component(ical, c)) { // the zone owns the component now
                z->ical = ical;
                z->ownsIcal = true;
            } else {
                // When the set fails the zone does not hold the component, so each is released
                // here.
                icaltimezone_free(ical, 1);
                icalcomponent_free(c);
            }
        } else if (c) {
            icalcomponent_free(c);
        }
    }
    // The fallbacks are used only when neither source gave a zone: first the Windows name mapped
    // to its default IANA id, then libical's built-in list.
    if (!z->known()) {
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(tzid);
        if (!iana.isEmpty() && QTimeZone::isTimeZoneIdAvailable(iana))
            z->qt = QTimeZone(iana);
        else if (icaltimezone* builtin = icaltimezone_get_builtin_timezone_from_tzid(tzid.constData()))
            z->ical = builtin; // libical's own, never freed
    }
    // The Zone lives behind a shared_ptr, so the pointer returned stays valid when the hash grows.
    return zones_.insert(tzid, std::move(z))->get();
}

std::optional<LocalTime> IcsZones::toLocal(const IcsTime& t) {
    // A date-only value stays a date. UTC and zoned times become this machine's local time, and a
    // floating time (no Z, no TZID) is kept as written. A zone that no source knows gives nullopt.
    if (t.isDate())
        return LocalTime{t.date, std::nullopt};
    qint64 secs;
    if (t.utc) {
        secs = QDateTime(t.date, t.time, Qt::UTC).toSecsSinceEpoch();
    } else if (!t.tzid.isEmpty()) {
        const Zone* z = zone(t.tzid);
        if (!z->known())
            return std::nullopt;
        secs = z->utcSeconds(t.date, t.time);
    } else {
        return LocalTime{t.date, t.time};
    }
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secs, Qt::LocalTime);
    return LocalTime{local.date(), local.time()};
}

namespace {

std::optional<int> weekdayOf(QByteArrayView two) {
    static const char* const names[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    for (int i = 0; i < 7; ++i) {
        if (icsNameIs(two, names[i]))
            return i;
    }
    return std::nullopt;
}

// Each comma-separated value of a rule part, given to take; false when one is refused.
template <typename Take> bool eachValue(QByteArrayView list, Take take) {
    if (list.isEmpty())
        return false;
    qsizetype at = 0;
    // With <= a trailing comma still passes one empty value to take, and every taker here refuses
    // an empty value.
    while (at <= list.size()) {
        qsizetype end = list.indexOf(',', at);
        if (end < 0)
            end = list.size();
        if (!take(list.sliced(at, end - at)))
            return false;
        at = end + 1;
    }
    return true;
}

bool numbersIn(QByteArrayView list, int low, int high, bool signedValues, QVarLengthArray<int, 2>* into,
               int* count) {
    // Signed parts check the magnitude, so for BYMONTHDAY both -31..-1 and 1..31 pass. into
    // collects the values, while count only records how many there were.
    return eachValue(list, [&](QByteArrayView v) {
        const auto n = number(v);
        if (!n || (signedValues ? (std::abs(*n) < low || std::abs(*n) > high) : (*n < low || *n > high)))
            return false;
        if (into)
            into->append(*n);
        if (count)
            ++*count;
        return true;
    });
}

} // namespace

namespace {

// Reads one part of a rule into r; false when its value is not one the part may have.
bool readRulePart(IcsRule& r, QByteArrayView name, QByteArrayView value, bool& sawFreq) {
    if (icsNameIs(name, "UNTIL")) {
        // Read with no parameters, so an 8-digit value is a date and a time carries no TZID.
        r.until = parseIcsTime(value, {});
        return r.until.has_value();
    }
    bool ok = true;
    if (icsNameIs(name, "FREQ")) {
        static const char* const freqs[] = {"SECONDLY", "MINUTELY", "HOURLY", "DAILY",
                                            "WEEKLY",   "MONTHLY",  "YEARLY"};
        ok = false;
        for (int i = 0; i < 7; ++i) {
            if (icsNameIs(value, freqs[i])) {
                r.freq = IcsRule::Freq(i);
                ok = sawFreq = true;
            }
        }
    } else if (icsNameIs(name, "INTERVAL") || icsNameIs(name, "COUNT")) {
        const auto n = number(value);
        // number accepts a sign, but these parts refuse one, so "+2" and "-2" both fail.
        ok = n && *n > 0 && value[0] != '-' && value[0] != '+';
        if (ok)
            (icsNameIs(name, "COUNT") ? r.count : r.interval) = *n;
    } else if (icsNameIs(name, "WKST")) {
        // On an unknown day the part is refused anyway; the fallback of 1 only keeps weekStart in
        // range.
        const auto d = weekdayOf(value);
        ok = d.has_value();
        r.weekStart = d.value_or(1);
    } else if (icsNameIs(name, "BYDAY")) {
        ok = eachValue(value, [&](QByteArrayView v) {
            if (v.size() < 2)
                return false;
            // The last two letters are the day and anything before them is its ordinal: "-1SU"
            // gives {-1, 0} and "MO" gives {0, 1}; an ordinal that is written must not be 0, so
            // "0MO" is refused.
            const auto d = weekdayOf(v.last(2));
            const QByteArrayView pos = v.first(v.size() - 2);
            const auto n = pos.isEmpty() ? std::optional<int>(0) : number(pos);
            if (!d || !n || std::abs(*n) > 53 || (!pos.isEmpty() && *n == 0))
                return false;
            r.byDay.append({*n, *d});
            return true;
        });
    } else if (icsNameIs(name, "BYMONTHDAY")) {
        ok = numbersIn(value, 1, 31, true, &r.byMonthDay, nullptr);
    } else if (icsNameIs(name, "BYMONTH")) {
        ok = numbersIn(value, 1, 12, false, &r.byMonth, nullptr);
    } else if (icsNameIs(name, "BYSETPOS")) {
        ok = numbersIn(value, 1, 366, true, nullptr, &r.bySetPos);
    } else if (icsNameIs(name, "BYYEARDAY")) {
        ok = numbersIn(value, 1, 366, true, nullptr, &r.byYearDayOrWeek);
    } else if (icsNameIs(name, "BYWEEKNO")) {
        ok = numbersIn(value, 1, 53, true, nullptr, &r.byYearDayOrWeek);
    } else if (icsNameIs(name, "BYHOUR")) {
        ok = numbersIn(value, 0, 23, false, nullptr, &r.byTimeOfDay);
    } else if (icsNameIs(name, "BYMINUTE")) {
        ok = numbersIn(value, 0, 59, false, nullptr, &r.byTimeOfDay);
    } else if (icsNameIs(name, "BYSECOND")) {
        ok = numbersIn(value, 0, 60, false, nullptr, &r.byTimeOfDay);
    } else if (icsNameIs(name, "RSCALE")) {
        // RSCALE is only marked; its value is not read.
        r.rscale = true;
    } else if (!icsNameIs(name, "SKIP") && !name.startsWith("X-") && !name.startsWith("x-")) {
        ok = false;
    }
    return ok;
}

} // namespace

// why is written on every refusal, so the caller must pass a valid pointer.
std::optional<IcsRule> parseIcsRule(QByteArrayView text, QString* why) {
    IcsRule r;
    bool sawFreq = false;
    qsizetype at = 0;
    const auto refuse = [&](QByteArrayView part) {
        *why = QStringLiteral("RRULE cannot be read (%1)").arg(icsShown(part));
        return std::nullopt;
    };
    while (at < text.size()) {
        qsizetype end = text.indexOf(';', at);
        if (end < 0)
            end = text.size();
        const QByteArrayView part = text.sliced(at, end - at);
        at = end + 1;
        const qsizetype eq = part.indexOf('=');
        // A part with no '=' or an empty name is refused, and so is the empty part between ";;". A
        // single trailing ';' just ends the loop.
        if (eq <= 0)
            return refuse(part);
        const QByteArrayView name = part.first(eq);
        const QByteArrayView value = part.sliced(eq + 1);
        if (!readRulePart(r, name, value, sawFreq))
            return refuse(part);
        if (icsNameIs(name, "UNTIL"))
            continue; // left to the caller, not to the expander
        // Accepted parts are rejoined in their order. Example:
        // "FREQ=WEEKLY;UNTIL=20261231;BYDAY=MO" keeps "FREQ=WEEKLY;BYDAY=MO".
        if (!r.withoutUntil.isEmpty())
            r.withoutUntil += ';';
        r.withoutUntil += part;
    }
    if (!sawFreq)
        return refuse("no FREQ");
    // A rule may not have both COUNT and UNTIL.
    if (r.count > 0 && r.until)
        return refuse("COUNT with UNTIL");
    return r;
}

} // namespace rupa::exchange
