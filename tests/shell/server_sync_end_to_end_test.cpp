// The program and a real CalDAV server (Radicale on a loopback port, started
// here): the server window stores the account, 同期する runs the sync beside
// the windows, an event another client wrote reaches the data file and the
// records in memory, and the secretary says so.
#include "exchange_ui/server_window.h"
#include "menu/menu_window.h"
#include "secretary/serifu_window.h"
#include "shell/shell.h"
#include "support/schedule_set_fixture.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace rupa {
namespace {

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(50);
    return done();
}

// Radicale on a free loopback port with one user, stopped when the test ends.
struct Radicale {
    QTemporaryDir dir;
    QProcess process;
    quint16 port = 0;
    QString skipped;

    Radicale() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("radicale"));
        if (program.isEmpty()) {
            skipped = QStringLiteral("radicale is not installed");
            return;
        }
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
        probe.close();
        QFile users(dir.filePath(QStringLiteral("users")));
        users.open(QIODevice::WriteOnly);
        users.write("alice:secret-pw\n");
        users.close();
        process.setProgram(program);
        process.setArguments(
            {QStringLiteral("--config"), QString(), QStringLiteral("--server-hosts"),
             QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--storage-filesystem-folder"),
             dir.filePath(QStringLiteral("store")), QStringLiteral("--auth-type"), QStringLiteral("htpasswd"),
             QStringLiteral("--auth-htpasswd-filename"), users.fileName(),
             QStringLiteral("--auth-htpasswd-encryption"), QStringLiteral("plain")});
        process.start();
        const bool up = waitFor(
            [this] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, port);
                return s.waitForConnected(100);
            },
            15000);
        if (!up)
            skipped = QStringLiteral("radicale did not start: ") +
                      QString::fromLocal8Bit(process.readAllStandardError());
    }
    ~Radicale() {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(2000);
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    }

    // One request as another client makes it; the HTTP status.
    int send(const QByteArray& verb, const QString& path, const QByteArray& body, const QByteArray& type) {
        QNetworkAccessManager net;
        QNetworkRequest request{QUrl(url(path))};
        request.setRawHeader("Authorization", "Basic " + QByteArray("alice:secret-pw").toBase64());
        if (!type.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, type);
        QNetworkReply* reply = net.sendCustomRequest(request, verb, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        delete reply;
        return status;
    }
};

struct ServerSyncEndToEnd : test::ScheduleSetFixture {
    ServerSyncEndToEnd() {
        qputenv("RUPA_SECRET_STORE", "file");
        env.clock().set(QDateTime(QDate(2027, 1, 5), QTime(9, 0)));
        env.writeFile(QStringLiteral("u/Schedule.his"),
                      "\"Ver2.15\"\r\n\r\n\r\n" +
                          test::cp932("\r\nSch 2027/ 1/ 12\r\n歯医者\r\n##EndNaiyou##hisnon\r\n"
                                      "\r\n##EndMemo##hisnon\r\n3\r\n0\r\n0\r\n\r\n\r\n\r\n\r\n"));
        EXPECT_TRUE(gSchedules.Load().ok());
    }
    ~ServerSyncEndToEnd() override { qunsetenv("RUPA_SECRET_STORE"); }
};

TEST_F(ServerSyncEndToEnd, AnEventAnotherClientWroteArrivesInTheDataFile) {
    Radicale server;
    if (!server.skipped.isEmpty())
        GTEST_SKIP() << server.skipped.toStdString();
    ASSERT_EQ(server.send("MKCALENDAR", QStringLiteral("/alice/cal/"), {}, {}), 201);
    ASSERT_EQ(server.send(
                  "PUT", QStringLiteral("/alice/cal/other.ics"),
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//client//EN\r\n"
                  "BEGIN:VEVENT\r\nUID:other-1\r\nDTSTAMP:20270101T000000Z\r\n"
                  "DTSTART;VALUE=DATE:20270120\r\nSUMMARY:サーバーの予定\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                  "text/calendar"),
              201);

    Shell tray;
    ASSERT_TRUE(mainMenuHooks().serverSync);
    mainMenuHooks().serverSync();
    frmServerSync* w = frmServerSync::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cmbType->currentText(), QStringLiteral("個人"));
    for (auto [edit, text] : {std::pair{w->txtUrl, server.url(QStringLiteral("/alice/cal/"))},
                              std::pair{w->txtUser, QStringLiteral("alice")},
                              std::pair{w->txtPassword, QStringLiteral("secret-pw")}}) {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    QTest::mouseClick(w->cmdSyncNow, Qt::LeftButton);
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("同期しています…"));
    EXPECT_TRUE(w->txtPassword->text().isEmpty()); // stored, and gone from the window

    // The sync runs beside the window and ends on the event thread.
    ASSERT_TRUE(waitFor([&] { return !env.box().shown.isEmpty(); }, 60000));
    EXPECT_TRUE(
        w->lblStatus->text().startsWith(QStringLiteral("同期しました（届いた予定 1件、送った予定 1件")))
        << w->lblStatus->text().toStdString();
    const QByteArray file = env.readFile(QStringLiteral("u/Schedule.his"));
    EXPECT_TRUE(file.contains(test::cp932("\r\nサーバーの予定\r\n##EndNaiyou##hisnon\r\n")));
    EXPECT_TRUE(file.contains(test::cp932("\r\n歯医者\r\n")));
    // Memory read the file again, as for another computer's change.
    EXPECT_EQ(personal().ColData.count(), 2);
    EXPECT_EQ(personal().composeBytes(), file);
    EXPECT_EQ(tray.serifu().lblSerifu->text(), QStringLiteral("サーバーから予定が届きました。"));

    // Every ten minutes by the clock: the main timer's next tick syncs again
    // and brings what another client wrote meanwhile, with no message.
    ASSERT_EQ(
        server.send("PUT", QStringLiteral("/alice/cal/other2.ics"),
                    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//client//EN\r\n"
                    "BEGIN:VEVENT\r\nUID:other-2\r\nDTSTAMP:20270101T000000Z\r\n"
                    "DTSTART;VALUE=DATE:20270121\r\nSUMMARY:次の予定\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                    "text/calendar"),
        201);
    w->spnInterval->setValue(10);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    const qsizetype boxes = env.box().shown.size();
    tray.Timer1_Timer(0);
    ASSERT_TRUE(waitFor([&] { return personal().ColData.count() == 3; }, 60000));
    EXPECT_TRUE(env.readFile(QStringLiteral("u/Schedule.his")).contains(test::cp932("\r\n次の予定\r\n")));
    EXPECT_EQ(env.box().shown.size(), boxes);
}

} // namespace
} // namespace rupa
