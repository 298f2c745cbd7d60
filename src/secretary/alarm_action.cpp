#include "secretary/alarm_action.h"

#include "app/paths.h"
#include "calendar/japanese_texts.h"
#include "data/data_file.h"

#include <QDir>
#include <QFileInfo>

namespace rupa {

namespace {

// A folder or file path in its real form (links resolved) when it exists.
QString realPath(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

} // namespace

QString alarmSoundPath(const QString& programFolder, const QString& name) {
    if (!isPlainFileName(name))
        return QString();
    return resolvePath(programFolder + name);
}

AlarmPlan planAlarm(const OneData& record, const QString& entry, int minuteNow, const QString& programFolder) {
    AlarmPlan plan;
    plan.dateText = TimeOfDayText(minuteNow);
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
    const QString folder = realPath(record.Container->FileLocate);
    const QString own = realPath(userFolder);
    return !(folder == own || folder.startsWith(own + QLatin1Char('/')));
}

QString commandConsentText(const OneData& record, const QString& command) {
    const QString file = record.Container ? record.Container->filePath() : QString();
    return QStringLiteral("共有フォルダのデータファイルにある予定「") + record.Naiyou.section(QLatin1Char('\r'), 0, 0) +
           QStringLiteral("」が、時間になったので次のコマンドを実行しようとしています。") + QStringLiteral("\r\n\r\n") +
           command + QStringLiteral("\r\n\r\n") + QStringLiteral("データファイル: ") + file + QStringLiteral("\r\n\r\n") +
           QStringLiteral("このコマンドを実行しますか？");
}

} // namespace rupa
