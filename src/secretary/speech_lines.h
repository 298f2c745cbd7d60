#pragma once
// What the secretary says: every line number turned into its finished text,
// in the female or the other manner of speech, with the few random choices
// drawn from an injected source. The balloon only shows the result.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace rupa {

// Line numbers the rest of the program asks for. Some carry a count in their
// lower digits; the functions below compose those.
inline constexpr int kLineGreeting = 0; // the day's first words: today's schedules and the memo
inline constexpr int kLineFarewell = 2000;
inline constexpr int kLineWelcomeBack = 3100; // the greeting for a user back from a long break
inline constexpr int kLineBatteryFull = 4000; // silent: only ends whatever was being said
inline constexpr int kLineBirthday = 5000;
inline constexpr int kLineSpecialDay = 5010;
// News composed elsewhere (a sync that brought schedules), said as it is.
inline constexpr int kLineNews = 6000;

// The working-time warning after 1 to 10 hours at work.
constexpr int workedHoursLine(int hours) {
    return hours;
}
// The hour chime, 1 to 23; hour 0 is the greeting of a new day.
constexpr int hourChimeLine(int hour) {
    return 100 + hour;
}
// Silent lines of the idle count: five minutes before a break is assumed, and
// the minute it is (a count of 0 there greets like kLineWelcomeBack).
constexpr int breakComingLine(int idleMinutes) {
    return 3000 + idleMinutes;
}
constexpr int breakTakenLine(int idleMinutes) {
    return kLineWelcomeBack + idleMinutes;
}
// Today's event in the calendar: 0 the birthday, 10 the special day, the
// anniversaries between.
constexpr int eventLine(int event) {
    return kLineBirthday + event;
}

// What a line depends on besides its number.
struct SpeechFacts {
    bool female = true;   // "Sex" of the product file is "female"
    int secondsOfDay = 0; // N, seconds since midnight
    QDate today;
    QString userName;
    int todayCount = 0;           // greeting: today's occurrences, unfiltered
    QStringList farewellDay;      // farewell: the Naiyou of the day it talks about
    QString extraGreeting;        // "SCheck.txt"
    QString extraFarewell;        // "Check.txt"
    bool farewellButtons = false; // "UseCheck" is "True"
};

struct SpeechLine {
    QString text;
    bool rebuildMemo = false;     // the greeting rebuilds the memo first
    bool unknown = false;         // not a line of the table: a message box says so first
    bool farewellButtons = false; // the exit buttons stand below the text
};

// A uniform random number in [0, 1).
using SpeechRandom = std::function<double()>;

SpeechLine composeLine(int index, const QString& text, const SpeechFacts& facts, const SpeechRandom& random);

// 100-ms ticks a line stays: five seconds and a tenth per character; the
// farewell only a third of its length.
int displayTicks(int index, const QString& text);

// The "終了" button's countdown: the seconds left, counted up to the next whole second.
QString farewellCountdown(int displayTicks, int tickCount);

// The tray face of one balloon tick while the secretary talks: 2 (mouth
// open) or 0, or -1 to leave the icon as it is. random: a new draw in [0, 1).
int talkingFace(int tickCount, int talkLength, double random);

// Reads what the line needs: the manner of speech, the schedules of the
// day, the user's two text files and the farewell setting.
SpeechFacts gatherSpeechFacts(int index);

} // namespace rupa
