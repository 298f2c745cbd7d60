#include "data/one_data.h"

#include "data/date_code.h"

#include <algorithm>
#include <cstring>

namespace rupa {

namespace {

// "base: n" with n written as a number is member n of base's group: n is
// set and base returned; an empty view when key is no such member. Only the
// spelling a group is searched by counts (no leading zero, no sign).
QStringView numberedBase(const QString& key, qsizetype& n) {
    // Read from the end: digits, then ": " (most keys have none and stop at once).
    const auto* k = reinterpret_cast<const char16_t*>(key.utf16());
    qsizetype i = key.size();
    while (i > 0 && k[i - 1] >= u'0' && k[i - 1] <= u'9')
        --i;
    const qsizetype digits = key.size() - i;
    if (digits == 0 || digits > 9 || k[i] == u'0' || i < 3 || k[i - 1] != u' ' || k[i - 2] != u':')
        return {};
    qsizetype v = 0;
    for (qsizetype d = i; d < key.size(); ++d)
        v = v * 10 + (k[d] - u'0');
    n = v;
    return QStringView(key).left(i - 2);
}

// Keys are short codes ("Sch2025/5/14", "Tei 0:3: 2"): a multiply and
// shift over eight bytes at a time costs less than the library's vector
// hash, whose set-up outweighs a key this short. The program's random seed
// is mixed in, so that a made-up file cannot aim its keys at one slot.
size_t hashKey(QStringView key) {
    static const quint64 seed = quint64(QHashSeed::globalSeed()) * 0x9E3779B97F4A7C15ull;
    const char* p = reinterpret_cast<const char*>(key.data());
    size_t n = size_t(key.size()) * sizeof(char16_t);
    quint64 h = seed ^ (quint64(n) * 0xFF51AFD7ED558CCDull);
    const auto mix = [&h](quint64 w) {
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    };
    for (; n >= 8; p += 8, n -= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        mix(w);
    }
    if (n > 0) {
        quint64 w = 0;
        std::memcpy(&w, p, n);
        mix(w);
    }
    // Both ends of the hash are used: the low bits pick the slot, the top byte tags it.
    h *= 0x94D049BB133111EBull;
    h ^= h >> 32;
    return size_t(h);
}

} // namespace

void RecordCollection::touch() {
    // One counter for all collections: a collection made anew never takes a
    // revision an earlier one had.
    static quint64 last = 0;
    revision_ = ++last;
}

qsizetype RecordCollection::positionIn(std::uint32_t slot) const {
    return qsizetype(tagged_ ? slot & kPositionMask : slot) - 1;
}

std::uint32_t RecordCollection::slotValue(size_t hash, qsizetype position) const {
    // The hash's top byte beside the position lets most look-ups pass over a
    // taken slot without reading its key (which lies elsewhere in memory).
    return (tagged_ ? std::uint32_t(hash >> (8 * sizeof(size_t) - 8)) << kPositionBits : 0) |
           std::uint32_t(position + 1);
}

qsizetype RecordCollection::find(QStringView key) const {
    if (slots_.empty() || key.isEmpty())
        return -1;
    const std::uint32_t v = slots_[slotOf(key)];
    return v == 0 ? -1 : positionIn(v);
}

size_t RecordCollection::slotOf(QStringView key) const {
    return slotOf(key, hashKey(key));
}

size_t RecordCollection::slotOf(QStringView key, size_t hash) const {
    const std::uint32_t tag = slotValue(hash, -1); // the tag alone
    const size_t mask = slots_.size() - 1;
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
        const std::uint32_t v = slots_[s];
        if (v == 0)
            return s;
        if (tagged_ && (v & ~kPositionMask) != tag)
            continue;
        if (items_[size_t(positionIn(v))].key == key)
            return s;
    }
}

void RecordCollection::insertSlot(size_t hash, qsizetype position) {
    const size_t mask = slots_.size() - 1;
    size_t s = hash & mask;
    while (slots_[s] != 0)
        s = (s + 1) & mask;
    slots_[s] = slotValue(hash, position);
}

void RecordCollection::rebuildIndex(size_t size) {
    slots_.assign(size, 0);
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i].key.isEmpty())
            insertSlot(hashKey(items_[i].key), qsizetype(i));
    }
}

void RecordCollection::useWidePositions() {
    tagged_ = false;
    rebuildIndex(slots_.size());
}

bool RecordCollection::addIfFree(RecordPtr&& record, const QString& key) {
    if (key.isEmpty()) {
        items_.push_back({std::move(record), key});
        touch();
        return true;
    }
    makeRoomForKey();
    const size_t hash = hashKey(key);
    const size_t s = slotOf(key, hash);
    if (slots_[s] != 0)
        return false;
    // The record is handed on rather than shared where it joins no group:
    // over a load of many records each copy is two atomic operations.
    qsizetype n = 0;
    const QStringView base = numberedBase(key, n);
    if (base.isEmpty())
        items_.push_back({std::move(record), key});
    else
        items_.push_back({record, key});
    slots_[s] = slotValue(hash, count() - 1);
    ++keyed_;
    if (!base.isEmpty())
        placeInGroup(groupOf(base), n, std::move(record));
    touch();
    return true;
}

