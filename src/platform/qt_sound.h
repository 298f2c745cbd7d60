#pragma once
// The sound service on Qt Multimedia. One effect plays at a time; a new
// sound replaces the old one. Loading is asynchronous, so without an audio
// device (or with a damaged file) the effect simply never starts.
#include "platform/sound.h"

#include <QPointer>

class QSoundEffect;

namespace rupa::platform {

class QtSoundService final : public SoundService {
public:
    ~QtSoundService() override;
    void play(const QString& file, bool loop) override;
    void stop() override;
    void beep() override;

private:
    QPointer<QSoundEffect> effect_;
};

} // namespace rupa::platform
