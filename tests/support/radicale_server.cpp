/*
 * Runs a radicale CalDAV server as a child process for one test. The constructor has the system
 * pick a free loopback port through a throwaway listener. It then writes a plain-text user file
 * and a config naming that port and a storage folder inside the temporary folder. start() launches
 * the program with that config and polls the port until it takes connections; stop() ends it, and
 * the destructor calls stop(). makeCalendar() sends MKCALENDAR as the fixed user.
 */
#include "support/radicale_server.h"

#include "exchange/caldav_http.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace rupa::test {

RadicaleServer::RadicaleServer() {
    QTcpServer probe;
    // Port 0 lets the system choose, and the listener closes again so radicale can bind the same
    // port; if listening fails, port_ stays 0 and start() refuses.
    if (probe.listen(QHostAddress::LocalHost, 0))
        port_ = probe.serverPort();
    probe.close();
    QFile users(dir_.filePath(QStringLiteral("users")));
    if (users.open(QIODevice::WriteOnly))
        users.write((user() + QLatin1Char(':') + password() + QLatin1Char('\n')).toUtf8());
    QFile config(dir_.filePath(QStringLiteral("config")));
    if (config.open(QIODevice::WriteOnly)) {
        config.write(
            QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n"
                           "[auth]\ntype = htpasswd\nhtpasswd_filename = %2\nhtpasswd_encryption = plain\n"
                           "delay = 0\n"
                           "[rights]\ntype = owner_only\n"
                           "[storage]\nfilesystem_folder = %3\n"
                           "[web]\ntype = none\n"
                           "[logging]\nlevel = warning\n")
                .arg(port_)
                .arg(users.fileName(), storageFolder())
                .toUtf8());
    }
}

RadicaleServer::~RadicaleServer() {
    stop();
}

QString RadicaleServer::storageFolder() const {
    return dir_.filePath(QStringLiteral("storage"));
}

QString RadicaleServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(port_);
}

bool RadicaleServer::start() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("radicale"));
    // A missing program and a port of 0 both give this one message.
    if (program.isEmpty() || port_ == 0) {
        error_ = QStringLiteral("radicale is not installed (scripts/bootstrap.sh installs it)");
        return false;
    }
    // radicale's error output goes straight to the test's own error output.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program, {QStringLiteral("--config"), dir_.filePath(QStringLiteral("config"))});
    if (!process_.waitForStarted(10000)) {
        error_ = process_.errorString();
        return false;
    }
    // Ready once it takes connections.
    const QDeadlineTimer deadline(20000);
    // Each try waits up to 200 ms for a connection, then 100 ms more; a process that has exited
    // ends the wait at once.
    while (!deadline.hasExpired()) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port_);
        if (s.waitForConnected(200))
            return true;
        if (process_.state() != QProcess::Running)
            break;
        QThread::msleep(100);
    }
    error_ = QStringLiteral("radicale did not start listening");
    // Ends a process that runs but never listened.
    stop();
    return false;
}

void RadicaleServer::stop() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    // terminate() asks it to end; after 10 s it is killed.
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString RadicaleServer::makeCalendar(const QString& owner, const QString& name) {
    exchange::DavHttp http(user(), password(), 10000);
    const QString url = baseUrl() + owner + QLatin1Char('/') + name + QLatin1Char('/');
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                            "<c:mkcalendar xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set>"
                            "<d:prop><d:displayname>" +
                            name.toUtf8() + "</d:displayname></d:prop></d:set></c:mkcalendar>";
    const exchange::DavResponse r = http.send("MKCALENDAR", QUrl(url), body);
    return r.success() ? url : QString();
}

} // namespace rupa::test
