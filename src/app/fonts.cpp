#include "app/fonts.h"

#include <QHash>

namespace rupa {

namespace {

const QString kSans = QStringLiteral("Noto Sans CJK JP");
const QString kSerif = QStringLiteral("Noto Serif CJK JP");

} // namespace

QString installedFontFamily(const QString& storedName) {
    // The fixed-width ＭＳ ゴシック takes the proportional Noto Sans CJK JP as
    // well: the full-width text the program writes is fixed-width in both,
    // and the mono face draws the calendar's day numbers and the memo's
    // Latin text in a narrow typewriter style that reads as code.
    static const QHash<QString, QString> table{
        {QStringLiteral("ＭＳ ゴシック"), kSans},
        {QStringLiteral("ＭＳ Ｐゴシック"), kSans},
        {QStringLiteral("ＭＳ 明朝"), kSerif},
        {QStringLiteral("ＭＳ Ｐ明朝"), kSerif},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
    };
    const auto known = table.constFind(storedName);
    if (known != table.constEnd())
        return *known;
    // Other Japanese faces of the same kinds (a design file may name one).
    if (storedName.contains(QStringLiteral("明朝")))
        return kSerif;
    if (storedName.contains(QStringLiteral("ゴシック")))
        return kSans;
    return storedName;
}

QFont storedFont(const QString& storedName, double points, bool bold, bool italic) {
    QFont f(installedFontFamily(storedName));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

} // namespace rupa
