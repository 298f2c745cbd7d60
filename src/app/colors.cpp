/*
 * Builds the four colour strengths from eight fixed base colours and a window background, installs
 * them into the shared tables, and reads each weekday's colour index from the data settings.
 */
#include "app/colors.h"

#include "app/settings_store.h"
#include "app/vb.h"

namespace rupa {

ColorTable gColorBase, gColorPale, gColorHalf, gColorDark;
std::array<int, 7> gWeekColor{1, 0, 0, 0, 0, 0, 2};

ColorTables makeColorTables(const Rgb& w) {
    static const ColorTable base{{
        {64, 64, 64},
        {255, 64, 64},
        {64, 64, 255},
        {64, 255, 64},
        {255, 255, 64},
        {255, 64, 255},
        {64, 255, 255},
        {255, 255, 255},
    }};
    ColorTables t;
    t.base = base;
    for (int i = 0; i < 8; ++i) {
        const Rgb& c = base[i];
        // Pale is a quarter base and three quarters background: red (255,64,64) on white gives
        // (255,207,207).
        t.pale[i] = {(c.r + 3 * w.r) / 4, (c.g + 3 * w.g) / 4, (c.b + 3 * w.b) / 4};
        t.half[i] = {(c.r + w.r) / 2, (c.g + w.g) / 2, (c.b + w.b) / 2};
        t.dark[i] = {c.r * 3 / 4, c.g * 3 / 4, c.b * 3 / 4};
    }
    // White would blend into nothing here, so its pale and half entries are fixed greys.
    t.pale[7] = {128, 128, 128};
    t.half[7] = {96, 96, 96};
    return t;
}

void applyColorTables(const ColorTables& tables) {
    gColorBase = tables.base;
    gColorPale = tables.pale;
    gColorHalf = tables.half;
    gColorDark = tables.dark;
}

void LoadWeekColors() {
    for (int d = 0; d < 7; ++d) {
        int v = ValInt(dataSetting(QStringLiteral("WeekColor") + QString::number(d), QStringLiteral("8")));
        // An unset 8 becomes index 1 on Sunday, 2 on Saturday and 0 on other days.
        if (v == 8)
            v = d == 0 ? 1 : d == 6 ? 2 : 0;
        gWeekColor[d] = v;
    }
}

} // namespace rupa
