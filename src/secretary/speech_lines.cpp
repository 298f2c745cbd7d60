/*
 * Turns a line number and the facts of the moment into the secretary's text, and supplies the
 * timing helpers the balloon uses. composeLine picks a composer by the range the number falls in,
 * testing greetings first. gatherSpeechFacts reads the clock, the settings, the schedules and the
 * user's text files, but loads only what the given number needs. Every random choice comes from
 * the injected source, so a fixed sequence of draws always gives the same text.
 */
#include "secretary/speech_lines.h"

#include "app/globals.h"
#include "app/ini_file.h"
#include "app/text_file.h"
#include "app/vb.h"
#include "data/data_set.h"
#include "platform/clock.h"

namespace rupa {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Seconds from midnight to noon. Before it, greetings say good morning and the farewell speaks of
// today; from noon on, the farewell speaks of tomorrow.
constexpr int kNoon = 43200;

QString n(int value) {
    return QString::number(value);
}

// nearest(scale × R) = 0: R below half a step (a half rounds to the even 0).
bool nearestIsZero(double scale, double r) {
    return roundHalfEven(scale * r) == 0;
}

// hours is the line number itself, because workedHoursLine maps hours one to one. For 4 to 9
// hours, a middle sentence is added when the draw falls below 0.5.
QString workLine(int hours, bool female, const SpeechRandom& random) {
    if (hours == 1)
        return female ? QStringLiteral("御仕事精が出ますね。\r\n頑張ってください。")
                      : QStringLiteral("仕事頑張っていますね。");
    if (hours <= 3)
        return female ? QStringLiteral("もう") + n(hours) +
                            QStringLiteral("時間も働いているみたい。\r\n一休みしませんか？")
                      : QStringLiteral("もう") + n(hours) +
                            QStringLiteral("時間も働いておるけど大丈夫?\r\n一休みしては。");
    if (hours <= 9) {
        QString t =
            QStringLiteral("もう") + n(hours) +
            (female ? QStringLiteral("時間も働いていますよ。") : QStringLiteral("時間も働いています。")) +
            kCrLf;
        if (random() < 0.5)
            t += QStringLiteral("働きすぎは体によくないよ。") + kCrLf;
        return t + (female ? QStringLiteral("心配だから少し休んで。")
                           : QStringLiteral("少し休んだほうがいいよ。"));
    }
    return female ? QStringLiteral(
                        "もう１０時間以上も働いていますよ。\r\nこのままでは本当に倒れてしまいます。\r\n"
                        "お願いだから休んで。")
                  : QStringLiteral("もう１０時間以上も働いておられます。\r\nこのままでは倒れてしまうよ。\r\n"
                                   "お願いだから休んでください。");
}

QString hourLine(int hour, const QDate& today) {
    if (hour == 12)
        return QStringLiteral("正午になりました。\r\n昼食はどうしますか。");
    // hour % 12 gives the twelve-hour clock, so hour 15 says 3. Hour 12 returned above, so 0 never
    // appears here.
    QString t = n(hour % 12) + QStringLiteral("時になりました。");
    if (hour == 23 && today.month() == 12 && today.day() == 31)
        t += QStringLiteral("もうすぐ年越しですね。\r\n年越しそばはお召し上がりになったでしょうか。");
    return t;
}

QString greeting(int index, const SpeechFacts& f, const SpeechRandom& random) {
    QString t;
    const bool newYear = f.today.month() == 1 && f.today.day() == 1;
    // The first 900 seconds (15 minutes) of a day count as its start. They bring the new year's
    // wish on 1 January and otherwise the note that the date has changed.
    if (f.secondsOfDay < 900) {
        if (newYear) {
            // The new century began once, in 2001.
            t = QStringLiteral("明けましておめでとうございます。\r\n年が明けました。\r\n") +
                (f.today.year() == 2001 ? QStringLiteral("21世紀の始まりですね。") : QString()) +
                QStringLiteral("本年もよろしくお願いします。");
        } else {
            t = QStringLiteral("日付が変わりました。");
        }
    } else if (f.today.month() == 1 && f.today.day() <= 7) {
        t = QStringLiteral("明けましておめでとうございます。");
    } else if (f.secondsOfDay < kNoon) {
        t = QStringLiteral("おはようございます。 ");
    } else {
        // Three draws whatever the line, so that a sequence of draws means the same for every line.
        const bool also = nearestIsZero(3, random());
        const bool work = nearestIsZero(3, random());
        const bool hard = nearestIsZero(30, random());
        // The welcome back never gets this prefix, but its draw was still taken above.
        if (index != kLineWelcomeBack && also)
            t += QStringLiteral("今日も");
        if (work)
            t += QStringLiteral("お仕事");
        t += hard ? QStringLiteral("ご苦労様です。") : QStringLiteral("お疲れ様です。");
    }
    t += kCrLf;
    if (f.todayCount >= 1)
        t += QStringLiteral("本日は") + n(f.todayCount) +
             (f.female ? QStringLiteral("件の予定が入ってます。頑張って。")
                       : QStringLiteral("件の予定が入ってます。"));
    else
        t += f.female ? QStringLiteral("本日は特に予定はないみたいです。")
                      : QStringLiteral("本日は特に予定はありません。");
    t += kCrLf +
         (f.female ? QStringLiteral("その外メモに書き出しておきましたので")
                   : QStringLiteral("その外メモに書き出しておいたので")) +
         kCrLf + QStringLiteral("詳しくはそちらをご覧下さい。");
    if (!f.extraGreeting.isEmpty())
        t += kCrLf + f.extraGreeting;
    return t;
}

QString farewell(const SpeechFacts& f) {
    QString t = QStringLiteral("お疲れ様でした。") + kCrLf + kCrLf;
    t += f.secondsOfDay < kNoon ? QStringLiteral("本日の予定は") : QStringLiteral("明日の予定は");
    t += kCrLf;
    // Each item of the day's schedules goes on its own line. An empty list gives the
    // nothing-planned sentence instead.
    if (f.farewellDay.isEmpty()) {
        t += QStringLiteral("特にありません。");
    } else {
        for (const QString& item : f.farewellDay)
            t += kCrLf + item;
        t += kCrLf + kCrLf + QStringLiteral("となっています。");
    }
    t += kCrLf + kCrLf;
    if (!f.extraFarewell.isEmpty())
        t += f.extraFarewell + kCrLf + kCrLf;
    // After 21:00 (75600 s) or before 3:00 (10800 s), the farewell says good night; at other times
    // it takes its leave.
    if (f.secondsOfDay > 75600 || f.secondsOfDay < 10800)
        t += QStringLiteral("それではおやすみなさい。いい夢を見てね。");
    else
        t += QStringLiteral("それではお先に失礼します。");
    if (f.farewellButtons)
        t += kCrLf + kCrLf + kCrLf + kCrLf; // room for the two buttons
    return t;
}

QString anniversary(int index, const QString& text, const SpeechFacts& f) {
    if (index == kLineBirthday)
        return f.female ? f.userName +
                              QStringLiteral(
                                  "さん、お誕生日おめでとうございます。\r\nきっと今日は良い事が沢山あるよ｡")
                        : f.userName + QStringLiteral("さん、誕生日おめでとう。\r\n今日一日が君にとっていい日"
                                                      "であるよう祈っています。");
    if (index == kLineSpecialDay)
        return QStringLiteral("今日は特別な日です。カレンダーを表示してみて。");
    return f.female ? QStringLiteral("今日は「") + text + QStringLiteral("」ですよ。\r\n忘れちゃダメですよ｡")
                    : QStringLiteral("今日は「") + text + QStringLiteral("」です。\r\n忘れないように｡");
}

// The greetings: at start-up, at a new day (the chime of hour 0) and after a break.
bool isGreeting(int index) {
    return index == kLineGreeting || index == hourChimeLine(0) || index == kLineWelcomeBack;
}

bool silentLine(int index) {
    // The break range runs from breakComingLine(0) to breakTakenLine(99), that is 3000 to 3199,
    // leaving out the welcome back, which greets.
    return index == 1000 ||
           (index >= breakComingLine(0) && index <= breakTakenLine(99) && index != kLineWelcomeBack) ||
           index == kLineBatteryFull;
}

} // namespace

