/*
 * Turns timed-action strings into the texts that the time action dialog and the editor show, and
 * builds those strings from the dialog's choices. A string is three lead-minute digits followed by
 * the action. splitTimedAction and joinTimedAction convert between that string and its two parts.
 * ShowActionText describes a bare action, and DescribeTimeAction describes a whole string with its
 * lead time; both use sharedDescription for the sound actions. fileAction and mailAction produce
 * the "Start" forms that the describers later recognise by their prefix.
 */
#include "schedule/time_action.h"

namespace rupa {

namespace {

// Fourteen characters long, which is why the mail checks below compare left(14) and take mid(14).
const QString kMailStart = QStringLiteral("Start \"mailto:");
// Six characters long, matching the mid(6) calls below.
const QString kStart = QStringLiteral("Start ");
const QString kRunTail = QStringLiteral(" を実行する      ");
const QString kMailTail = QStringLiteral(" にメールを書く      ");

// The texts both descriptions share; empty when the action is one of those
// whose wording differs between the dialog and the editor.
QString sharedDescription(const QString& action) {
    // Two known sound files get fixed wording; any other "PlayWav:" action shows its file name,
    // taken after the eight-character prefix, so "PlayWav:bell.wav" shows "bell.wav" followed by
    // the suffix.
    if (action == QLatin1String("PlayWav:TimeHasC.wav"))
        return QStringLiteral("「時間ですよ」と言って知らせる");
    if (action == QLatin1String("PlayWav:ojikan.wav"))
        return QStringLiteral("「お時間です」と女性の声で知らせる");
    if (action.startsWith(QLatin1String("PlayWav:")))
        return action.mid(8) + QStringLiteral("を鳴らして知らせる");
    return QString();
}

} // namespace

// Built once on the first call and then shared by every caller for the rest of the run.
const TimeActionTexts& timeActionTexts() {
    static const TimeActionTexts texts;
    return texts;
}

TimedAction splitTimedAction(const QString& text) {
    TimedAction a;
    if (text.isEmpty())
        return a;
    // Reads at most three leading digits and stops at the first non-digit, yet the action always
    // starts at index 3: "010SiraseruDake" gives lead 10 and "SiraseruDake", and a string shorter
    // than three characters gives an empty action.
    for (qsizetype i = 0; i < text.size() && i < 3 && text[i].isDigit(); ++i)
        a.lead = a.lead * 10 + text[i].digitValue();
    a.action = text.mid(3);
    return a;
}

QString joinTimedAction(int lead, const QString& action) {
    // Pads with zeros and keeps the last three characters: lead 5 gives "000005" and then "005",
    // and lead 60 gives "060".
    return (QStringLiteral("00000") + QString::number(lead)).right(3) + action;
}

int leadItemOf(int minutes) {
    // Starts at 1, so 0 minutes and any value not in kLeadChoices, such as 7, fall through to item
    // 0.
    for (int i = 1; i < 5; ++i)
        if (kLeadChoices[i] == minutes)
            return i;
    return 0;
}

QString ShowActionText(const QString& action) {
    if (action.isEmpty())
        return QStringLiteral("何もしない");
    if (action == QLatin1String("Jikandesuyo"))
        return QStringLiteral("時間ですよという");
    if (const QString shared = sharedDescription(action); !shared.isEmpty())
        return shared;
    if (action == QLatin1String("SiraseruDake"))
        return QStringLiteral("ウィンドウを出して知らせる");
    // The mail test must come before the plain "Start " test, because a mail action also begins
    // with "Start ".
    if (action.left(14) == kMailStart)
        return action.mid(14).chopped(action.size() > 14 ? 1 : 0) + kMailTail;
    if (action.startsWith(kStart))
        return action.mid(6) + kRunTail;
    return action + kRunTail;
}

QString leadTimeText(int minutes) {
    switch (minutes) {
    case 0:
        return QStringLiteral("設定時刻ちょうどに");
    case 60:
        return QStringLiteral("設定時刻の一時間前に");
    default:
        // Any other count, such as 10, is written as that many minutes before the set time.
        return QStringLiteral("設定時刻の") + QString::number(minutes) + QStringLiteral("分前に");
    }
}

QString DescribeTimeAction(const QString& timedAction) {
    const TimedAction a = splitTimedAction(timedAction);
    const QString& action = a.action;
    if (action.isEmpty())
        return QStringLiteral("特に何もしない");
    QString text;
    if (action == QLatin1String("Jikandesuyo"))
        text = QStringLiteral("時間ですよと言う");
    else if (const QString shared = sharedDescription(action); !shared.isEmpty())
        text = shared;
    else if (action == QLatin1String("SiraseruDake"))
        text = QStringLiteral("ウィンドウをだして知らせる");
    else if (action.left(14) == kMailStart)
        text = action.mid(14).chopped(action.size() > 14 ? 1 : 0) + kMailTail;
    else if (action.startsWith(kStart))
        text = action.mid(6).chopped(action.size() > 6 ? 1 : 0) + kRunTail;
    else
        text = action + kRunTail;
    // The lead text comes first, so "010SiraseruDake" becomes leadTimeText(10) followed by the
    // window wording.
    return leadTimeText(a.lead) + text;
}

QString soundCaption(const QString& fileName) {
    // Compared without case, so "OJIKAN.WAV" gets the same caption as "ojikan.wav".
    if (fileName.compare(QLatin1String("TimeHasC.wav"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("「時間ですよ」と言って知らせる");
    if (fileName.compare(QLatin1String("ojikan.wav"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("「お時間です」と女性の声で知らせる");
    return fileName + QStringLiteral(" を鳴らせて知らせる");
}

QString fileAction(const QString& path) {
    if (path.isEmpty())
        return QString();
    // A path ending in ".exe" in any case is stored as it is; any other file is wrapped as Start
    // "path".
    if (path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return path;
    return kStart + QLatin1Char('"') + path + QLatin1Char('"');
}

QString mailAction(const QString& address) {
    // An empty address gives an empty action, which is shown as doing nothing.
    return address.isEmpty() ? QString() : kMailStart + address + QLatin1Char('"');
}

} // namespace rupa
