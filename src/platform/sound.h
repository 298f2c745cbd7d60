#pragma once
// Sounds: a WAV file played once or looped without waiting, the loop
// stopped, and the system beep. A file that cannot be played gives silence,
// and a machine without an audio device plays nothing: neither ever blocks.
// The default service plays nothing and records what it was asked.
#include <QString>
#include <QStringList>
#include <memory>

namespace rupa::platform {

class SoundService {
public:
    virtual ~SoundService() = default;
    // Starts file (replacing whatever plays); loop: until stop().
    virtual void play(const QString& file, bool loop) = 0;
    virtual void stop() = 0;
    virtual void beep() = 0;
};

class RecordingSoundService final : public SoundService {
public:
    void play(const QString& file, bool loop) override;
    void stop() override;
    void beep() override;
    // "play FILE", "loop FILE", "stop", "beep" in the order asked.
    QStringList calls;
    bool looping = false;
};

SoundService& sound();
std::shared_ptr<SoundService> setSound(std::shared_ptr<SoundService> service);

} // namespace rupa::platform
