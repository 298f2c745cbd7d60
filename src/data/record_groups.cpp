/*
 * Turns a schedule kind and a date into the code that records of that kind are filed under, makes
 * blank records carrying the kind's look, and collects one date's code group for an editor.
 * GroupOfDate ties these together: it gets the code from MakeSetDate, keeps the records whose base
 * code matches, orders them by their group number and returns renumbered copies, or a single blank
 * record from NewRecord.
 */
#include "data/record_groups.h"

#include "app/globals.h"
#include "app/vb.h"
#include "data/data_file.h"
#include "data/date_code.h"
#include "data/default_icon.h"
#include "data/record_ops.h"

#include <algorithm>

namespace rupa {

namespace {

// kKinds is read with the kind as its index, so its rows must stay in the order of kinds 0..6 that
// knownKind admits.
struct KindLook {
    int number;
    const char16_t* mark;
    int color;
};

// Yearly kinds are drawn with a circle in red, the rest with a line in blue.
constexpr KindLook kKinds[] = {
    {1, u"＿", 1}, {3, u"○", 1}, {5, u"○", 1}, {13, u"＿", 2}, {14, u"＿", 2}, {12, u"＿", 2}, {11, u"＿", 2},
};

bool knownKind(int kind) {
    return kind >= KindOnce && kind <= KindWeekly;
}

// 0 for the code itself, n for code + ": n".
int groupNumber(const QString& code, const QString& base) {
    // Text equal to base in length is the base code itself (0); for base + ": 3" the text after
    // the colon is read as the number, giving 3.
    return code.size() == base.size() ? 0 : ValInt(code.mid(base.size() + 1));
}

} // namespace

int KindNumber(int kind) {
    return knownKind(kind) ? kKinds[kind].number : 0;
}

KindCode MakeSetDate(int kind, const QDate& date) {
    const int m = date.month();
    const int d = date.day();
    const int w = weekday0(date);
    const int k = weekOfMonth(d);
    QString code;
    switch (kind) {
    case KindOnce:
        code = codeOnce(date.year(), m, d);
        break;
    case KindYearly:
        code = codeYearly(m, d);
        break;
    case KindYearlyWeekday:
        code = codeYearlyWeekday(m, k, w);
        break;
    case KindMonthly:
        code = codeMonthly(d);
        break;
    case KindMonthlyWeekday:
        code = codeMonthlyWeekday(k, w);
        break;
    case KindBiweekly:
        code = codeBiweekly(w, isAWeek(date));
        break;
    case KindWeekly:
        code = codeWeekly(w);
        break;
    // An unknown kind gives an empty code and number 0, which GroupOfDate then matches against
    // base codes as it would any other code.
    default:
        return {};
    }
    return {code, KindNumber(kind)};
}

RecordPtr NewRecord(int kind, const QString& code, DATACLASS* file) {
    auto record = std::make_shared<OneData>();
    if (knownKind(kind)) {
        record->Mark = QString::fromUtf16(kKinds[kind].mark);
        record->Color = kKinds[kind].color;
    }
    record->Kikan = gDefaultKikan;
    record->Icon = DefaultIcon(kind, file ? file->Filename : QString());
    record->Container = file;
    record->SetDate = code;
    return record;
}

RecordCollection GroupOfDate(int kind, const RecordCollection& records, const QDate& date, DATACLASS* file) {
    const QString code = MakeSetDate(kind, date).code;
    std::vector<RecordPtr> group;
    // Null records are skipped, and only records whose base code equals the date's code are kept,
    // whatever their number.
    for (const RecordPtr& r : records) {
        if (r && BaseSetDate(r->SetDate) == code)
            group.push_back(r);
    }
    RecordCollection result;
    // With no match, the editor still gets one record to fill in, keyed by the bare code.
    if (group.empty()) {
        RecordPtr blank = NewRecord(kind, code, file);
        result.add(blank, code);
        return result;
    }
    // stable_sort keeps records that share a number in their original order.
    std::stable_sort(group.begin(), group.end(), [&](const RecordPtr& a, const RecordPtr& b) {
        return groupNumber(a->SetDate, code) < groupNumber(b->SetDate, code);
    });
    // A group is read up to its first missing number, so the copies are
    // numbered 0, 1, 2 … whatever gaps the originals had.
    for (size_t n = 0; n < group.size(); ++n) {
        // Editors change these copies, not the filed records; each copy keeps the original's
        // Container.
        RecordPtr copy = CopyRecord(*group[n]);
        copy->SetDate = groupCode(code, int(n));
        result.add(copy, copy->SetDate);
    }
    return result;
}

} // namespace rupa
