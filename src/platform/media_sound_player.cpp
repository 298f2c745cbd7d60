#include "platform/media_players.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace rupa::platform {

EffectSoundPlayer::~EffectSoundPlayer() {
    delete effect_;
}

QSoundEffect* EffectSoundPlayer::current() const {
    return static_cast<QSoundEffect*>(effect_.data());
}

void EffectSoundPlayer::play(const QString& file, bool loop) {
    stop();
    if (!QFileInfo(file).isFile())
        return;
    auto* effect = new QSoundEffect(QCoreApplication::instance());
    effect->setObjectName(QLatin1String(kEffectName));
    effect_ = effect;
    effect->setSource(QUrl::fromLocalFile(file));
    effect->setLoopCount(loop ? QSoundEffect::Infinite : 1);
    effect->play();
}

void EffectSoundPlayer::stop() {
    QSoundEffect* effect = current();
    if (!effect)
        return;
    effect->stop();
    effect->setObjectName(QString());
    // Later: stop() may be called from the effect's own signal handlers.
    effect_->deleteLater();
    effect_ = nullptr;
}

void EffectSoundPlayer::beep() {
    // The program beeps through its own application object.
}

} // namespace rupa::platform
