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
