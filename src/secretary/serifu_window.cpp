/*
 * Shows the secretary's speech balloon, a shaped, always-on-top window holding one text label and,
 * for the farewell, two buttons. SETSERIFU composes a line, lays the balloon out with
 * LayoutBalloon and starts Timer2. Timer2 ticks every 100 ms, drives the talking face and ends the
 * line after DisplayTicks ticks. The balloon points at the tray icon unless the user has dragged
 * it; dropped then stores the new anchor in SerifuLeftdef and SerifuTopdef for later lines. Hooks
 * link it to the tray face, the calendar, the memo and other outputs.
 */
#include "secretary/serifu_window.h"

#include "app/fonts.h"
#include "app/globals.h"
#include "app/settings_store.h"
#include "app/vb.h"
#include "platform/helper_window.h"
#include "platform/message_box.h"
#include "platform/screen.h"
#include "secretary/faces.h"

#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRandomGenerator>

namespace rupa {

namespace {
// Outline colour for the tail's two outer sides.
const QColor kTailOutline(8, 0, 128);

QPolygon tailPolygon(const BalloonLayout& b) {
    return QPolygon({b.tail[0], b.tail[1], b.tail[2]});
}

// The half-pixel inset lets a 1-pixel pen on the rounded body fall on whole pixels inside the
// window.
QPainterPath bodyPath(const BalloonLayout& b) {
    QPainterPath path;
    path.addRoundedRect(QRectF(b.body).adjusted(0.5, 0.5, -0.5, -0.5), b.radius, b.radius);
    return path;
}
} // namespace

frmSerifu::frmSerifu(SerifuHooks hooks, QWidget* parent)
    // Takes the focus only for the farewell's buttons.
    : QWidget(parent, platform::helperWindowFlags(true) | Qt::WindowStaysOnTopHint),
      hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("frmSerifu"));
    platform::keepOffTaskBar(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without a random hook, uniform doubles come from the global generator; composeLine and
    // talkingFace both draw from this hook.
    if (!hooks_.random)
        hooks_.random = [] { return QRandomGenerator::global()->generateDouble(); };

    lblSerifu = new QLabel(this);
    lblSerifu->setObjectName(QStringLiteral("lblSerifu"));
    QFont font = storedFont(QStringLiteral("ＭＳ ゴシック"), 9);
    font.setPixelSize(12); // 9 pt at 96 dpi, as the balloon measures in pixels
    lblSerifu->setFont(font);
    // Presses pass through the label to the window, so the balloon can be dragged by its text.
    lblSerifu->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblSerifu->setTextFormat(Qt::PlainText);
    // The farewell disables the balloon; its words still read in full ink.
    QPalette ink = lblSerifu->palette();
    ink.setColor(QPalette::Disabled, QPalette::WindowText, ink.color(QPalette::Active, QPalette::WindowText));
    lblSerifu->setPalette(ink);

    // Index 1 ends the program after the farewell; index 0 cancels it.
    Command1[1] = new QPushButton(QStringLiteral("終了"), this);
    Command1[0] = new QPushButton(QStringLiteral("終了中止  (ESC)"), this);
    Command1[1]->setDefault(true);
    for (QPushButton* b : Command1) {
        b->setFont(font);
        b->hide();
    }
    // Ending sets DisplayTicks to 0, so on the next tick TickCount passes it and endLine runs.
    connect(Command1[1], &QPushButton::clicked, this, [this] { DisplayTicks = 0; });
    connect(Command1[0], &QPushButton::clicked, this, [this] { cancelFarewell(); });

    Timer2.setParent(this); // found with the window's other children
    // At 100 ms a tick, DisplayTicks of 50 keeps a line up for 5 seconds.
    Timer2.setInterval(100);
    connect(&Timer2, &QTimer::timeout, this, &frmSerifu::Timer2_Timer);
}

ScreenTwips frmSerifu::screenTwips() const {
    // Screen size and twips per pixel, used when anchors are converted.
    const platform::Screen& s = platform::screen();
    return {s.geometry().size(), s.twipsPerPixelX(), s.twipsPerPixelY()};
}

void frmSerifu::ReadBalloonPlace() {
    // Reads the stored anchor, with defaults -195 and -900, and converts it into SerifuLeft and
    // SerifuTop.
    const BalloonAnchor a =
        readBalloonPlace(dataSettingInt(QStringLiteral("SerifuLeftdef"), -195),
                         dataSettingInt(QStringLiteral("SerifuTopdef"), -900), screenTwips());
    SerifuLeft = a.left;
    SerifuTop = a.top;
}

