#include "data/one_data.h"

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

} // namespace

void RecordCollection::touch() {
    // One counter for all collections: a collection made anew never takes a
    // revision an earlier one had.
    static quint64 last = 0;
    revision_ = ++last;
}

bool RecordCollection::add(RecordPtr record, const QString& key) {
    if (!key.isEmpty()) {
        // One look-up: operator[] makes the entry when the key is new.
        const qsizetype before = index_.size();
        qsizetype& at = index_[key];
        if (index_.size() == before)
            return false;
        at = count();
        qsizetype n = 0;
        if (const QStringView base = numberedBase(key, n); !base.isEmpty()) {
            std::vector<RecordPtr>& members = numbered_[base.toString()];
            if (members.size() < size_t(n))
                members.resize(size_t(n));
            members[size_t(n - 1)] = record;
        }
    }
    items_.push_back({std::move(record), key});
    touch();
    return true;
}

RecordPtr RecordCollection::item(const QString& key) const {
    const auto it = index_.constFind(key);
    return it == index_.cend() ? nullptr : items_[static_cast<size_t>(*it)].record;
}

void RecordCollection::appendGroup(const QString& base, std::vector<RecordPtr>& into) const {
    RecordPtr first = item(base);
    if (!first)
        return;
    into.push_back(std::move(first));
    const auto it = numbered_.constFind(base);
    if (it == numbered_.cend())
        return;
    for (const RecordPtr& r : *it) {
        if (!r)
            return;
        into.push_back(r);
    }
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
    const QString& key = items_[static_cast<size_t>(i)].key;
    if (!key.isEmpty()) {
        index_.remove(key);
        qsizetype n = 0;
        if (const QStringView base = numberedBase(key, n); !base.isEmpty()) {
            const QString b = base.toString();
            auto it = numbered_.find(b);
            if (it != numbered_.end() && size_t(n) <= it->size()) {
                (*it)[size_t(n - 1)].reset();
                while (!it->empty() && !it->back())
                    it->pop_back();
                if (it->empty())
                    numbered_.erase(it);
            }
        }
    }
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
    numbered_.clear();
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
