// Paints the calendar's pictures into a program folder: a seasonal picture
// for each month, the event pictures, the week pictures and the one for
// weeks still to come, the frame, the birthday picture and its short video,
// and the toolbox's faces, icons and grip. Every picture leaves a calm,
// slightly darkened panel where the calendar's light day numbers stand, with
// the weekday names under (or beside) their columns, and grp/alldata.ini
// gets the "CalLocate" layout that puts the texts on that panel.
//
// usage: make_calendar_pictures <program folder>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cstdio>
#include <functional>
#include <random>

namespace {

using Rng = std::mt19937;

// Builds a fresh uniform distribution on every call, so each value is in [a, b) and advances `r`.
// Every picture therefore depends on the exact order of its calls. Inserting or removing one draw
// changes every later shape painted from the same generator.
double uni(Rng& r, double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(r);
}

// Blends each RGB channel linearly: t = 0 gives a and t = 1 gives b. For example, mixing (0,0,0)
// and (200,100,0) at 0.5 gives (100,50,0). Alpha is not blended, so the result is opaque until a
// caller sets it.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// Stops are fractions of the height, from 0 at the top edge to 1 at the bottom. Every scene calls
// this first, and it fills the whole picture.
void sky(QPainter& p, QSize s, const QList<QPair<double, QColor>>& stops) {
    QLinearGradient g(0, 0, 0, s.height());
    for (const auto& [at, c] : stops)
        g.setColorAt(at, c);
    p.fillRect(QRect(QPoint(), s), g);
}

// A ridge of hills from a few summed waves.
void hills(QPainter& p, QSize s, double base, double height, const QColor& c, int seed,
           double roughness = 1) {
    // Seeds its own generator, so a given seed always gives the same ridge, whatever other random
    // draws the scene makes. The three phases in [0, 6) shift the three waves.
    Rng r(seed);
    const double a1 = uni(r, 0, 6), a2 = uni(r, 0, 6), a3 = uni(r, 0, 6);
    QPainterPath path;
    path.moveTo(0, s.height());
    // Samples every 4 pixels. With roughness 1 the wave weights 0.5 + 0.3 + 0.2 sum to 1, so the
    // ridge stays within base ± height. For example, base 441.6 (0.92 × 480) with height 18 keeps
    // y between 423.6 and 459.6.
    for (int x = 0; x <= s.width(); x += 4) {
        const double t = double(x) / s.width();
        const double y =
            base - height * (0.5 * std::sin(t * 5.1 + a1) + 0.3 * std::sin(t * 11.3 + a2) * roughness +
                             0.2 * std::sin(t * 23.7 + a3) * roughness);
        path.lineTo(x, y);
    }
    // Runs back along the bottom edge so the fill covers everything below the ridge line.
    path.lineTo(s.width(), s.height());
    path.closeSubpath();
    p.fillPath(path, c);
}

void sun(QPainter& p, QPointF c, double radius, const QColor& core, const QColor& glow) {
    // The halo reaches three times the core radius and fades from the glow colour to the same
    // colour at zero alpha. The opaque core is drawn over it. The pen stays NoPen and the brush
    // stays the core colour after return.
    QRadialGradient g(c, radius * 3);
    g.setColorAt(0, glow);
    QColor clear = glow;
    clear.setAlpha(0);
    g.setColorAt(1, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, radius * 3, radius * 3);
    p.setBrush(core);
    p.drawEllipse(c, radius, radius);
}

// Each dot is a random blend of a and b with alpha 0.55–0.95. Its x radius is in [size/2, size)
// and its y radius is 0.85 of that. Centres fall anywhere in `area`, so dots near its edge
// overhang it. The pen is left as NoPen.
void blossoms(QPainter& p, Rng& r, QRectF area, int count, const QColor& a, const QColor& b, double size) {
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        QColor c = mix(a, b, uni(r, 0, 1));
        c.setAlphaF(uni(r, 0.55, 0.95));
        p.setBrush(c);
        const double d = uni(r, size * 0.5, size);
        p.drawEllipse(QPointF(uni(r, area.left(), area.right()), uni(r, area.top(), area.bottom())), d,
                      d * 0.85);
    }
}

// Recursive: it stops at depth 0 or when a segment would be shorter than 6 pixels, appending the
// end point to `tips` if given. Otherwise it draws one segment and spawns 2 or 3 children. Each
// child turns ±0.7 rad, shrinks to 0.6–0.78 of the length and 0.68 of the width. Angles are
// radians with y pointing down, so −π/2 points straight up.
void branch(QPainter& p, Rng& r, QPointF from, double angle, double length, double width, int depth,
            const QColor& c, QList<QPointF>* tips) {
    if (depth == 0 || length < 6) {
        if (tips)
            tips->append(from);
        return;
    }
    const QPointF to = from + QPointF(std::cos(angle), std::sin(angle)) * length;
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // With depth 6 the tree ends in between 2⁶ = 64 and 3⁶ = 729 tips. Even the shortest level-1
    // segment, for example 150 × 0.6⁵ ≈ 11.7, stays above the 6-pixel cut-off.
    const int n = 2 + (r() % 2);
    for (int i = 0; i < n; ++i)
        branch(p, r, to, angle + uni(r, -0.7, 0.7), length * uni(r, 0.6, 0.78), width * 0.68, depth - 1, c,
               tips);
}

// White dots with alpha 120–240 and radius 0.8 up to maxSize, scattered over the whole picture.
void snow(QPainter& p, Rng& r, QSize s, int count, double maxSize) {
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        p.setBrush(QColor(255, 255, 255, int(uni(r, 120, 240))));
        const double d = uni(r, 0.8, maxSize);
        p.drawEllipse(QPointF(uni(r, 0, s.width()), uni(r, 0, s.height())), d, d);
    }
}

// Warm white specks with alpha 90–255 and radius 0.4–1.6, only inside `area`.
void stars(QPainter& p, Rng& r, QRectF area, int count) {
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        p.setBrush(QColor(255, 250, 230, int(uni(r, 90, 255))));
        const double d = uni(r, 0.4, 1.6);
        p.drawEllipse(QPointF(uni(r, area.left(), area.right()), uni(r, area.top(), area.bottom())), d, d);
    }
}

// Where the calendar puts its texts on a design, at the window's default
// size (the picture's own size) and a layout scale of 1: the corner digit
// of the design's "CalLocate" value places the header and the days, the
// credit digit the credit. Corner 1 (top right) is never used, because the
// toolbox slides down there.
struct Layout {
    int corner = 0; // 0 top left, 2 bottom left, 3 bottom right
    // Second digit of the design's "CalLocate" value, written right after the corner digit.
    int credit = 3;
    // Switches every rectangle below from the month's seven columns by six rows to a single column
    // of seven rows.
    bool week = false;
};

// A month grid is therefore 231 × 180 pixels and a week column 33 × 210.
constexpr int kCellW = 33, kCellH = 30;

