#pragma once
// One schedule or errand record, and the ordered, optionally keyed
// collection that data files and editors keep records in.
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace rupa {

class DATACLASS;

struct OneData {
    QString Naiyou;   // content; several lines joined by CR LF
    QString SetDate;  // date code, also the key inside its data file
    QString Syubetu;  // "IC0".."IC3", "…休日", "記念日" or ordinary
    QString Kakutyou; // option flags (errands: their attribute text)
    qint32 Icon = 0;  // 0 = default icon of the kind, 1..72 a picture
    qint32 Kikan = 0; // announce period
    QString Mark;
    qint32 Color = 0; // colour index 0..7
    QString Time;
    QString Command;
    QString Memo;
    DATACLASS* Container = nullptr; // the data file holding the record; not stored
    QString Compare;                // transient: one "1" per day the record was moved
};

using RecordPtr = std::shared_ptr<OneData>;

// Records in insertion order; each may carry a unique key (schedules are
// kept under their SetDate, errands without keys). Keys are exact texts.
class RecordCollection {
public:
    struct Entry {
        RecordPtr record;
        QString key;
    };

    class const_iterator {
    public:
        explicit const_iterator(std::vector<Entry>::const_iterator it) : it_(it) {}
        const RecordPtr& operator*() const { return it_->record; }
        const_iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return it_ == o.it_; }

    private:
        std::vector<Entry>::const_iterator it_;
    };

    qsizetype count() const { return static_cast<qsizetype>(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    // Changes with every add, remove and clear (never repeats a value seen
    // before), so a remembered result can tell whether the records it was
    // built from are still the same.
    quint64 revision() const { return revision_; }

    // False (and nothing added) when the key is already taken.
    bool add(RecordPtr record, const QString& key = QString()) { return addIfFree(std::move(record), key); }
    // The same, taking record over only when it is added: when the key is
    // taken, record is left as it was (a load then files it in its group).
    bool addIfFree(RecordPtr&& record, const QString& key);
    // Adds record as the next member of base's group, under base + ": n" for
    // the first free n, and gives that key.
    QString addToGroup(RecordPtr record, const QString& base);
    bool contains(const QString& key) const { return find(key) >= 0; }
    RecordPtr item(const QString& key) const;
    // Appends the records stored under base, base + ": 1", base + ": 2" …
    // up to the first missing number, in that order: the group a schedule
    // code keeps its records in. The numbered members are kept per base as
    // they are added, so a group costs what it holds rather than one key
    // look-up per member (over a large file each look-up lands somewhere
    // else in memory).
    void appendGroup(const QString& base, std::vector<RecordPtr>& into) const;
    // The smallest n ≥ 1 for which base + ": n" is free (1 when base has no
    // numbered members yet), kept as members come and go rather than searched.
    int firstFreeNumber(const QString& base) const;
    RecordPtr at(qsizetype i) const { return items_[static_cast<size_t>(i)].record; }
    QString keyAt(qsizetype i) const { return items_[static_cast<size_t>(i)].key; }
    bool remove(const QString& key);
    void removeAt(qsizetype i);
    void clear();
    // Room for n records, so that a load does not grow the index step by step.
    void reserve(qsizetype n);

    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

    // Positions past 2^24 leave no room for tags in the index's slots: the
    // index then compares keys on every taken slot it meets. Public so that
    // tests can walk that path without sixteen million records.
    void useWidePositions();

private:
    static constexpr unsigned kPositionBits = 24;
    static constexpr std::uint32_t kPositionMask = (1u << kPositionBits) - 1;
    qsizetype positionIn(std::uint32_t slot) const;
    std::uint32_t slotValue(size_t hash, qsizetype position) const;
    // Position of the record stored under key, or -1.
    qsizetype find(QStringView key) const;
    // The slot key's position is (or would be) kept in.
    size_t slotOf(QStringView key) const;
    size_t slotOf(QStringView key, size_t hash) const;
    void makeRoomForKey();
    void insertSlot(size_t hash, qsizetype position);
    void rebuildIndex(size_t size);
    void touch();
    std::vector<Entry> items_;
    // The key index: open addressing over the entries themselves. A slot holds
    // position + 1 of a keyed entry (0: free), so the index costs 4 bytes a
    // slot instead of a copy of every key in a hash node; kept at most half
    // full, with the process's random hash seed so that no file's keys can be
    // chosen to collide.
    std::vector<std::uint32_t> slots_;
    qsizetype keyed_ = 0;
    bool tagged_ = true; // slots hold a tag of the key's hash beside the position
    // Keys spelled "base: n": per base, member n at [n - 1] (null where
    // none), and the first n that is free.
    struct Group {
        std::vector<RecordPtr> members;
        int firstFree = 1;
    };
    QHash<QString, Group> numbered_;
    // base's group, made when it has none yet.
    Group& groupOf(QStringView base);
    static void placeInGroup(Group& group, qsizetype n, RecordPtr record);
    quint64 revision_ = 0;
};

} // namespace rupa
