// The program and a real CalDAV server (Radicale on a loopback port, started
// here): the server window stores the account, 同期する runs the sync beside
// the windows, an event another client wrote reaches the data file and the
// records in memory, and the secretary says so.
#include "exchange/caldav_http.h"
#include "exchange_ui/server_window.h"
#include "menu/menu_window.h"
#include "secretary/serifu_window.h"
#include "shell/shell.h"
#include "support/radicale_server.h"
#include "support/schedule_set_fixture.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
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

// An event as another client writes it: a plain PUT of an .ics.
bool putEvent(const QString& calendar, const QString& name, const QByteArray& ics) {
    exchange::DavHttp http(test::RadicaleServer::user(), test::RadicaleServer::password(), 10000);
    return http.send("PUT", QUrl(calendar + name), ics, {{"Content-Type", "text/calendar"}}).success();
}

QByteArray eventOn(const char* uid, const char* day, const char* summary) {
    return QByteArray(
               "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//client//EN\r\nBEGIN:VEVENT\r\nUID:") +
           uid + "\r\nDTSTAMP:20270101T000000Z\r\nDTSTART;VALUE=DATE:" + day + "\r\nSUMMARY:" + summary +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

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
    test::RadicaleServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const QString calendar = server.makeCalendar(test::RadicaleServer::user(), QStringLiteral("cal"));
    ASSERT_FALSE(calendar.isEmpty());
    ASSERT_TRUE(
        putEvent(calendar, QStringLiteral("other.ics"), eventOn("other-1", "20270120", "サーバーの予定")));

    Shell tray;
    ASSERT_TRUE(mainMenuHooks().serverSync);
    mainMenuHooks().serverSync();
    frmServerSync* w = frmServerSync::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cmbType->currentText(), QStringLiteral("個人"));
    for (auto [edit, text] :
         {std::pair{w->txtUrl, calendar}, std::pair{w->txtUser, test::RadicaleServer::user()},
          std::pair{w->txtPassword, test::RadicaleServer::password()}}) {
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
    ASSERT_TRUE(putEvent(calendar, QStringLiteral("other2.ics"), eventOn("other-2", "20270121", "次の予定")));
    w->spnInterval->setValue(10);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    const qsizetype boxes = env.box().shown.size();
    tray.Timer1_Timer(0);
    ASSERT_TRUE(waitFor([&] { return personal().ColData.count() == 3; }, 60000));
    EXPECT_TRUE(env.readFile(QStringLiteral("u/Schedule.his")).contains(test::cp932("\r\n次の予定\r\n")));
    EXPECT_EQ(env.box().shown.size(), boxes);

    // After each save: a record the user files goes to the server at once.
    ASSERT_TRUE(exchange::saveCalDavAccount(
        QStringLiteral("個人"), exchange::CalDavAccount{calendar, test::RadicaleServer::user(), 10, true}));
    ASSERT_TRUE(personal()
                    .Commit([](DATACLASS& f) {
                        auto r = std::make_shared<OneData>();
                        r->SetDate = QStringLiteral("Sch 2027/ 1/ 25");
                        r->Naiyou = QStringLiteral("保存した予定");
                        f.addLoadedRecord(r);
                        return ChangeResult::Applied;
                    })
                    .ok());
    exchange::DavHttp http(test::RadicaleServer::user(), test::RadicaleServer::password(), 10000);
    const QByteArray query = "<?xml version=\"1.0\"?><c:calendar-query xmlns:d=\"DAV:\" "
                             "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop><c:calendar-data/></d:prop>"
                             "<c:filter><c:comp-filter name=\"VCALENDAR\"/></c:filter></c:calendar-query>";
    EXPECT_TRUE(waitFor(
        [&] {
            return http
                .send("REPORT", QUrl(calendar), query, {{"Depth", "1"}, {"Content-Type", "application/xml"}})
                .body.contains("保存した予定");
        },
        60000));
}

} // namespace
} // namespace rupa