// Any corner other than 0 or 2 takes the bottom-right branch. For example, a month at corner 3 on
// 640 × 480 starts at (385, 290) and reaches x 615. At corner 0 it covers y 55..234.
QRect gridRect(QSize s, const Layout& l) {
    const int W = s.width(), H = s.height();
    if (l.week) {
        const QPoint at = l.corner == 0   ? QPoint(10, 14)
                          : l.corner == 2 ? QPoint(10, H - 226)
                                          : QPoint(W - 50, H - 226);
        return QRect(at, QSize(kCellW, kCellH * 7));
    }
    const QPoint at = l.corner == 0   ? QPoint(10, 55)
                      : l.corner == 2 ? QPoint(10, H - 190)
                                      : QPoint(W - 255, H - 190);
    return QRect(at, QSize(kCellW * 7, kCellH * 6));
}

// The month header at corner 0 spans y 5..54, ending just above the grid's first row at 55. The
// week header is 60 × 56 and starts at x 40, near the week column's right side.
QRect headerRect(QSize s, const Layout& l) {
    const int W = s.width(), H = s.height();
    if (l.week) {
        const QPoint at = l.corner == 0   ? QPoint(40, 4)
                          : l.corner == 2 ? QPoint(40, H - 74)
                                          : QPoint(W - 96, H - 74);
        return QRect(at, QSize(60, 56));
    }
    const QPoint at = l.corner == 0   ? QPoint(0, 5)
                      : l.corner == 2 ? QPoint(0, H - 235)
                                      : QPoint(W - 260, H - 235);
    return QRect(at, QSize(160, 50));
}

// The weekday names, Sunday first: under the seven columns of a month, and
// beside the seven rows of a week (on the side away from the window's edge).
QList<QRect> weekdayRects(QSize s, const Layout& l) {
    const QRect g = gridRect(s, l);
    QList<QRect> rects;
    for (int k = 0; k < 7; ++k) {
        if (l.week) {
            // Beside the rows, past the month's big number, which the window
            // draws right beside the column.
            const QRect h = headerRect(s, l);
            // At corner 3 the 15-pixel names sit 2 pixels left of the column. Otherwise they go
            // right of whichever of grid or header reaches further. At corner 0: grid right 42 →
            // 44, header right 99 → 103, so x = 103.
            const int x = l.corner == 3 ? g.left() - 17 : std::max(g.right() + 2, h.right() + 4);
            // Each 18-pixel name starts 5 pixels into its 30-pixel row, leaving 7 below.
            rects << QRect(x, g.top() + kCellH * k + 5, 15, 18);
        } else {
            // Under the sixth row: the month's heading fills the band above the
            // first one, down to the days themselves.
            rects << QRect(g.left() + kCellW * k, g.bottom() + 3, kCellW, 13);
        }
    }
    return rects;
}