QString RecordCollection::addToGroup(RecordPtr record, const QString& base) {
    makeRoomForKey();
    const auto found = numbered_.find(base);
    for (int n = found == numbered_.end() ? 1 : found->firstFree;; ++n) {
        QString key = groupCode(base, n);
        const size_t hash = hashKey(key);
        const size_t s = slotOf(key, hash);
        if (slots_[s] != 0)
            continue; // spelled another way than the group keeps it: taken all the same
        items_.push_back({record, key});
        slots_[s] = slotValue(hash, count() - 1);
        ++keyed_;
        placeInGroup(found != numbered_.end() ? *found : groupOf(base), n, std::move(record));
        touch();
        return key;
    }
}

RecordCollection::Group& RecordCollection::groupOf(QStringView base) {
    // The group's first record usually came first: its key text is shared.
    const qsizetype first = find(base);
    return numbered_[first >= 0 ? items_[size_t(first)].key : base.toString()];
}

void RecordCollection::makeRoomForKey() {
    if (tagged_ && count() + 1 >= qsizetype(kPositionMask))
        useWidePositions(); // no room left for tags beside the positions
    if (size_t(keyed_ + 1) * 2 > slots_.size())
        rebuildIndex(std::max<size_t>(16, slots_.size() * 2));
}

void RecordCollection::placeInGroup(Group& group, qsizetype n, RecordPtr record) {
    if (group.members.size() < size_t(n))
        group.members.resize(size_t(n));
    group.members[size_t(n - 1)] = std::move(record);
    while (size_t(group.firstFree) <= group.members.size() && group.members[size_t(group.firstFree - 1)])
        ++group.firstFree;
}

RecordPtr RecordCollection::item(const QString& key) const {
    const qsizetype i = find(key);
    return i < 0 ? nullptr : items_[size_t(i)].record;
}

void RecordCollection::appendGroup(const QString& base, std::vector<RecordPtr>& into) const {
    RecordPtr first = item(base);
    if (!first)
        return;
    into.push_back(std::move(first));
    const auto it = numbered_.constFind(base);
    if (it == numbered_.cend())
        return;
    for (const RecordPtr& r : it->members) {
        if (!r)
            return;
        into.push_back(r);
    }
}

int RecordCollection::firstFreeNumber(const QString& base) const {
    const auto it = numbered_.constFind(base);
    return it == numbered_.cend() ? 1 : it->firstFree;
}

bool RecordCollection::remove(const QString& key) {
    const qsizetype i = find(key);
    if (i < 0)
        return false;
    removeAt(i);
    return true;
}

void RecordCollection::removeAt(qsizetype i) {
    if (i < 0 || i >= count())
        return;
    const QString& key = items_[size_t(i)].key;
    if (!key.isEmpty()) {
        // Take the key's slot out and close the gap behind it, so that every
        // key further along its probe run is still found from its home slot.
        const size_t mask = slots_.size() - 1;
        size_t hole = slotOf(key);
        for (size_t j = (hole + 1) & mask; slots_[j] != 0; j = (j + 1) & mask) {
            const size_t home = hashKey(items_[size_t(positionIn(slots_[j]))].key) & mask;
            const bool reachable = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
            if (!reachable) {
                slots_[hole] = slots_[j];
                hole = j;
            }
        }
        slots_[hole] = 0;
        --keyed_;
        qsizetype n = 0;
        if (const QStringView base = numberedBase(key, n); !base.isEmpty()) {
            const QString b = base.toString();
            auto it = numbered_.find(b);
            if (it != numbered_.end() && size_t(n) <= it->members.size()) {
                it->members[size_t(n - 1)].reset();
                it->firstFree = std::min(it->firstFree, int(n));
                while (!it->members.empty() && !it->members.back())
                    it->members.pop_back();
                if (it->members.empty())
                    numbered_.erase(it);
            }
        }
    }
    items_.erase(items_.begin() + i);
    // Every entry after i moved one place up.
    const std::uint32_t removed = std::uint32_t(i + 1);
    const std::uint32_t mask = tagged_ ? kPositionMask : ~std::uint32_t(0);
    for (std::uint32_t& v : slots_) {
        if ((v & mask) > removed)
            --v;
    }
    touch();
}

void RecordCollection::reserve(qsizetype n) {
    items_.reserve(size_t(n));
    size_t wanted = 16;
    while (wanted < size_t(n) * 2)
        wanted *= 2;
    if (wanted > slots_.size())
        rebuildIndex(wanted);
}

void RecordCollection::clear() {
    items_.clear();
    slots_.clear();
    keyed_ = 0;
    numbered_.clear();
    touch();
}

} // namespace rupa
