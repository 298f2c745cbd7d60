/*
 * Tests for copying and comparing records. CopyRecord copies one record into a new shared record,
 * CopyRecords copies a whole collection, and SameRecords compares two collections element by
 * element. filled sets every field to a value that differs from a default-constructed OneData, so
 * a field that a copy drops or a comparison ignores shows up. collectionOf wraps values into a
 * collection of fresh shared records. The parameterized test changes one field at a time in one of
 * two collections and checks both argument orders of SameRecords.
 */
#include "data/record_ops.h"

#include "support/row_name.h"

#include <functional>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// Only SetDate varies between calls, so records built here can be told apart by key while every
// other field stays equal.
OneData filled(const QString& setDate) {
    OneData r;
    r.Naiyou = QStringLiteral("会議\r\n資料");
    r.SetDate = setDate;
    r.Syubetu = QStringLiteral("記念日");
    r.Kakutyou = QStringLiteral("0101");
    r.Icon = 12;
    r.Kikan = 8;
    r.Mark = QStringLiteral("☆");
    r.Color = 2;
    r.Time = QStringLiteral("1:8:00:00*");
    r.Command = QStringLiteral("000SiraseruDake");
    r.Memo = QStringLiteral("メモ");
    // The address is only compared, never followed, by the tests below.
    r.Container = reinterpret_cast<DATACLASS*>(&r); // any address tells whether it was kept
    r.Compare = QStringLiteral("11");
    return r;
}

// Each value is copied into its own shared record and added with no key argument.
RecordCollection collectionOf(std::initializer_list<OneData> records) {
    RecordCollection c;
    for (const OneData& r : records)
        c.add(std::make_shared<OneData>(r));
    return c;
}

TEST(RecordOpsTest, CopyRecordCopiesEveryFieldIntoIndependentRecord) {
    const OneData original = filled(QStringLiteral("Sch 1/ 15"));
    // The address check proves the copy is a new object. The single-record SameRecords call covers
    // the compared fields, while Memo, Compare and Container, which SameRecords ignores, are
    // checked one by one.
    const RecordPtr copy = CopyRecord(original);
    ASSERT_NE(copy.get(), &original);
    EXPECT_EQ(copy->Memo, original.Memo);
    EXPECT_EQ(copy->Compare, original.Compare);
    EXPECT_EQ(copy->Container, original.Container);
    EXPECT_TRUE(SameRecords(collectionOf({original}), collectionOf({*copy})));
}

TEST(RecordOpsTest, CopyRecordsKeysBySetDateAndKeepsDuplicatesWithoutKey) {
    RecordCollection source;
    source.add(std::make_shared<OneData>(filled(QStringLiteral("Sch 1/ 15"))), QStringLiteral("x"));
    source.add(nullptr);
    source.add(std::make_shared<OneData>(filled(QStringLiteral("Sch 1/ 15"))));
    source.add(std::make_shared<OneData>(filled(QStringLiteral("Tei 0: 1"))));

    // Four entries give three copies: the null is dropped, and each copy is keyed by its SetDate,
    // not by the source key "x". The second "Sch 1/ 15" is kept but gets an empty key, because the
    // first already holds that key.
    const RecordCollection copies = CopyRecords(source);
    ASSERT_EQ(copies.count(), 3);
    EXPECT_EQ(copies.keyAt(0), QStringLiteral("Sch 1/ 15"));
    EXPECT_EQ(copies.keyAt(1), QString());
    EXPECT_EQ(copies.keyAt(2), QStringLiteral("Tei 0: 1"));
    EXPECT_FALSE(copies.contains(QStringLiteral("x")));
    EXPECT_NE(copies.at(0), source.at(0));

    // The copies are independent of the records they came from.
    copies.at(0)->Naiyou = QStringLiteral("変更");
    EXPECT_EQ(source.at(0)->Naiyou, QStringLiteral("会議\r\n資料"));
}

// name labels the row, change alters one field of a copy of the base record, and stillSame says
// whether SameRecords must still find the two collections equal.
struct FieldChange {
    const char* name; // the field changed
    std::function<void(OneData&)> change;
    bool stillSame;
};

class SameRecordsTest : public testing::TestWithParam<FieldChange> {};

TEST_P(SameRecordsTest, ComparesStoredFieldsExceptMemo) {
    const OneData base = filled(QStringLiteral("Sch 1/ 15"));
    OneData changed = base;
    GetParam().change(changed);
    // Both collections start with the same "Tei 0: 1" record, so the difference sits at index 1
    // and the comparison must go past the first element.
    const RecordCollection a = collectionOf({filled(QStringLiteral("Tei 0: 1")), base});
    const RecordCollection b = collectionOf({filled(QStringLiteral("Tei 0: 1")), changed});
    EXPECT_EQ(SameRecords(a, b), GetParam().stillSame) << GetParam().name;
    EXPECT_EQ(SameRecords(b, a), GetParam().stillSame) << GetParam().name;
}

// Ten fields, from Naiyou to Icon, make SameRecords report a difference, while Memo, Compare and
// Container do not.
INSTANTIATE_TEST_SUITE_P(
    Fields, SameRecordsTest,
    testing::Values(FieldChange{"Naiyou", [](OneData& r) { r.Naiyou += QStringLiteral("!"); }, false},
                    FieldChange{"Kikan", [](OneData& r) { r.Kikan = 1; }, false},
                    FieldChange{"Mark", [](OneData& r) { r.Mark = QStringLiteral("★"); }, false},
                    FieldChange{"Color", [](OneData& r) { r.Color = 1; }, false},
                    FieldChange{"SetDate", [](OneData& r) { r.SetDate += QStringLiteral(": 1"); }, false},
                    FieldChange{"Syubetu", [](OneData& r) { r.Syubetu.clear(); }, false},
                    FieldChange{"Time", [](OneData& r) { r.Time = QStringLiteral("0:"); }, false},
                    FieldChange{"Kakutyou", [](OneData& r) { r.Kakutyou = QStringLiteral("0001"); }, false},
                    FieldChange{"Command", [](OneData& r) { r.Command.clear(); }, false},
                    FieldChange{"Icon", [](OneData& r) { r.Icon = 0; }, false},
                    FieldChange{"Memo", [](OneData& r) { r.Memo = QStringLiteral("別"); }, true},
                    FieldChange{"Compare", [](OneData& r) { r.Compare.clear(); }, true},
                    FieldChange{"Container", [](OneData& r) { r.Container = nullptr; }, true}),
    test::RowName());

// Two empty collections count as the same. A different count, or the same records in another
// order, do not.
TEST(RecordOpsTest, SameRecordsNeedsSameCountAndOrder) {
    const OneData x = filled(QStringLiteral("Sch 1/ 15"));
    const OneData y = filled(QStringLiteral("Sch 1/ 15: 1"));
    EXPECT_TRUE(SameRecords(RecordCollection(), RecordCollection()));
    EXPECT_FALSE(SameRecords(collectionOf({x}), collectionOf({x, x})));
    EXPECT_FALSE(SameRecords(collectionOf({x, y}), collectionOf({y, x})));
}

} // namespace
} // namespace rupa