void layoutPanel(QPainter& p, QSize s, const Layout& l, double alpha = 0.30) {
    // The panel covers the grid, header and all weekday name boxes together.
    QRect area = gridRect(s, l).united(headerRect(s, l));
    for (const QRect& r : weekdayRects(s, l))
        area = area.united(r);
    // Pads 6 pixels on three sides and 4 below, then clips to 4 pixels inside the picture. For a
    // month at corner 0 on 640 × 480, the union x 0..240, y 5..249 becomes x 4..246, y 4..253.
    area = area.adjusted(-6, -6, 6, 4).intersected(QRect(QPoint(), s).adjusted(4, 4, -4, -4));
    const QRectF r(area);
    // Seven translucent rings, widest (k = 6) first, each grown by 2k with matching corner radius.
    // Their alphas stack toward the middle to give a soft edge. At alpha 0.30 the k = 0 ring gets
    // 34 and the k = 6 ring int(76.5 / 6.4 / 2.2) = 5.
    for (int k = 6; k >= 0; --k) {
        QPainterPath path;
        path.addRoundedRect(r.adjusted(-k * 2, -k * 2, k * 2, k * 2), 14 + k * 2, 14 + k * 2);
        p.fillPath(path, QColor(10, 14, 30, int(255 * alpha / (1 + k * 0.9) / 2.2)));
    }
    QPainterPath path;
    path.addRoundedRect(r, 14, 14);
    // The core at the full requested alpha (76 for 0.30) darkens the text area most, followed by a
    // faint 1-pixel white outline.
    p.fillPath(path, QColor(10, 14, 30, int(255 * alpha)));
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void weekdayNames(QPainter& p, QSize s, const Layout& l) {
    // Sunday first, matching the order of weekdayRects.
    static const char* names[] = {"日", "月", "火", "水", "木", "金", "土"};
    QFont f(QStringLiteral("Noto Sans CJK JP"));
    f.setPixelSize(l.week ? 12 : 11);
    f.setBold(true);
    p.setFont(f);
    const QList<QRect> rects = weekdayRects(s, l);
    for (int k = 0; k < 7; ++k) {
        // Sunday (k = 0) is reddish, Saturday (k = 6) bluish, and the other days near white.
        const QColor ink = k == 0   ? QColor(255, 150, 150)
                           : k == 6 ? QColor(160, 190, 255)
                                    : QColor(236, 236, 244);
        const int align = (l.week ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter;
        // Right-aligned above a month's columns, as the day numbers below them stand.
        const QRect r = l.week ? rects[k] : rects[k].adjusted(0, 0, -4, 0);
        // A translucent black copy 1 pixel down-right goes first, so the coloured name reads
        // against any background.
        p.setPen(QColor(0, 0, 0, 150));
        p.drawText(r.translated(1, 1), align, QString::fromUtf8(names[k]));
        p.setPen(ink);
        p.drawText(r, align, QString::fromUtf8(names[k]));
    }
}

using Scene = std::function<void(QPainter&, QSize)>;

void january(QPainter& p, QSize s) { // first sunrise over the mountain
    // A dark blue top warming through rose to pale orange toward the bottom.
    sky(p, s,
        {{0, QColor(24, 36, 84)},
         {0.45, QColor(196, 108, 132)},
         {0.7, QColor(250, 190, 120)},
         {1, QColor(250, 220, 170)}});
    // The sun is painted before the mountain, whose slope then covers its lower part.
    sun(p, QPointF(s.width() * 0.52, s.height() * 0.62), 34, QColor(255, 236, 190),
        QColor(255, 170, 90, 150));
    // A truncated cone: from 12% of the width at the bottom edge, up to a flat top between 43% and
    // 55% at 52% of the height, down to 92%.
    QPainterPath fuji;
    fuji.moveTo(s.width() * 0.12, s.height());
    fuji.lineTo(s.width() * 0.43, s.height() * 0.52);
    fuji.lineTo(s.width() * 0.55, s.height() * 0.52);
    fuji.lineTo(s.width() * 0.92, s.height());
    p.fillPath(fuji, QColor(48, 52, 92));
    // The snow cap starts on the same two summit corners and zigzags down to 58–62% of the height.
    QPainterPath cap;
    cap.moveTo(s.width() * 0.43, s.height() * 0.52);
    cap.lineTo(s.width() * 0.55, s.height() * 0.52);
    cap.lineTo(s.width() * 0.60, s.height() * 0.60);
    cap.lineTo(s.width() * 0.55, s.height() * 0.58);
    cap.lineTo(s.width() * 0.50, s.height() * 0.62);
    cap.lineTo(s.width() * 0.45, s.height() * 0.58);
    cap.lineTo(s.width() * 0.38, s.height() * 0.61);
    p.fillPath(cap, QColor(240, 236, 250));
    hills(p, s, s.height() * 0.92, 18, QColor(28, 30, 58), 11);
    // Fixed seeds here and in every scene make each run of the same build paint identical
    // pictures.
    Rng r(1);
    p.setPen(QPen(QColor(255, 255, 255, 70), 3, Qt::SolidLine, Qt::RoundCap));
    // Five faint horizontal strokes, 60–160 pixels long, in the band between 25% and 50% of the
    // height.
    for (int i = 0; i < 5; ++i) { // thin clouds
        const double y = uni(r, s.height() * 0.25, s.height() * 0.5), x = uni(r, 0, s.width());
        p.drawLine(QPointF(x, y), QPointF(x + uni(r, 60, 160), y));
    }
}

void february(QPainter& p, QSize s) { // plum blossoms in light snow
    sky(p, s, {{0, QColor(150, 170, 200)}, {1, QColor(226, 224, 236)}});
    hills(p, s, s.height() * 0.85, 30, QColor(200, 204, 222), 21);
    Rng r(2);
    QList<QPointF> tips;
    // Starts at the bottom edge at 55% of the width, aimed at −1.7 rad (a little left of straight
    // up), 150 long, 16 wide, 6 levels deep.
    branch(p, r, QPointF(s.width() * 0.55, s.height()), -1.7, 150, 16, 6, QColor(70, 44, 50), &tips);
    for (const QPointF& t : tips)
        blossoms(p, r, QRectF(t - QPointF(14, 14), QSizeF(28, 28)), 5, QColor(236, 90, 130),
                 QColor(255, 230, 240), 6);
    // The snow shares `r` with the tree, so its positions depend on how many draws the branches
    // took.
    snow(p, r, s, 160, 2.4);
}

void march(QPainter& p, QSize s) { // rape blossoms below soft hills
    sky(p, s, {{0, QColor(160, 200, 235)}, {0.6, QColor(236, 226, 236)}, {1, QColor(250, 240, 220)}});
    // The farther, paler ridge goes first so the nearer, darker one overlaps it.
    hills(p, s, s.height() * 0.62, 40, QColor(170, 196, 150), 31);
    hills(p, s, s.height() * 0.74, 26, QColor(120, 170, 100), 32);
    Rng r(3);
    // 900 yellow dots from 72% of the height to 2% below the bottom edge make the flower field.
    blossoms(p, r, QRectF(0, s.height() * 0.72, s.width(), s.height() * 0.3), 900, QColor(250, 220, 40),
             QColor(255, 244, 140), 4);
    // 14 large pale dots in the upper band stand in for clouds.
    blossoms(p, r, QRectF(0, s.height() * 0.1, s.width(), s.height() * 0.3), 14, QColor(255, 255, 255),
             QColor(240, 240, 255), 18); // clouds
}

void april(QPainter& p, QSize s) { // cherry trees and falling petals
    sky(p, s, {{0, QColor(110, 170, 225)}, {1, QColor(220, 236, 246)}});
    hills(p, s, s.height() * 0.9, 20, QColor(140, 180, 120), 41);
    Rng r(4);
    // Three trees at 18%, 50% and 85% of the width, each leaning up to ±0.2 rad off vertical.
    for (double x : {0.18, 0.5, 0.85}) {
        QList<QPointF> tips;
        branch(p, r, QPointF(s.width() * x, s.height()), -1.57 + uni(r, -0.2, 0.2), 110, 14, 6,
               QColor(80, 56, 52), &tips);
        for (const QPointF& t : tips)
            blossoms(p, r, QRectF(t - QPointF(24, 20), QSizeF(48, 40)), 10, QColor(246, 170, 196),
                     QColor(255, 236, 242), 9);
    }
    // 120 small petals across the whole picture, drawn after the trees so they fall in front of
    // them.
    blossoms(p, r, QRectF(QPointF(), QSizeF(s)), 120, QColor(250, 190, 210), QColor(255, 240, 245), 3);
}

void may(QPainter& p, QSize s) { // carp streamers in the wind
    sky(p, s, {{0, QColor(60, 140, 220)}, {1, QColor(190, 226, 250)}});
    hills(p, s, s.height() * 0.86, 26, QColor(90, 170, 90), 51);
    p.setPen(QPen(QColor(120, 90, 60), 5));
    // The pole stands in the middle, from 12% of the height down to the bottom edge.
    const double poleX = s.width() * 0.5;
    p.drawLine(QPointF(poleX, s.height() * 0.12), QPointF(poleX, s.height()));
    const QColor colors[] = {QColor(40, 40, 60), QColor(220, 60, 60), QColor(60, 110, 220)};
    for (int k = 0; k < 3; ++k) {
        // Three streamers at 17%, 30% and 43% of the height, with lengths 150, 128 and 106.
        const double y = s.height() * (0.17 + k * 0.13), len = 150 - k * 22;
        QPainterPath carp;
        // The outline runs along a top edge waving by 5 pixels in 11 steps, out to a forked tail
        // (tips 12 beyond the length at ±18, notch at the length), then back along the bottom
        // edge.
        carp.moveTo(poleX, y - 14);
        for (int i = 0; i <= 10; ++i)
            carp.lineTo(poleX + len * i / 10.0, y - 14 + 5 * std::sin(i * 0.9 + k));
        carp.lineTo(poleX + len + 12, y - 18);
        carp.lineTo(poleX + len, y);
        carp.lineTo(poleX + len + 12, y + 18);
        for (int i = 10; i >= 0; --i)
            carp.lineTo(poleX + len * i / 10.0, y + 14 + 5 * std::sin(i * 0.9 + k));
        carp.closeSubpath();
        p.fillPath(carp, colors[k]);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The eye is a white disc with a black pupil 1 pixel further out, near the pole end.
        p.drawEllipse(QPointF(poleX + 14, y - 2), 6, 6);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(poleX + 15, y - 2), 3, 3);
    }
}

void june(QPainter& p, QSize s) { // hydrangeas in the rain
    sky(p, s, {{0, QColor(120, 130, 150)}, {1, QColor(186, 196, 206)}});
    Rng r(6);
    p.setPen(Qt::NoPen);
    // 40 dark green ellipses in the lowest 30% make the foliage under the flowers.
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor(50, 100, 60, 200));
        p.drawEllipse(QPointF(uni(r, 0, s.width()), uni(r, s.height() * 0.7, s.height())), uni(r, 20, 40),
                      uni(r, 10, 20));
    }
    for (int i = 0; i < 9; ++i) {
        // Clump centres lie between x 300 and 30 pixels short of the right edge, and between 62%
        // and 92% of the height.
        const QPointF c(uni(r, 300, s.width() - 30), uni(r, s.height() * 0.62, s.height() * 0.92));
        // Every third clump (i = 0, 3, 6) is purple and the rest blue, each made of 70 dots in a
        // 68 × 56 box.
        const bool blue = i % 3 != 0;
        blossoms(p, r, QRectF(c - QPointF(34, 28), QSizeF(68, 56)), 70,
                 blue ? QColor(90, 110, 210) : QColor(170, 90, 180),
                 blue ? QColor(170, 200, 250) : QColor(230, 170, 230), 7);
    }
    p.setPen(QPen(QColor(230, 236, 246, 90), 1));
    // 220 rain streaks, each 4 pixels left and 16 down.
    for (int i = 0; i < 220; ++i) {
        const QPointF a(uni(r, 0, s.width()), uni(r, 0, s.height()));
        p.drawLine(a, a + QPointF(-4, 16));
    }
}

