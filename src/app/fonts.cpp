/*
 * Maps stored font names to substitute families; a name not in the table comes back unchanged.
 */
#include "app/fonts.h"

#include <QHash>

namespace rupa {

QString installedFontFamily(const QString& storedName) {
    // Built once; lookup is exact and case-sensitive, so a differently spaced name passes through
    // as it stands.
    static const QHash<QString, QString> table{
        {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("Noto Sans CJK JP")},
        {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")},
        {QStringLiteral("ＭＳ 明朝"), QStringLiteral("Noto Serif CJK JP")},
        {QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("Noto Serif CJK JP")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
    };
    return table.value(storedName, storedName);
}

} // namespace rupa
