// A second start of the program brings the running copy forward, then ends.
#include "app/globals.h"
#include "app/settings_store.h"
#include "calendar/calendar_window.h"
#include "platform/settings_backend.h"
#include "platform/single_instance.h"
#include "shell/shell.h"
#include "support/test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace rupa {
namespace {

using platform::SingleInstance;

// Waits until done() holds or two seconds have passed.
template <typename F> bool waitFor(F done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000)
        QTest::qWait(10);
    return done();
}

void sendRaw(const QString& socketPath, const QByteArray& bytes) {
    QLocalSocket s;
    s.connectToServer(socketPath);
    ASSERT_TRUE(s.waitForConnected(1000));
    s.write(bytes);
    s.waitForBytesWritten(1000);
    s.disconnectFromServer();
}

TEST(SecondCopy, OnlyTheOneWordBringsTheRunningCopyForward) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("cfg/Rupa/settings.reg"));
    SingleInstance first(settings, dir.path());
    ASSERT_TRUE(first.acquire());
    // A socket file left behind by a copy that died is no obstacle.
    {
        QFile stale(first.socketPath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    int shown = 0;
    ASSERT_TRUE(first.listen([&] { ++shown; }));
    const QFile::Permissions perms = QFileInfo(first.socketPath()).permissions();
    EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));

    // The second start: refused the lock, it asks over the socket.
    SingleInstance second(settings, dir.path());
    EXPECT_FALSE(second.acquire());
    EXPECT_EQ(second.socketPath(), first.socketPath());
    EXPECT_TRUE(second.askRunningCopyToShow());
    EXPECT_TRUE(waitFor([&] { return shown == 1; }));

    // Anything else is ignored; a "show" after it still works.
    for (const QByteArray& other : {QByteArray("shown"), QByteArray("show\n"), QByteArray("SHOW"),
                                    QByteArray(), QByteArray("sh"), QByteArray(4096, 's')}) {
        SCOPED_TRACE(other.left(16).toStdString());
        const int before = shown;
        sendRaw(first.socketPath(), other);
        sendRaw(first.socketPath(), QByteArray("show"));
        EXPECT_TRUE(waitFor([&] { return shown == before + 1; }));
        QTest::qWait(30);
        EXPECT_EQ(shown, before + 1);
    }

    // Once the running copy has ended there is nobody to ask.
    first.release();
    EXPECT_FALSE(QFileInfo::exists(first.socketPath()));
    EXPECT_FALSE(second.askRunningCopyToShow(200));
}

TEST(SecondCopy, RunningTrayShowsItsMemoAndCalendar) {
    test::TestEnv env;
    delete frmCal::instance(); // a calendar another test left open would answer for this tray's
    // The lock and the socket live in the user's runtime folder: a private one here.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    env.useUser(QStringLiteral("taro"));
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("taro"));
    saveDataSetting(QStringLiteral("CalView"), QStringLiteral("0"));
    saveDataSetting(QStringLiteral("CalLeft"), QStringLiteral("100"));
    {
        Shell tray;
        ASSERT_TRUE(tray.load(env.programFolder(), QString()));
        QWidget* memo = tray.links().memo();
        ASSERT_TRUE(memo);
        memo->hide();
        EXPECT_FALSE(tray.links().calendar());

        SingleInstance other(platform::settingsBackend().filePath());
        EXPECT_FALSE(other.acquire());
        EXPECT_TRUE(other.askRunningCopyToShow());
        EXPECT_TRUE(waitFor([&] { return tray.links().calendar() && memo->isVisible(); }));
        EXPECT_TRUE(QFileInfo(other.socketPath()).absolutePath() ==
                    QFileInfo(runtime.path()).absoluteFilePath());
    }
    gEnding = false;
    if (previousRuntime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
}

} // namespace
} // namespace rupa
