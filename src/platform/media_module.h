#pragma once
// The media module: the parts of the program that need Qt Multimedia (the
// sound effect player and the video player process), kept in a library of
// their own beside the program and loaded on the first sound or video. A
// program that never plays anything so never maps the media libraries, their
// backend or their threads.
//
// The module and the program are built together; the table below is all they
// share, and its version changes whenever its layout does.
#include "platform/sound.h"

#include <QString>

namespace rupa::platform {

struct MediaModule {
    int version;
    // A sound player on Qt Multimedia, owned by the caller (who deletes it
    // while the module is loaded: it never is unloaded).
    SoundService* (*createSoundPlayer)();
    // The video player process's main (see qt_video.h).
    int (*runVideoPlayer)(int& argc, char** argv);
};

inline constexpr int kMediaModuleVersion = 1;

// Loads the module from path (default: the module file beside this program)
// once per path, and returns its table; null when it cannot be loaded or is of
// another version, with the reason in error (when given).
const MediaModule* loadMediaModule(const QString& path = {}, QString* error = nullptr);

// Where the module lies beside this program.
QString mediaModulePath();

} // namespace rupa::platform

// The one symbol the module exports.
extern "C" const rupa::platform::MediaModule* rupa_media_module();
