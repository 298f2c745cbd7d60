/*
 * Plays sounds through a player made by the media module, which is loaded on the first play of an
 * existing file. If loading fails that sound is skipped. Each later play tries the load again, but
 * the warning is printed only for the first failure.
 */
#include "platform/qt_sound.h"

#include "platform/media_module.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

namespace rupa::platform {

QtSoundService::QtSoundService(QString modulePath) : modulePath_(std::move(modulePath)) {}

QtSoundService::~QtSoundService() = default;

void QtSoundService::play(const QString& file, bool loop) {
    // Any playing sound stops first, even when the new file does not exist.
    stop();
    // Nothing to play loads nothing.
    if (!QFileInfo(file).isFile())
        return;
    if (!player_) {
        QString error;
        const MediaModule* media = loadMediaModule(modulePath_, &error);
        if (!media) {
            if (!failed_) // said once; every later sound is silent alike
                std::fprintf(stderr, "Rupa: sounds are silent: %s\n", qPrintable(error));
            failed_ = true;
            return;
        }
        player_.reset(media->createSoundPlayer());
    }
    player_->play(file, loop);
}

void QtSoundService::stop() {
    if (player_)
        player_->stop();
}

void QtSoundService::beep() {
    QApplication::beep();
}

} // namespace rupa::platform