void july(QPainter& p, QSize s) { // the star festival night
    sky(p, s, {{0, QColor(8, 12, 40)}, {1, QColor(30, 40, 90)}});
    Rng r(7);
    // The gradient runs from the bottom-left corner to the top-right. It is opaque only around its
    // midpoint, giving a diagonal band.
    QLinearGradient milky(0, s.height(), s.width(), 0);
    milky.setColorAt(0.3, QColor(150, 160, 220, 0));
    milky.setColorAt(0.5, QColor(170, 180, 240, 70));
    milky.setColorAt(0.7, QColor(150, 160, 220, 0));
    p.fillRect(QRect(QPoint(), s), milky);
    stars(p, r, QRectF(QPointF(), QSizeF(s)), 500);
    p.setPen(QPen(QColor(40, 90, 50), 6));
    const double bx = s.width() * 0.5;
    // The stalk leans from the bottom centre to 30 pixels right at 20% of the height.
    p.drawLine(QPointF(bx, s.height()), QPointF(bx + 30, s.height() * 0.2));
    const QColor strips[] = {QColor(230, 80, 80), QColor(250, 210, 70), QColor(80, 160, 240),
                             QColor(160, 230, 120), QColor(240, 140, 200)};
    for (int i = 0; i < 16; ++i) {
        // t picks a height on the stalk. With y = h·(0.2 + 0.75·(1 − t))·0.9, t = 0.9 gives
        // 0.2475h and t = 0.25 gives 0.686h. x scatters ±70 around the stalk.
        const double t = uni(r, 0.25, 0.9);
        const QPointF at(bx + 30 * (1 - t) + uni(r, -70, 70), s.height() * (0.2 + 0.75 * (1 - t)) * 0.9);
        p.setPen(QPen(QColor(60, 120, 70), 2));
        p.drawLine(at, at + QPointF(uni(r, -20, 20), -14));
        // Strips cycle through the five colours, hanging below a short green tie line.
        p.fillRect(QRectF(at, QSizeF(9, 26)), strips[i % 5]);
    }
}

void august(QPainter& p, QSize s) { // fireworks over the water
    sky(p, s, {{0, QColor(6, 8, 30)}, {0.7, QColor(20, 24, 70)}, {1, QColor(10, 14, 40)}});
    Rng r(8);
    stars(p, r, QRectF(0, 0, s.width(), s.height() * 0.7), 120);
    const QColor colors[] = {QColor(255, 120, 120), QColor(255, 220, 120), QColor(140, 200, 255),
                             QColor(200, 140, 255)};
    // Four bursts centred between x 120 and width − 120, and between y 80 and 45% of the height.
    for (int k = 0; k < 4; ++k) {
        const QPointF c(uni(r, 120, s.width() - 120), uni(r, 80, s.height() * 0.45));
        const double radius = uni(r, 50, 90);
        // 60 rays per burst, 6° apart, from 30% to 100% of the radius, each tipped by a
        // translucent dot at 105%.
        for (int i = 0; i < 60; ++i) {
            const double a = i * 2 * M_PI / 60;
            QColor col = colors[k];
            p.setPen(QPen(col, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * radius * 0.3,
                       c + QPointF(std::cos(a), std::sin(a)) * radius);
            col.setAlpha(120);
            p.setPen(Qt::NoPen);
            p.setBrush(col);
            p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * radius * 1.05, 1.8, 1.8);
        }
    }
    // A water band over the lowest 20% covers any burst or star below it. 60 faint warm strokes on
    // it are the reflections.
    p.fillRect(QRectF(0, s.height() * 0.8, s.width(), s.height() * 0.2), QColor(8, 12, 36));
    p.setPen(QPen(QColor(255, 220, 160, 60), 2));
    for (int i = 0; i < 60; ++i) {
        const double y = uni(r, s.height() * 0.81, s.height());
        const double x = uni(r, 0, s.width());
        p.drawLine(QPointF(x, y), QPointF(x + uni(r, 8, 30), y));
    }
}

