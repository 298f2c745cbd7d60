#pragma once
// The memo's tests: a program folder with a user, the schedule and errand
// sets in memory (nothing on disk), default weekday colours, and short ways
// to put records in.
#include "data/date_code.h"
#include "data/youken_attr.h"
#include "memo/fortunes.h"
#include "support/schedule_set_fixture.h"

#include <gtest/gtest.h>

namespace rupa::test {

// The schedule set of the occurrence tests, with the errand set beside it.
struct MemoFixture : ScheduleSetFixture {
    MemoFixture() {
        const FileList e = defaultErrandList();
        gErrands.SETUP(e.symbolNames, e.fileNames, e.locates, kTypeErrands);
    }
    ~MemoFixture() override {
        gErrands.Release();
        gFortunes.clear();
    }

    QDate today() const { return const_cast<TestEnv&>(env).clock().today(); }
    static RecordPtr schedule(DATACLASS& file, const QString& code, const QString& naiyou, int kikan,
                              const QString& kakutyou = QStringLiteral("0000"), int color = 0) {
        RecordPtr r = add(file, code, naiyou, kakutyou, color);
        r->Kikan = kikan;
        return r;
    }
    RecordPtr once(const QDate& d, const QString& naiyou, int kikan = 1) {
        return schedule(personal(), codeOnce(d.year(), d.month(), d.day()), naiyou, kikan);
    }
    // An errand in errand file 1 or 2, optionally posted as a sticky note.
    static RecordPtr errand(int file, const QString& naiyou, bool posted = false) {
        DATACLASS* f = gErrands.OneClass(file);
        auto r = std::make_shared<OneData>();
        r->Naiyou = naiyou;
        r->Mark = NewYoukenHash();
        YoukenAttr a;
        a.Hash = r->Mark;
        a.Posted = posted ? 1 : 0;
        r->Kakutyou = MakeKakutyou(a);
        r->Container = f;
        f->ColData.add(r);
        return r;
    }
};

} // namespace rupa::test
