#pragma once
// The eight colour indices (黒 赤 青 緑 黄色 紫 シアン 白) in four strengths,
// the weekday colours, and stored colour values (0x00BBGGRR integers;
// negative values name a system colour by its low byte).
#include <array>
#include <cstdint>

namespace rupa {

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

using ColorTable = std::array<Rgb, 8>;

struct ColorTables {
    ColorTable base, pale, half, dark;
};

// Computed from the system's window background colour.
ColorTables makeColorTables(const Rgb& windowBackground);

extern ColorTable gColorBase, gColorPale, gColorHalf, gColorDark;
extern std::array<int, 7> gWeekColor; // colour index per weekday, Sunday first

void applyColorTables(const ColorTables& tables);

// Reads "WeekColor0" … "WeekColor6"; 8 means "not set": red on Sunday, blue on
// Saturday, black on weekdays.
void LoadWeekColors();

// Stored colour value <-> channels.
inline Rgb rgbFromStored(std::int32_t v) {
    return {int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)};
}
inline std::int32_t storedFromRgb(const Rgb& c) {
    return c.r | (c.g << 8) | (c.b << 16);
}
inline bool isSystemColor(std::int32_t v) {
    return v < 0;
}

} // namespace rupa
