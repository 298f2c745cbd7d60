#include "app/fonts.h"

#include <QHash>

namespace rupa {

namespace {

const QString kSans = QStringLiteral("Noto Sans CJK JP");
const QString kSerif = QStringLiteral("Noto Serif CJK JP");

} // namespace

QString installedFontFamily(const QString& storedName) {
    // ＭＳ ゴシック is fixed-width, and what is written in it counts on that:
    // the memo's separator texts fill their line by the number of characters,
    // the credit spaces its letters, and two-digit day numbers keep apart in
    // their cells. The mono face keeps all three; the proportional one runs
    // "1011" together and leaves separators short of the edge.
    static const QHash<QString, QString> table{
        {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("Noto Sans Mono CJK JP")},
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
