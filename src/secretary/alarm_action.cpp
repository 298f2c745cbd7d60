#include "secretary/alarm_action.h"

#include <algorithm>

#include "app/paths.h"
#include "calendar/japanese_texts.h"
#include "data/data_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace rupa {

namespace {

// A folder or file path in its real form (links resolved) when it exists.
QString realPath(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

bool isInside(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

QString alarmSoundPath(const QString& programFolder, const QString& name) {
    if (!isPlainFileName(name))
        return QString();
    return resolvePath(programFolder + name);
}

AlarmPlan planAlarm(const OneData& record, const QString& entry, int minuteNow, const QString& programFolder,
                    int dueMinute) {
    AlarmPlan plan;
    constexpr int kDayMinutes = 24 * 60;
    const bool late = dueMinute >= 0 && (minuteNow - dueMinute + kDayMinutes) % kDayMinutes > 1;
    // The lead minutes come before the appointment: a late alarm names the
    // appointment's own time, so nobody takes "now" for it.
    plan.dateText =
        TimeOfDayText(late ? (dueMinute + std::max(0, entry.left(3).toInt())) % kDayMinutes : minuteNow);
    plan.expText = QString::fromUtf16(kAlarmHeadline) + QStringLiteral("\r\n") + record.Naiyou;
    if (!record.Memo.isEmpty())
        plan.expText += QStringLiteral("\r\n") + record.Memo;
    if (entry.isEmpty())
        return plan;
    const QString action = entry.mid(3);
    plan.kind = alarmActionKind(action);
    switch (plan.kind) {
    case AlarmActionKind::None:
        break;
    case AlarmActionKind::Voice:
        plan.soundFile = alarmSoundPath(programFolder, QString::fromUtf16(kVoiceFile));
        break;
    case AlarmActionKind::PlayWav:
        plan.soundFile = alarmSoundPath(programFolder, action.mid(8));
        break;
    case AlarmActionKind::WindowOnly:
        plan.beep = true;
        break;
    case AlarmActionKind::Command:
        plan.command = action;
        plan.showWindow = false;
        break;
    }
    return plan;
}

bool commandNeedsConsent(const OneData& record, const QString& userFolder) {
    if (!record.Container)
        return false;
    // The file itself decides, not the folder the data-file list names: a
    // link in the user's folder may lead to a file anyone can write.
    const QString file = resolvePath(record.Container->filePath());
    const QString own = realPath(userFolder);
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) == 0) {
        if (info.st_uid != ::geteuid())
            return true;
        return !isInside(QFileInfo(file).canonicalFilePath(), own);
    }
    // A link that leads nowhere could be pointed anywhere before the next read.
    if (QFileInfo(file).isSymLink())
        return true;
    // A file not written yet holds only what this program put there; it
    // will be written where its folder really is.
    const QFileInfo unwritten(file);
    return !isInside(realPath(unwritten.absolutePath()) + QLatin1Char('/') + unwritten.fileName(), own);
}

platform::MessageRequest commandConsentRequest(const OneData& record, const QString& command,
                                               const QString& title) {
    const QString file = record.Container ? record.Container->filePath() : QString();
    platform::MessageRequest request;
    request.text = QStringLiteral("共有フォルダのデータファイルにある予定「") +
                   record.Naiyou.section(QLatin1Char('\r'), 0, 0) +
                   QStringLiteral("」が、時間になったので次のコマンドを実行しようとしています。");
    request.detail = command;
    request.detailName = QStringLiteral("実行するコマンド");
    request.afterDetail = QStringLiteral("データファイル: ") + file + QStringLiteral("\r\n\r\n") +
                          QStringLiteral("このコマンドを実行しますか？");
    request.title = title;
    request.buttons = platform::MsgButtons::YesNo;
    request.icon = platform::MsgIcon::Question;
    request.defaultButton = 1;
    return request;
}

} // namespace rupa
