#pragma once
// Where the calendar's pictures come from: the design file grp\alldata.ini
// and the picture folders under the program folder. Chooses the picture and
// frame of a month, week or event, numbers the week designs, reads picture
// and video sizes from their headers, and talks to the video service.
#include <QDate>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <functional>

namespace rupa {

// 2 "Order", 1 "NoUse", 0 otherwise ("Normal").
extern int gWeekDesignMode;
// "Order": the week pictures 01, 02, … that exist without a gap.
extern int gWeekDesignCount;

// The fortune table's picture numbers, for "Normal" week designs. Until a
// fortune table is installed the week designs are numbered as in "Order".
struct WeekFortunePictures {
    std::function<int()> rowCount;
    std::function<int(int row)> imageNumber;
};
extern WeekFortunePictures gWeekFortunePictures;

void LoadWeekDesignMode();

// Two digits: 01, 12, 100 stays 100.
QString TwoDigits(int n);

// The week design number of the week row that begins on rowFirst.
int WeekDesignNumber(const QDate& rowFirst);
// "Order": 1..count, cyclically; 0 gives the last.
int OrderWeekPicture(int designNumber, int count);
// "Normal": the fortune row, 0..rows - 1, cyclically.
int NormalWeekFortuneRow(int designNumber, int rows);

struct DesignChoice {
    QString picture;       // as stored: "grp\month\01.bmp"
    QString frame;         // as stored
    int designNumber = 0;  // after wrapping, for the layout key
    bool timeOver = false; // a week still to come: its own picture and layout
};
// The picture and frame of a design. today and rowFirst matter in week mode only.
DesignChoice ChooseDesign(int designNumber, bool eventDesign, bool weekMode, const QDate& rowFirst,
                          const QDate& today);

// A stored relative path ("grp\month\01.bmp") as a file of the program folder.
QString ProgramFile(const QString& stored);
// The picture file of a design. The shipped pictures carry the weekday names
// from Sunday on; when the week starts on another day, the picture's plain
// twin ("plain" beside it, same name) is used where there is one.
QString DesignPictureFile(const QString& stored, int weekFirstWeekDay);
// "CalLocate" key and default of the picture for weeks still to come.
QString TimeOverLayoutKey();
int TimeOverDefaultCalLocate();

// The 32-bit little-endian value at a byte offset of a file; 0 when unreadable.
qint32 ReadHeaderInt32(const QString& path, qint64 offset);
// A bitmap's width from its header; 0 for other formats and unreadable files.
int BitmapWidth(const QString& path);
// A video's frame size from its main header; invalid when unreadable.
QSize VideoFrameSize(const QString& path);

// The frame picture's eight 10 x 10 pieces and where they go in a W x H window.
struct FramePiece {
    QPoint source;
    QRect target;
};
std::array<FramePiece, 8> FramePieces(QSize window);

// The picture (or, for the birthday with video on, the video) of event e.
struct EventFile {
    QString path; // as stored
    bool video = false;
};
EventFile EventFileOf(int event);
bool UseAvi();
QString AviName();

// Sends one command to the video service ("open \"file\" alias a",
// "window a handle h", "play a", "close a"). 0 on success; the reply holds
// the service's answer or its error text.
int SendMciCommand(const QString& command, QString& reply);
int SetMciWindow(const QString& alias, qint64 handle);

} // namespace rupa
