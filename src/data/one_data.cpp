#include "data/one_data.h"

namespace rupa {

void RecordCollection::touch() {
    // One counter for all collections: a collection made anew never takes a
    // revision an earlier one had.
    static quint64 last = 0;
    revision_ = ++last;
}

bool RecordCollection::add(RecordPtr record, const QString& key) {
    if (!key.isEmpty()) {
        const qsizetype before = index_.size();
        qsizetype& slot = index_[key]; // one look-up: inserts when the key is new
        if (index_.size() == before)
            return false;
        slot = count();
    }
    items_.push_back({std::move(record), key});
    touch();
    return true;
}

RecordPtr RecordCollection::item(const QString& key) const {
    const auto it = index_.constFind(key);
    return it == index_.cend() ? nullptr : items_[static_cast<size_t>(*it)].record;
}

bool RecordCollection::remove(const QString& key) {
    const auto it = index_.constFind(key);
    if (it == index_.cend())
        return false;
    removeAt(*it);
    return true;
}

void RecordCollection::removeAt(qsizetype i) {
    if (i < 0 || i >= count())
        return;
    if (!items_[static_cast<size_t>(i)].key.isEmpty())
        index_.remove(items_[static_cast<size_t>(i)].key);
    items_.erase(items_.begin() + i);
    reindexFrom(i);
    touch();
}

void RecordCollection::reserve(qsizetype n) {
    items_.reserve(static_cast<size_t>(n));
    index_.reserve(n);
}

void RecordCollection::clear() {
    items_.clear();
    index_.clear();
    touch();
}

void RecordCollection::reindexFrom(qsizetype i) {
    for (qsizetype k = i; k < count(); ++k) {
        const QString& key = items_[static_cast<size_t>(k)].key;
        if (!key.isEmpty())
            index_[key] = k;
    }
}

} // namespace rupa
