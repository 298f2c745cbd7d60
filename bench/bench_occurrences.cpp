// What happens on a day: a month grid of the calendar over 5,000 records in
// three files, and every occurrence of a year for 500 recurring schedules,
// once by our occurrence rules and once by libical's recurrence iterator on
// the same schedules written as RRULEs (the ratio is the counter
// "libical_per_ours" of the libical case).
#include "app/globals.h"
#include "app/vb.h"
#include "bench_schedules.h"
#include "data/data_set.h"
#include "data/date_code.h"
#include "data/holidays.h"
#include "platform/settings_backend.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <libical/ical.h>
#include <map>
#include <set>

namespace {

using namespace rupa;

// Settings of the benchmarks' own, never the user's.
struct Sandbox {
    QTemporaryDir dir;
    // The settings backend and gProgramFolder both point into the temporary folder, which lives as
    // long as the static Sandbox.
    Sandbox() {
        platform::setSettingsBackend(
            std::make_shared<platform::SettingsBackend>(dir.path() + QStringLiteral("/settings.reg")));
        gProgramFolder = dir.path() + QStringLiteral("/");
    }
};

// Both data builders call this; the function-local static makes the sandbox once, whichever
// builder comes first.
void sandbox() {
    static Sandbox s;
}

// Every record gets Kikan 8; the code string alone decides the days on which it occurs.
RecordPtr record(const QString& code, const QString& naiyou, const QString& kakutyou = QString(),
                 int color = 0) {
    auto r = std::make_shared<OneData>();
    r->SetDate = code;
    r->Naiyou = naiyou;
    r->Kakutyou = kakutyou;
    r->Color = color;
    r->Kikan = 8;
    return r;
}

// ---------------------------------------------------------------------------
// A month grid: 42 days, as the calendar asks for them.

struct MonthData {
    ALLDATACLASS set;
    MonthData() {
        sandbox();
        bench::fillScheduleSet(set, 5000, 2025, [](int i, OneData& r) {
            r.Naiyou = QStringLiteral("予定") + QString::number(i);
            // Every 25th record gets "001"; every 97th that is not also a 25th gets "11" and color
            // 1; all others get nothing. For example, i=97 gives "11", and i=2425 gives "001".
            r.Kakutyou = i % 25 == 0 ? QStringLiteral("001") : i % 97 == 0 ? QStringLiteral("11") : QString();
            r.Color = r.Kakutyou == QLatin1String("11") ? 1 : 0;
        });
    }
};

void BM_MonthOccurrences(benchmark::State& state) {
    static MonthData data;
    // 2025-04-27 is a Sunday, so the 42 days run to 2025-06-07: six whole weeks around May.
    const QDate gridStart(2025, 4, 27); // the Sunday before May 1st
    for (auto _ : state) {
        qsizetype n = 0;
        for (int i = 0; i < 42; ++i)
            n += data.set.GetAllYotei(gridStart.addDays(i)).count();
        benchmark::DoNotOptimize(n);
    }
    // Items are days asked for, 42 per run, so the rate reads as days per second.
    state.SetItemsProcessed(state.iterations() * 42);
}
BENCHMARK(BM_MonthOccurrences)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// A year of 500 recurring schedules, ours against libical.

constexpr int kYear = 2025;
// Index 0 is Sunday, matching fallsOn's d.dayOfWeek() % 7, which turns Qt's Sunday (7) into 0.
const char* const kIcalDays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

struct Recurring {
    // Week runs 1-5 and weekday 0-6, Sunday first; aWeek picks one of the two alternating weeks
    // for the biweekly kind.
    int kind, month, day, week, weekday;
    bool aWeek;
};

Recurring recurring(int i) {
    // Kind cycles 1-6, weekday changes every 6 records and aWeek every 42, so each kind meets
    // every weekday in both biweekly phases. For i=7 this gives kind 2, month 8, day 22, week 3,
    // weekday 1, aWeek true.
    Recurring r{i % 6 + 1, 1 + i % 12, 1 + (i * 7) % 28, 1 + i % 5, (i / 6) % 7, (i / 42) % 2 == 0};
    if (r.kind == KindMonthly)
        r.day = 1 + (i / 6) % 31; // the 29th to 31st included
    return r;
}

// Any kind not listed falls to weekly, just as in rruleOf, so both sides read the same schedule.
QString codeOf(const Recurring& r) {
    switch (r.kind) {
    case KindYearly:
        return codeYearly(r.month, r.day);
    case KindYearlyWeekday:
        return codeYearlyWeekday(r.month, r.week, r.weekday);
    case KindMonthly:
        return codeMonthly(r.day);
    case KindMonthlyWeekday:
        return codeMonthlyWeekday(r.week, r.weekday);
    case KindBiweekly:
        return codeBiweekly(r.weekday, r.aWeek);
    default:
        return codeWeekly(r.weekday);
    }
}

// BYDAY with a number prefix is the nth such weekday of the month; for example, week 3 with
// weekday 2 gives "3TU".
QByteArray rruleOf(const Recurring& r) {
    const QByteArray w = kIcalDays[r.weekday];
    const QByteArray n = QByteArray::number(r.week);
    switch (r.kind) {
    case KindYearly:
        return "FREQ=YEARLY;BYMONTH=" + QByteArray::number(r.month) +
               ";BYMONTHDAY=" + QByteArray::number(r.day);
    case KindYearlyWeekday:
        return "FREQ=YEARLY;BYMONTH=" + QByteArray::number(r.month) + ";BYDAY=" + n + w;
    case KindMonthly:
        return "FREQ=MONTHLY;BYMONTHDAY=" + QByteArray::number(r.day);
    case KindMonthlyWeekday:
        return "FREQ=MONTHLY;BYDAY=" + n + w;
    case KindBiweekly:
        // INTERVAL=2 counts fortnights from DTSTART, so the biweekly phase comes from the start
        // day that fallsOn finds, not from the rule itself.
        return "FREQ=WEEKLY;INTERVAL=2;WKST=MO;BYDAY=" + w;
    default:
        return "FREQ=WEEKLY;BYDAY=" + w;
    }
}

// Whether the schedule falls on a date, by the calendar's plain meaning of
// each kind; only used to find a first day (DTSTART) for libical.
bool fallsOn(const Recurring& r, const QDate& d) {
    // nth is 1 for days 1-7, 2 for days 8-14, and so on up to 5 for days 29-31.
    const bool weekday = d.dayOfWeek() % 7 == r.weekday;
    const bool nth = (d.day() + 6) / 7 == r.week;
    switch (r.kind) {
    case KindYearly:
        return d.month() == r.month && d.day() == r.day;
    case KindYearlyWeekday:
        return d.month() == r.month && weekday && nth;
    case KindMonthly:
        return d.day() == r.day;
    case KindMonthlyWeekday:
        return weekday && nth;
    case KindBiweekly:
        // 1899-12-30 is a Saturday, so adding 5 makes each fortnight begin on a Monday, in line
        // with WKST=MO; aWeek chooses its first seven days.
        return weekday && ((QDate(1899, 12, 30).daysTo(d) + 5) % 14 < 7) == r.aWeek;
    default:
        return weekday;
    }
}

// A floating date-time: this libical mishandles some weekly rules on DATE values.
icaltimetype icalTime(const QDate& d, int hour) {
    // The null time has every field zero, so minutes and seconds stay 0 and no zone is set.
    icaltimetype t = icaltime_null_time();
    t.is_date = 0;
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    t.hour = hour;
    return t;
}

using OccurrenceSet = std::set<std::pair<int, qint64>>; // schedule number, Julian day

struct YearData {
    ALLDATACLASS set;
    // Maps each record back to its number, so that our occurrences and libical's share one key.
    std::map<const OneData*, int> numberOf;
    std::vector<icalrecurrencetype> rules;
    std::vector<icaltimetype> starts;

