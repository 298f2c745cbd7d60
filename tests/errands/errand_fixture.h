#pragma once
// The errand tests: a user folder, the two default errand files (personal in
// the user folder, shared in the program folder) and short ways to fill them.
#include "app/globals.h"
#include "app/ini_file.h"
#include "app/settings_store.h"
#include "data/data_set.h"
#include "data/youken_attr.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace rupa::test {

struct ErrandFixture : ::testing::Test {
    TestEnv env;
    ErrandFixture() {
        env.useUser(QStringLiteral("u"));
        const FileList e = defaultErrandList();
        gErrands.SETUP(e.symbolNames, e.fileNames, e.locates, kTypeErrands);
    }
    ~ErrandFixture() override { gErrands.Release(); }

    static DATACLASS& personal() { return *gErrands.OneClass(1); }
    static DATACLASS& shared() { return *gErrands.OneClass(2); }
    // Saved errands with the given texts in the file.
    static void saveErrands(DATACLASS& file, const QStringList& texts) {
        for (const QString& t : texts) {
            auto r = std::make_shared<OneData>();
            r->Naiyou = t;
            ApplyYoukenColors(*r);
            r->Container = &file;
            file.ColData.add(r);
        }
        ASSERT_EQ(file.SaveData(), 0);
    }
    static QStringList texts(const DATACLASS& file) {
        QStringList out;
        for (const RecordPtr& r : file.ColData)
            out << r->Naiyou;
        return out;
    }
    static void setIni(const char* key, const char* value) {
        WriteIniValue(QStringLiteral("ExpYouken"), QString::fromLatin1(key), QString::fromLatin1(value));
    }
};

} // namespace rupa::test