void frmSerifu::LayoutBalloon() {
    // The label is sized to its text first, because both placements measure it.
    lblSerifu->adjustSize();
    const QRect screen = platform::screen().geometry();
    // A place the user chose by dragging wins; otherwise the balloon speaks
    // from the tray icon, clear of the calendar and the memo.
    const bool userPlace = !dataSetting(QStringLiteral("SerifuLeftdef")).isEmpty() ||
                           !dataSetting(QStringLiteral("SerifuTopdef")).isEmpty();
    // placedByGuess_ lets Timer2_Timer lay the balloon out again once the icon's real place is
    // known.
    placedByGuess_ = false;
    if (!userPlace && hooks_.surroundings) {
        const BalloonSurroundings around = hooks_.surroundings();
        placedByGuess_ = around.iconGuessed;
        const BalloonPlace place = placeBesideIcon(lblSerifu->size() + QSize(24, 24), around);
        // layout_.window is kept relative to the screen's top-left, and the origin is added back
        // when it becomes the geometry.
        layout_ = shapeBalloon(place.window.translated(-screen.topLeft()), place.tailRight, place.tailBottom);
    } else {
        layout_ = layoutBalloon(lblSerifu->size(), {SerifuLeft, SerifuTop}, screenTwips());
    }
    setGeometry(layout_.window.translated(screen.topLeft()));
    lblSerifu->move(layout_.label);
    // The quit button sits at the bottom of the label and the cancel button 2 pixels above it,
    // both as wide as the label.
    if (farewellButtonsShown()) {
        const int h = Command1[1]->sizeHint().height();
        const int w = lblSerifu->width();
        const int bottom = layout_.label.y() + lblSerifu->height();
        Command1[1]->setGeometry(layout_.label.x(), bottom - h, w, h);
        Command1[0]->setGeometry(layout_.label.x(), bottom - 2 * h - 2, w, h);
    }
    // The shape takes every pixel the outlines touch, so that the thin tail stays whole.
    QBitmap shape(layout_.window.size());
    shape.fill(Qt::color0);
    {
        QPainter p(&shape);
        p.setPen(QPen(Qt::color1, 1));
        p.setBrush(Qt::color1);
        p.drawPath(bodyPath(layout_));
        p.drawPolygon(tailPolygon(layout_));
    }
    setMask(shape);
    update();
}

void frmSerifu::hideBalloon() {
    hide();
}

// No talking face while the line is in the calendar; otherwise only for the built-in icon, or for
// an advanced icon with its animation turned on.
bool frmSerifu::iconMayTalk() const {
    if (ShownInCalendar)
        return false;
    const IconData data = readIconData();
    return data.builtIn() ||
           (data.advancedIcon != 0 && dataSettingFlag(QStringLiteral("AdvancedIconAnimation"), false));
}

// Resets the tick count and hides both buttons before a new line. An empty line, or the Serifu
// setting set to "False", ends the line now being said.
void frmSerifu::SETSERIFU(int Index, const QString& text) {
    tmpCancel = false;
    ReadBalloonPlace();
    TickCount = 0;
    if (hooks_.stopIdleTimer)
        hooks_.stopIdleTimer();
    for (QPushButton* b : Command1)
        b->hide();

    const SpeechLine line = composeLine(Index, text, gatherSpeechFacts(Index), hooks_.random);
    if (line.rebuildMemo && hooks_.rebuildMemo)
        hooks_.rebuildMemo();
    if (line.unknown)
        platform::MsgBox(line.text);
    if (line.text.isEmpty() ||
        dataSetting(QStringLiteral("Serifu"), QStringLiteral("True")) == QLatin1String("False")) {
        // A silent line still ends whatever was being said.
        Timer2.stop();
        if (talked_ && hooks_.restoreTrayFace)
            hooks_.restoreTrayFace();
        talked_ = false;
        hideBalloon();
        return;
    }
    // Line length is kept for talkingFace, which picks faces by tick and length.
    DisplayTicks = displayTicks(Index, line.text);
    TalkLength = static_cast<int>(line.text.size());
    lblSerifu->setText(line.text);
    setEnabled(true);
    if (line.farewellButtons) {
        for (QPushButton* b : Command1)
            b->show();
    }
    LayoutBalloon();
    // With the calendar open the line goes into its tip and the balloon stays hidden.
    const bool inCalendar = hooks_.calendarOpen && hooks_.calendarOpen();
    ShownInCalendar = inCalendar;
    if (inCalendar) {
        hideBalloon();
        Timer2.stop();
        if (hooks_.calendarTip)
            hooks_.calendarTip(line.text);
        return;
    }
    // The farewell's question needs its buttons; other lines may go elsewhere.
    if (!line.farewellButtons && hooks_.sayElsewhere && hooks_.sayElsewhere(line.text, DisplayTicks * 100)) {
        hideBalloon();
        startTimer2();
        return;
    }
    show();
    raise();
    if (line.farewellButtons) {
        activateWindow();
        Command1[1]->setFocus();
    }
    startTimer2();
}

void frmSerifu::startTimer2() {
    // Read once per line: the tick runs ten times a second.
    mayTalk_ = iconMayTalk();
    Timer2.start();
}

// Shows the balloon at the stored place for 50 ticks, with a placeholder question when it has no
// text.
void frmSerifu::ChangeLocate() {
    ReadBalloonPlace();
    TickCount = 0;
    DisplayTicks = 50;
    TalkLength = static_cast<int>(lblSerifu->text().size());
    if (lblSerifu->text().isEmpty())
        lblSerifu->setText(QStringLiteral("どこで喋りましょうか"));
    setEnabled(true);
    LayoutBalloon();
    show();
    raise();
}

