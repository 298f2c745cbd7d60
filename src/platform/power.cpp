/*
 * Reads the power supply from a sysfs-style folder and keeps the Power service in a ServiceSlot
 * whose default is FixedPower. SysfsPower::status visits each subfolder in name order and reads
 * its type file. Any online Mains supply means mains power, and the first Battery whose capacity
 * is 0–100 gives the percent and status.
 */
#include "platform/power.h"

#include "platform/service_slot.h"

#include <QDir>
#include <QFile>

namespace rupa::platform {

namespace {

// A missing or unreadable file reads as empty, which matches no type and fails toInt.
QString readValue(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readAll()).trimmed();
}

} // namespace

SysfsPower::SysfsPower(QString folder) : folder_(std::move(folder)) {}

PowerStatus SysfsPower::status() const {
    PowerStatus s;
    bool sawMains = false;
    bool mainsOnline = false;
    QString batteryState;
    const QDir dir(folder_);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QString base = dir.filePath(name) + QLatin1Char('/');
        const QString type = readValue(base + QStringLiteral("type"));
        if (type == QLatin1String("Mains")) {
            sawMains = true;
            mainsOnline = mainsOnline || readValue(base + QStringLiteral("online")) == QLatin1String("1");
        } else if (type == QLatin1String("Battery") && s.percent == kNoBattery) {
            bool ok = false;
            const int percent = readValue(base + QStringLiteral("capacity")).toInt(&ok);
            if (ok && percent >= 0 && percent <= 100) {
                s.percent = percent;
                batteryState = readValue(base + QStringLiteral("status"));
            }
        }
    }
    // Without a Mains entry, a battery counts as on mains unless its status is exactly
    // Discharging; with neither entry, onMains stays true.
    if (sawMains)
        s.onMains = mainsOnline;
    else if (s.percent != kNoBattery) // no adapter listed: the battery's own state tells
        s.onMains = batteryState != QLatin1String("Discharging");
    return s;
}

using PowerSlot = ServiceSlot<Power, FixedPower>;

Power& power() {
    return PowerSlot::get();
}

std::shared_ptr<Power> setPower(std::shared_ptr<Power> p) {
    return PowerSlot::set(std::move(p));
}

} // namespace rupa::platform
