#include "data/record_times.h"

#include "platform/message_box.h"

#include <QStringList>

namespace rupa {

namespace {

// "h:mm:ss", also without seconds; anything else is unreadable.
bool parseTimeOfDay(const QString& text, QTime* out) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int values[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    const QTime t(values[0], values[1], values[2]);
    if (!t.isValid())
        return false;
    *out = t;
    return true;
}

} // namespace

void FormatTimes(OneData& record, const QList<QTime>& times) {
    const qsizetype count = times.size();
    if (count > kMaxRecordTimes) {
        platform::MsgBox(QStringLiteral("SetTimeSettingでエラー。数が多すぎます。") + QStringLiteral("\r\n") +
                         QStringLiteral("エラーです。作者に連絡してください。"));
    }
    // The count has room for one digit only. An oversized list is still
    // written in full, but its count says 9, so that every reader keeps
    // seeing a well-formed text and reads the first nine times.
    QString text = QString::number(qMin<qsizetype>(count, kMaxRecordTimes)) + QLatin1Char(':');
    for (const QTime& t : times)
        text += t.toString(QStringLiteral("h:mm:ss")) + QLatin1Char('*');
    record.Time = text;
}

QList<QTime> ParseTimes(const OneData& record) {
    QList<QTime> times;
    const QString& text = record.Time;
    if (text.isEmpty())
        return times;
    const char16_t c = text[0].unicode();
    if (c < u'1' || c > u'9' || text.size() < 2 || text[1] != QLatin1Char(':'))
        return times;
    const int count = c - u'0';
    // Entries end with "*"; reading stops at the count, at the end of the
    // text or at the first entry that is not a time, so a damaged text never
    // shifts a later time into an earlier place (start before end).
    const QStringList entries = text.mid(2).split(QLatin1Char('*'));
    for (qsizetype i = 0; i < entries.size() && times.size() < count; ++i) {
        QTime t;
        if (!parseTimeOfDay(entries[i], &t))
            break;
        times.append(t);
    }
    return times;
}

} // namespace rupa

namespace rupa {

std::array<QString, 2> GetAlarmCommands(const OneData& record) {
    const QString divider = QString::fromUtf16(kAlarmDivider);
    const qsizetype at = record.Command.indexOf(divider);
    if (at < 0)
        return {record.Command, QString()};
    return {record.Command.left(at), record.Command.mid(at + divider.size())};
}

int alarmLeadMinutes(const QString& entry) {
    // Digits from the start of the first three characters, like a numeric
    // reading that stops at the first character that is not a digit.
    int value = 0;
    for (qsizetype i = 0; i < entry.size() && i < 3; ++i) {
        const QChar c = entry[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

AlarmActionKind alarmActionKind(const QString& action) {
    if (action.isEmpty())
        return AlarmActionKind::None;
    if (action == QLatin1String("Jikandesuyo"))
        return AlarmActionKind::Voice;
    if (action.startsWith(QLatin1String("PlayWav:")))
        return AlarmActionKind::PlayWav;
    if (action == QLatin1String("SiraseruDake"))
        return AlarmActionKind::WindowOnly;
    return AlarmActionKind::Command;
}

} // namespace rupa
