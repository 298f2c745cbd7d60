#pragma once
// The arithmetic of the calendar embedded into the wallpaper: how the desktop
// looks under it (pattern, picture, how the picture is laid out), where the
// see-through calendar's labels stand and in which colours, and what each of
// the wallpaper commands decides from the stored base wallpaper. The window
// frmToumei and the painting carry these plans out.
#include "platform/wallpaper.h"

#include <QDate>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace rupa {

// The composed wallpaper's file name, and the value "BaseWall" has before any embedding.
inline const QString kComposedWallpaperName = QStringLiteral("秘書の壁紙.bmp");
inline const QString kBaseWallNever = QStringLiteral("XXX");

// The colours of the two label layers (0 the base, 1 the top one pixel up and
// left), by colour index 0-7, as 0x00BBGGRR.
extern const std::array<std::array<unsigned, 8>, 2> ToumeiColor;

// Where the composed wallpaper goes: the user folder when it exists, else the program folder.
QString ComposedWallpaperPath();
// Whether a wallpaper path names the composed file (its last nine characters).
bool IsComposedWallpaper(const QString& path);

// ---- the desktop under the calendar ----

using PatternRows = std::array<int, 8>;
// "Pattern": eight numbers separated by single blanks; nullopt for "(なし)",
// "(None)" or anything that is not eight numbers.
std::optional<PatternRows> ParsePattern(const QString& pattern);
// Pixel (x, y) of the 8 × 8 pattern cell is black: bit (7 − x) of row y.
bool PatternPixelSet(const PatternRows& rows, int x, int y);

enum class WallpaperPlace { Centre, Tile, Stretch, Fit, Fill };

struct DesktopPlan {
    QSize desktop;
    unsigned desktopColor = 0;
    std::optional<PatternRows> pattern; // drawn first, tiled over the whole desktop
    QString wallpaper;                  // empty: no picture
    WallpaperPlace place = WallpaperPlace::Centre;
};
// ComposeDesktop's decisions from the four values.
DesktopPlan PlanDesktop(const platform::DesktopValues& values, QSize desktop);
// Where the picture lands: one rectangle per copy (tiles from the top-left
// corner, a centred picture at negative places when it is larger than the desktop).
std::vector<QRect> WallpaperRects(WallpaperPlace place, QSize desktop, QSize picture);
// The size to decode a picture at so that no more than the desktop's worth of
// pixels is held: the natural size for centring and tiling a picture that
// fits, else the size it is drawn at (a centred picture larger than the
// desktop is only ever seen through the desktop, so it is read at its drawn
// size and cropped; tiling a huge picture shows only its top-left corner).
QSize DecodeSize(WallpaperPlace place, QSize desktop, QSize picture);

// ---- the see-through calendar ----

inline constexpr int kToumeiWidthTwips = 3300;
inline constexpr int kToumeiHeightTwips = 4200;

struct ToumeiLabel {
    QString caption;
    QRect rect;                      // in the window, pixels (the base layer; the top is at −1, −1)
    std::array<unsigned, 2> color{}; // per layer, 0x00BBGGRR
    bool rightAligned = false, centred = false;
};

enum class ToumeiFont { MonthNumber, MonthName, Year, MinchoEra, MinchoMonth, Weekday, Day, Mark };

struct ToumeiHeader {
    ToumeiLabel label;
    ToumeiFont font = ToumeiFont::MonthName;
};

struct ToumeiMonthPlan {
    QSize window;                         // pixels
    std::array<ToumeiLabel, 7> weekdays;  // lblYoubi(0..6)
    QLine line;                           // Line3(0), grey
    std::vector<ToumeiLabel> days;        // the month's days in order (lblDay, shown ones)
    std::vector<ToumeiLabel> marks;       // lblSch
    std::array<ToumeiHeader, 3> header{}; // lblCal(0..2)
};

struct ToumeiSettings {
    int weekFirstWeekDay = 0;
    bool youbiNihongo = false;
    bool izumo = false;
    bool gengou = false;
    int dayAlignment = 1;           // 0 left, 1 right, 2 centre
    std::array<int, 7> weekColor{}; // colour index per weekday, Sunday first (8 already resolved)
    std::array<int, 3> calColor{};  // lblCalColor0..2
    double twipsPerPixel = 15;      // of the picture drawn into: a HiDPI screen has fewer per device pixel
};
// The settings as stored (section "Data").
ToumeiSettings ReadToumeiSettings(double twipsPerPixel);

// The see-through calendar of a month, with the day's records from gSchedules.
ToumeiMonthPlan LayToumeiMonth(int year, int month, const ToumeiSettings& s);

// Where the see-through calendar stands. The picture is the primary screen at
// its real resolution: on a screen the desktop scales (pixel ratio 2) it has
// twice the pixels of the logical size, and the calendar is drawn as large
// as it shows there. Stored places are twips of the logical screen.
struct ToumeiGeometry {
    QSize picture;            // device pixels
    double pictureTwips = 15; // twips per device pixel of the picture
    QPoint window;            // the window's place, logical pixels on the screen
};
ToumeiGeometry PlaceToumei(QRect screen, double pixelRatio, int twipsPerPixel, double topTwips,
                           double leftTwips);
// The window's place in the picture, in device pixels.
QPoint PictureOffset(QPoint window, QRect screen, double pixelRatio);

// ---- the commands ----

// The messages and questions of the wallpaper commands.
struct WallpaperTexts {
    static QString placeQuestion();     // drop the see-through calendar here?
    static QString toumeiIntro();       // what embedding does
    static QString kousinIntro();       // only the last embedded calendar is renewed
    static QString everyDayIntro();     // what the daily renewal is for
    static QString neverEmbedded();     // F5 before any embedding
    static QString baseMissingKousin(); // the base picture has gone: cannot renew
    static QString backToBaseFailed(bool neverRecorded);
    static QString makeBaseQuestion(const QString& current);
    static inline const QString madeBase = QStringLiteral("ベースにしました");
    static inline const QString wallpaperMissing = QStringLiteral("壁紙が無くなっています");
    static inline const QString cannotChange = QStringLiteral("何らかの理由で壁紙が変更できません。");
};

// What going back to the base wallpaper (or renewing over it) does.
struct BaseWallPlan {
    enum Action { SetNone, SetFile, TellNeverEmbedded, TellMissing } action = TellNeverEmbedded;
    QString file;
};
// fileExists: whether the base file is there. Renewing (forKousin) and going back differ
// only in what they say.
BaseWallPlan PlanBaseWall(const QString& baseWall, bool fileExists);

// The month the embedded calendar shows: the calendar's when it is open, else today's.
QDate ToumeiMonthFor(bool calendarOpen, const QDate& calendarDate, const QDate& today);

} // namespace rupa