void september(QPainter& p, QSize s) { // moon viewing over pampas grass
    sky(p, s, {{0, QColor(16, 26, 64)}, {1, QColor(60, 76, 120)}});
    Rng r(9);
    stars(p, r, QRectF(QPointF(), QSizeF(s)), 120);
    // The moon reuses the sun helper: radius 52 at the centre, 36% down.
    sun(p, QPointF(s.width() * 0.5, s.height() * 0.36), 52, QColor(252, 240, 200), QColor(250, 230, 170, 90));
    hills(p, s, s.height() * 0.86, 24, QColor(24, 30, 50), 91);
    for (int i = 0; i < 70; ++i) {
        const double x = uni(r, 0, s.width());
        const double h = uni(r, 90, 190);
        const double lean = uni(r, -30, 30);
        QPainterPath stem;
        stem.moveTo(x, s.height());
        // A quadratic curve from the bottom edge to a tip h above it, shifted sideways by `lean`.
        stem.quadTo(x + lean * 0.3, s.height() - h * 0.6, x + lean, s.height() - h);
        p.setPen(QPen(QColor(40, 44, 52), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(stem);
        p.setPen(QPen(QColor(210, 196, 160, 180), 3, Qt::SolidLine, Qt::RoundCap));
        // The plume is a 3-pixel stroke from the tip, 18 pixels down and slightly outward.
        p.drawLine(QPointF(x + lean, s.height() - h), QPointF(x + lean * 1.2 + 6, s.height() - h + 18));
    }
}

void october(QPainter& p, QSize s) { // maple leaves
    sky(p, s, {{0, QColor(250, 200, 140)}, {1, QColor(240, 150, 90)}});
    hills(p, s, s.height() * 0.7, 40, QColor(200, 90, 50), 101);
    hills(p, s, s.height() * 0.86, 24, QColor(150, 60, 40), 102);
    Rng r(10);
    for (int i = 0; i < 70; ++i) {
        const QPointF c(uni(r, 0, s.width()), uni(r, 0, s.height()));
        const double size = uni(r, 7, 16);
        QPainterPath leaf;
        // Ten points alternate between the full size and 0.45 of it. They start straight up (−π/2)
        // and step π/5, each jittered ±0.1 rad, giving a five-pointed leaf.
        for (int k = 0; k < 10; ++k) {
            const double a = -M_PI / 2 + k * M_PI / 5 + uni(r, -0.1, 0.1);
            const double rr = (k % 2 == 0) ? size : size * 0.45;
            const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * rr;
            k == 0 ? leaf.moveTo(pt) : leaf.lineTo(pt);
        }
        leaf.closeSubpath();
        // Each leaf gets its own shade between red and orange.
        p.fillPath(leaf, mix(QColor(200, 30, 30), QColor(250, 170, 40), uni(r, 0, 1)));
    }
}

void november(QPainter& p, QSize s) { // ginkgo gold in late autumn
    sky(p, s, {{0, QColor(150, 180, 210)}, {1, QColor(236, 226, 200)}});
    hills(p, s, s.height() * 0.75, 30, QColor(150, 150, 170), 111);
    Rng r(11);
    // Two trunks at 25% and 70% of the width. Each crown is 180 wide, spans 8% to 68% of the
    // height, and holds 700 gold dots.
    for (double x : {0.25, 0.7}) {
        p.setPen(QPen(QColor(80, 60, 50), 10, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s.width() * x, s.height()), QPointF(s.width() * x, s.height() * 0.35));
        blossoms(p, r, QRectF(s.width() * x - 90, s.height() * 0.08, 180, s.height() * 0.6), 700,
                 QColor(236, 180, 30), QColor(255, 230, 110), 6);
    }
    // 400 fallen leaves in the lowest 10%.
    blossoms(p, r, QRectF(0, s.height() * 0.9, s.width(), s.height() * 0.1), 400, QColor(236, 190, 60),
             QColor(255, 226, 120), 4);
}

void december(QPainter& p, QSize s) { // a snowy night with warm windows
    sky(p, s, {{0, QColor(20, 30, 70)}, {1, QColor(70, 90, 140)}});
    Rng r(12);
    stars(p, r, QRectF(0, 0, s.width(), s.height() * 0.5), 90);
    hills(p, s, s.height() * 0.78, 26, QColor(210, 220, 240), 121);
    for (int i = 0; i < 9; ++i) { // firs
        // Nine firs, each a triangle 0.64 of its height wide, based between 80% and 98% of the
        // height.
        const double x = uni(r, 20, s.width() - 20), base = uni(r, s.height() * 0.8, s.height() * 0.98);
        const double h = uni(r, 60, 110);
        QPainterPath tree;
        tree.moveTo(x, base - h);
        tree.lineTo(x + h * 0.32, base);
        tree.lineTo(x - h * 0.32, base);
        tree.closeSubpath();
        p.fillPath(tree, QColor(30, 70, 60));
        // The white cap covers the top 38% of each fir.
        QPainterPath cap;
        cap.moveTo(x, base - h);
        cap.lineTo(x + h * 0.12, base - h * 0.62);
        cap.lineTo(x - h * 0.12, base - h * 0.62);
        cap.closeSubpath();
        p.fillPath(cap, QColor(236, 240, 250));
    }
    for (int i = 0; i < 3; ++i) { // houses
        // Three houses at 35%, 49% and 63% of the width, standing on 86% of the height.
        const double x = s.width() * (0.35 + i * 0.14), y = s.height() * 0.86;
        p.fillRect(QRectF(x, y - 36, 56, 36), QColor(70, 50, 60));
        QPainterPath roof;
        // The roof overhangs the 56-pixel wall by 8 pixels on each side. Two lit windows follow.
        roof.moveTo(x - 8, y - 34);
        roof.lineTo(x + 28, y - 60);
        roof.lineTo(x + 64, y - 34);
        roof.closeSubpath();
        p.fillPath(roof, QColor(240, 244, 252));
        p.fillRect(QRectF(x + 10, y - 26, 12, 12), QColor(255, 210, 120));
        p.fillRect(QRectF(x + 34, y - 26, 12, 12), QColor(255, 200, 110));
    }
    // Snow comes last so it falls in front of trees and houses.
    snow(p, r, s, 260, 2.6);
}

QImage scene(const Scene& paint, QSize size, const std::function<void(QPainter&, QSize)>& overlay) {
    // The image is not cleared first. Every scene begins with `sky`, which paints all of it.
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, size);
    // The overlay paints on the same painter after the scene, so the panel darkens the finished
    // picture.
    if (overlay)
        overlay(p, size);
    return img;
}

void title(QPainter& p, QSize s, const QString& text, QPointF at, const QColor& c, double points) {
    // The size is in points, not pixels. Callers scale it by picture height or pass a fixed value.
    QFont f(QStringLiteral("Noto Serif CJK JP"));
    f.setPointSizeF(points);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 0, 0, 110));
    // The shadow goes 2 pixels down-right. The box is as wide as the picture and 80 tall, top-left
    // aligned at `at`.
    p.drawText(QRectF(at + QPointF(2, 2), QSizeF(s.width(), 80)), Qt::AlignLeft | Qt::AlignTop, text);
    p.setPen(c);
    p.drawText(QRectF(at, QSizeF(s.width(), 80)), Qt::AlignLeft | Qt::AlignTop, text);
}

void cake(QPainter& p, QSize s, double flicker) {
    // Centred at 62% of the width with its base at 86% of the height, 34% of the width wide and
    // 20% of the height tall.
    const double cx = s.width() * 0.62, base = s.height() * 0.86, w = s.width() * 0.34, h = s.height() * 0.2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(QPointF(cx, base + 4), w * 0.62, h * 0.22);
    // A plate ellipse, the body, then bottom and top ellipses give the cylinder its rounded look.
    p.fillRect(QRectF(cx - w / 2, base - h, w, h), QColor(255, 236, 220));
    p.setBrush(QColor(255, 236, 220));
    p.drawEllipse(QPointF(cx, base), w / 2, h * 0.18);
    p.setBrush(QColor(255, 248, 240));
    p.drawEllipse(QPointF(cx, base - h), w / 2, h * 0.18);
    // Seven strawberries evenly across the top.
    for (int i = 0; i < 7; ++i) { // strawberries
        p.setBrush(QColor(220, 40, 60));
        p.drawEllipse(QPointF(cx - w * 0.38 + i * w * 0.127, base - h - 2), w * 0.04, w * 0.05);
    }
    p.fillRect(QRectF(cx - w / 2, base - h * 0.55, w, h * 0.12), QColor(240, 150, 170));
    for (int i = 0; i < 5; ++i) {
        const double x = cx - w * 0.3 + i * w * 0.15;
        p.fillRect(QRectF(x - 3, base - h - 40, 6, 34), i % 2 ? QColor(120, 180, 240) : QColor(250, 200, 80));
        // The flame scale is 1 + 0.18·sin(6·flicker + 1.7·i), between 0.82 and 1.18. For example,
        // flicker 0.5 on candle 0 gives sin 3 ≈ 0.141, so f ≈ 1.025.
        const double f = 1 + 0.18 * std::sin(flicker * 6 + i * 1.7);
        QRadialGradient g(QPointF(x, base - h - 48), 14 * f);
        g.setColorAt(0, QColor(255, 250, 200, 255));
        g.setColorAt(0.4, QColor(255, 190, 80, 200));
        g.setColorAt(1, QColor(255, 150, 50, 0));
        p.setBrush(g);
        p.drawEllipse(QPointF(x, base - h - 48), 8 * f, 14 * f);
    }
}

