#pragma once
// What the media module holds (see media_module.h): the players on Qt
// Multimedia. Only the module and the tests of the players link these.
#include "platform/sound.h"

#include <QImage>
#include <QPointer>

class QObject;
class QSoundEffect;
class QVideoFrame;

namespace rupa::platform {

// One effect plays at a time; a new sound replaces the old one. Loading is
// asynchronous, so without an audio device (or with a damaged file) the
// effect simply never starts.
class EffectSoundPlayer final : public SoundService {
public:
    ~EffectSoundPlayer() override;
    void play(const QString& file, bool loop) override;
    void stop() override;
    void beep() override;
    // The effect now playing or loading is the application object's child
    // of this name (and goes with the application, should it end first).
    static constexpr const char* kEffectName = "rupa sound effect";

private:
    QSoundEffect* current() const;
    QPointer<QObject> effect_;
};

// A decoded frame as an image, converted on the CPU. QVideoFrame::toImage()
// converts with a GPU context of its own, which the thread keeps to the
// end: on a software-rendered desktop that is the whole OpenGL software
// renderer (some 60 MB resident). A null image for an invalid frame.
QImage videoFrameImage(const QVideoFrame& frame);

// The video player process (this program started with --play-video FILE):
// decodes the file, plays its sound and writes its pictures to standard
// output. Exits 0 at the end of the media, non-zero on an error, and early
// when its standard input closes or the program that started it ends.
int playVideoInThisProcess(int& argc, char** argv);

} // namespace rupa::platform
