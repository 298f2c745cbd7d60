#pragma once
// What the secretary says: every line number turned into its finished text,
// in the female or the other manner of speech, with the few random choices
// drawn from an injected source. The balloon only shows the result.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace rupa {

// Line numbers the rest of the program asks for.
inline constexpr int kLineGreeting = 0;
inline constexpr int kLineFarewell = 2000;
inline constexpr int kLineBirthday = 5000;
inline constexpr int kLineSpecialDay = 5010;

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
