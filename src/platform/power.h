#pragma once
// The power supply: whether the machine runs on mains power and how full its
// battery is. The main timer watches it to say when a charge completes.
#include <QString>
#include <memory>

namespace rupa::platform {

inline constexpr int kNoBattery = 255; // the percent a machine without a battery reports

struct PowerStatus {
    bool onMains = true;
    int percent = kNoBattery;
};

class Power {
public:
    virtual ~Power() = default;
    virtual PowerStatus status() const = 0;
};

// A fixed reading: the default (a desktop machine) and the tests' power supply.
class FixedPower final : public Power {
public:
    explicit FixedPower(PowerStatus status = {}) : status_(status) {}
    PowerStatus status() const override { return status_; }
    void set(PowerStatus status) { status_ = status; }

private:
    PowerStatus status_;
};

// Reads the kernel's power-supply folder (/sys/class/power_supply): "Mains"
// supplies tell whether the machine is plugged in, the first "Battery" its charge.
class SysfsPower final : public Power {
public:
    explicit SysfsPower(QString folder = QStringLiteral("/sys/class/power_supply"));
    PowerStatus status() const override;

private:
    QString folder_;
};

Power& power();
std::shared_ptr<Power> setPower(std::shared_ptr<Power> power);

} // namespace rupa::platform