SpeechLine composeLine(int index, const QString& text, const SpeechFacts& facts, const SpeechRandom& random) {
    SpeechLine line;
    // Greetings are tested first, and they alone ask for the memo to be rebuilt before the text is
    // shown.
    if (isGreeting(index)) {
        line.rebuildMemo = true;
        line.text = greeting(index, facts, random);
    } else if (index >= workedHoursLine(1) && index <= workedHoursLine(10)) {
        line.text = workLine(index, facts.female, random);
    } else if (index >= hourChimeLine(1) && index <= hourChimeLine(23)) {
        line.text = hourLine(index - hourChimeLine(0), facts.today);
    } else if (index == kLineFarewell) {
        line.text = farewell(facts);
        line.farewellButtons = facts.farewellButtons;
    } else if (silentLine(index)) {
        // These only make the secretary stop what she was doing.
    } else if (index >= kLineBirthday && index <= kLineSpecialDay) {
        line.text = anniversary(index, text, facts);
    } else if (index == kLineNews) {
        line.text = text;
    } else {
        // A number outside every range is marked unknown, and its text names that number; for
        // example, 7000 gives a text ending in 7000.
        line.unknown = true;
        line.text =
            QStringLiteral("何かバグがあります。\r\n作者に連絡してください。\r\nＩｎｄｅｘ＝") + n(index);
    }
    return line;
}

