#include "secretary/demo_user.h"

#include "app/settings_store.h"
#include "app/vb.h"
#include "platform/clock.h"
#include "secretary/intro_logic.h"

namespace rupa {

namespace {

RecordPtr sample(const QString& text, const QString& code, int color, const QString& mark, int kikan,
                 const QString& syubetu = QString()) {
    auto r = std::make_shared<OneData>();
    r->Naiyou = text;
    r->SetDate = code;
    r->Color = color;
    r->Mark = mark;
    r->Kikan = kikan;
    r->Syubetu = syubetu;
    r->Kakutyou = QStringLiteral("0000");
    return r;
}

QString onceCode(const QDate& d) {
    return QStringLiteral("Sch") + Str(d.year()) + QLatin1Char('/') + Str(d.month()) + QLatin1Char('/') +
           Str(d.day());
}

} // namespace

bool ensureDemoUser(RecordCollection& firstCol) {
    if (!dataSetting(QStringLiteral("UserName")).isEmpty())
        return false;
    completeIntroduction(kDemoUserName);
    const QDate today = platform::clock().today();
    std::array<IntroDay, 4> days{
        {{today.month(), std::min(today.day() + 3, 28), QStringLiteral("demoさんの誕生日")},
         {4, 1, QStringLiteral("入社記念日")},
         {},
         {}}};
    for (const OneData& r : makeIntroRecords(days))
        firstCol.add(std::make_shared<OneData>(r));
    firstCol.add(sample(QStringLiteral("企画会議"), onceCode(today), 2, QStringLiteral("○"), 3));
    firstCol.add(
        sample(QStringLiteral("歯医者\r\n午後4時"), onceCode(today.addDays(2)), 3, QStringLiteral("△"), 2));
    firstCol.add(sample(QStringLiteral("ゴミ出し"),
                        QStringLiteral("Tei 0:") + Str(today.addDays(1).dayOfWeek() % 7), 0,
                        QStringLiteral("＿"), 1));
    firstCol.add(
        sample(QStringLiteral("月末締め"), QStringLiteral("Tei 10:") + Str(28), 1, QStringLiteral("〆"), 8));
    return true;
}

} // namespace rupa
