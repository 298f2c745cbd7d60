/*
 * Places, shapes and paints a balloon notice with a tail that points at a screen point. Both ways
 * of showing it take the same path. startText restarts the two repeating timers, or hides the
 * notice on empty text. measureLabel sizes the label, on one line or wrapped. shapeAndShow sets
 * the window geometry and a mask of rounded body plus tail. The hide timer clears the notice after
 * its time; the draw timer triggers one repaint 100 ms later; pointer movement over the text
 * clears it at once.
 */
#include "memo/notice_window.h"

#include "app/fonts.h"
#include "app/globals.h"
#include "platform/helper_window.h"
#include "platform/screen.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace rupa {

namespace {

// Also the label's distance inside the body, so the label sits two insets from the window on the
// tail's sides.
constexpr int kInset = 8;        // the body's distance from the window on the tail's sides
constexpr int kMargin = 24;      // window size = label size + this
constexpr int kWrapTwips = 2715; // label width of a wrapping notice

} // namespace

// Direction 4 flips left or up whenever the anchor lies beyond the first quarter of the screen.
// Other directions flip when the notice would pass the screen's edge or when the direction asks
// for it (2 and 3 left, 1 and 3 up). A flip happens only if the new edge stays above 0. Example:
// anchor (1800, 100), label 200×40, screen 1920×1080, direction 0: 1800 + 224 > 1920, so x = 1800
// − 284 = 1516 with the tail on the right.
NoticePlacement PlaceNotice(QPoint anchor, QSize label, int direction, QSize screen) {
    NoticePlacement p;
    int x = anchor.x(), y = anchor.y();
    const int w = label.width(), h = label.height();
    if (direction == 4) {
        if (x > screen.width() / 4) {
            x -= w + kMargin;
            p.tailRight = true;
        }
        if (y > screen.height() / 4) {
            y -= h + kMargin;
            p.tailBottom = true;
        }
        p.topLeft = {x, y};
        return p;
    }
    const int e = direction == 0 ? 84 : 24;
    if (x + w + kMargin > screen.width() || direction > 1) {
        const int left = x - (w + e);
        if (left > 0) {
            x = left;
            p.tailRight = true;
        }
    }
    if (y + h + kMargin > screen.height() || direction % 2 == 1) {
        const int top = y - (h + e);
        if (top > 0) {
            y = top;
            p.tailBottom = true;
        }
    }
    p.topLeft = {x, y};
    return p;
}

// The window is label + 24 high: 30 gives 11, while 40 and above give 16.
int NoticeRadius(int windowHeight) {
    return windowHeight > 39 ? 16 : (windowHeight - 8) / 2;
}

// With W = 100, H = 50, r = 16 the tail is (89, 26), (100, 50), (76, 39). Its tip is the window's
// corner and its base points lie on the body. Mirroring x to W − x or y to H − y moves the tip to
// the matching corner.
QPolygon NoticeTail(QSize window, int r, bool tailRight, bool tailBottom) {
    // Drawn for the bottom-right corner and mirrored into the others.
    const int W = window.width(), H = window.height();
    QPolygon tail{QPoint(W - 11, H - r - 8), QPoint(W, H), QPoint(W - r - 8, H - 11)};
    for (QPoint& pt : tail) {
        if (!tailRight)
            pt.setX(W - pt.x());
        if (!tailBottom)
            pt.setY(H - pt.y());
    }
    return tail;
}