void birthday(QPainter& p, QSize s, double t) {
    sky(p, s, {{0, QColor(60, 40, 90)}, {1, QColor(200, 110, 150)}});
    // The seed resets on every call. Each piece makes the same five draws in the same order
    // whatever t is, so it keeps its x, start height, speed, spin and hue from frame to frame.
    Rng r(77);
    for (int i = 0; i < 90; ++i) { // confetti drifting down
        const double x = uni(r, 0, s.width());
        // Falls 20–60 pixels per unit of t and wraps back to the top through fmod.
        const double y = std::fmod(uni(r, 0, s.height()) + t * uni(r, 20, 60), s.height());
        p.save();
        p.translate(x, y);
        // Each piece turns 90° per unit of t on top of its random start angle.
        p.rotate(uni(r, 0, 360) + t * 90);
        p.fillRect(QRectF(-3, -1.5, 6, 3), QColor::fromHsvF(uni(r, 0, 1), 0.6, 1.0));
        p.restore();
    }
    cake(p, s, t);
    // Both sizes follow the height: on 480 pixels 30 and 16 points, on 240 pixels 15 and 8.
    title(p, s, QStringLiteral("Happy Birthday"), QPointF(s.width() * 0.38, s.height() * 0.1),
          QColor(255, 240, 200), s.height() / 16.0);
    title(p, s, QStringLiteral("おめでとうございます"), QPointF(s.width() * 0.42, s.height() * 0.22),
          QColor(255, 255, 255), s.height() / 30.0);
}

void anniversary(QPainter& p, QSize s, int kind) {
    const QColor tops[] = {QColor(40, 70, 120), QColor(90, 50, 100), QColor(30, 90, 90), QColor(110, 70, 40)};
    // Only kind mod 4 picks the top colour. The bottom is that colour carried 70% of the way to
    // cream.
    sky(p, s, {{0, tops[kind % 4]}, {1, mix(tops[kind % 4], QColor(250, 230, 210), 0.7)}});
    // Each kind has its own seed, so the four pictures differ.
    Rng r(200 + kind);
    for (int i = 0; i < 14; ++i) { // a bouquet of soft flowers
        // 14 flowers scattered ±110 by ±80 around (60%, 60%) of the picture.
        const QPointF c(s.width() * 0.6 + uni(r, -110, 110), s.height() * 0.6 + uni(r, -80, 80));
        const QColor petal =
            QColor::fromHsvF(std::fmod(0.9 + kind * 0.08 + uni(r, -0.05, 0.05), 1.0), 0.45, 1.0);
        p.setPen(Qt::NoPen);
        // Six petals at 60° steps, each turned a further 0–30°, around a yellow centre.
        for (int k = 0; k < 6; ++k) {
            p.save();
            p.translate(c);
            p.rotate(k * 60 + uni(r, 0, 30));
            p.setBrush(petal);
            p.drawEllipse(QPointF(0, -14), 9, 16);
            p.restore();
        }
        p.setBrush(QColor(250, 220, 120));
        p.drawEllipse(c, 6, 6);
    }
    const QString words[] = {QStringLiteral("記念日"), QStringLiteral("おめでとう"),
                             QStringLiteral("特別な日"), QStringLiteral("記念の日")};
    title(p, s, words[kind % 4], QPointF(s.width() * 0.08, s.height() * 0.12), QColor(255, 248, 230), 26);
    snow(p, r, s, 60, 1.8);
}

bool saveBmp(const QImage& img, const QString& path) {
    // Creates the folder chain first, ignoring that result. The 24-bit conversion drops any alpha
    // before the BMP is written.
    QDir().mkpath(QFileInfo(path).path());
    return img.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
}

bool savePng(const QImage& img, const QString& path) {
    // PNG keeps the alpha channel, which the toolbox pictures need.
    QDir().mkpath(QFileInfo(path).path());
    return img.save(path, "PNG");
}

