/*
 * These tests check how the power status is read from a power-supply folder. SupplyFolder builds a
 * temporary folder of supply sub-folders, each file holding one value, and read() hands that
 * folder to platform::SysfsPower. The test also checks batteryReading, which combines the mains
 * state and the battery percent into one figure.
 */
#include "platform/power.h"
#include "secretary/main_timer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// A power-supply folder as the kernel lays it out: one folder per supply with one value per file.
class SupplyFolder {
public:
    // Each pair is a file name and its value, written with a trailing newline.
    void add(const QString& name, const QList<QPair<QString, QString>>& values) {
        QDir().mkpath(dir.filePath(name));
        for (const auto& [file, value] : values) {
            QFile f(dir.filePath(name + QLatin1Char('/') + file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(value.toLatin1() + '\n');
        }
    }
    // A new SysfsPower reads the folder on each call.
    platform::PowerStatus read() const { return platform::SysfsPower(dir.path()).status(); }
    QTemporaryDir dir;
};

TEST(Battery, ReadFromThePowerSupplyFolder) {
    SupplyFolder desktop;
    // An empty folder, with no supplies at all, reads as on mains with kNoBattery.
    EXPECT_TRUE(desktop.read().onMains);
    EXPECT_EQ(desktop.read().percent, platform::kNoBattery);

    SupplyFolder laptop;
    laptop.add("AC", {{"type", "Mains"}, {"online", "1"}});
    laptop.add("BAT0", {{"type", "Battery"}, {"capacity", "97"}, {"status", "Charging"}});
    EXPECT_TRUE(laptop.read().onMains);
    EXPECT_EQ(laptop.read().percent, 97);
    // On mains, the reading is the battery's percent, 97.
    EXPECT_EQ(batteryReading(laptop.read().onMains, laptop.read().percent), 97);

    SupplyFolder unplugged;
    unplugged.add("ADP1", {{"type", "Mains"}, {"online", "0"}});
    unplugged.add("BAT1", {{"type", "Battery"}, {"capacity", "55"}, {"status", "Discharging"}});
    EXPECT_FALSE(unplugged.read().onMains);
    // Off mains, the reading is 0 even with 55 percent left.
    EXPECT_EQ(batteryReading(unplugged.read().onMains, unplugged.read().percent), 0);

    SupplyFolder noAdapter; // some machines list only the battery
    noAdapter.add("BAT0", {{"type", "Battery"}, {"capacity", "100"}, {"status", "Full"}});
    // With no mains supply listed, the machine reads as on mains.
    EXPECT_TRUE(noAdapter.read().onMains);
    EXPECT_EQ(noAdapter.read().percent, 100);

    SupplyFolder broken;
    broken.add("BAT0", {{"type", "Battery"}, {"capacity", "lots"}});
    // A capacity that is not a number reads as no battery.
    EXPECT_EQ(broken.read().percent, platform::kNoBattery);
}

} // namespace
} // namespace rupa
