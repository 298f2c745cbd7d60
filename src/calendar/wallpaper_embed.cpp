/*
 * Helpers behind the wallpaper calendar. They cover where the composed picture lives and how to
 * recognise it, and how the desktop settings become a plan of pattern and picture placement with
 * its rectangles and decode size. They also turn the stored options and a month's records into a
 * ToumeiMonthPlan of labels in pixels, and map a stored twips place to window and picture
 * coordinates. The message texts and the base-wallpaper decision used by the commands live here
 * too. Design measures are in twips and become pixels by dividing by twips per pixel.
 * ComposedWallpaperPath, ReadToumeiSettings and LayToumeiMonth read program state; the others work
 * on their arguments alone.
 */
#include "calendar/wallpaper_embed.h"

#include "app/colors.h"
#include "app/date_format.h"
#include "app/globals.h"
#include "app/settings_store.h"
#include "calendar/calendar_layout.h"
#include "calendar/japanese_texts.h"
#include "data/data_set.h"
#include "data/holidays.h"

#include <QDir>
#include <QStringList>
#include <cmath>

namespace rupa {

namespace {

// Red goes in the low byte, then green, then blue: rgb(128, 32, 32) is 0x202080.
constexpr unsigned rgb(unsigned r, unsigned g, unsigned b) {
    return r | (g << 8) | (b << 16);
}

// Lines are joined by CR LF with no line end after the last; an empty entry gives a blank line.
QString joined(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out.join(QStringLiteral("\r\n"));
}

// Design places and sizes in twips, as the window was drawn.
constexpr int kYoubiLeft = 120, kYoubiTop = 840;
// The day grid starts below the weekday row, and weekday labels share the cell width. A weekday
// label is kLineY - kYoubiTop = 180 twips tall.
constexpr int kDayLeft = 60, kDayTop = 1080, kCellWidth = 435, kCellHeight = 495;
constexpr int kLineLeft = 180, kLineRight = 3180, kLineY = 1020;

} // namespace

// Eight colour numbers, 0..7, index the columns; row 1 holds a brighter counterpart of row 0's
// colour. LayToumeiMonth gives a label column i of row 0 as color[0] and of row 1 as color[1].
const std::array<std::array<unsigned, 8>, 2> ToumeiColor = {{
    {rgb(32, 32, 48), rgb(128, 32, 32), rgb(32, 32, 128), rgb(32, 128, 32), rgb(128, 128, 32),
     rgb(128, 32, 128), rgb(32, 128, 128), rgb(128, 128, 128)},
    {rgb(96, 96, 128), rgb(255, 128, 128), rgb(128, 128, 255), rgb(128, 255, 128), rgb(255, 255, 128),
     rgb(255, 128, 255), rgb(128, 255, 255), rgb(255, 255, 255)},
}};

QString ComposedWallpaperPath() {
    // Falls back to the program folder when the user folder does not exist.
    const QString folder = QDir(userFolder()).exists() ? userFolder() : gProgramFolder;
    return folder + kComposedWallpaperName;
}

// Compares only the path's ending, case-sensitively, so the name counts in any folder.
bool IsComposedWallpaper(const QString& path) {
    return path.right(kComposedWallpaperName.size()) == kComposedWallpaperName;
}

std::optional<PatternRows> ParsePattern(const QString& pattern) {
    if (pattern == QLatin1String("(なし)") || pattern == QLatin1String("(None)"))
        return std::nullopt;
    // The appended blank makes eight numbers split into nine parts, the last empty; fewer than
    // eight numbers fail the size check. For example, "0 0 0 0 0 0 0 0" gives nine parts and eight
    // zero rows. Parts after the eighth are ignored.
    const QStringList parts = (pattern + QLatin1Char(' ')).split(QLatin1Char(' '));
    if (parts.size() < 9)
        return std::nullopt;
    PatternRows rows{};
    for (int i = 0; i < 8; ++i) {
        bool ok = false;
        rows[size_t(i)] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return rows;
}

// Bit 7 is the leftmost pixel: a row of 128 sets only x = 0. Both x and y index 0..7.
bool PatternPixelSet(const PatternRows& rows, int x, int y) {
    return (rows[size_t(y)] >> (7 - x)) & 1;
}

DesktopPlan PlanDesktop(const platform::DesktopValues& v, QSize desktop) {
    DesktopPlan plan;
    plan.desktop = desktop;
    plan.desktopColor = v.desktopColor;
    const bool noPicture = v.Wallpaper.isEmpty() || v.Wallpaper == platform::kNoWallpaper;
    const bool tiledOrStretched =
        v.TileWallpaper == QLatin1String("1") || v.WallpaperStyle == QLatin1String("2");
    // A pattern is parsed only when no picture would cover the desktop, that is without a picture
    // or with one neither tiled nor stretched.
    if ((!tiledOrStretched || noPicture) && v.Pattern != platform::kNoWallpaper)
        plan.pattern = ParsePattern(v.Pattern);
    if (noPicture)
        return plan;
    plan.wallpaper = v.Wallpaper;
    // Stretch is checked first, so styles "2" and "22" stretch even when TileWallpaper is "1".
    // After that comes tile, then "6" for fit and "10" for fill; any other style centres.
    if (v.WallpaperStyle == QLatin1String("2") || v.WallpaperStyle == QLatin1String("22"))
        plan.place = WallpaperPlace::Stretch;
    else if (v.TileWallpaper == QLatin1String("1"))
        plan.place = WallpaperPlace::Tile;
    else if (v.WallpaperStyle == QLatin1String("6"))
        plan.place = WallpaperPlace::Fit;
    else if (v.WallpaperStyle == QLatin1String("10"))
        plan.place = WallpaperPlace::Fill;
    else
        plan.place = WallpaperPlace::Centre;
    return plan;
}

std::vector<QRect> WallpaperRects(WallpaperPlace place, QSize desktop, QSize picture) {
    std::vector<QRect> rects;
    // Empty sizes give no rectangles, which also keeps the Tile divisions below away from zero.
    if (picture.isEmpty() || desktop.isEmpty())
        return rects;
    switch (place) {
    case WallpaperPlace::Stretch:
        rects.emplace_back(QPoint(0, 0), desktop);
        break;
    case WallpaperPlace::Tile:
        // One more tile than fits in each direction, so the last row and column run past the edge.
        // For example, an 800x600 picture on 1920x1080 gives i 0..1 and j 0..2, so six rectangles.
        for (int i = 0; i <= desktop.height() / picture.height(); ++i) {
            for (int j = 0; j <= desktop.width() / picture.width(); ++j)
                rects.emplace_back(QPoint(picture.width() * j, picture.height() * i), picture);
        }
        break;
    case WallpaperPlace::Centre:
        // A picture larger than the desktop gets a negative offset and is cropped equally on both
        // sides.
        rects.emplace_back(
            QPoint((desktop.width() - picture.width()) / 2, (desktop.height() - picture.height()) / 2),
            picture);
        break;
    case WallpaperPlace::Fit:
    case WallpaperPlace::Fill: {
        // For an 800x600 picture on 1920x1080, Fit gives 1440x1080 at (240,0) and Fill gives
        // 1920x1440 at (0,-180).
        const QSize s = picture.scaled(
            desktop, place == WallpaperPlace::Fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        rects.emplace_back(QPoint((desktop.width() - s.width()) / 2, (desktop.height() - s.height()) / 2), s);
        break;
    }
    }
    return rects;
}

// The size the picture is read at before painting.
QSize DecodeSize(WallpaperPlace place, QSize desktop, QSize picture) {
    if (picture.isEmpty())
        return picture;
    switch (place) {
    case WallpaperPlace::Stretch:
        return desktop;
    case WallpaperPlace::Fit:
    case WallpaperPlace::Fill:
        return WallpaperRects(place, desktop, picture).front().size();
    case WallpaperPlace::Centre:
    case WallpaperPlace::Tile:
        break;
    }
    if (picture.width() <= desktop.width() && picture.height() <= desktop.height())
        return picture;
    // Larger than the desktop: only a desktop's worth is ever seen, so the
    // picture is read scaled down to at most that; the painter crops it as before.
    return picture.scaled(picture.boundedTo(desktop), Qt::KeepAspectRatio);
}

ToumeiSettings ReadToumeiSettings(double twipsPerPixel) {
    ToumeiSettings s;
    // The week start is clamped to 0..6, a weekday index with 0 as Sunday as weekdayNames orders
    // them.
    s.weekFirstWeekDay = std::clamp(dataSettingInt(QStringLiteral("WeekFirstWeekDay"), 0), 0, 6);
    s.youbiNihongo = dataSettingFlag(QStringLiteral("YoubiNihongo"), false);
    s.izumo = dataSettingFlag(QStringLiteral("Izumo"), false);
    s.gengou = dataSettingInt(QStringLiteral("Gengou"), 0) != 0;
    // Stored as is; LayToumeiMonth treats 1 as right-aligned, 2 as centred and any other value as
    // neither.
    s.dayAlignment = dataSettingInt(QStringLiteral("lblDayAlignment"), 1);
    // Refreshes gWeekColor before it is copied.
    LoadWeekColors();
    s.weekColor = gWeekColor;
    for (int i = 0; i < 3; ++i)
        s.calColor[size_t(i)] = dataSettingInt(QStringLiteral("lblCalColor") + QString::number(i), 0);
    // At least 1, since LayToumeiMonth divides twips by it.
    s.twipsPerPixel = std::max(1.0, twipsPerPixel);
    return s;
}

ToumeiMonthPlan LayToumeiMonth(int year, int month, const ToumeiSettings& s) {
    const double tpp = s.twipsPerPixel;
    // Rounds to the nearest pixel: at 15 twips per pixel a 435-twip cell is 29 pixels and a
    // 495-twip cell is 33.
    auto px = [tpp](int twips) { return int(std::lround(twips / tpp)); };
    auto colors = [](int index) {
        // Colour numbers outside 0..7 are clamped, so every stored value lands on a table entry.
        const size_t i = size_t(std::clamp(index, 0, 7));
        return std::array<unsigned, 2>{ToumeiColor[0][i], ToumeiColor[1][i]};
    };
    ToumeiMonthPlan plan;
    plan.window = QSize(px(kToumeiWidthTwips), px(kToumeiHeightTwips));
    const int cellW = px(kCellWidth), cellH = px(kCellHeight);
    const int f = s.weekFirstWeekDay;

    const QStringList names = weekdayNames(s.youbiNihongo);
    for (int i = 0; i < 7; ++i) {
        ToumeiLabel& l = plan.weekdays[size_t(i)];
        // Column i shows weekday (f + i) % 7: with f = 1 the week starts on Monday and column 6 is
        // Sunday.
        const int wd = (f + i) % 7;
        l.caption = names.value(wd);
        l.rect = QRect(px(kYoubiLeft) + cellW * i, px(kYoubiTop), cellW, px(kLineY - kYoubiTop));
        l.color = colors(s.weekColor[size_t(wd)]);
    }
    plan.line = QLine(px(kLineLeft), px(kLineY), px(kLineRight), px(kLineY));

    const QDate first(year, month, 1);
    const int b = FirstColumnOf(first, f);
    UpdateHolidays(year);
    int markCount = 0;
    for (int d = 1; d <= DaysInMonthOf(year, month); ++d) {
        const int cell = CellOfDay(d, b);
        ToumeiLabel l;
        l.caption = QString::number(d);
        // Cells are numbered row by row, seven to a row, so the column is cell % 7 and the row is
        // cell / 7.
        l.rect = QRect(px(kDayLeft) + cellW * (cell % 7), px(kDayTop) + cellH * (cell / 7), cellW, cellH);
        l.rightAligned = s.dayAlignment == 1;
        l.centred = s.dayAlignment == 2;
        // Same column-to-weekday rule as the header row, so a day takes its weekday's colour.
        l.color = colors(s.weekColor[size_t((f + cell) % 7)]);
        const RecordCollection records = gSchedules.GetAllYotei(first.addDays(d - 1));
        std::optional<int> dayColour;   // the first character of Kakutyou
        std::optional<int> layerColour; // the second character
        // A later record with the flag overwrites an earlier one, so the last flagged record
        // decides.
        for (const RecordPtr& r : records) {
            if (r->Kakutyou.startsWith(QLatin1Char('1')))
                dayColour = r->Color;
            if (r->Kakutyou.mid(1, 1) == QLatin1String("1"))
                layerColour = r->Color;
        }
        // Each layer's pass colours both labels with the day colour, then its
        // own with the other kind: the base ends in the day colour when both are there.
        if (dayColour)
            l.color = colors(*dayColour);
        // Traced cases: with both colours, [0] comes from the day colour and [1] from the layer
        // colour. With only the layer colour, both come from it. With only the day colour, both
        // come from it.
        if (layerColour) {
            l.color[1] = colors(*layerColour)[1];
            if (!dayColour)
                l.color[0] = colors(*layerColour)[0];
        }
        for (const MarkPaint& m : DayRecordsPaintOf(records).marks) {
            ToumeiLabel mark;
            mark.caption = m.caption;
            // Placed at the day cell's corner, lowered by m.drop pixels, with the size of a cell.
            mark.rect = QRect(l.rect.topLeft() + QPoint(0, m.drop), QSize(cellW, cellH));
            mark.color = colors(m.color);
            plan.marks.push_back(mark);
            ++markCount;
        }
        plan.days.push_back(l);
    }

    // header[0] holds the month number. With gengou, header[1] holds the era year and header[2]
    // the traditional month name; without it, they hold the English month name in capitals and the
    // year.
    ToumeiHeader& number = plan.header[0];
    number.label.caption = MonthNumberText(month);
    number.label.rect = QRect(px(15), 0, px(900 - 15), px(840));
    number.font = ToumeiFont::MonthNumber;
    ToumeiHeader& name = plan.header[1];
    ToumeiHeader& yearLabel = plan.header[2];
    name.label.rect = QRect(px(900), px(120), px(kToumeiWidthTwips - 900), px(180));
    yearLabel.label.rect = QRect(px(900), px(300), px(kToumeiWidthTwips - 900), px(420));
    if (s.gengou) {
        name.label.caption = formatDate(first, QStringLiteral("ggge")) + QStringLiteral("年");
        name.font = ToumeiFont::MinchoEra;
        yearLabel.label.caption = traditionalMonthName(month, s.izumo);
        yearLabel.font = ToumeiFont::MinchoMonth;
    } else {
        name.label.caption = monthNameEnglish(month).toUpper();
        name.font = ToumeiFont::MonthName;
        // Zero-padded to four digits, so 999 becomes "0999".
        yearLabel.label.caption = QString::number(year).rightJustified(4, QLatin1Char('0'));
        yearLabel.font = ToumeiFont::Year;
    }
    for (int i = 0; i < 3; ++i)
        plan.header[size_t(i)].label.color = colors(s.calColor[size_t(i)]);
    return plan;
}

// The picture is the screen in device pixels, and pictureTwips is twips per device pixel. The
// stored place is divided by twips per logical pixel and truncated. For example, twips 15, ratio
// 1.5, left 3000 and top 1500 on a 1920x1080 screen at the origin give the window (200,100), a
// 2880x1620 picture and pictureTwips 10.
ToumeiGeometry PlaceToumei(QRect screen, double pixelRatio, int twipsPerPixel, double topTwips,
                           double leftTwips) {
    ToumeiGeometry g;
    const double ratio = pixelRatio > 0 ? pixelRatio : 1.0;
    const int twips = std::max(1, twipsPerPixel);
    g.picture = QSize(int(std::lround(screen.width() * ratio)), int(std::lround(screen.height() * ratio)));
    g.pictureTwips = twips / ratio;
    g.window = screen.topLeft() + QPoint(int(leftTwips / twips), int(topTwips / twips));
    return g;
}

QPoint PictureOffset(QPoint window, QRect screen, double pixelRatio) {
    const QPoint logical = window - screen.topLeft();
    return QPoint(int(std::lround(logical.x() * pixelRatio)), int(std::lround(logical.y() * pixelRatio)));
}

QString WallpaperTexts::placeQuestion() {
    // The three choices match askPlace's Yes, No and Cancel branches.
    return joined({"ここに貼り付けますか？", "はい       ：よし、壁紙のこの場所にカレンダーを埋め込もう。",
                   "いいえ     ：やっぱり違う場所を選ぶ。", "キャンセル ：壁紙に埋め込むのはやめにする。"});
}

QString WallpaperTexts::toumeiIntro() {
    // Ends with a question because an explanation answered No is switched off for later.
    return joined(
        {"デスクトップ背景の「壁紙」の中に現在表示されているカレンダーを埋め込みます。",
         "新たに表示される「透明」なカレンダーをドラッグドロップで好きな位置に移動し、",
         "右クリックしてください。", "", "注意) 右クリックして確定しないと埋め込めません。浮いてるだけです。",
         "", "カレンダーは何枚でも埋め込むことができます。",
         "元の壁紙に戻したい時は「画面のプロパティ」から戻すか、",
         "「壁紙を元に戻す」を選択してください。(推奨）", "",
         "また、毎日壁紙が変るアプリケーションを使っている方は、「設定」",
         "「毎日カレンダーを埋め込む」を選択してください。", "", "次回以降もこのメッセージを見ますか？"});
}

QString WallpaperTexts::kousinIntro() {
    return joined({"この機能で更新できるカレンダーは最後に埋め込んだ一つだけです。", "",
                   "次回以降もこのメッセージを見ますか？"});
}

QString WallpaperTexts::everyDayIntro() {
    return joined({"毎日壁紙が変るアプリケーションを使用している場合等の為等に、毎日カレンダーを",
                   "埋め込み直す機能です。", "", "この機能で毎日埋め込み直せるカレンダーは一つだけです。", "",
                   "そのようなアプリケーションを使っていない方は、選択しても起動が遅くなるだけです。", "",
                   "次回以降もこのメッセージを見ますか？"});
}

QString WallpaperTexts::neverEmbedded() {
    return joined({"壁紙にカレンダーを埋め込んだことが無いので更新できません。",
                   "まず最初に一度「カレンダーを壁紙に埋め込む」を実行してください。"});
}

QString WallpaperTexts::baseMissingKousin() {
    return joined({"ベースの壁紙が無くなっているので、埋め込みカレンダーを更新できません。",
                   "コントロールパネルの「ディスプレイの設定」でベースの壁紙を設定してください。"});
}

QString WallpaperTexts::backToBaseFailed(bool neverRecorded) {
    // true means no base was ever recorded; false means the recorded base file is gone.
    return QString::fromUtf8(neverRecorded ? "ベースの壁紙が指定されていないので、戻せません。"
                                           : "ベースの壁紙が無くなっているので、もとに戻せません。") +
           QStringLiteral("\r\n") +
           QStringLiteral("コントロールパネルの「ディプレイの設定」で壁紙を設定してください。");
}

QString WallpaperTexts::makeBaseQuestion(const QString& current) {
    return QStringLiteral("今の壁紙") + current + QStringLiteral("をベースにします。\r\nよろしいですか？");
}

BaseWallPlan PlanBaseWall(const QString& baseWall, bool fileExists) {
    // kNoWallpaper and kBaseWallNever are checked before existence, since neither names a file;
    // TellMissing still carries the path.
    if (baseWall == platform::kNoWallpaper)
        return {BaseWallPlan::SetNone, QString()};
    if (baseWall == kBaseWallNever)
        return {BaseWallPlan::TellNeverEmbedded, QString()};
    if (!fileExists)
        return {BaseWallPlan::TellMissing, baseWall};
    return {BaseWallPlan::SetFile, baseWall};
}

QDate ToumeiMonthFor(bool calendarOpen, const QDate& calendarDate, const QDate& today) {
    // An open calendar with a valid date wins over today; the result is always the first day of
    // that month.
    const QDate d = calendarOpen && calendarDate.isValid() ? calendarDate : today;
    return QDate(d.year(), d.month(), 1);
}

} // namespace rupa