// Little-endian byte order: 40 becomes 28 00 00 00.
void put32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
void put16(QByteArray& b, quint16 v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
// A RIFF chunk: four-letter id, the unpadded size, the data, then one zero byte if the size is
// odd. The size field never counts that pad.
void chunk(QByteArray& out, const char* id, const QByteArray& data) {
    out.append(id, 4);
    put32(out, quint32(data.size()));
    out.append(data);
    if (data.size() % 2)
        out.append('\0');
}
// Only the four-letter list type followed by its content. Callers wrap this in a "LIST" chunk,
// which adds the id and size.
QByteArray list(const char* type, const QByteArray& data) {
    QByteArray b(type, 4);
    b.append(data);
    return b;
}

// A motion-JPEG video in the classic container: the main header's frame
// width and height stand at byte offsets 64 and 68.
bool writeAvi(const QString& path, const QList<QImage>& frames, int fps) {
    // Needs at least one frame. Width and height come from the first, and all frames are treated
    // as that size.
    const int w = frames.first().width(), h = frames.first().height();
    QList<QByteArray> jpegs;
    quint32 largest = 0;
    for (const QImage& f : frames) {
        QByteArray j;
        QBuffer buf(&j);
        buf.open(QIODevice::WriteOnly);
        // Quality 85. The largest encoded frame sets the buffer-size and byte-rate fields.
        f.convertToFormat(QImage::Format_RGB888).save(&buf, "JPEG", 85);
        largest = std::max<quint32>(largest, quint32(j.size()));
        jpegs << j;
    }
    QByteArray avih;
    // Microseconds per frame (100000 at 10 fps), then the peak byte rate, padding, flags, frame
    // count, initial frames, one stream, buffer size, width, height and four reserved words.
    put32(avih, 1000000 / fps);
    put32(avih, largest * fps);
    put32(avih, 0);
    put32(avih, 0x10); // has an index
    put32(avih, quint32(frames.size()));
    put32(avih, 0);
    put32(avih, 1);
    put32(avih, largest);
    put32(avih, quint32(w));
    put32(avih, quint32(h));
    for (int i = 0; i < 4; ++i)
        put32(avih, 0);
    // Stream header: video type and MJPG handler, flags, priority, language and initial frames.
    // Scale 1 and rate fps give fps frames per second. Then start, length, buffer size, quality
    // −1, sample size 0 and a 16-bit frame rectangle of 0, 0, w, h.
    QByteArray strh("vidsMJPG", 8);
    put32(strh, 0);
    put16(strh, 0);
    put16(strh, 0);
    put32(strh, 0);
    put32(strh, 1);
    put32(strh, quint32(fps));
    put32(strh, 0);
    put32(strh, quint32(frames.size()));
    put32(strh, largest);
    put32(strh, 0xFFFFFFFF);
    put32(strh, 0);
    put16(strh, 0);
    put16(strh, 0);
    put16(strh, quint16(w));
    put16(strh, quint16(h));
    QByteArray strf;
    // A 40-byte bitmap info header: size, width, height, one plane, 24 bits, MJPG compression,
    // image size (320 × 240 × 3 = 230400 for the video) and four zero words.
    put32(strf, 40);
    put32(strf, quint32(w));
    put32(strf, quint32(h));
    put16(strf, 1);
    put16(strf, 24);
    strf.append("MJPG", 4);
    put32(strf, quint32(w * h * 3));
    for (int i = 0; i < 4; ++i)
        put32(strf, 0);
    QByteArray strl;
    chunk(strl, "strh", strh);
    chunk(strl, "strf", strf);
    QByteArray hdrl;
    chunk(hdrl, "avih", avih);
    chunk(hdrl, "LIST", list("strl", strl));
    QByteArray movi;
    QByteArray idx;
    for (const QByteArray& j : jpegs) {
        // Each index entry has the keyframe flag 0x10. Its offset counts from the "movi" type
        // word, hence the +4: the first frame sits at 4, the next at 4 + 8 + its size rounded up
        // to even.
        idx.append("00dc", 4);
        put32(idx, 0x10);
        put32(idx, quint32(movi.size() + 4));
        put32(idx, quint32(j.size()));
        chunk(movi, "00dc", j);
    }
    // Nesting: RIFF "AVI " holding the hdrl list (avih, then strl with strh and strf), the movi
    // list of "00dc" frames, and the idx1 index last.
    QByteArray body("AVI ", 4);
    chunk(body, "LIST", list("hdrl", hdrl));
    chunk(body, "LIST", list("movi", movi));
    chunk(body, "idx1", idx);
    QByteArray file;
    chunk(file, "RIFF", body);
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    // True only when the file opens and every byte is written.
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

QImage frame30() { // a slim gilt frame: corners and edges, 10 pixels each
    QImage img(30, 30, QImage::Format_RGB32);
    img.fill(QColor(70, 56, 40));
    QPainter p(&img);
    // Ten nested 1-pixel squares, each covering pixels k..29−k. The shade follows sin(kπ/9): dark
    // at k = 0 and 9, brightest near k = 4–5, giving a raised gilt ridge. The middle 10 × 10 keeps
    // the fill colour.
    for (int k = 0; k < 10; ++k) {
        const QColor c = mix(QColor(120, 90, 50), QColor(236, 206, 140), std::sin(k / 9.0 * M_PI));
        p.setPen(c);
        p.drawRect(k, k, 29 - 2 * k, 29 - 2 * k);
    }
    p.setPen(QColor(60, 40, 20));
    // Redraws the outermost square in a darker brown over the k = 0 ring.
    p.drawRect(0, 0, 29, 29);
    return img;
}

QImage buttonFace(bool pressed) {
    QImage img(25, 33, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 33);
    // The gradient runs light to darker when up and the reverse when pressed, so the face looks
    // sunken when down.
    g.setColorAt(0, pressed ? QColor(206, 200, 188) : QColor(255, 253, 248));
    g.setColorAt(1, pressed ? QColor(236, 232, 222) : QColor(226, 220, 206));
    QPainterPath path;
    // The half-pixel inset puts the 1-pixel outline on whole pixels inside the 25 × 33 image.
    path.addRoundedRect(QRectF(0.5, 0.5, 24, 32), 5, 5);
    p.fillPath(path, g);
    p.setPen(QPen(pressed ? QColor(120, 110, 96) : QColor(160, 150, 136), 1));
    p.drawPath(path);
    return img;
}

QImage icon(int index) {
    QImage img(17, 17, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(70, 64, 90);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    switch (index) {
    // A filled triangle pointing left. Index 2 below is its mirror, pointing right.
    case 0:
        p.drawPolygon(QPolygonF{QPointF(4, 8.5), QPointF(12, 3), QPointF(12, 14)});
        break;
    case 2:
        p.drawPolygon(QPolygonF{QPointF(13, 8.5), QPointF(5, 3), QPointF(5, 14)});
        break;
    case 1:
        // An orange disc of radius 4.5 with eight short rays between radius 6 and 7.8.
        p.setBrush(QColor(236, 120, 60));
        p.setPen(QPen(QColor(200, 80, 40), 1.2));
        p.drawEllipse(QPointF(8.5, 8.5), 4.5, 4.5);
        for (int k = 0; k < 8; ++k) {
            const double a = k * M_PI / 4;
            p.drawLine(QPointF(8.5 + 6 * std::cos(a), 8.5 + 6 * std::sin(a)),
                       QPointF(8.5 + 7.8 * std::cos(a), 8.5 + 7.8 * std::sin(a)));
        }
        break;
    case 3: // a month grid
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 3, 13, 12));
        for (int k = 1; k < 3; ++k) {
            p.drawLine(QPointF(2, 3 + 4 * k), QPointF(15, 3 + 4 * k));
            p.drawLine(QPointF(2 + 4.3 * k, 3), QPointF(2 + 4.3 * k, 15));
        }
        break;
    case 4: // a week column
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(5, 1.5, 7, 14));
        for (int k = 1; k < 4; ++k)
            p.drawLine(QPointF(5, 1.5 + 3.5 * k), QPointF(12, 1.5 + 3.5 * k));
        break;
    case 6: // menu lines
        for (int k = 0; k < 3; ++k)
            p.drawLine(QPointF(3, 4.5 + 4 * k), QPointF(14, 4.5 + 4 * k));
        break;
    case 7: // a plain picture
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 3, 13, 11));
        p.setBrush(QColor(90, 150, 110));
        p.setPen(Qt::NoPen);
        p.drawPolygon(
            QPolygonF{QPointF(3, 13), QPointF(7, 7), QPointF(10, 11), QPointF(12, 9), QPointF(14, 13)});
        p.setBrush(QColor(240, 170, 60));
        p.drawEllipse(QPointF(12, 6), 1.6, 1.6);
        break;
    case 100:
        p.setPen(QPen(QColor(170, 60, 60), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(13, 13));
        p.drawLine(QPointF(13, 4), QPointF(4, 13));
        break;
    // Any other index returns a fully transparent 17 × 17 picture.
    default:
        break;
    }
    return img;
}

QImage grip() {
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Row k holds k + 1 dots, six in all, stepping toward the bottom-right corner. For example, k
    // = 0 gives (13,13) and k = 2 gives (13,5), (9,9), (5,13).
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j <= k; ++j) {
            const QPointF at(13 - 4 * j, 13 - 4 * (k - j));
            // Each 2 × 2 white dot sits on a dark copy 1 pixel down-right.
            p.fillRect(QRectF(at + QPointF(1, 1), QSizeF(2, 2)), QColor(0, 0, 0, 120));
            p.fillRect(QRectF(at, QSizeF(2, 2)), QColor(255, 255, 255, 210));
        }
    return img;
}

QImage hand(bool closed) {
    QImage img(24, 24, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    QPainterPath palm;
    // A closed hand's palm starts one pixel higher.
    palm.addRoundedRect(QRectF(6, closed ? 9 : 10, 12, 11), 4, 4);
    p.drawPath(palm);
    // Four fingers, 3 wide at x 6, 9, 12 and 15, drawn over the palm. Closed ones are 5 tall from
    // y 6. Open ones are 10 tall, starting at y 2, 3, 4, 2.
    for (int k = 0; k < 4; ++k)
        p.drawRoundedRect(QRectF(6 + k * 3, closed ? 6 : 2 + (k % 3), 3, closed ? 5 : 10), 1.5, 1.5);
    return img;
}

} // namespace

