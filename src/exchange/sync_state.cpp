/*
 * Reads and writes the per-file sync state as a JSON object with version 1, and computes the two
 * clues a record is recognised by: recordHash over its stored fields and baseKey of its date code.
 * readSyncState treats an absent file as an empty state and drops items without href or hashes.
 * writeSyncState writes the same fields back, so a written state reads back alike except for items
 * without href or hashes.
 */
#include "exchange/sync_state.h"

#include "data/data_file_parse.h"
#include "platform/file_io.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace rupa::exchange {

namespace {
// A state file of a hundred thousand events stays far below this.
constexpr qint64 kMaxStateBytes = 256 * 1024 * 1024;
} // namespace

// "/home/u/sched.dat" gives "/home/u/.sched.dat.caldav", a hidden name in the same folder.
QString syncStatePath(const QString& dataFilePath) {
    const QFileInfo info(dataFilePath);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".caldav");
}

// Strips a trailing ": n" only when n reads as an integer, looking at the last ": " only: "A: 3"
// gives "A", while "A: x" stays whole.
QString baseKey(const QString& key) {
    const qsizetype colon = key.lastIndexOf(QLatin1String(": "));
    if (colon < 0)
        return key;
    bool number = false;
    key.mid(colon + 2).toInt(&number);
    return number ? key.left(colon) : key;
}

QByteArray recordHash(const OneData& record) {
    // Works on a copy with the group number dropped and Container and Compare cleared, so those
    // never change the hash. The result is 40 hex characters of SHA-1, plain ASCII, which the
    // Latin-1 round trip through JSON keeps as it is.
    OneData r = record;
    r.SetDate = baseKey(r.SetDate);
    r.Container = nullptr;
    r.Compare.clear();
    QByteArray bytes;
    appendRecordBytes(bytes, r);
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

std::optional<SyncState> readSyncState(const QString& path, QString* error) {
    SyncState state;
    // No file yet means a first sync, not an error.
    if (!QFileInfo::exists(path))
        return state;
    QByteArray bytes;
    // At most kMaxStateBytes are read. Failures from here on write to *error, so error must not be
    // null when the file exists.
    const platform::FileIoResult read = platform::readFileBytes(path, &bytes, kMaxStateBytes);
    if (!read.ok()) {
        *error = QStringLiteral("the sync state %1 cannot be read: %2").arg(path, read.description);
        return std::nullopt;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    // Any version but 1 is refused, including a missing one, since toInt then gives 0.
    if (parse.error != QJsonParseError::NoError || !doc.isObject() ||
        doc.object().value(QLatin1String("version")).toInt() != 1) {
        *error = QStringLiteral("the sync state %1 is damaged; move it away to sync afresh (events "
                                "already on the server are then matched by their contents)")
                     .arg(path);
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    state.calendarUrl = o.value(QLatin1String("calendar")).toString();
    state.calendarAddress = o.value(QLatin1String("address")).toString();
    state.token = o.value(QLatin1String("token")).toString();
    for (const QJsonValue v : o.value(QLatin1String("items")).toArray()) {
        const QJsonObject i = v.toObject();
        SyncItem item;
        item.uid = i.value(QLatin1String("uid")).toString();
        item.href = i.value(QLatin1String("href")).toString();
        item.etag = i.value(QLatin1String("etag")).toString().toUtf8();
        for (const QJsonValue h : i.value(QLatin1String("hashes")).toArray())
            item.hashes.push_back(h.toString().toLatin1());
        for (const QJsonValue k : i.value(QLatin1String("keys")).toArray())
            item.keys.push_back(k.toString());
        // An item without href or hashes can be matched to nothing and is dropped.
        if (item.href.isEmpty() || item.hashes.empty())
            continue;
        state.items.push_back(std::move(item));
    }
    return state;
}

QString writeSyncState(const QString& path, const SyncState& state) {
    QJsonArray items;
    for (const SyncItem& item : state.items) {
        QJsonArray hashes, keys;
        for (const QByteArray& h : item.hashes)
            hashes.append(QString::fromLatin1(h));
        for (const QString& k : item.keys)
            keys.append(k);
        items.append(QJsonObject{{QStringLiteral("uid"), item.uid},
                                 {QStringLiteral("href"), item.href},
                                 {QStringLiteral("etag"), QString::fromUtf8(item.etag)},
                                 {QStringLiteral("hashes"), hashes},
                                 {QStringLiteral("keys"), keys}});
    }
    const QJsonObject o{{QStringLiteral("version"), 1},
                        {QStringLiteral("calendar"), state.calendarUrl},
                        {QStringLiteral("address"), state.calendarAddress},
                        {QStringLiteral("token"), state.token},
                        {QStringLiteral("items"), items}};
    const platform::FileIoResult written =
        platform::replaceFileBytes(path, QJsonDocument(o).toJson(QJsonDocument::Compact));
    // An empty string means success.
    return written.ok()
               ? QString()
               : QStringLiteral("the sync state %1 was not written: %2").arg(path, written.description);
}

} // namespace rupa::exchange
