#include "data/data_file.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/program_end.h"
#include "app/settings_store.h"
#include "app/text_file.h"
#include "app/vb.h"
#include "data/data_file_messages.h"
#include "data/data_file_parse.h"
#include "data/date_code.h"
#include "data/saving_indicator.h"
#include "data/youken_attr.h"
#include "platform/file_lock.h"
#include "platform/message_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace rupa {

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

const QByteArray kHeaderBytes("\"Ver2.15\"\r\n\r\n\r\n");

// How long a save may build its text before it lets waiting window events run.
constexpr qint64 kYieldIntervalMs = 15;

} // namespace

void DATACLASS::SETUP(const QString& symbolName, const QString& filename, const QString& fileLocate, int,
                      const QString& typeName) {
    SymbolName = symbolName;
    Filename = filename;
    FileLocate = withTrailingSlash(fileLocate);
    TypeName = typeName;
}

QString DATACLASS::backupPath(int generation) const {
    return userFolder() + QStringLiteral("BackUp/") + Filename + QStringLiteral(".ba") +
           QString::number(generation);
}

QDateTime DATACLASS::fileTime() const {
    const QString path = NowMode == QLatin1String("BackUpLoad") || NowMode == QLatin1String("BackUp")
                             ? resolvePath(backupPath(0))
                             : resolvePath(filePath());
    return QFileInfo(path).lastModified();
}

void DATACLASS::collectGroup(const QString& key, RecordCollection& into) const {
    RecordPtr first = ColData.item(key);
    if (!first)
        return;
    into.add(first, key);
    for (int n = 1;; ++n) {
        const QString k = groupCode(key, n);
        RecordPtr r = ColData.item(k);
        if (!r)
            return;
        into.add(r, k);
    }
}

void DATACLASS::addLoadedRecord(RecordPtr record) {
    record->Container = this;
    if (isErrandFile()) {
        ColData.add(std::move(record));
        return;
    }
    if (ColData.add(record, record->SetDate))
        return;
    // A taken date: the record joins its group under the first free ": n",
    // which the collection keeps track of (no trying numbers one by one).
    RecordPtr joining = record;
    record->SetDate = ColData.addToGroup(std::move(joining), BaseSetDate(record->SetDate));
}

void DATACLASS::SetData(const QString& code, const RecordCollection& records) {
    if (NowMode == QLatin1String("BackUp")) {
        MsgBox(QStringLiteral("ただいまバックアップ使用中のため書き換えできません"));
        return;
    }
    if (ColData.remove(code)) {
        for (int n = 1; ColData.remove(groupCode(code, n)); ++n) {
        }
    }
    for (const RecordPtr& r : records) {
        r->Container = this;
        if (isErrandFile())
            ColData.add(r);
        else
            ColData.add(r, r->SetDate);
    }
}

QByteArray DATACLASS::composeBytes() const {
    QByteArray bytes = kHeaderBytes;
    bytes.reserve(ColData.count() * 160);
    for (const RecordPtr& r : ColData)
        appendRecordBytes(bytes, *r);
    return bytes;
}

QString DATACLASS::composeText() const {
    return decodeCp932(composeBytes());
}

int DATACLASS::SaveData() {
    if (NowMode == QLatin1String("BackUp")) {
        MsgBox(QStringLiteral("ただいまバックアップ使用中のため書き込みできません。"));
        return 1;
    }
    if (!readOnlyReason_.isEmpty()) {
        MsgBox(messages::readOnlySave(SymbolName, readOnlyReason_), MsgButtons::Ok, MsgIcon::Critical);
        return 1;
    }
    ++gSaving;
    if (Filename.isEmpty()) {
        MsgBox(SymbolName + QStringLiteral("がイニシャライズされていないのでセーブできません"),
               MsgButtons::Ok, MsgIcon::Critical);
        --gSaving;
        return 0;
    }
    const QString path = resolvePath(filePath());
    if (gSaving == 1) {
        platform::FileLock probe(path);
        auto result = probe.tryLock();
        // The new text replaces the file by rename, which a write-protected
        // file would not stop: honour the protection as a refused open would.
        const QFileInfo target(path);
        if (result == platform::FileLock::Result::Locked && target.exists() &&
            !(target.permissions() & QFileDevice::WriteOwner))
            result = platform::FileLock::Result::AccessDenied;
        if (result != platform::FileLock::Result::Locked) {
            MsgBox(messages::lockFailure(result, path, Filename, probe.errorText()));
            gSaving = 0;
            return 1;
        }
    }
    SavingIndicator::show();
    const int depth = gSaving;
    QByteArray bytes = kHeaderBytes;
    // Room for the file as it was: the text is built once, without regrowing.
    bytes.reserve(std::max<qint64>(QFileInfo(path).size() + 4096, ColData.count() * 160));
    // The first record yields at once, later ones every few milliseconds
    // (the clock is read every few records, not for each one).
    QElapsedTimer sinceYield;
    sinceYield.start();
    bool yielded = false;
    qsizetype sinceCheck = 0;
    for (const RecordPtr& r : ColData) {
        appendRecordBytes(bytes, *r);
        if (!SaveFlag && (!yielded || (++sinceCheck % 32 == 0 && sinceYield.elapsed() >= kYieldIntervalMs))) {
            yielded = true;
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
            sinceYield.restart();
            if (gSaving != depth)
                break;
        }
    }
    if (gSaving != depth) { // a later save writes the complete file
        gSaving = gSaving == 2 ? 0 : gSaving - 1;
        return 0;
    }
    platform::FileLock lock(path);
    const auto locked = lock.tryLock();
    QString error;
    if (locked != platform::FileLock::Result::Locked) {
        MsgBox(messages::lockFailure(locked, path, Filename, lock.errorText()));
        gSaving = 0;
        SavingIndicator::hide();
        return 1;
    }
    if (!writeBytesAtomically(path, bytes, &error)) {
        MsgBox(messages::writeFailed(Filename, error));
        gSaving = 0;
        SavingIndicator::hide();
        return 1;
    }
    LastFileTime = QFileInfo(path).lastModified();
    loadedCleanly_ = true; // the file now holds exactly what is in memory
    lock.unlock();
    if (isErrandFile())
        WriteYoukenAttr(Filename, ColData);
    if (gSaving == 1)
        gSaving = 0;
    SavingIndicator::hide();
    return 0;
}

} // namespace rupa
