// The entry point of the media module.
#include "platform/media_module.h"
#include "platform/media_players.h"

namespace {

// Allocates with new; the caller owns the player and must delete it while the module is loaded.
rupa::platform::SoundService* createSoundPlayer() {
    return new rupa::platform::EffectSoundPlayer;
}

int runVideoPlayer(int& argc, char** argv) {
    return rupa::platform::playVideoInThisProcess(argc, argv);
}

} // namespace

// Default visibility lets QLibrary resolve this name; the table is a function-local static, so
// every call returns the same address.
extern "C" __attribute__((visibility("default"))) const rupa::platform::MediaModule* rupa_media_module() {
    static const rupa::platform::MediaModule module{rupa::platform::kMediaModuleVersion, createSoundPlayer,
                                                    runVideoPlayer};
    return &module;
}