int displayTicks(int index, const QString& text) {
    const int length = static_cast<int>(text.size());
    // Example: a 20-character line stays 70 ticks (7 s), while a 90-character farewell stays 30
    // ticks.
    return index == kLineFarewell ? length / 3 : length + 50;
}

QString farewellCountdown(int displayTicks, int tickCount) {
    // Adding 9 before dividing rounds up. With 70 ticks to show and tick 55 reached, 15 are left,
    // and (15 + 9) / 10 = 2 seconds.
    return QStringLiteral("終了 後 ") + n((displayTicks - tickCount + 9) / 10) + QStringLiteral("秒");
}

int talkingFace(int tickCount, int talkLength, double random) {
    const int phase = tickCount % 4;
    // Only phase 3 changes the face, and phase 1 does so on nine draws in ten; every other tick
    // leaves the icon as it is.
    if (phase != 3 && !(phase == 1 && random < 0.9))
        return -1;
    // Phase 1 opens the mouth while tickCount is below twice talkLength, and phase 3 closes it.
    // With talkLength 10: tick 5 gives 2, tick 7 gives 0, and tick 21 gives 0.
    return tickCount < 2 * talkLength && phase < 2 ? 2 : 0;
}

namespace {

QString userText(const QString& fileName) {
    const TextReadResult r = readTextFile(userFolder() + fileName);
    // A file that cannot be read counts as empty, so the composers leave its part out.
    return r.ok() ? r.text : QString();
}

QStringList naiyouOf(const RecordCollection& records) {
    QStringList items;
    for (const RecordPtr& r : records)
        items << r->Naiyou;
    return items;
}

} // namespace

SpeechFacts gatherSpeechFacts(int index) {
    SpeechFacts f;
    const QDateTime now = platform::clock().now();
    f.today = now.date();
    f.secondsOfDay = now.time().msecsSinceStartOfDay() / 1000;
    f.userName = gUserName;
    f.female = ReadWinIniValue(gAllDataIni, QStringLiteral("Sex"), QStringLiteral("Sex"),
                               QStringLiteral("female")) == QLatin1String("female");
    // Only the greeting and the farewell read schedules and text files; every other line gets just
    // the clock, the name and the manner of speech.
    if (isGreeting(index)) {
        f.todayCount = static_cast<int>(gSchedules.GetAllYotei(f.today).count());
        f.extraGreeting = userText(QStringLiteral("SCheck.txt"));
    } else if (index == kLineFarewell) {
        // Before noon the farewell lists today's schedules, and from noon on tomorrow's, matching
        // the wording that farewell chooses.
        const QDate day = f.secondsOfDay < kNoon ? f.today : f.today.addDays(1);
        f.farewellDay = naiyouOf(gSchedules.GetAllYotei(day));
        f.extraFarewell = userText(QStringLiteral("Check.txt"));
        f.farewellButtons = ReadIniValue(QStringLiteral("CheckBeforeEnd"), QStringLiteral("UseCheck"),
                                         QStringLiteral("False")) == QLatin1String("True");
    }
    return f;
}

} // namespace rupa
