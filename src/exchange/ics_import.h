#pragma once
// An iCalendar file in as schedule records: every check is made and every
// record built before anything is written, so that a bad file changes nothing.
// The caller files the records (DATACLASS::Commit).
#include "data/one_data.h"
#include "exchange/ics_rules.h"

#include <QByteArray>
#include <vector>

namespace rupa::exchange {

// More than this many events, or records made from them, is not a calendar
// anyone keeps in one schedule file: the file is refused.
inline constexpr int kMaxImportEvents = 20000;
inline constexpr int kMaxImportRecords = 20000;
// Larger files are refused before they are read.
inline constexpr qint64 kMaxIcsBytes = 32 * 1024 * 1024;

struct IcsImportPlan {
    std::vector<OneData> records; // in the file's order; SetDate without group suffix
    // An event whose rule this program cannot keep, filed as its days within the horizon.
    struct SpelledOut {
        QString summary;
        QString reason;
        int days = 0;
    };
    std::vector<SpelledOut> spelledOut;
    int commandsDropped = 0; // command lines from the file, not taken (see the implementation)
};

struct IcsImportResult {
    QString error; // empty when the plan can be filed
    IcsImportPlan plan;
    bool ok() const { return error.isEmpty(); }
};

IcsImportResult planIcsImport(const QByteArray& bytes, const IcsHorizon& horizon);

} // namespace rupa::exchange
