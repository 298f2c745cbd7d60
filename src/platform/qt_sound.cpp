#include "platform/qt_sound.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace rupa::platform {

QtSoundService::~QtSoundService() {
    delete effect_;
}

void QtSoundService::play(const QString& file, bool loop) {
    stop();
    if (!QFileInfo(file).isFile())
        return;
    effect_ = new QSoundEffect;
    effect_->setSource(QUrl::fromLocalFile(file));
    effect_->setLoopCount(loop ? QSoundEffect::Infinite : 1);
    effect_->play();
}

void QtSoundService::stop() {
    if (!effect_)
        return;
    effect_->stop();
    // Later: stop() may be called from the effect's own signal handlers.
    effect_->deleteLater();
    effect_ = nullptr;
}

void QtSoundService::beep() {
    QApplication::beep();
}

} // namespace rupa::platform
