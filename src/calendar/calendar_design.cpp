/*
 * Reads design choices from the alldata ini through design(), each lookup with its shipped
 * default. LoadWeekDesignMode sets the week mode and counts the numbered week pictures on disk.
 * ChooseDesign then turns a design number into a picture and frame, for weeks through the fortune
 * table or that count; until LoadWeekDesignMode has run the count is 0, so Order pictures come out
 * as number 0. The rest reads little-endian header fields through the file layer and wraps video
 * service commands.
 */
#include "calendar/calendar_design.h"

#include "app/globals.h"
#include "app/ini_file.h"
#include "app/paths.h"
#include "app/vb.h"
#include "platform/file_io.h"
#include "platform/video.h"

#include <QFileInfo>

namespace rupa {

int gWeekDesignMode = 0;
int gWeekDesignCount = 0;
WeekFortunePictures gWeekFortunePictures;

namespace {

const QString kWaku = QStringLiteral("waku");
const QString kMonth = QStringLiteral("CalDesign:Month_");
const QString kWeek = QStringLiteral("CalDesign:Week_");
const QString kTimeOver = QStringLiteral("CalDesign:Week_TimeOver");
const QString kEvent = QStringLiteral("CalDesign:Event_");
// The future-week picture shipped with the program.
const QString kTimeOverPicture = QStringLiteral("grp\\week\\future.bmp");

QString design(const QString& section, const QString& key, const QString& defaultValue) {
    return ReadIniValue(section, key, defaultValue, gAllDataIni);
}

// Every design without its own Waku key falls back to this frame.
QString defaultFrame() {
    return design(kWaku, QStringLiteral("UseWakuImage"), QStringLiteral("grp\\waku\\01.bmp"));
}

QString weekPicture(int n) {
    return QStringLiteral("grp\\week\\") + TwoDigits(n) + QStringLiteral(".bmp");
}

int wrap(int n, int count) {
    // Adds count until n is non-negative, then takes the remainder, so wrap(-1, 5) is 4; count
    // must be positive, which both callers check first.
    while (n < 0)
        n += count;
    return n % count;
}

// Sunday 1 .. Saturday 7.
int weekdayNumber(const QDate& d) {
    // dayOfWeek gives Monday 1 to Sunday 7; modulo 7 plus 1 maps Sunday 7 to 1 and Monday 1 to 2.
    return d.dayOfWeek() % 7 + 1;
}

QDate dateOf(const QString& text) {
    QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy/M/d"));
    if (!d.isValid())
        d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-M-d"));
    return d;
}

QString eventPictureKey(int event) {
    return QStringLiteral("Image") + TwoDigits(event);
}

QString eventPictureDefault(int event) {
    // Event 0 defaults to the movie folder's first picture; any other event n defaults to month
    // picture n + 12, so event 1 gives grp\month\13.bmp.
    return event == 0 ? QStringLiteral("grp\\movie\\01.bmp")
                      : QStringLiteral("grp\\month\\") + TwoDigits(event + 12) + QStringLiteral(".bmp");
}

} // namespace

QString TwoDigits(int n) {
    return n < 0 ? QString::number(n) : QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

void LoadWeekDesignMode() {
    const QString mode = design(kWeek, QStringLiteral("Mode"), QStringLiteral("Normal"));
    gWeekDesignMode = mode == QLatin1String("Order") ? 2 : mode == QLatin1String("NoUse") ? 1 : 0;
    gWeekDesignCount = 0;
    // A std::function tests false until a fortune table is installed. The counting loop stops at
    // the first missing picture, so with 01, 02 and 04 present the count is 2.
    if (gWeekDesignMode == 2 || !gWeekFortunePictures.rowCount) {
        // Without a fortune table "Normal" counts the week pictures as "Order" does.
        while (fileExists(ProgramFile(weekPicture(gWeekDesignCount + 1))))
            ++gWeekDesignCount;
    }
}

int WeekDesignNumber(const QDate& rowFirst) {
    const QDate first = dateOf(design(kWeek, QStringLiteral("week_start"), QStringLiteral("2000/12/01")));
    const QDate second = dateOf(design(kWeek, QStringLiteral("week_start"), QStringLiteral("2000/10/01")));
    if (!first.isValid() || !second.isValid())
        return 0;
    // base is second moved back by weekdayNumber(first) - 1 days, and rows are counted in whole
    // weeks from base: a row 20 days after base is 2, and one 1 to 6 days before base is 0.
    const QDate base = second.addDays(1 - weekdayNumber(first));
    return static_cast<int>(base.daysTo(rowFirst) / 7); // truncated toward zero
}

int OrderWeekPicture(int designNumber, int count) {
    if (count <= 0)
        return 0;
    // Maps cyclically: with count 5, 1 gives 1, 5 gives 5, 6 gives 1 and 0 gives 5.
    return wrap(designNumber - 1, count) + 1;
}

int NormalWeekFortuneRow(int designNumber, int rows) {
    if (rows <= 0)
        return 0;
    // There is no offset here, unlike Order: design 0 is row 0, and with 3 rows design 4 is row 1.
    return wrap(designNumber, rows);
}

DesignChoice ChooseDesign(int designNumber, bool eventDesign, bool weekMode, const QDate& rowFirst,
                          const QDate& today) {
    const QString frameDefault = defaultFrame();
    DesignChoice c;
    c.designNumber = designNumber;
    if (eventDesign) {
        c.picture = design(kEvent, eventPictureKey(designNumber), eventPictureDefault(designNumber));
        c.frame = design(kEvent, QStringLiteral("Waku") + TwoDigits(designNumber), frameDefault);
        return c;
    }
    if (weekMode) {
        int nn = 0;
        // Fortune numbering needs a mode other than Order and an installed table with at least one
        // row. Otherwise the Order count is used, NoUse included.
        const bool byFortune =
            gWeekDesignMode != 2 && gWeekFortunePictures.rowCount && gWeekFortunePictures.rowCount() > 0;
        if (byFortune) {
            const int row = NormalWeekFortuneRow(designNumber, gWeekFortunePictures.rowCount());
            nn = gWeekFortunePictures.imageNumber(row);
        } else {
            nn = OrderWeekPicture(designNumber, gWeekDesignCount);
        }
        c.designNumber = nn;
        c.picture = weekPicture(nn);
        c.frame = design(kWeek, QStringLiteral("Waku") + TwoDigits(nn), frameDefault);
        // A row that begins after today is a week still to come; its picture and frame are
        // replaced, while designNumber keeps the chosen number.
        if (today < rowFirst) {
            c.timeOver = true;
            c.picture = design(kTimeOver, QStringLiteral("Image"), kTimeOverPicture);
            c.frame = design(kWeek, QStringLiteral("TImeover_Waku"), frameDefault);
        }
        return c;
    }
    c.picture = design(kMonth, QStringLiteral("Image") + TwoDigits(designNumber),
                       QStringLiteral("grp\\month\\") + TwoDigits(designNumber) + QStringLiteral(".bmp"));
    c.frame = design(kMonth, QStringLiteral("Waku") + TwoDigits(designNumber), frameDefault);
    return c;
}

QString ProgramFile(const QString& stored) {
    if (stored.isEmpty())
        return QString();
    // An empty stored path stays empty rather than naming the program folder itself.
    return resolvePath(gProgramFolder + fromStoredPath(stored));
}

QString DesignPictureFile(const QString& stored, int weekFirstWeekDay) {
    const QString file = ProgramFile(stored);
    // A week start of 0, or no file, keeps the shipped picture; otherwise <folder>/03.bmp is
    // looked up as <folder>/plain/03.bmp.
    if (weekFirstWeekDay == 0 || file.isEmpty())
        return file;
    const QFileInfo info(file);
    const QString plain = info.path() + QStringLiteral("/plain/") + info.fileName();
    return fileExists(plain) ? plain : file;
}

QString TimeOverLayoutKey() {
    return QStringLiteral("WeeklyTimeOver");
}

int TimeOverDefaultCalLocate() {
    return 3; // the shipped picture's panel: top left, credit bottom right
}

namespace {

// A file's first n bytes (fewer when it is shorter), through the file layer:
// a picture's name may stand for a named pipe or a device, which is not read.
QByteArray headerOf(const QString& path, qsizetype n, qint64* size = nullptr) {
    platform::FileReader reader(path);
    QByteArray bytes;
    // Keeps reading until n bytes arrive or a read returns nothing, since one read may return
    // fewer bytes.
    while (bytes.size() < n && reader.readInto(bytes, n - bytes.size()) > 0) {
    }
    if (size)
        *size = reader.status().ok() ? reader.size() : -1;
    return bytes;
}

qint32 int32At(const QByteArray& b, qsizetype offset) {
    // An offset outside the bytes read gives 0, so a short or missing file reads as 0 instead of
    // failing.
    if (offset < 0 || b.size() < offset + 4)
        return 0;
    return static_cast<qint32>(quint32(quint8(b[offset])) | quint32(quint8(b[offset + 1])) << 8 |
                               quint32(quint8(b[offset + 2])) << 16 | quint32(quint8(b[offset + 3])) << 24);
}

} // namespace

qint32 ReadHeaderInt32(const QString& path, qint64 offset) {
    return int32At(headerOf(path, qsizetype(offset) + 4), qsizetype(offset));
}

int BitmapWidth(const QString& path) {
    const QByteArray header = headerOf(path, 22);
    // The field at byte 18 is read only when the file starts with "BM".
    return header.startsWith("BM") ? int32At(header, 18) : 0;
}

QSize VideoFrameSize(const QString& path) {
    qint64 size = 0;
    const QByteArray header = headerOf(path, 72, &size);
    // A file shorter than 72 bytes, or one whose status is not ok (size -1), gives an invalid
    // size; otherwise the fields at bytes 64 and 68 are taken.
    if (size < 72)
        return QSize();
    return QSize(int32At(header, 64), int32At(header, 68));
}

std::array<FramePiece, 8> FramePieces(QSize window) {
    const int W = window.width(), H = window.height();
    // The source points pick 10-pixel pieces of a 30 x 30 frame picture: the corners first, then
    // the top, left, right and bottom edges, whose targets span W - 20 or H - 20.
    return {{
        {QPoint(0, 0), QRect(0, 0, 10, 10)},
        {QPoint(20, 0), QRect(W - 10, 0, 10, 10)},
        {QPoint(0, 20), QRect(0, H - 10, 10, 10)},
        {QPoint(20, 20), QRect(W - 10, H - 10, 10, 10)},
        {QPoint(10, 0), QRect(10, 0, W - 20, 10)},
        {QPoint(0, 10), QRect(0, 10, 10, H - 20)},
        {QPoint(20, 10), QRect(W - 10, 10, 10, H - 20)},
        {QPoint(10, 20), QRect(10, H - 10, W - 20, 10)},
    }};
}

bool UseAvi() {
    // A missing key defaults to on; flagValue keeps it on for any text but False, empty or a zero
    // number.
    return flagValue(design(QStringLiteral("BirthDay"), QStringLiteral("UseAvi"), QStringLiteral("True")));
}

QString AviName() {
    return design(QStringLiteral("Birthday"), QStringLiteral("AviName"),
                  QStringLiteral("grp\\movie\\01.avi"));
}

EventFile EventFileOf(int event) {
    // Only event 0 can be a video, and only while UseAvi is on.
    if (event == 0 && UseAvi())
        return {AviName(), true};
    return {design(kEvent, eventPictureKey(event), eventPictureDefault(event)), false};
}

int SendMciCommand(const QString& command, QString& reply) {
    if (command.isEmpty()) {
        reply = QStringLiteral("コマンド文字列が指定されていません");
        return -1;
    }
    QString answer;
    const int error = platform::video().command(command, answer);
    if (error != 0) {
        // An error reply is cut to 256 characters, with a fixed text when the service gives none;
        // the error code is returned as it came.
        reply = answer.isEmpty() ? QStringLiteral("Error (文字列が取れません)") : answer.left(256);
        return error;
    }
    const qsizetype nul = answer.indexOf(QChar(0));
    // A successful reply ends at the first NUL and is cut to 512 characters.
    reply = (nul >= 0 ? answer.left(nul) : answer).left(512);
    return 0;
}

int SetMciWindow(const QString& alias, qint64 handle) {
    QString reply;
    return SendMciCommand(
        QStringLiteral("window ") + alias + QStringLiteral(" handle ") + QString::number(handle), reply);
}

} // namespace rupa