// Each tick chooses a face while talking is allowed, marking talked_ so the tray face is restored
// later. Once the icon is no longer guessed, it lays out a guessed balloon again.
void frmSerifu::Timer2_Timer() {
    if (hooks_.stopIdleTimer)
        hooks_.stopIdleTimer();
    if (mayTalk_) {
        const int face = talkingFace(TickCount, TalkLength, hooks_.random());
        if (face >= 0 && hooks_.talkFace) {
            hooks_.talkFace(face);
            talked_ = true;
        }
    }
    // The greeting at start-up comes before the desktop has told where the
    // new tray icon stands: once it has, the balloon moves to point at it,
    // as every later line does.
    if (placedByGuess_ && isVisible() && hooks_.surroundings && !hooks_.surroundings().iconGuessed)
        LayoutBalloon();
    Command1[1]->setText(farewellCountdown(DisplayTicks, TickCount));
    ++TickCount;
    // For example, with DisplayTicks 30 the line ends on the 30th tick, 3 seconds after it
    // started.
    if (TickCount < DisplayTicks)
        return;
    endLine();
}

// Restores the tray face only if a talking face was shown, then signals that the line is over.
void frmSerifu::endLine() {
    hideBalloon();
    Timer2.stop();
    if (talked_ && hooks_.restoreTrayFace)
        hooks_.restoreTrayFace();
    talked_ = false;
    emit lineEnded();
}

// Clears gEnding and tells the hook, so the pending exit does not go ahead.
void frmSerifu::cancelFarewell() {
    tmpCancel = true;
    Timer2.stop();
    hideBalloon();
    gEnding = false;
    if (hooks_.farewellCancelled)
        hooks_.farewellCancelled();
    emit lineEnded();
}

void frmSerifu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = QApplication::palette();
    const QColor back = pal.color(QPalette::Active, QPalette::Base);
    const QColor text = pal.color(QPalette::Active, QPalette::Text);
    // The area outside the mask is also filled, so the antialiased edges blend with the background
    // colour.
    p.fillRect(rect(), back);
    p.setPen(QPen(text, 1));
    p.setBrush(back);
    p.drawPath(bodyPath(layout_));
    // The tail covers the body's corner, so that the two read as one shape;
    // only its two outer sides are outlined.
    const QPolygon tail = tailPolygon(layout_);
    p.setPen(Qt::NoPen);
    p.drawPolygon(tail);
    p.setPen(QPen(kTailOutline, 1));
    p.drawPolyline(tail);
}

void frmSerifu::renderBalloon(QPainter& painter, QPoint at) {
    // Draws the balloon and its children into another painter at the given point, clipped to the
    // window's mask.
    render(&painter, at, mask(), QWidget::DrawChildren);
}

void frmSerifu::mousePressEvent(QMouseEvent* event) {
    // Right presses and presses during the farewell are ignored. Other presses restart a 50-tick
    // display and start a drag from the offset inside the window.
    if (event->button() == Qt::RightButton || farewellButtonsShown())
        return;
    setEnabled(true);
    if (lblSerifu->text().isEmpty())
        lblSerifu->setText(QStringLiteral("どこで喋りましょうか"));
    LayoutBalloon();
    DisplayTicks = 50;
    TickCount = 0;
    if (readIconData().icon.isEmpty() && hooks_.showCaptionFace)
        hooks_.showCaptionFace();
    dragOffset_ = event->globalPosition().toPoint() - pos();
    dragging_ = true;
}

void frmSerifu::mouseMoveEvent(QMouseEvent* event) {
    // The window moves only while a button other than the right one is held.
    if (dragging_ && (event->buttons() & ~Qt::RightButton))
        move(event->globalPosition().toPoint() - dragOffset_);
}

void frmSerifu::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() == Qt::RightButton)
        return;
    dragging_ = false;
    dropped();
}

// Converts the dropped window's place into an anchor, stores it, asks whether the new place is
// right and starts a new countdown.
void frmSerifu::dropped() {
    const QRect screen = platform::screen().geometry();
    const BalloonAnchor a = anchorAfterDrag(geometry().translated(-screen.topLeft()), screenTwips());
    SerifuLeft = a.left;
    SerifuTop = a.top;
    saveDataSetting(QStringLiteral("SerifuLeftdef"), storedAnchor(SerifuLeft));
    saveDataSetting(QStringLiteral("SerifuTopdef"), storedAnchor(SerifuTop));
    lblSerifu->setText(QStringLiteral("ここで良いですか？"));
    TalkLength = static_cast<int>(lblSerifu->text().size());
    LayoutBalloon();
    startTimer2();
}

void frmSerifu::keyPressEvent(QKeyEvent* event) {
    // Escape during the farewell clicks the cancel button.
    if (farewellButtonsShown() && event->key() == Qt::Key_Escape) {
        Command1[0]->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace rupa
