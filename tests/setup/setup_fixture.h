#pragma once
// A private home for the setup program's tests: HOME and the XDG folders in a
// temporary folder (restored afterwards), a product to install with its
// setup information file, and a prompter that answers from a script.
#include "setup/places.h"
#include "setup/prompter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace setup::test {

class TempHome {
public:
    TempHome() {
        for (const char* name : kNames)
            saved_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        root = dir_.path();
        home = root + QStringLiteral("/home");
        QDir().mkpath(home + QStringLiteral("/Desktop"));
        QDir().mkpath(home + QStringLiteral("/.config"));
        QDir().mkpath(home + QStringLiteral("/.local/share"));
        QDir().mkpath(root + QStringLiteral("/run"));
        QFile::setPermissions(root + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/run")).toUtf8());
        QFile dirs(home + QStringLiteral("/.config/user-dirs.dirs"));
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    }
    ~TempHome() {
        for (const Saved& s : saved_) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    Places places() const { return Places::fromEnvironment(); }

    // Every entry below the home folder, with the size of each file.
    QStringList listing() const {
        QStringList out;
        listInto(home, &out);
        out.sort();
        return out;
    }

    QString root;
    QString home;

private:
    static constexpr const char* kNames[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"};
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    void listInto(const QString& dir, QStringList* out) const {
        const QFileInfoList entries =
            QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& e : entries) {
            const QString rel = e.absoluteFilePath().mid(home.size());
            if (e.isDir() && !e.isSymLink()) {
                out->append(rel + QLatin1Char('/'));
                listInto(e.absoluteFilePath(), out);
            } else {
                out->append(rel + QStringLiteral(" %1").arg(e.size()));
            }
        }
    }
    QTemporaryDir dir_;
    QList<Saved> saved_;
};

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A product folder with the setup program (a stand-in file), its setup
// information file (given as text, stored in CP932 with CR LF) and the files.
inline QString makeProduct(const QString& folder, const QString& inf, const QStringList& files) {
    QString text = inf;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QByteArray bytes;
    for (QChar c : text) {
        // The few characters the tests use, in CP932.
        if (c.unicode() < 0x80)
            bytes += char(c.unicode());
        else if (c == QChar(0x306E)) // の
            bytes += "\x82\xcc";
        else if (c == QChar(0x524A)) // 削
            bytes += "\x8d\xed";
        else if (c == QChar(0x9664)) // 除
            bytes += "\x8f\x9c";
        else if (c == QChar(0x8868)) // 表
            bytes += "\x95\x5c";
        else
            bytes += '?';
    }
    writeFile(folder + QStringLiteral("/SETUP.INF"), bytes);
    writeFile(folder + QStringLiteral("/setup"), "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(folder + QStringLiteral("/setup"),
                          QFile::permissions(folder + QStringLiteral("/setup")) | QFileDevice::ExeOwner);
    for (const QString& f : files)
        writeFile(folder + QLatin1Char('/') + f, f.toUtf8() + "\n");
    return folder + QStringLiteral("/setup");
}

class ScriptedPrompter : public Prompter {
public:
    // Answers to the questions (not to plain messages), in the order they come.
    QList<Answer> answers;
    QStringList shown;

    Answer ask(const QString& text, const QString&, Icon, Buttons buttons) override {
        shown << text;
        if (buttons == Buttons::Ok)
            return Answer::Ok;
        if (answers.isEmpty()) {
            ADD_FAILURE() << "an unexpected question: " << text.toStdString();
            return Answer::Cancel;
        }
        return answers.takeFirst();
    }
    bool showed(const QString& part) const {
        return std::any_of(shown.begin(), shown.end(), [&](const QString& s) { return s.contains(part); });
    }
};

} // namespace setup::test
