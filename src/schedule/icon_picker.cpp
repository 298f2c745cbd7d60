/*
 * Builds the icon picker as a borderless tool window with an 8 by 9 grid of labels and two
 * buttons, and runs it as a modal choice without QDialog. Hovering a label frames it. A left
 * release, Escape, Return or a button calls finish, which only records the answer. SelectIcon's
 * local event loop polls that flag every 20 ms, then re-enables the windows it disabled and hides
 * the picker for the next call.
 */
#include "schedule/icon_picker.h"

#include "app/globals.h"
#include "data/schedule_icons.h"
#include "platform/helper_window.h"
#include "schedule/editor_texts.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <vector>

namespace rupa {

namespace {
constexpr int kStep = 18; // pixels from one icon to the next (16 px pictures and their border)
constexpr int kMargin = 4;
} // namespace

// Fifteen listed places plus every place from 67 up, so the last five of the 72 places are always
// hidden.
bool iconPositionHidden(int p) {
    static constexpr int hidden[] = {6, 7, 14, 15, 23, 29, 30, 31, 38, 39, 46, 47, 55, 62, 63};
    for (int h : hidden)
        if (h == p)
            return true;
    return p >= 67;
}

// Right and bottom are pulled in first, then left and top, so a rectangle larger than the screen
// ends with its top-left corner on the screen's top-left.
QRect keptOnScreen(QRect r, const QRect& screen) {
    if (r.right() > screen.right())
        r.moveRight(screen.right());
    if (r.bottom() > screen.bottom())
        r.moveBottom(screen.bottom());
    if (r.left() < screen.left())
        r.moveLeft(screen.left());
    if (r.top() < screen.top())
        r.moveTop(screen.top());
    return r;
}

frmSelectIcon::frmSelectIcon(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSelectIcon"));
    platform::keepOffTaskBar(this);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    // Labels fill the grid row by row: n = 10 sits in column 2, row 1, at (40, 22).
    for (int n = 0; n < kIconPositions; ++n) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("imgSchIconAdd%1").arg(n));
        icon->setGeometry(kMargin + (n % kIconColumns) * kStep, kMargin + (n / kIconColumns) * kStep, kStep,
                          kStep);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(QPixmap(schIconAddPicture(n)));
        icon->setMouseTracking(true);
        icon->installEventFilter(this);
        icon->setVisible(!iconPositionHidden(n));
        imgSchIconAdd[size_t(n)] = icon;
    }
    const EditorTexts& t = editorTexts();
    // The buttons start 4 px under the grid, at 4 + 9·18 + 4 = 170. Each takes half of the 144 px
    // grid width less 2 px.
    const int buttonsTop = kMargin + kIconRows * kStep + 4;
    const int half = (kIconColumns * kStep) / 2;
    Command1 = new QPushButton(t.iconCancel, this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(kMargin, buttonsTop, half - 2, 24);
    Command2 = new QPushButton(t.iconDefault, this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(kMargin + half + 2, buttonsTop, half - 2, 24);
    Command2->setDefault(true);
    // -1 means cancel and 0 means the default. Icon clicks give n + 1, so these results never
    // collide.
    connect(Command1, &QPushButton::clicked, this, [this] { finish(-1); });
    connect(Command2, &QPushButton::clicked, this, [this] { finish(0); });
    setFixedSize(kMargin * 2 + kIconColumns * kStep, buttonsTop + 24 + kMargin);
}

// Mouse moves repeat the same position, so the early return skips redrawing 72 frames; -1 clears
// every frame.
void frmSelectIcon::hover(int position) {
    if (position == hovered_)
        return;
    hovered_ = position;
    for (int n = 0; n < kIconPositions; ++n) {
        imgSchIconAdd[size_t(n)]->setFrameStyle(n == position ? (QFrame::Box | QFrame::Plain)
                                                              : QFrame::NoFrame);
    }
}

// The event is always passed on to QWidget's filter, so the labels still get it. A left release on
// position n answers n + 1.
bool frmSelectIcon::eventFilter(QObject* watched, QEvent* event) {
    for (int n = 0; n < kIconPositions; ++n) {
        if (watched != imgSchIconAdd[size_t(n)])
            continue;
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            hover(n);
        else if (event->type() == QEvent::MouseButtonRelease &&
                 static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            finish(n + 1);
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void frmSelectIcon::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        finish(-1);
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        finish(0);
    else
        QWidget::keyPressEvent(event);
}

void frmSelectIcon::finish(int result) {
    result_ = result;
    done_ = true;
}

// Only windows that were visible and enabled are disabled and later re-enabled, and QPointer skips
// any deleted meanwhile. Closing the program (gEnding) ends the wait with result_ still -1.
int frmSelectIcon::SelectIcon() {
    done_ = false;
    result_ = -1;
    std::vector<QPointer<QWidget>> disabled;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible() && w->isEnabled()) {
            w->setEnabled(false);
            disabled.emplace_back(w);
        }
    }
    setEnabled(true);
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s)
        move(keptOnScreen(QRect(pos(), size()), s->availableGeometry()).topLeft());
    show();
    raise();
    activateWindow();
    Command2->setFocus();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done_ || gEnding)
            loop.quit();
    });
    poll.start();
    if (!done_)
        loop.exec();
    for (const QPointer<QWidget>& w : disabled)
        if (w)
            w->setEnabled(true);
    hide();
    // Clears the highlight so the next SelectIcon opens with no frame.
    hover(-1);
    return result_;
}

} // namespace rupa