    YearData() {
        sandbox();
        set.SETUP({QStringLiteral("個人")}, {QStringLiteral("Schedule.his")}, {gProgramFolder},
                  kTypeSchedules);
        for (int i = 0; i < 500; ++i) {
            const Recurring r = recurring(i);
            RecordPtr rec = record(codeOf(r), QString::number(i));
            set.OneClass(1)->addLoadedRecord(rec);
            numberOf[rec.get()] = i;
            // The rules are parsed once at setup, so the timed loops measure iteration, not
            // parsing.
            rules.push_back(icalrecurrencetype_from_string(rruleOf(r).constData()));
            // DTSTART must itself be an occurrence for libical to agree with ours; a start in 2000
            // also fixes the biweekly phase.
            QDate first(2000, 1, 1);
            while (!fallsOn(r, first))
                first = first.addDays(1);
            starts.push_back(icalTime(first, 9)); // written years ago, at 9:00
        }
    }

    template <typename Sink> void ours(Sink&& sink) {
        // One GetAllYotei call per date, 365 for 2025.
        for (QDate d(kYear, 1, 1); d.year() == kYear; d = d.addDays(1)) {
            for (const RecordPtr& r : set.GetAllYotei(d))
                sink(numberOf[r.get()], d);
        }
    }
    template <typename Sink> void libical(Sink&& sink) {
        // Midnight, so that a 9:00 occurrence on January 1 is still returned.
        const icaltimetype from = icalTime(QDate(kYear, 1, 1), 0);
        for (size_t i = 0; i < rules.size(); ++i) {
            icalrecur_iterator* it = icalrecur_iterator_new(rules[i], starts[i]);
            icalrecur_iterator_set_start(it, from);
            // The loop ends at the first occurrence past kYear, or at the null time that marks the
            // iterator's end.
            for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && t.year == kYear;
                 t = icalrecur_iterator_next(it))
                sink(int(i), QDate(t.year, t.month, t.day));
            icalrecur_iterator_free(it);
        }
    }
    // Both paths feed one sink into a sorted set of pairs, so the order of output does not matter
    // and repeats collapse.
    OccurrenceSet collect(bool byLibical) {
        OccurrenceSet s;
        auto sink = [&](int n, const QDate& d) { s.insert({n, d.toJulianDay()}); };
        byLibical ? libical(sink) : ours(sink);
        return s;
    }
};

