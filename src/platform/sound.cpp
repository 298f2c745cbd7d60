/*
 * Takes sound requests without playing them: the recording service writes each as a line of text,
 * and sound() and setSound() reach whichever service the shared slot holds.
 */
#include "platform/sound.h"

#include "platform/service_slot.h"

namespace rupa::platform {

void RecordingSoundService::play(const QString& file, bool loop) {
    calls << (loop ? QStringLiteral("loop ") : QStringLiteral("play ")) + file;
    looping = loop;
}

void RecordingSoundService::stop() {
    calls << QStringLiteral("stop");
    // Only stop() clears looping; a play without loop also sets it to false, and beep leaves it as
    // it was.
    looping = false;
}

void RecordingSoundService::beep() {
    calls << QStringLiteral("beep");
}

using SoundSlot = ServiceSlot<SoundService, RecordingSoundService>;

SoundService& sound() {
    return SoundSlot::get();
}

std::shared_ptr<SoundService> setSound(std::shared_ptr<SoundService> service) {
    return SoundSlot::set(std::move(service));
}

} // namespace rupa::platform
