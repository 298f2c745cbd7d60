// The keyed record collection against a plain model: a random run of adds,
// removals by key and by place, and look-ups (keys chosen from a small pool
// so that they collide, repeat, and form "base: n" groups) must agree with
// an ordered list of (key, record) pairs after every step, groups and the
// first free group number included.
#include "data/one_data.h"
#include "data/record_pool.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace rupa {
namespace {

struct Model {
    std::vector<std::pair<QString, RecordPtr>> items;
    qsizetype find(const QString& key) const {
        for (size_t i = 0; i < items.size(); ++i) {
            if (!key.isEmpty() && items[i].first == key)
                return qsizetype(i);
        }
        return -1;
    }
};

// The group of base as the model sees it: base, then base: 1, base: 2 … up to the first gap.
std::vector<RecordPtr> modelGroup(const Model& m, const QString& base) {
    std::vector<RecordPtr> group;
    if (m.find(base) < 0)
        return group;
    group.push_back(m.items[size_t(m.find(base))].second);
    for (int n = 1;; ++n) {
        const qsizetype i = m.find(base + QStringLiteral(": ") + QString::number(n));
        if (i < 0)
            break;
        group.push_back(m.items[size_t(i)].second);
    }
    return group;
}

void expectSame(const RecordCollection& c, const Model& m, const QStringList& pool) {
    ASSERT_EQ(c.count(), qsizetype(m.items.size()));
    for (size_t i = 0; i < m.items.size(); ++i) {
        ASSERT_EQ(c.keyAt(qsizetype(i)), m.items[i].first) << i;
        ASSERT_EQ(c.at(qsizetype(i)), m.items[i].second) << i;
    }
    for (const QString& key : pool) {
        const qsizetype i = m.find(key);
        ASSERT_EQ(c.contains(key), i >= 0) << key.toStdString();
        ASSERT_EQ(c.item(key), i >= 0 ? m.items[size_t(i)].second : nullptr) << key.toStdString();
        std::vector<RecordPtr> group;
        c.appendGroup(key, group);
        ASSERT_EQ(group, modelGroup(m, key)) << key.toStdString();
        int free = 1;
        while (m.find(key + QStringLiteral(": ") + QString::number(free)) >= 0)
            ++free;
        ASSERT_EQ(c.firstFreeNumber(key), free) << key.toStdString();
    }
}

TEST(RecordCollectionTest, AgreesWithAPlainListThroughARandomRunOfChanges) {
    QStringList pool;
    for (int d = 1; d <= 12; ++d) {
        const QString base = QStringLiteral("Sch2025/5/") + QString::number(d);
        pool << base;
        for (int n = 1; n <= 4; ++n)
            pool << base + QStringLiteral(": ") + QString::number(n);
    }
    pool << QStringLiteral("Tei 0: 3") << QStringLiteral("Sch 5/ 1: 01") << QString();
    QRandomGenerator rng(20261213);
    for (int run = 0; run < 20; ++run) {
        RecordCollection c;
        Model m;
        if (run % 2)
            c.reserve(8);
        if (run % 4 >= 2)
            c.useWidePositions();
        for (int step = 0; step < 300; ++step) {
            const QString key = pool[int(rng.bounded(pool.size()))];
            switch (rng.bounded(5)) {
            case 4: { // join a group under its first free number
                if (key.isEmpty() || key.contains(QLatin1Char(':')))
                    break;
                int free = 1;
                while (m.find(key + QStringLiteral(": ") + QString::number(free)) >= 0)
                    ++free;
                auto r = std::make_shared<OneData>();
                const QString expected = key + QStringLiteral(": ") + QString::number(free);
                ASSERT_EQ(c.addToGroup(r, key), expected);
                m.items.emplace_back(expected, r);
                break;
            }
            case 0:
            case 1: { // add, refused when the key is taken
                auto r = std::make_shared<OneData>();
                const bool taken = m.find(key) >= 0;
                ASSERT_EQ(c.add(r, key), !taken) << key.toStdString();
                if (!taken)
                    m.items.emplace_back(key, r);
                break;
            }
            case 2: { // remove by key
                const qsizetype i = m.find(key);
                ASSERT_EQ(c.remove(key), i >= 0);
                if (i >= 0)
                    m.items.erase(m.items.begin() + i);
                break;
            }
            default: // remove by place, also past the end
                if (!m.items.empty()) {
                    const qsizetype i = qsizetype(rng.bounded(int(m.items.size()) + 1));
                    c.removeAt(i);
                    if (i < qsizetype(m.items.size()))
                        m.items.erase(m.items.begin() + i);
                }
            }
            expectSame(c, m, pool);
            if (HasFatalFailure())
                return;
        }
        c.clear();
        m.items.clear();
        expectSame(c, m, pool);
    }
}

TEST(RecordCollectionTest, ManyKeysGrowTheIndexAndStayFound) {
    RecordCollection c;
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(c.add(std::make_shared<OneData>(), QStringLiteral("k") + QString::number(i)));
    EXPECT_FALSE(c.add(std::make_shared<OneData>(), QStringLiteral("k4999")));
    for (int i = 0; i < 5000; i += 2)
        ASSERT_TRUE(c.remove(QStringLiteral("k") + QString::number(i)));
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(c.contains(QStringLiteral("k") + QString::number(i)), i % 2 == 1) << i;
    EXPECT_EQ(c.keyAt(0), QStringLiteral("k1"));
    EXPECT_EQ(c.item(QStringLiteral("k4999")), c.at(c.count() - 1));
}

} // namespace
} // namespace rupa

namespace rupa {
namespace {

// Records of a load come from a pool; in a sanitizer build a record used
// after it was dropped is still caught, as it would be without the pool.
TEST(RecordPoolDeathTest, ARecordUsedAfterItWasDroppedIsCaught) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only a sanitizer build can see it";
#else
    EXPECT_DEATH(
        {
            OneData* raw = nullptr;
            {
                RecordPtr r = makeRecord();
                raw = r.get();
            }
            raw->Icon = 5;
        },
        "use-after-poison");
#endif
}

TEST(RecordPool, BlocksAreReusedAndRecordsStartEmpty) {
    std::vector<RecordPtr> records;
    for (int i = 0; i < 1000; ++i) { // past one slab
        records.push_back(makeRecord());
        records.back()->Naiyou = QString::number(i);
        records.back()->Icon = i;
    }
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(records[size_t(i)]->Naiyou, QString::number(i));
    records.clear();
    const RecordPtr again = makeRecord();
    EXPECT_TRUE(again->Naiyou.isNull());
    EXPECT_EQ(again->Icon, 0);
    EXPECT_EQ(again->Container, nullptr);
}

} // namespace
} // namespace rupa