YearData& yearData() {
    static YearData data;
    return data;
}

// Read by the libical case for its ratio, so BM_YearOccurrences must have run before it in the
// same process; while it stays 0, no ratio counter is set.
double gOursSeconds = 0; // per year, from BM_YearOccurrences

void BM_YearOccurrences(benchmark::State& state) {
    YearData& data = yearData();
    const auto ours = data.collect(false);
    // The two results are compared before any timing; a mismatch skips the case and leaves
    // gOursSeconds at 0.
    if (ours != data.collect(true)) {
        state.SkipWithError("our occurrences and libical's differ");
        return;
    }
    // The case keeps its own clock over the whole loop, giving seconds per year; for example, 0.02
    // s for ours and 0.1 s for libical give libical_per_ours = 5.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        int n = 0;
        data.ours([&](int, const QDate&) { ++n; });
        benchmark::DoNotOptimize(n);
    }
    gOursSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                   double(state.iterations());
    state.SetItemsProcessed(state.iterations() * qint64(ours.size()));
}
BENCHMARK(BM_YearOccurrences)->Unit(benchmark::kMillisecond);

void BM_YearOccurrencesLibical(benchmark::State& state) {
    YearData& data = yearData();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        int n = 0;
        data.libical([&](int, const QDate&) { ++n; });
        benchmark::DoNotOptimize(n);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           double(state.iterations());
    if (gOursSeconds > 0)
        state.counters["libical_per_ours"] = seconds / gOursSeconds;
    // collect(true) runs after the loop ends, only to count the occurrences for the item rate.
    state.SetItemsProcessed(state.iterations() * qint64(data.collect(true).size()));
}
BENCHMARK(BM_YearOccurrencesLibical)->Unit(benchmark::kMillisecond);

} // namespace
