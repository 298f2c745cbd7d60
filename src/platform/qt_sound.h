#pragma once
// The sound service of the program. Sounds play through the media module
// (media_module.h), which the first sound loads: until then the program
// carries none of Qt Multimedia. Without the module, or without an audio
// device, a sound is silence.
#include "platform/sound.h"

#include <QString>
#include <memory>

namespace rupa::platform {

class QtSoundService final : public SoundService {
public:
    // modulePath: the media module to load (the one beside this program by default).
    explicit QtSoundService(QString modulePath = {});
    ~QtSoundService() override;
    void play(const QString& file, bool loop) override;
    void stop() override;
    void beep() override;
    // The player the module made; null before the first sound.
    SoundService* player() const { return player_.get(); }

private:
    QString modulePath_;
    std::unique_ptr<SoundService> player_;
    bool failed_ = false;
};

} // namespace rupa::platform
