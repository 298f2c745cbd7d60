// The program carries none of Qt Multimedia until it plays something: the
// first sound loads the media module, which then plays every sound; without
// the module a sound is silence, never a crash.
#include "platform/media_module.h"
#include "platform/media_players.h"
#include "platform/qt_sound.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace rupa::platform {
namespace {

bool multimediaMapped() {
    QFile f(QStringLiteral("/proc/self/maps"));
    return f.open(QIODevice::ReadOnly) && f.readAll().contains("libQt6Multimedia");
}

// A quarter second of 8 kHz 8-bit mono PCM: a square wave.
QByteArray pcmWave() {
    auto le = [](quint32 v, int n) {
        QByteArray b(4, 0);
        qToLittleEndian<quint32>(v, b.data());
        return b.left(n);
    };
    QByteArray samples(2000, Qt::Uninitialized);
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = char((i / 10) % 2 ? 0xc0 : 0x40);
    const QByteArray fmt = le(1, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2);
    const QByteArray body = QByteArray("WAVE") + "fmt " + le(quint32(fmt.size()), 4) + fmt + "data" +
                            le(quint32(samples.size()), 4) + samples;
    return QByteArray("RIFF") + le(quint32(body.size()), 4) + body;
}

// The sound effect now playing, found by its name.
QObject* currentEffect() {
    return qApp->findChild<QObject*>(QLatin1String(EffectSoundPlayer::kEffectName),
                                     Qt::FindDirectChildrenOnly);
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

TEST(MediaModule, TheProgramLinksNoMediaLibrary) {
    // What the dynamic loader maps for the program before it runs a line.
    QProcess loader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    loader.setProcessEnvironment(env);
    loader.start(QStringLiteral(RUPA_PROGRAM), {});
    ASSERT_TRUE(loader.waitForFinished(30000));
    const QByteArray libraries = loader.readAllStandardOutput();
    ASSERT_TRUE(libraries.contains("libQt6Widgets")) << libraries.constData();
    EXPECT_FALSE(libraries.contains("Multimedia")) << libraries.constData();
}

TEST(MediaModule, TheFirstSoundLoadsTheModuleWhichPlaysEverySound) {
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("ojikan.wav"));
    QFile f(wav);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pcmWave());
    f.close();

    QtSoundService sound(QStringLiteral(RUPA_MEDIA_MODULE));
    EXPECT_FALSE(multimediaMapped());
    // Nothing to play, nothing loaded.
    sound.play(dir.filePath(QStringLiteral("none.wav")), true);
    sound.stop();
    EXPECT_EQ(sound.player(), nullptr);
    EXPECT_FALSE(multimediaMapped());

    sound.play(wav, true);
    ASSERT_NE(sound.player(), nullptr);
    EXPECT_TRUE(multimediaMapped());
    // The effect is Qt Multimedia's own, read through its properties: this
    // suite links none of the module's libraries.
    QObject* effect = currentEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->property("source").toUrl(), QUrl::fromLocalFile(wav));
    EXPECT_EQ(effect->property("loops").toInt(), -2); // QSoundEffect::Infinite
    // The file is read and decoded (Ready), whether or not the machine has an audio device.
    EXPECT_TRUE(waitFor([&] { return effect->property("status").toInt() == 2; }, 5000))
        << effect->property("status").toInt();

    // Played once: the same player, a new effect.
    SoundService* player = sound.player();
    sound.play(wav, false);
    EXPECT_EQ(sound.player(), player);
    QObject* once = currentEffect();
    EXPECT_NE(once, effect);
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->property("loops").toInt(), 1);
    sound.stop();
    EXPECT_EQ(currentEffect(), nullptr);
}

TEST(MediaModule, WithoutTheModuleSoundsAreSilent) {
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("a.wav"));
    QFile f(wav);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pcmWave());
    f.close();
    // A missing module, and a file that is no library at all.
    for (const QString& module : {dir.filePath(QStringLiteral("none.so")), wav}) {
        QString error;
        EXPECT_EQ(loadMediaModule(module, &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
        QtSoundService sound(module);
        sound.play(wav, true);
        sound.play(wav, false);
        sound.stop();
        EXPECT_EQ(sound.player(), nullptr);
    }
}

} // namespace
} // namespace rupa::platform
