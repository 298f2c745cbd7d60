/*
 * Builds the strip of eight buttons in kOrder, each a ToolButton that paints a released or pressed
 * face with its icon. A button hands press, hover and release to the callbacks its owner sets and
 * keeps no action of its own. placeButtons lays the buttons out left to right at a fixed pitch. It
 * widens the gap before buttons 3 and 6, where paintEvent draws separator lines, and skips buttons
 * 3 and 4 when useWeekButtons has turned them off.
 */
#include "calendar/calendar_toolbox.h"

#include "app/globals.h"
#include "calendar/calendar_accessible.h"
#include "platform/screen.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace rupa {

namespace {

// A width of 25 and a pitch of 26 leave one pixel between buttons. At 15 twips per pixel the strip
// is 217 pixels wide, and the eighth button ends at 2 + 7*26 + 2*4 + 25 = 217.
constexpr int kButtonWidth = 25;
constexpr int kPitch = 26;
constexpr int kGap = 4;
// The buttons' order from left to right; index 5 has no button.
const int kOrder[] = {0, 1, 2, 3, 4, 6, 7, 100};

QPixmap toolPicture(const QString& name) {
    return QPixmap(gProgramFolder + QStringLiteral("grp/tool/") + name);
}

int twipsToPx(int twips) {
    // Integer division drops any part of a pixel.
    return twips / platform::screen().twipsPerPixelX();
}

} // namespace

ToolButton::ToolButton(int index, QWidget* parent) : QWidget(parent), index_(index) {
    setToolTip(CalToolBox::tooltipOf(index));
    setMouseTracking(true);
}

void ToolButton::setFaces(const QPixmap& released, const QPixmap& pressed) {
    faces_[0] = released;
    faces_[1] = pressed;
    update();
}

void ToolButton::setPressedFace(bool pressed) {
    if (pressed_ == pressed)
        return;
    pressed_ = pressed;
    update();
}

void ToolButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPixmap& face = faces_[pressed_ ? 1 : 0];
    if (!face.isNull()) {
        p.drawPixmap(rect(), face);
    } else {
        p.setPen(QColor(90, 90, 110));
        p.setBrush(pressed_ ? QColor(200, 205, 220) : QColor(240, 242, 248));
        // With no face picture, a rounded rectangle is drawn instead, darker while pressed, so the
        // state still shows.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    if (!icon_.isNull()) {
        // A pressed icon moves one pixel right and down, and a disabled one is drawn at 45 %
        // opacity.
        const int d = pressed_ ? 1 : 0;
        const QPoint at((width() - icon_.width()) / 2 + d, (height() - icon_.height()) / 2 + d);
        if (!isEnabled())
            p.setOpacity(0.45);
        p.drawPixmap(at, icon_);
    }
}

void ToolButton::mousePressEvent(QMouseEvent* e) {
    // Other mouse buttons are ignored: they show no pressed face and call no onPress.
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton)
        return;
    setPressedFace(true);
    if (onPress)
        onPress();
}

void ToolButton::mouseMoveEvent(QMouseEvent* e) {
    // While any button is held, the face stays pressed even off the button. Hover is reported only
    // with no button held.
    if (e->buttons() != Qt::NoButton)
        setPressedFace(true);
    else if (onHover)
        onHover();
}

void ToolButton::mouseReleaseEvent(QMouseEvent* e) {
    setPressedFace(false);
    // A release always lets go of the face, but onAction runs only when the release happens inside
    // the button.
    if (rect().contains(e->position().toPoint()) && onAction)
        onAction();
}

CalToolBox::CalToolBox(QWidget* parent) : QWidget(parent) {
    installCalendarAccessibility();
    setObjectName(QStringLiteral("picToolBox"));
    setAccessibleName(QStringLiteral("ツールボックス"));
    resize(twipsToPx(kWidthTwips), twipsToPx(kHeightTwips));
    background_ = toolPicture(QStringLiteral("toolbox.png"));
    const QPixmap released = toolPicture(QStringLiteral("up.png"));
    const QPixmap pressed = toolPicture(QStringLiteral("down.png"));
    for (int index : kOrder) {
        auto* b = new ToolButton(index, this);
        b->setObjectName(QStringLiteral("imgButton%1").arg(index));
        b->setFaces(released, pressed);
        b->setIcon(toolPicture(QStringLiteral("icon%1.png").arg(index)));
        imgButton[index] = b;
    }
    // placeButtons looks up every index of kOrder, so it may run only once all of them are in
    // imgButton.
    placeButtons();
}

QString CalToolBox::tooltipOf(int index) {
    switch (index) {
    case 0:
        return QStringLiteral("一枚戻る");
    case 1:
        return QStringLiteral("今日へ");
    case 2:
        return QStringLiteral("一枚進む");
    case 3:
        return QStringLiteral("月表示");
    case 4:
        return QStringLiteral("週表示");
    case 6:
        return QStringLiteral("メニュー");
    case 7:
        return QStringLiteral("数字を消す");
    case 100:
        return QStringLiteral("閉じる");
    default:
        return QString();
    }
}

QString CalToolBox::accessibleNameOf(int index, bool weekMode) {
    switch (index) {
    case 0:
        return weekMode ? QStringLiteral("前の週") : QStringLiteral("前の月");
    case 1:
        return weekMode ? QStringLiteral("今週") : QStringLiteral("今月");
    case 2:
        return weekMode ? QStringLiteral("次の週") : QStringLiteral("次の月");
    default:
        return tooltipOf(index);
    }
}

void CalToolBox::placeButtons() {
    const int buttonHeight = height() - 8;
    int x = 2;
    for (int index : kOrder) {
        ToolButton* b = imgButton[index];
        const bool weekButton = index == 3 || index == 4;
        // Hidden buttons do not advance x, so the buttons after them close up to the left.
        b->setVisible(!weekButton || weekButtons_);
        if (weekButton && !weekButtons_)
            continue;
        if (index == 3 || index == 6)
            x += kGap; // the separator lines before the mode and the window buttons
        b->setGeometry(x, 2, kButtonWidth, buttonHeight);
        x += kPitch;
    }
}

void CalToolBox::useWeekButtons(bool use) {
    weekButtons_ = use;
    const int full = twipsToPx(kWidthTwips);
    // 780 twips are 52 pixels at 15 twips per pixel, which is two button pitches.
    resize(use ? full : full - twipsToPx(kWeekButtonsTwips), height());
    placeButtons();
}

void CalToolBox::showMode(bool weekMode) {
    imgButton[3]->setEnabled(weekMode);
    imgButton[3]->setPressedFace(!weekMode);
    imgButton[4]->setEnabled(!weekMode);
    imgButton[4]->setPressedFace(weekMode);
}

void CalToolBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!background_.isNull()) {
        p.drawPixmap(rect(), background_);
    } else {
        QPainterPath path;
        // The top edge is pushed 8 pixels above the widget, so its rounded corners fall outside
        // and only the bottom corners show round.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, -8, -0.5, -0.5), 8, 8);
        p.fillPath(path, QColor(250, 248, 242, 235));
        p.setPen(QColor(120, 110, 100));
        p.drawPath(path);
    }
    // Separator lines Line1(1) and Line1(5).
    p.setPen(QColor(150, 140, 130));
    for (int index : {3, 6}) {
        const ToolButton* b = imgButton.at(index);
        if (!b->isVisible())
            continue;
        // The line sits in the widened gap, three pixels left of the button; the previous button
        // ends five pixels before it.
        const int x = b->x() - kGap / 2 - 1;
        p.drawLine(x, 5, x, height() - 6);
    }
}

} // namespace rupa