// Shows without activating so the owner keeps the focus. Mouse tracking on the label lets plain
// moves reach eventFilter, which hides the notice. Both timers repeat until their own handlers
// stop them.
frmExpMes::frmExpMes(QWidget* parent) : QWidget(parent, platform::helperWindowFlags(false)) {
    setObjectName(QStringLiteral("frmExpMes"));
    platform::keepOffTaskBar(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(storedFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setMouseTracking(true);
    Label1->installEventFilter(this);
    // The notice reads the same while its owner is disabled (the calendar
    // during the farewell): it is only ever disabled once it is hidden.
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::Disabled, QPalette::WindowText, pal.color(QPalette::Active, QPalette::WindowText));
    Label1->setPalette(pal);
    Label1->hide();
    for (QTimer& t : Timer1) {
        t.setParent(this); // found with the window's other children
        t.setSingleShot(false);
    }
    connect(&Timer1[0], &QTimer::timeout, this, [this] { hideTimerTick(); });
    connect(&Timer1[1], &QTimer::timeout, this, [this] { drawTimerTick(); });
}

void frmExpMes::SETUP(QWidget* tmpForm) {
    tmpForm_ = tmpForm;
    // Passing windowFlags() keeps the helper window flags, which setParent would otherwise reset.
    if (tmpForm && parentWidget() != tmpForm)
        setParent(tmpForm, windowFlags());
    clearNotice(pos());
}

void frmExpMes::clearNotice(QPoint at) {
    Label1->clear();
    Label1->hide();
    // Zero size keeps labelSize at 0×0 until the next measureLabel.
    Label1->resize(0, 0);
    move(at);
    hide();
}

QSize frmExpMes::labelSize() const {
    return Label1->size();
}

// Re-enables the window, which hideTimerTick disabled. Repeating the text on screen returns false
// without restarting the timers. An empty text still restarts them and then hides the notice at
// emptyAt. Example: 20 characters stay for 20 × 50 + 2000 = 3000 ms.
bool frmExpMes::startText(const QString& text, QPoint emptyAt) {
    setEnabled(true);
    if (Label1->text() == text && (!text.isEmpty() || !isVisible()))
        return false;
    Timer1[0].start(NoticeHideMs(text));
    Timer1[1].start(100);
    if (text.isEmpty()) {
        clearNotice(emptyAt);
        return false;
    }
    return true;
}

// A nonzero Size lays out one line from the window font's metrics. Size 0 wraps at 2715 twips, 181
// px at 15 twips per pixel (integer division), and takes the height the label needs at that width.
QSize frmExpMes::measureLabel(const QString& text, int Size) {
    Label1->setText(text);
    Label1->show();
    const QFontMetrics fm(font());
    if (Size != 0) {
        Label1->setWordWrap(false);
        Label1->resize(fm.size(0, text));
    } else {
        Label1->setWordWrap(true);
        const int w = kWrapTwips / platform::screen().twipsPerPixelX();
        Label1->resize(w, Label1->heightForWidth(w));
    }
    return labelSize();
}

void frmExpMes::ExpMES(const QString& text, double x, double y, int Size, int Direction) {
    const auto& scr = platform::screen();
    // Twips become pixels by truncation: 3000 twips at 15 is 200 px.
    const QPoint anchor(static_cast<int>(x / scr.twipsPerPixelX()),
                        static_cast<int>(y / scr.twipsPerPixelY()));
    if (!startText(text, anchor))
        return;
    shapeAndShow(PlaceNotice(anchor, measureLabel(text, Size), Direction, scr.geometry().size()));
}

void frmExpMes::ExpMESPlaced(const QString& text, int Size, const Placer& place) {
    if (!startText(text, pos()))
        return;
    const QSize label = measureLabel(text, Size);
    // The placer gets the whole window size (label + 24 each way), not the label size.
    shapeAndShow(place(QSize(label.width() + kMargin, label.height() + kMargin)));
}

// The body fills the window less one inset on the sides away from the tail; the tail fills that
// corner. For a 100×20 label without flips, the window is 124×44, the radius 16 and the body (8,
// 8, 116, 36), with the label at (16, 16). The mask is the union of body and tail, so the rest of
// the window is not shown.
void frmExpMes::shapeAndShow(const NoticePlacement& placement) {
    placement_ = placement;
    const QSize label = labelSize();
    const QSize window(label.width() + kMargin, label.height() + kMargin);
    radius_ = NoticeRadius(window.height());
    const int bodyLeft = placement_.tailRight ? 0 : kInset;
    const int bodyTop = placement_.tailBottom ? 0 : kInset;
    Label1->move(bodyLeft + kInset, bodyTop + kInset);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(bodyLeft, bodyTop, window.width() - kInset, window.height() - kInset),
                         radius_, radius_);
    QPainterPath tail;
    tail.addPolygon(NoticeTail(window, radius_, placement_.tailRight, placement_.tailBottom));
    shape = shape.united(tail);
    setGeometry(QRect(placement_.topLeft, window));
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
    // Shown at once but drawn as a balloon by the drawing timer.
    show();
    raise();
}

void frmExpMes::drawTimerTick() {
    // Stops itself, so each text is repainted once, 100 ms after it was shown.
    Timer1[1].stop();
    if (!Label1->text().isEmpty())
        update();
}

void frmExpMes::hideTimerTick() {
    Timer1[0].stop();
    clearNotice(pos());
    // Disabled only after it is hidden; startText enables it again.
    setEnabled(false);
}

void frmExpMes::paintEvent(QPaintEvent*) {
    if (Label1->text().isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor back = palette().color(QPalette::Window);
    const QColor ink = palette().color(QPalette::WindowText);
    const int bodyLeft = placement_.tailRight ? 0 : kInset;
    const int bodyTop = placement_.tailBottom ? 0 : kInset;
    // Inset one pixel inside the mask so the 2 px outline is not cut off. The tail is drawn first
    // and the body over it.
    const QRectF body(bodyLeft + 1, bodyTop + 1, width() - kInset - 2, height() - kInset - 2);
    const QPolygon tail = NoticeTail(size(), radius_, placement_.tailRight, placement_.tailBottom);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(back);
    p.drawPolygon(tail);
    p.setPen(QPen(ink, 2));
    p.drawRoundedRect(body, radius_ - 1, radius_ - 1);
    // The tail joins the body without a seam.
    p.setPen(Qt::NoPen);
    QPolygonF inner;
    for (const QPoint& pt : tail)
        inner << QPointF(pt) + (QPointF(width() / 2.0, height() / 2.0) - QPointF(pt)) * 0.12;
    p.drawPolygon(inner);
}

bool frmExpMes::eventFilter(QObject* watched, QEvent* event) {
    // While the program ends, moving over the text does not clear it.
    if (watched == Label1 && event->type() == QEvent::MouseMove && !gEnding) {
        clearNotice(pos());
        Label1->clear();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rupa
