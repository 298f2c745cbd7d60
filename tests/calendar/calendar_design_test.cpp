/*
 * Tests the week and month design rules. It covers the picture-number arithmetic for ordered and
 * fortune weeks and reading the week design mode from the all-data ini while counting numbered
 * week pictures. It also covers numbering weeks from a stored start date, choosing picture and
 * frame for months, weeks, future weeks and events, and reading sizes straight from file headers.
 * The fixture writes minimal grey BMP files into the test program folder. It restores the two
 * week-design globals when each test ends, because several tests set them directly.
 */
#include "calendar/calendar_design.h"

#include "app/globals.h"
#include "app/ini_file.h"
#include "support/test_env.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <sys/stat.h>

namespace rupa {
namespace {

struct DesignTest : ::testing::Test {
    test::TestEnv env;
    // Both globals are copied when the fixture is built and written back by the destructor, so a
    // test that sets them does not pass its values to the next test.
    int savedMode = gWeekDesignMode, savedCount = gWeekDesignCount;
    ~DesignTest() override {
        gWeekDesignMode = savedMode;
        gWeekDesignCount = savedCount;
    }
    // A grey 24-bit BMP written byte by byte: the design rules look at
    // picture files, never into them, so no image library is needed.
    void picture(const QString& relative, QSize size) {
        // Each BMP row is padded to a multiple of four bytes. An 8-pixel row is 24 bytes as it
        // stands, while a 5-pixel row would be 15 bytes rounded up to 16.
        const int rowBytes = (size.width() * 3 + 3) / 4 * 4;
        const quint32 pixelBytes = quint32(rowBytes) * quint32(size.height());
        QByteArray bmp;
        QDataStream out(&bmp, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out.writeRawData("BM", 2);
        // File header: the magic, the total size (54 header bytes plus pixels), two reserved
        // words, and the offset 54 at which pixel data starts.
        out << quint32(54 + pixelBytes) << quint32(0) << quint32(54);
        // A 40-byte info header follows. It holds the width, a positive height (rows stored
        // bottom-up), one plane, 24 bits per pixel, no compression, the pixel-data size, two
        // resolution fields and no palette.
        out << quint32(40) << qint32(size.width()) << qint32(size.height()) << quint16(1) << quint16(24)
            << quint32(0) << pixelBytes << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
        // Pixel bytes follow the 54 header bytes directly, so they start at the offset written
        // above.
        bmp.append(QByteArray(qsizetype(pixelBytes), char(0x80)));
        // Parent folders such as grp/week must exist before the file can be opened for writing.
        QDir().mkpath(QFileInfo(env.programFolder() + relative).path());
        QFile f(env.programFolder() + relative);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bmp), bmp.size());
    }
};

TEST(WeekDesignNumbers, OrderAndFortuneRowsWrap) {
    const struct {
        int design, count, picture;
    } order[] = {{1, 5, 1}, {5, 5, 5}, {6, 5, 1}, {0, 5, 5}, {-1, 5, 4}, {-6, 5, 4}, {3, 0, 0}};
    // Design numbers wrap onto 1..count with a floor modulo. With five pictures, 6 gives 1, 0
    // gives 5, and -1 and -6 both give 4. With no pictures the result is 0.
    for (const auto& c : order)
        EXPECT_EQ(OrderWeekPicture(c.design, c.count), c.picture) << c.design;
    // Fortune rows wrap onto 0..count-1 the same way, so 12 gives 2 and both -1 and -21 give 9.
    EXPECT_EQ(NormalWeekFortuneRow(12, 10), 2);
    EXPECT_EQ(NormalWeekFortuneRow(-1, 10), 9);
    EXPECT_EQ(NormalWeekFortuneRow(-21, 10), 9);
}

TEST_F(DesignTest, ModeReadsAndCountsPicturesWithoutAGap) {
    // Pictures 01, 02, 03 and 05 exist. Counting stops at the first missing number, so 05 is left
    // out and the count is 3.
    for (int n : {1, 2, 3, 5})
        picture(QStringLiteral("grp/week/%1.bmp").arg(n, 2, 10, QLatin1Char('0')), QSize(8, 8));
    WriteIniValue(QStringLiteral("CalDesign:Week_"), QStringLiteral("Mode"), QStringLiteral("Order"),
                  gAllDataIni);
    LoadWeekDesignMode();
    // "Order" reads as mode 2; the "NoUse" value below reads as mode 1.
    EXPECT_EQ(gWeekDesignMode, 2);
    EXPECT_EQ(gWeekDesignCount, 3);
    WriteIniValue(QStringLiteral("CalDesign:Week_"), QStringLiteral("Mode"), QStringLiteral("NoUse"),
                  gAllDataIni);
    LoadWeekDesignMode();
    EXPECT_EQ(gWeekDesignMode, 1);
}

TEST_F(DesignTest, WeekNumbersCountFromTheSundayBeforeTheStart) {
    // 2000/12/01 is a Friday: weeks count from Sunday 2000/11/26, and the key is written back.
    EXPECT_EQ(WeekDesignNumber(QDate(2000, 11, 26)), 0);
    // A week number is the count of whole weeks since that Sunday: 12/03 is one week on, 11/19 one
    // week before.
    EXPECT_EQ(WeekDesignNumber(QDate(2000, 12, 3)), 1);
    EXPECT_EQ(WeekDesignNumber(QDate(2000, 11, 19)), -1);
    // The stored value is the date counting starts from, not the Sunday the weeks are counted
    // from.
    EXPECT_EQ(readIni(gAllDataIni, QStringLiteral("CalDesign:Week_"), QStringLiteral("week_start")).value,
              QStringLiteral("2000/12/01"));
}

TEST_F(DesignTest, ChoosesMonthWeekFutureAndEventPictures) {
    gWeekDesignMode = 2;
    gWeekDesignCount = 5;
    const QDate today(2026, 12, 24);
    // Month 6 in month view takes picture 06 and frame 01. The choice is also written to the
    // Image06 key, as the last check of this test reads back.
    const DesignChoice month = ChooseDesign(6, false, false, QDate(), today);
    EXPECT_EQ(month.picture, QStringLiteral("grp\\month\\06.bmp"));
    EXPECT_EQ(month.frame, QStringLiteral("grp\\waku\\01.bmp"));
    // The week of 12/20 holds today (12/24), so it is not a future week. The ordered mode over
    // five pictures gives it design 2 and picture 02.
    const DesignChoice week = ChooseDesign(7, false, true, QDate(2026, 12, 20), today);
    EXPECT_EQ(week.picture, QStringLiteral("grp\\week\\02.bmp"));
    EXPECT_EQ(week.designNumber, 2);
    // A week that starts after today shows the time-over design.
    WriteIniValue(QStringLiteral("CalDesign:Week_"), QStringLiteral("TImeover_Waku"),
                  QStringLiteral("grp\\waku\\09.bmp"), gAllDataIni);
    // 12/27 starts after 12/24, so the future picture is chosen along with the TImeover_Waku frame
    // written just above.
    const DesignChoice future = ChooseDesign(7, false, true, QDate(2026, 12, 27), today);
    EXPECT_EQ(future.picture, QStringLiteral("grp\\week\\future.bmp"));
    EXPECT_EQ(future.frame, QStringLiteral("grp\\waku\\09.bmp"));
    // With the event flag set, event 2 shows month picture 14 (12 plus the event number), while
    // event 0 shows picture 01 from the movie folder.
    EXPECT_EQ(ChooseDesign(2, true, false, QDate(), today).picture, QStringLiteral("grp\\month\\14.bmp"));
    EXPECT_EQ(ChooseDesign(0, true, false, QDate(), today).picture, QStringLiteral("grp\\movie\\01.bmp"));
    EXPECT_EQ(readIni(gAllDataIni, QStringLiteral("CalDesign:Month_"), QStringLiteral("Image06")).value,
              QStringLiteral("grp\\month\\06.bmp"));
}

TEST_F(DesignTest, EventFilesFollowTheVideoSwitch) {
    // Event 0 is a video unless BirthDay/UseAvi reads "False", and then it becomes a bitmap of the
    // same name. Event 3 is month picture 15 in that setting too.
    EXPECT_TRUE(EventFileOf(0).video);
    EXPECT_EQ(EventFileOf(0).path, QStringLiteral("grp\\movie\\01.avi"));
    WriteIniValue(QStringLiteral("BirthDay"), QStringLiteral("UseAvi"), QStringLiteral("False"), gAllDataIni);
    EXPECT_FALSE(EventFileOf(0).video);
    EXPECT_EQ(EventFileOf(0).path, QStringLiteral("grp\\movie\\01.bmp"));
    EXPECT_EQ(EventFileOf(3).path, QStringLiteral("grp\\month\\15.bmp"));
}

TEST_F(DesignTest, HeadersGiveWidthsAndFrameSizes) {
    picture(QStringLiteral("grp/month/01.bmp"), QSize(480, 360));
    // BitmapWidth reads the width from the BMP header. A missing file gives 0 rather than an
    // error, and so does a PNG.
    EXPECT_EQ(BitmapWidth(ProgramFile(QStringLiteral("grp\\month\\01.bmp"))), 480);
    EXPECT_EQ(BitmapWidth(ProgramFile(QStringLiteral("grp\\month\\99.bmp"))), 0);
    env.writeFile(QStringLiteral("x.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, '\x7f'));
    EXPECT_EQ(BitmapWidth(env.programFolder() + QStringLiteral("x.png")), 0); // not a bitmap
    // An 80-byte AVI stub whose frame width is a little-endian value at offset 64 (0x0140 = 320)
    // and height at offset 68 (0xF0 = 240).
    QByteArray avi(80, '\0');
    avi[64] = char(0x40);
    avi[65] = char(0x01); // 320
    avi[68] = char(0xF0); // 240
    env.writeFile(QStringLiteral("v.avi"), avi);
    EXPECT_EQ(VideoFrameSize(env.programFolder() + QStringLiteral("v.avi")), QSize(320, 240));
    EXPECT_FALSE(VideoFrameSize(env.programFolder() + QStringLiteral("none.avi")).isValid());
    // A named pipe in a picture's place would block the read for ever.
    const QString pipe = env.programFolder() + QStringLiteral("pipe.bmp");
    // mkfifo creates a named pipe. Opening it for reading blocks until a writer appears, so the
    // three reads run on another thread with a timeout.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    auto done = std::async(std::launch::async, [&] {
        return BitmapWidth(pipe) == 0 && !VideoFrameSize(pipe).isValid() && ReadHeaderInt32(pipe, 18) == 0;
    });
    // If the reads are still blocked after ten seconds, the future's destructor would wait for
    // ever. So the process flushes its output and exits at once instead.
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the read hung";
        std::fflush(nullptr);
        std::_Exit(1);
    }
    EXPECT_TRUE(done.get());
}

