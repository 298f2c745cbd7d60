// The server window driven as a user drives it: what it stores (and where
// the password goes), a connection test that leaves the window free, and a
// sync asked for through its button.
#include "exchange_ui/exchange_hooks.h"
#include "exchange_ui/server_window.h"

#include "app/globals.h"
#include "data/data_set.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

namespace rupa {
namespace {

struct ServerWindow : ::testing::Test {
    test::TestEnv env;
    ServerWindow() {
        qputenv("RUPA_SECRET_STORE", "file");
        env.useUser(QStringLiteral("u"));
        const FileList l = defaultScheduleList();
        gSchedules.SETUP(l.symbolNames, l.fileNames, l.locates, kTypeSchedules);
    }
    ~ServerWindow() override {
        delete frmServerSync::instance();
        exchangeHooks() = ExchangeHooks{};
        gSchedules.Release();
        qunsetenv("RUPA_SECRET_STORE");
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    static void typeInto(QWidget* w, const QString& text) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
    }
};

TEST_F(ServerWindow, StoresTheServerOfTheChosenTypeAndNeverShowsThePassword) {
    frmServerSync* w = frmServerSync::open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->focusPolicy() != Qt::NoFocus && c->isVisible() && c->parentWidget() == w)
            EXPECT_FALSE(c->accessibleName().isEmpty()) << c->metaObject()->className();
    }
    EXPECT_FALSE(w->lblStatus->accessibleName().isEmpty());
    // The holidays are not offered.
    ASSERT_EQ(w->cmbType->count(), 2);
    w->cmbType->setFocus();
    QTest::keyClick(w->cmbType, Qt::Key_Down);
    EXPECT_EQ(w->cmbType->currentText(), QStringLiteral("共用"));
    typeInto(w->txtUrl, QStringLiteral("https://dav.example.org/team/"));
    typeInto(w->txtUser, QStringLiteral("taro"));
    typeInto(w->txtPassword, QStringLiteral("pw-1234"));
    EXPECT_EQ(w->txtPassword->echoMode(), QLineEdit::Password);
    typeInto(w->spnInterval, QStringLiteral("30"));
    w->chkAfterSave->setFocus();
    QTest::keyClick(w->chkAfterSave, Qt::Key_Space);
    click(w->cmdOK);
    EXPECT_TRUE(env.box().shown.isEmpty()) << env.box().texts().join(' ').toStdString();
    QTest::qWait(0);
    EXPECT_EQ(frmServerSync::instance(), nullptr);

    const auto account = exchange::loadCalDavAccount(QStringLiteral("共用"));
    ASSERT_TRUE(account);
    EXPECT_EQ(*account, (exchange::CalDavAccount{QStringLiteral("https://dav.example.org/team/"),
                                                 QStringLiteral("taro"), 30, true}));
    EXPECT_FALSE(exchange::loadCalDavAccount(QStringLiteral("個人")));
    QFile settings(env.settingsFile());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("pw-1234"));
    EXPECT_EQ(exchange::readCalDavPassword(QStringLiteral("共用"), QStringLiteral("taro")).password,
              QStringLiteral("pw-1234"));

    // Opened again: everything but the password is shown.
    w = frmServerSync::open();
    w->cmbType->setCurrentIndex(1);
    EXPECT_EQ(w->txtUrl->text(), QStringLiteral("https://dav.example.org/team/"));
    EXPECT_EQ(w->txtUser->text(), QStringLiteral("taro"));
    EXPECT_TRUE(w->txtPassword->text().isEmpty());
    EXPECT_EQ(w->spnInterval->value(), 30);
    EXPECT_TRUE(w->chkAfterSave->isChecked());

    // A plain http address to another computer is refused, and nothing changes.
    typeInto(w->txtUrl, QStringLiteral("http://dav.example.org/team/"));
    click(w->cmdOK);
    ASSERT_EQ(env.box().shown.size(), 1);
    EXPECT_TRUE(env.box().shown[0].request.text.contains(QStringLiteral("https://")));
    EXPECT_EQ(exchange::loadCalDavAccount(QStringLiteral("共用"))->url,
              QStringLiteral("https://dav.example.org/team/"));
}

TEST_F(ServerWindow, TheConnectionTestRunsBesideTheWindowAndSyncNowAsksForASync) {
    // A loopback port that takes the connection and never answers: the test
    // waits for the server while the window keeps working.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QStringList asked;
    exchangeHooks().syncNow = [&asked](const QString& type) { asked << type; };

    frmServerSync* w = frmServerSync::open();
    const QString url = QStringLiteral("http://127.0.0.1:%1/u/cal/").arg(silent.serverPort());
    typeInto(w->txtUrl, url);
    typeInto(w->txtUser, QStringLiteral("u"));
    typeInto(w->txtPassword, QStringLiteral("p"));
    QSignalSpy tested(w, &frmServerSync::connectionTested);
    click(w->cmdTest);
    EXPECT_TRUE(w->testing());
    EXPECT_FALSE(w->cmdTest->isEnabled());
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("確かめています…"));
    // The window answers while the test waits.
    typeInto(w->txtUser, QStringLiteral("user2"));
    EXPECT_EQ(w->txtUser->text(), QStringLiteral("user2"));
    silent.close(); // the server goes away: the test ends with the reason
    ASSERT_TRUE(tested.wait(60000));
    EXPECT_TRUE(w->lblStatus->text().startsWith(QStringLiteral("つながりませんでした: ")))
        << w->lblStatus->text().toStdString();
    EXPECT_TRUE(w->cmdTest->isEnabled());

    // 同期する stores the form first, then asks for the sync of that type.
    click(w->cmdSyncNow);
    EXPECT_EQ(asked, QStringList{QStringLiteral("個人")});
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("同期しています…"));
    EXPECT_EQ(exchange::loadCalDavAccount(QStringLiteral("個人"))->user, QStringLiteral("user2"));
    w->syncFinished(QStringLiteral("個人"), QStringLiteral("同期しました"));
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("同期しました"));
}

} // namespace
} // namespace rupa
