#pragma once
// A real CalDAV server for a test: Debian's radicale on a free loopback port,
// with its own storage folder and user file, stopped when the object goes.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace rupa::test {

class RadicaleServer {
public:
    RadicaleServer();
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer&) = delete;
    RadicaleServer& operator=(const RadicaleServer&) = delete;

    // Starts the server (again, on the same port and storage); false with why in error().
    bool start();
    void stop();
    bool running() const { return process_.state() == QProcess::Running; }
    QString error() const { return error_; }

    QString baseUrl() const; // http://127.0.0.1:PORT/
    // Makes a calendar of the user (MKCALENDAR) and gives its address (ends with "/").
    QString makeCalendar(const QString& user, const QString& name);
    static QString user() { return QStringLiteral("alice"); }
    static QString password() { return QStringLiteral("wonder land"); }
    QString storageFolder() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    QString error_;
};

} // namespace rupa::test
