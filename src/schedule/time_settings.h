#pragma once
// The editor's time settings for the selected record: a start time and an
// optional end time (minutes of the day), whether each is on, and the timed
// action of each. The window's bar, knobs and boxes show this and hand their
// changes here; the record's Time and Command are written from it.
#include "data/one_data.h"

#include <QString>
#include <array>

namespace rupa {

inline constexpr int kDayMinutes = 24 * 60;
inline constexpr int kDefaultTimeMinutes = 6 * 60;

// The "DefaultTimeSetting" of section "Data": the action a new time starts with.
QString defaultTimeSetting();
void saveDefaultTimeSetting(const QString& action);

class TimeSettings {
public:
    std::array<int, 2> SetTimes{kDefaultTimeMinutes, kDefaultTimeMinutes};
    std::array<QString, 2> TimeActions;
    bool useTime = false;
    bool useEnd = false;

    // ShowTimes: loads the record's times and actions (empty actions become
    // the default), then writes the times back as they are now understood.
    void ShowTimes(OneData& record, const QString& defaultAction);
    // WriteTimes: the record's Time from the times that are on.
    void WriteTimes(OneData& record) const;
    // The record's Command from both actions (the end one only with an end time).
    QString command() const;
    // What a save writes into Command: nothing without a time, the start
    // action alone for one time (an end equal to the start is one time), both
    // actions for two times. Shared files must read the same on every machine.
    QString savedCommand() const;

    // "時間の設定" and "終了時刻設定" switched; off writes the record and
    // resets the action(s) to the default.
    void setUseTime(bool on, OneData& record, const QString& defaultAction);
    void setUseEnd(bool on, OneData& record, const QString& defaultAction, bool loading = false);

    // A knob dragged to a fraction of the bar (clamped); the other knob is
    // carried along when they cross, or always when there is no end time.
    void dragKnob(int k, double fraction);
    // An hour or minute box typed or chosen: the value clamped (the text to
    // show back), and the time set with the same carrying rules.
    static QString clampHour(const QString& text);
    static QString clampMinute(const QString& text);
    void setTimeFromBoxes(int k, int hour, int minute);

    // The answer of the action dialog for time k; false (and "000" kept)
    // when its lead time reaches back before midnight of the day.
    bool setAction(int k, const QString& timedAction);

private:
    void carry(int moved);
};

} // namespace rupa
