#pragma once
// The memo's tests: a program folder with a user, the schedule and errand
// sets in memory (nothing on disk), default weekday colours, and short ways
// to put records in.
#include "app/colors.h"
#include "data/data_set.h"
#include "data/date_code.h"
#include "data/youken_attr.h"
#include "memo/fortunes.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace rupa::test {

struct MemoFixture : ::testing::Test {
    TestEnv env;
    std::array<int, 7> savedWeekColors = gWeekColor;

    MemoFixture() {
        env.useUser(QStringLiteral("u"));
        gWeekColor = {1, 0, 0, 0, 0, 0, 2};
        const FileList s = defaultScheduleList();
        gSchedules.SETUP(s.symbolNames, s.fileNames, s.locates, kTypeSchedules);
        const FileList e = defaultErrandList();
        gErrands.SETUP(e.symbolNames, e.fileNames, e.locates, kTypeErrands);
    }
    ~MemoFixture() override {
        gSchedules.Release();
        gErrands.Release();
        gFortunes.clear();
        gWeekColor = savedWeekColors;
    }

    QDate today() const { return const_cast<TestEnv&>(env).clock().today(); }
    DATACLASS& personal() { return *gSchedules.OneClass(1); }

    static RecordPtr schedule(DATACLASS& file, const QString& code, const QString& naiyou, int kikan,
                              const QString& kakutyou = QStringLiteral("0000"), int color = 0) {
        auto r = std::make_shared<OneData>();
        r->SetDate = code;
        r->Naiyou = naiyou;
        r->Kikan = kikan;
        r->Kakutyou = kakutyou;
        r->Color = color;
        file.addLoadedRecord(r);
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
