/*
 * Value helpers for the settings dialogs: a 16-cell colour palette, clamping typed colour and
 * font-size values, resolving stored colours, fitting a preview, joining paths and splitting file
 * patterns.
 */
#include "menu/dialog_values.h"

#include "app/vb.h"

#include <algorithm>

namespace rupa {

// k is first held to 0..15; k = 6 gives (170, 255, 0).
Rgb colorCell(int k) {
    k = std::clamp(k, 0, 15);
    return Rgb{(k % 4) * 85, ((k / 4) % 2) * 255, (k / 8) * 255};
}

// "300" gives 255, "-5" gives 0, and 12.7 is truncated to 12.
int clampColorText(const QString& text) {
    const double v = Val(text);
    if (v > 255)
        return 255;
    if (v < 0)
        return 0;
    return int(v);
}

Rgb resolveStoredColor(std::int32_t value, const SystemColorLookup& lookup) {
    // System colours are looked up by their low byte; with no lookup they resolve to Rgb{}.
    if (isSystemColor(value))
        return lookup ? lookup(value & 0xFF) : Rgb{};
    return rgbFromStored(value);
}

int clampFontSize(const QString& text) {
    const double v = Val(text);
    if (v > kMaxFontSize)
        return kMaxFontSize;
    if (v < kMinFontSize)
        return kMinFontSize;
    return int(v);
}

// Only shrinks, keeping the aspect ratio and at least 1×1: a 400×100 picture in a 200×150 box
// becomes 200×50.
QSize previewSize(QSize picture, int twipsPerPixelX, int twipsPerPixelY) {
    if (picture.isEmpty())
        return QSize();
    const QSize box(kPreviewWidthTwips / std::max(1, twipsPerPixelX),
                    kPreviewHeightTwips / std::max(1, twipsPerPixelY));
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return picture;
    QSize s = picture.scaled(box, Qt::KeepAspectRatio);
    return s.expandedTo(QSize(1, 1));
}

QString joinFolderAndFile(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// "*.bmp; *.jpg;" gives "*.bmp" and "*.jpg"; with no pattern left, the list is "*".
QStringList patternFilters(const QString& pattern) {
    QStringList filters;
    for (const QString& part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            filters << part.trimmed();
    if (filters.isEmpty())
        filters << QStringLiteral("*");
    return filters;
}

QString networkPathPrompt() {
    return QStringLiteral(
        "ネットワークパスを入力してください。\r\n\r\n"
        "例: /mnt/fileserver/share/rupa （マウントしたコンピュータ名の下のフォルダ）\r\n"
        "コンピュータ名の下にフォルダ名を少なくとも一つ指定しなければいけないことに気をつけてください。");
}

} // namespace rupa
