/*
 * Sets up a demonstration user in a separate copy of the program. DemoSandbox points the settings
 * at a file in its own folder dir_, copies the program folder's files and folders except users'
 * folders there, and puts the earlier settings back when destroyed. ensureDemoUser, only when no
 * user name is stored, completes the introduction for the demo name and fills the first collection
 * with anniversary records and four sample schedules counted from today.
 */
#include "secretary/demo_user.h"

#include "app/settings_store.h"
#include "app/vb.h"
#include "platform/clock.h"
#include "platform/settings_backend.h"
#include "secretary/intro_logic.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace rupa {

namespace {

// The fields not set here keep OneData's defaults; Kakutyou is always "0000".
RecordPtr sample(const QString& text, const QString& code, int color, const QString& mark, int kikan,
                 const QString& syubetu = QString()) {
    auto r = std::make_shared<OneData>();
    r->Naiyou = text;
    r->SetDate = code;
    r->Color = color;
    r->Mark = mark;
    r->Kikan = kikan;
    r->Syubetu = syubetu;
    r->Kakutyou = QStringLiteral("0000");
    return r;
}

QString onceCode(const QDate& d) {
    // "Sch" then year, month and day as Str writes them, joined by slashes.
    return QStringLiteral("Sch") + Str(d.year()) + QLatin1Char('/') + Str(d.month()) + QLatin1Char('/') +
           Str(d.day());
}

// A folder of the program folder that belongs to a user: start-up gives
// every user folder its "BackUp" folder and its "Rupa.ini".
bool isUserFolder(const QString& folder) {
    const QDir dir(folder);
    const QStringList marks =
        dir.entryList({QStringLiteral("BackUp"), QStringLiteral("Rupa.ini"), QStringLiteral("rctrl.dat")},
                      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    return !marks.isEmpty(); // entryList matches names without regard to case
}

bool isProgram(const QString& file) {
    QFile f(file);
    // The four ELF magic bytes mark an executable.
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("\x7f"
                                                                  "ELF");
}

bool copyFile(const QString& from, const QString& to) {
    // An executable is skipped yet reported as copied, so it does not stop the copy.
    if (isProgram(from))
        return true;
    return QDir().mkpath(QFileInfo(to).path()) && QFile::copy(from, to) &&
           QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The program folder's own files and folders, users' folders left out.
bool copyProgramFiles(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // to ends with a slash, as programFolder() gives it.
        const QString target = to + entry.fileName();
        if (entry.isFile()) {
            if (!copyFile(entry.filePath(), target))
                return false;
            continue;
        }
        // Entries that are neither file nor folder, such as a broken link, and users' folders are
        // passed over.
        if (!entry.isDir() || isUserFolder(entry.filePath()))
            continue;
        QDirIterator it(entry.filePath(), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString file = it.next();
            if (!copyFile(file, target + QLatin1Char('/') + QDir(entry.filePath()).relativeFilePath(file)))
                return false;
        }
    }
    return true;
}

} // namespace

DemoSandbox::DemoSandbox(const QString& programFolder) {
    // The backend is switched before copying and the old one kept even when copying fails, so the
    // destructor always puts it back.
    previousSettings_ = platform::setSettingsBackend(
        std::make_shared<platform::SettingsBackend>(dir_.filePath(QStringLiteral("settings.reg"))));
    // False when the folder is not valid or any file fails to copy; files after the first failure
    // are not tried.
    ok_ = dir_.isValid() &&
          copyProgramFiles(QDir(programFolder).absolutePath() + QLatin1Char('/'), this->programFolder());
}

DemoSandbox::~DemoSandbox() {
    platform::setSettingsBackend(previousSettings_);
}

QString DemoSandbox::programFolder() const {
    return dir_.filePath(QStringLiteral("program")) + QLatin1Char('/');
}

bool ensureDemoUser(RecordCollection& firstCol) {
    // A stored user name means a user exists already: nothing is added and false is returned.
    if (!dataSetting(QStringLiteral("UserName")).isEmpty())
        return false;
    completeIntroduction(kDemoUserName);
    const QDate today = platform::clock().today();
    std::array<IntroDay, 4> days{
        {{today.month(), std::min(today.day() + 3, 28), QStringLiteral("demoさんの誕生日")},
         {4, 1, QStringLiteral("入社記念日")},
         {},
         {}}};
    for (const OneData& r : makeIntroRecords(days))
        firstCol.add(std::make_shared<OneData>(r));
    firstCol.add(sample(QStringLiteral("企画会議"), onceCode(today), 2, QStringLiteral("○"), 3));
    firstCol.add(
        sample(QStringLiteral("歯医者\r\n午後4時"), onceCode(today.addDays(2)), 3, QStringLiteral("△"), 2));
    // A weekly code for tomorrow's weekday, Qt's Sunday 7 turned into 0 by the modulo.
    firstCol.add(sample(QStringLiteral("ゴミ出し"),
                        QStringLiteral("Tei 0:") + Str(today.addDays(1).dayOfWeek() % 7), 0,
                        QStringLiteral("＿"), 1));
    // The 28th, which every month has.
    firstCol.add(
        sample(QStringLiteral("月末締め"), QStringLiteral("Tei 10:") + Str(28), 1, QStringLiteral("〆"), 8));
    return true;
}

} // namespace rupa
