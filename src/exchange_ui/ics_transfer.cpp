#include "exchange_ui/ics_transfer.h"

#include "app/globals.h"
#include "app/paths.h"
#include "data/holidays.h"
#include "exchange/ics_export.h"
#include "platform/file_io.h"

#include <QDir>
#include <QFileInfo>

namespace rupa {

namespace {

DATACLASS* scheduleFile(const ALLDATACLASS& set, const QString& name) {
    for (const auto& file : set.colAllData) {
        if (file->SymbolName == name)
            return file.get();
    }
    return nullptr;
}

} // namespace

QStringList scheduleTypeNames(const ALLDATACLASS& set) {
    QStringList names;
    for (const auto& file : set.colAllData)
        names << file->SymbolName;
    return names;
}

QString defaultExportFileName(const QString& typeName) {
    QString name = typeName.trimmed().isEmpty() ? QStringLiteral("予定") : typeName.trimmed();
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control ||
            QStringLiteral(":*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    // A name of dots alone, or one that starts with a dot, would be hidden or
    // name a folder.
    if (name.startsWith(QLatin1Char('.')))
        name.replace(0, 1, QLatin1Char('_'));
    return name + QStringLiteral(".ics");
}

IcsExportDone writeIcsExport(ALLDATACLASS& set, const IcsExportRequest& request, const QDateTime& stamp) {
    IcsExportDone done;
    if (!request.horizon.from.isValid() || !request.horizon.to.isValid() ||
        request.horizon.from > request.horizon.to) {
        done.status = IcsExportDone::Status::BadRange;
        return done;
    }
    exchange::IcsExportInput in;
    in.horizon = request.horizon;
    in.stamp = stamp;
    in.dayOccurrences = [&set](const QDate& d) { return set.GetAllYotei(d); };
    if (!request.typeName.isEmpty()) {
        DATACLASS* file = scheduleFile(set, request.typeName);
        if (!file) {
            done.status = IcsExportDone::Status::NoSuchType;
            return done;
        }
        in.files.push_back(file);
        in.calendarName = request.typeName;
    } else {
        // The national holidays go out only when chosen by name, as a calendar apart.
        for (const auto& file : set.colAllData) {
            if (file->SymbolName != kHolidayDataName)
                in.files.push_back(file.get());
        }
    }
    const exchange::IcsExport out = exchange::exportIcs(in);
    const platform::FileIoResult written =
        platform::replaceFileBytes(QFileInfo(request.path).absoluteFilePath(), out.bytes);
    if (!written.ok()) {
        done.status = IcsExportDone::Status::WriteFailed;
        done.cause = written.description;
        return done;
    }
    done.events = out.events;
    done.spelledOut = out.spelledOut;
    return done;
}

IcsImportRead readIcsImport(const QString& path, const QDate& today) {
    IcsImportRead read;
    read.path = path;
    read.horizon = exchange::defaultHorizon(today);
    QByteArray bytes;
    const platform::FileIoResult r = platform::readFileBytes(path, &bytes, exchange::kMaxIcsBytes);
    if (!r.ok()) {
        read.readError = r.description;
        return read;
    }
    exchange::IcsImportResult planned = exchange::planIcsImport(bytes, read.horizon);
    if (!planned.ok()) {
        read.fileError = planned.error;
        return read;
    }
    read.plan = std::move(planned.plan);
    return read;
}

IcsFiled fileIcsImport(ALLDATACLASS& set, const QString& typeName, const exchange::IcsImportPlan& plan) {
    IcsFiled filed;
    DATACLASS* target = scheduleFile(set, typeName);
    if (!target) {
        filed.status = IcsFiled::Status::NoSuchType;
        return filed;
    }
    if (plan.records.empty()) {
        filed.status = IcsFiled::Status::Nothing;
        return filed;
    }
    // A save in progress (another window's, or one the event loop let in)
    // finishes first; the user tries again a moment later.
    if (gSaving != 0) {
        filed.status = IcsFiled::Status::Saving;
        return filed;
    }
    // Another computer's save since the last read is read first, so that the
    // backup is of the file as it is now.
    if (target->LoadData() != 0) {
        filed.status = IcsFiled::Status::NotLoaded;
        return filed;
    }
    // A file that is missing starts empty; one that is there must have been read whole.
    const QFileInfo data(resolvePath(target->filePath()));
    if (!target->readOnlyReason().isEmpty() || (data.exists() && !target->loadedCleanly())) {
        filed.status = IcsFiled::Status::NotLoaded;
        return filed;
    }
    // A backup generation of the file as it is, before it changes.
    if (data.exists() && data.size() > 0) {
        QDir().mkpath(userFolder() + QStringLiteral("BackUp"));
        if (!ALLDATACLASS::BackUpOne(*target)) {
            filed.status = IcsFiled::Status::NoBackup;
            return filed;
        }
    }
    const SaveResult saved = target->Commit([&plan](DATACLASS& f) {
        for (const OneData& r : plan.records)
            f.addLoadedRecord(std::make_shared<OneData>(r));
        return ChangeResult::Applied;
    });
    if (!saved.ok()) {
        filed.status = saved.status == SaveResult::Status::Busy && saved.message.isEmpty()
                           ? IcsFiled::Status::Saving
                           : IcsFiled::Status::SaveFailed;
        filed.message = saved.message;
        return filed;
    }
    filed.records = static_cast<int>(plan.records.size());
    return filed;
}

} // namespace rupa
