/*
 * Builds the quick write panel's kind choices and codes for a day, and reads or stores the setting
 * that switches the panel off.
 */
#include "schedule/quick_write.h"

#include "app/settings_store.h"
#include "data/date_code.h"
#include "data/record_groups.h"

namespace rupa {

QStringList quickKindItems(const QDate& day) {
    QStringList items;
    for (int k = 0; k < 7; ++k)
        items << KindPhrase(day, k);
    return items;
}

QString quickCode(int kind, const QDate& day) {
    return MakeSetDate(kind, day).code;
}

bool quickWriteSwitchedOff() {
    // Only a stored "1" means off; an unset value reads as "0".
    return dataSetting(QStringLiteral("NoUseQuick"), QStringLiteral("0")) == QLatin1String("1");
}

void switchQuickWriteOff() {
    saveDataSetting(QStringLiteral("NoUseQuick"), QStringLiteral("1"));
}

} // namespace rupa
