// Paints the notebook's pictures into <dist>/grp/itiran: the header strips
// of a day cell (normal, pointed, selected), the trash with its lid closed
// and open, and the pointer pictures for moving and copying a schedule.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// Starts every picture fully transparent, so anything left unpainted stays see-through in the
// saved PNG.
QImage canvas(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// Fills the 64 × 16 strip with a vertical gradient from the top colour to the bottom colour, then
// draws its last row (y = 15) in a darker shade of the bottom colour as a dividing line.
QImage strip(const QColor& top, const QColor& bottom) {
    QImage img = canvas(64, 16);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 16);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    p.setPen(bottom.darker(125));
    p.drawLine(0, 15, 63, 15);
    return img;
}

// Leaves its pen and brush on the painter, and trash() draws the lid with that same pen.
void can(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.moveTo(8, 11);
    body.lineTo(24, 11);
    body.lineTo(22, 30);
    body.lineTo(10, 30);
    body.closeSubpath();
    p.setPen(QPen(QColor(70, 70, 80), 1));
    p.setBrush(QColor(150, 160, 175));
    p.drawPath(body);
    // Each rib ends at x - (x - 16) * 0.1, so 12 ends at 12.4 and 20 at 19.6, and the outer ribs
    // lean in with the narrowing body.
    for (int x : {12, 16, 20})
        p.drawLine(QPointF(x, 14), QPointF(x - (x - 16) * 0.1, 27));
}

QImage trash(bool open) {
    QImage img = canvas(32, 32);
    QPainter p(&img);
    can(p);
    p.setBrush(QColor(120, 130, 150));
    // The open lid is drawn about a hinge at (6, 10) and turned 55 degrees against the clock,
    // which lifts its free end up and away from the can.
    if (open) {
        p.translate(6, 10);
        p.rotate(-55);
        p.drawRoundedRect(QRectF(-2, -3, 19, 3), 1, 1);
    } else {
        p.drawRoundedRect(QRectF(6, 7, 20, 3), 1, 1);
        p.drawRect(QRectF(14, 5, 4, 2));
    }
    return img;
}

QImage pointer(bool copy) {
    QImage img = canvas(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(0, 0);
    arrow.lineTo(0, 16);
    arrow.lineTo(4, 12);
    arrow.lineTo(7, 19);
    arrow.lineTo(9, 18);
    arrow.lineTo(6, 11);
    arrow.lineTo(11, 11);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    // The schedule being carried.
    p.setBrush(QColor(255, 250, 205));
    p.drawRect(QRectF(12, 18, 14, 10));
    p.drawLine(QPointF(14, 21), QPointF(24, 21));
    p.drawLine(QPointF(14, 24), QPointF(22, 24));
    // The copy pointer adds a white box with a plus sign, centred at (25.5, 13.5), to the arrow
    // and the card.
    if (copy) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(21, 9, 9, 9));
        p.drawLine(QPointF(25.5, 11), QPointF(25.5, 16));
        p.drawLine(QPointF(23, 13.5), QPointF(28, 13.5));
    }
    return img;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <dist folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/grp/itiran/");
    QDir().mkpath(folder);
    bool ok =
        strip(QColor(250, 250, 244), QColor(214, 214, 200)).save(folder + QStringLiteral("strip-normal.png"));
    // The save comes before "&& ok", so every picture is still written after an earlier one fails.
    ok = strip(QColor(250, 176, 70), QColor(214, 120, 20))
             .save(folder + QStringLiteral("strip-pointed.png")) &&
         ok;
    ok = strip(QColor(110, 140, 210), QColor(40, 70, 150))
             .save(folder + QStringLiteral("strip-selected.png")) &&
         ok;
    ok = trash(false).save(folder + QStringLiteral("trash-closed.png")) && ok;
    ok = trash(true).save(folder + QStringLiteral("trash-open.png")) && ok;
    ok = pointer(false).save(folder + QStringLiteral("cursor-move.png")) && ok;
    ok = pointer(true).save(folder + QStringLiteral("cursor-copy.png")) && ok;
    // Returns 2 for a missing argument, 1 if any picture failed to save, and 0 otherwise.
    return ok ? 0 : 1;
}