TEST(FramePiecesTable, CornersAndEdgesAroundTheWindow) {
    // The pieces are 10 pixels thick. For 640x480 the top-right corner sits at x 640-10 = 630, the
    // top edge spans the 620 pixels between the corners, and the right edge spans the 460 pixels
    // between top and bottom corners.
    const auto p = FramePieces(QSize(640, 480));
    EXPECT_EQ(p[1].source, QPoint(20, 0));
    EXPECT_EQ(p[1].target, QRect(630, 0, 10, 10));
    EXPECT_EQ(p[3].target, QRect(630, 470, 10, 10));
    EXPECT_EQ(p[4].target, QRect(10, 0, 620, 10));
    EXPECT_EQ(p[6].target, QRect(630, 10, 10, 460));
    EXPECT_EQ(p[7].source, QPoint(10, 20));
}

TEST(VideoCommands, EmptyCommandAndServiceErrors) {
    QString reply;
    // An empty command returns -1 and puts a Japanese error message in the reply. A close command
    // returns 0.
    EXPECT_EQ(SendMciCommand(QString(), reply), -1);
    EXPECT_EQ(reply, QStringLiteral("コマンド文字列が指定されていません"));
    EXPECT_EQ(SendMciCommand(QStringLiteral("close bdvideo"), reply), 0);
    EXPECT_EQ(TwoDigits(7), QStringLiteral("07"));
}

} // namespace
} // namespace rupa