int main(int argc, char** argv) {
    // Set before the application object exists so painting and fonts work with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: make_calendar_pictures <program folder>\n", stderr);
        return 2;
    }
    // Every output lands under the given folder's grp/ subfolder.
    const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/grp/");
    // Collects failures without stopping, so one failed write still lets every other picture be
    // attempted.
    bool ok = true;
    const QSize full(640, 480), half(480, 360), portrait(320, 480);
    // One "key=CD" line per key, C being the corner digit and C the credit digit. For example,
    // "Monthly02=02".
    QStringList calLocate;
    // Each design is written twice: with the weekday names (Sunday first) in
    // its panel, and plain under "plain/" for users who start the week on
    // another day.
    const auto design = [&](const QString& relative, const Scene& paint, QSize size, const Layout& l,
                            const QStringList& keys, double alpha = 0.30) {
        // Only the plain picture is painted from scratch. The named one is its copy with names
        // added.
        const QImage plain = scene(paint, size, [&](QPainter& p, QSize s) { layoutPanel(p, s, l, alpha); });
        QImage named = plain;
        {
            QPainter p(&named);
            p.setRenderHint(QPainter::Antialiasing);
            weekdayNames(p, size, l);
        }
        // `relative` must contain a slash. "month/01.bmp" gives grp/month/01.bmp and
        // grp/month/plain/01.bmp.
        const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
        ok &= saveBmp(named, root + relative);
        ok &= saveBmp(plain, root + relative.left(slash) + QStringLiteral("/plain") + relative.mid(slash));
        for (const QString& key : keys)
            calLocate << key + QStringLiteral("=") + QString::number(l.corner) + QString::number(l.credit);
    };
    // Two digits, zero-padded: 7 becomes "07".
    const auto nn = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // Header and days top left, where the weekday names find room under the
    // days; the credit in a free corner.
    const Layout monthLayouts[] = {{0, 3}, {0, 2}, {0, 3}};
    const Scene months[] = {january, february, march,     april,   may,      june,
                            july,    august,   september, october, november, december};
    for (int m = 1; m <= 12; ++m)
        design(QStringLiteral("month/") + nn(m) + QStringLiteral(".bmp"), months[m - 1], full,
               monthLayouts[(m - 1) % 3], {QStringLiteral("Monthly") + nn(m)});
    // Event e is file 13 + e − 1 and anniversary kind e − 1, registered under both of its keys
    // with the same value. e mod 3 gives credits 2, 3, 3, 2 for e = 1..4. The panel is lighter at
    // 0.26.
    for (int e = 1; e <= 4; ++e) // event pictures 13..16
        design(
            QStringLiteral("month/") + nn(e + 12) + QStringLiteral(".bmp"),
            [e](QPainter& p, QSize s) { anniversary(p, s, e - 1); }, full, monthLayouts[e % 3],
            {QStringLiteral("Monthly") + nn(e + 12), QStringLiteral("Event") + nn(e)}, 0.26);
    // The video's still image at t = 0, with its plain copy at movie/plain/01.bmp.
    design(
        QStringLiteral("movie/01.bmp"), [](QPainter& p, QSize s) { birthday(p, s, 0); }, full,
        monthLayouts[0], {QStringLiteral("Event00")}, 0.26);
    // 40 frames of 320 × 240 with t = frame/10, four seconds at the 10 fps passed below.
    QList<QImage> frames;
    for (int f = 0; f < 40; ++f) {
        QImage img(320, 240, QImage::Format_RGB32);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        birthday(p, img.size(), f / 10.0);
        frames << img;
    }
    ok &= writeAvi(root + QStringLiteral("movie/01.avi"), frames, 10);

    // Week pictures 01..15, every number the fortune rows name by default:
    // 03 and 11 are the half-height shape (480 wide), 05 and 13 the portrait
    // one (320 wide). The week column stands top left or bottom left.
    const Scene weekScenes[] = {april,  june,     october,  december, september, march,   may, july,
                                august, november, february, january,  april,     october, june};
    for (int n = 1; n <= 15; ++n) {
        // For example, n = 5 is 320 × 480 and n = 3 is 480 × 360. Every other number is 640 × 480.
        const QSize size = (n == 3 || n == 11) ? half : (n == 5 || n == 13) ? portrait : full;
        // Odd numbers put the column top left (corner 0) and even ones bottom left (corner 2). The
        // credit is always bottom right.
        const Layout l{n % 2 == 1 ? 0 : 2, 3, true};
        design(QStringLiteral("week/") + nn(n) + QStringLiteral(".bmp"), weekScenes[n - 1], size, l,
               {QStringLiteral("Weekly") + nn(n)});
    }
    // Weeks still to come: the words stand right of the panel.
    design(QStringLiteral("week/future.bmp"),
           [](QPainter& p, QSize s) {
               sky(p, s, {{0, QColor(200, 214, 236)}, {1, QColor(240, 236, 246)}});
               hills(p, s, s.height() * 0.8, 20, QColor(214, 220, 236), 301);
               Rng r(302);
               snow(p, r, s, 40, 2);
               // At 640 wide the week panel at corner 0 spans x 4..123 before its soft rim, so
               // text starting at x 268.8 stands clear of it.
               title(p, s, QStringLiteral("これからの一週間"), QPointF(s.width() * 0.42, s.height() * 0.42),
                     QColor(110, 120, 160), 22);
           },
           full, Layout{0, 3, true}, {QStringLiteral("WeeklyTimeOver")});
    {
        // The layouts of the designs above, as the program reads them.
        QFile ini(root + QStringLiteral("alldata.ini"));
        // Lines follow the order the designs ran, with CRLF endings. The keys and digits are plain
        // ASCII, so Latin-1 holds them. The grp/ folder exists by now because the earlier saves
        // created it on the way to their subfolders.
        QByteArray text = "[CalLocate]\r\n";
        for (const QString& line : calLocate)
            text += line.toLatin1() + "\r\n";
        // Truncates any earlier file, and fails unless every byte is written.
        ok &= ini.open(QIODevice::WriteOnly | QIODevice::Truncate) && ini.write(text) == text.size();
    }
    ok &= saveBmp(frame30(), root + QStringLiteral("waku/01.bmp"));

    ok &= savePng(buttonFace(false), root + QStringLiteral("tool/up.png"));
    ok &= savePng(buttonFace(true), root + QStringLiteral("tool/down.png"));
    // Only these eight indices are written, each as tool/icon<index>.png, for example
    // tool/icon100.png.
    for (int index : {0, 1, 2, 3, 4, 6, 7, 100})
        ok &= savePng(icon(index), root + QStringLiteral("tool/icon%1.png").arg(index));
    ok &= savePng(grip(), root + QStringLiteral("tool/grip.png"));
    ok &= savePng(hand(false), root + QStringLiteral("tool/hand0.png"));
    ok &= savePng(hand(true), root + QStringLiteral("tool/hand1.png"));
    // A single message covers any failure. The exit code is 1 then, 0 on success, and 2 for
    // missing arguments.
    if (!ok)
        std::fputs("make_calendar_pictures: a picture could not be written\n", stderr);
    return ok ? 0 : 1;
}
