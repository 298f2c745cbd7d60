#pragma once
// What the alarm window shows and does for one record and one action entry,
// decided without a window: the texts, the sound, the beep, or the command
// that runs instead of the window, and whether that command needs the
// user's consent first.
#include "data/one_data.h"
#include "data/record_times.h"
#include "platform/message_box.h"

#include <QString>

namespace rupa {

inline constexpr auto kAlarmCaption = u"時間でございます";
inline constexpr auto kAlarmCloseButton = u"もう良い";
inline constexpr auto kAlarmHeadline = u"予定のお時間となりました。";
inline constexpr auto kVoiceFile = u"TimeHasC.wav";

struct AlarmPlan {
    QString dateText; // lblDate: the time of day now (the appointment's, when late)
    QString expText;  // lblExp: the headline, the text and the memo
    AlarmActionKind kind = AlarmActionKind::None;
    QString soundFile; // full path of the looped sound; empty for none (or a refused name)
    QString command;   // the command line of a command action
    bool showWindow = true;
    bool beep = false;
};

// minuteNow: minutes since midnight now. programFolder ends with "/".
// dueMinute: the minute the alarm was due (-1: now). An alarm caught up late
// (after a sleep) shows the appointment's time, not the time it came up.
AlarmPlan planAlarm(const OneData& record, const QString& entry, int minuteNow, const QString& programFolder,
                    int dueMinute = -1);

// The sound file a "PlayWav:" name stands for, or empty when the name would
// lead out of the program folder (only plain file names are played).
QString alarmSoundPath(const QString& programFolder, const QString& name);

// Whether a command of this record must be confirmed before it runs: its
// data file, with every link resolved, lies outside the user's own folder (a
// shared folder others may write), or another user owns it. A record without
// a data file (the action dialog's test) is the user's own choice.
bool commandNeedsConsent(const OneData& record, const QString& userFolder);

// The question shown before such a command runs: Yes / No, No the default.
// The command goes in the box's scrolling detail, so that a long one never
// hides the data file, the question or the buttons.
platform::MessageRequest commandConsentRequest(const OneData& record, const QString& command,
                                               const QString& title);

} // namespace rupa
