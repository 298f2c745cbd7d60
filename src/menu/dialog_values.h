#pragma once
// The shared dialog's rules without its window: the colour cells, the number
// fields' clamping, system colours, font sizes and the picture preview.
#include "app/colors.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace rupa {

// Colour cell k (0..15): cell 0 black, 3 red, 4 green, 8 blue, 15 white.
Rgb colorCell(int k);

// A number field's text as a bar value: above 255 is 255, below 0 is 0;
// a text that is no number counts as 0.
int clampColorText(const QString& text);

// A stored colour as the colour it shows: a system colour (negative, its
// number in the low byte) is looked up, anything else is taken apart as is.
using SystemColorLookup = std::function<Rgb(int systemIndex)>;
Rgb resolveStoredColor(std::int32_t value, const SystemColorLookup& lookup);

// The font face's sizes and their limits.
inline const QStringList kFontSizes = {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"),
                                       QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("14"),
                                       QStringLiteral("16"), QStringLiteral("18")};
inline constexpr int kMinFontSize = 1;
inline constexpr int kMaxFontSize = 2048;
// The whole-number value of a size text, limited to 1..2048.
int clampFontSize(const QString& text);

// The preview's limits (twips) and the size a picture is shown at within
// them: smaller pictures keep their size, larger ones shrink keeping their
// proportions. twipsPerPixel is 15 on an ordinary screen.
inline constexpr int kPreviewWidthTwips = 1395;
inline constexpr int kPreviewHeightTwips = 1095;
QSize previewSize(QSize picture, int twipsPerPixelX = 15, int twipsPerPixelY = 15);

// A file chosen in a folder: folder + "/" when missing + name.
QString joinFolderAndFile(const QString& folder, const QString& name);

// The file list's pattern ("*.ico;*.bmp") as name filters.
QStringList patternFilters(const QString& pattern);

// The network path box's prompt, lines joined with CR LF.
QString networkPathPrompt();
inline const QString kNetworkPathTitle = QStringLiteral("ネットワークパスを入力してください。");
inline const QString kNetworkPathInvalid = QStringLiteral("ネットワークパスが不正です。");
inline const QString kDeviceNotReady = QStringLiteral("デバイスの準備ができていません");

} // namespace rupa
