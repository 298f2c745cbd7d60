/*
 * frmExp, the message memo window, composes the memo's texts with composeMemo, lays them out in
 * twips converted to pixels, and paints its background into a kept pixmap that paintEvent draws.
 * EXPDENGON drives each rebuild in this order: compose, then lay out (widening an overfull memo
 * step by step), then sync the sticky notes, show, set the tray tip and paint. layoutOnce applies
 * the styles first, then stacks the date, fortune, day texts and errands, and shrinks only the
 * scrolling day pane when the whole would pass the screen. In see-through mode the memo hides and
 * takes a screen copy of what lies behind it on a zero-delay timer; the setVisible override
 * cancels that copy when the memo is hidden on purpose meanwhile.
 */
#include "memo/memo_window.h"

#include "app/colors.h"
#include "app/colors_gui.h"
#include "app/fonts.h"
#include "app/form_position.h"
#include "app/globals.h"
#include "app/ini_file.h"
#include "app/paths.h"
#include "app/settings_store.h"
#include "app/vb.h"
#include "memo/memo_rules.h"
#include "memo/sticky_note_board.h"
#include "platform/clock.h"
#include "platform/helper_window.h"
#include "platform/message_box.h"
#include "platform/screen.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace rupa {

namespace {

// Composed texts and the message box text use CR LF line breaks.
const QString kCrLf = QStringLiteral("\r\n");

// Designed places of the elements, in twips.
constexpr int kMarginTw = 120;   // lblExp(0) and lblUranai(0) stand this far from the left edge
constexpr int kDateTopTw = 200;  // lblDate
constexpr int kHeadLeftTw = 60;  // lblYouken(0)
constexpr int kIconTw = 240;     // errand icons and stars are 240 × 240
constexpr int kIconLeftTw = 120; // imgYouken(0)
constexpr int kFrameTopTw = 0;   // fmeExp(0)
// One tick per minute; ApplyMemoStyles starts and stops the timer, and layoutOnce resets
// ViewMinutes.
constexpr int kMinuteMs = 60000; // Timer1

// Labels show CR LF as one line break.
QString shown(const QString& text) {
    QString t = text;
    // The pairs are replaced first, so "a\r\nb" gives one break ("a\nb") and not two; any CR left
    // alone then becomes a break too.
    t.replace(kCrLf, QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void setTextColor(QLabel* l, const QColor& c) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

QColor textColor(const QLabel* l) {
    return l->palette().color(QPalette::WindowText);
}

void setOpaqueBack(QLabel* l, const QColor* c) {
    // A null colour turns the fill off, so the memo's background or picture shows through the
    // label.
    l->setAutoFillBackground(c != nullptr);
    if (c) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, *c);
        l->setPalette(p);
    }
}

QColor settingColor(const QString& key, const QString& defaultValue) {
    // The stored text is read as an integer and then converted, with the default text used when
    // the key has no value.
    return colorFromStored(ValInt(dataSetting(key, defaultValue)));
}

QFont settingFont(const QString& suffix, double sizeFactor = 1.0) {
    const double size = Val(dataSetting(QStringLiteral("FontSize") + suffix, QStringLiteral("9")));
    // The size is rounded to quarter points and kept at 1 or more: a stored 9.3 gives round(37.2)
    // / 4 = 9.25.
    return storedFont(dataSetting(QStringLiteral("FontName") + suffix, QStringLiteral("ＭＳ ゴシック")),
                      std::max(1.0, std::round(size * sizeFactor * 4) / 4),
                      flagValue(dataSetting(QStringLiteral("FontBold") + suffix, QStringLiteral("False"))),
                      flagValue(dataSetting(QStringLiteral("FontItalic") + suffix, QStringLiteral("False"))));
}

// The built-in star of the fortune lines.
QPixmap builtInStar(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const double c = size / 2.0;
    // Ten points alternate between the outer radius (47% of the size) and an inner one 42% of
    // that, starting at the top (-π/2) and 36° apart.
    const double outer = size * 0.47;
    const double inner = outer * 0.42;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -M_PI / 2 + i * M_PI / 5;
        // The whole star sits 4% of the size lower, which brings its heavier lower half nearer the
        // middle.
        const QPointF pt(c + r * std::cos(a), c + 0.04 * size + r * std::sin(a));
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, QColor(255, 226, 92));
    g.setColorAt(1, QColor(235, 160, 20));
    p.setPen(QPen(QColor(176, 110, 10), std::max(1.0, size / 16.0)));
    p.setBrush(g);
    p.drawPath(path);
    return pm;
}

// The default picture of an errand: a folded note with a pin.
QPixmap builtInErrandIcon(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing is designed on a 16 × 16 grid; s scales it, so a 16-pixel icon has s = 1.
    const double s = size / 16.0;
    QPainterPath note;
    note.moveTo(2 * s, 3 * s);
    note.lineTo(14 * s, 3 * s);
    note.lineTo(14 * s, 11 * s);
    note.lineTo(10 * s, 15 * s);
    note.lineTo(2 * s, 15 * s);
    note.closeSubpath();
    p.setPen(QPen(QColor(150, 120, 40), std::max(1.0, s * 0.8)));
    p.setBrush(QColor(255, 240, 150));
    p.drawPath(note);
    p.setBrush(QColor(230, 210, 110));
    // The darker triangle is the folded lower-right corner cut off by the note's outline.
    p.drawPolygon(QPolygonF({QPointF(14 * s, 11 * s), QPointF(10 * s, 11 * s), QPointF(10 * s, 15 * s)}));
    p.setPen(QPen(QColor(170, 150, 90), std::max(1.0, s * 0.6)));
    // Three ruled lines at rows 7, 9 and 11; the last one ends at 8 instead of 12.
    for (int y : {7, 9, 11})
        p.drawLine(QPointF(4 * s, y * s), QPointF((y == 11 ? 8 : 12) * s, y * s));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 40, 40));
    // The red pin sits on the note's top edge at its middle.
    p.drawEllipse(QPointF(8 * s, 3 * s), 1.8 * s, 1.8 * s);
    return pm;
}

QLabel* newLabel(QWidget* parent, bool wrap, bool interactive) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Labels that do not take the mouse let clicks and drags reach the memo beneath them. Every
    // label starts hidden and is shown by placeLabel or by an explicit show.
    l->setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
    l->hide();
    return l;
}

QLabel* newPicture(QWidget* parent, bool interactive) {
    auto* l = newLabel(parent, false, interactive);
    // The picture stretches to whatever geometry place gives it, such as 240 × 240 twips.
    l->setScaledContents(true);
    return l;
}

} // namespace

QPixmap defaultErrandPicture(int size) {
    return builtInErrandIcon(size);
}

MemoHooks& memoHooks() {
    // A single function-local instance is created on first use. Callers test each hook before
    // calling it, since any hook may be unset.
    static MemoHooks hooks;
    return hooks;
}

// A helper window: it takes keys, but has no task-bar button of its own.
frmExp::frmExp(QWidget* parent) : QWidget(parent, platform::helperWindowFlags(true)) {
    setObjectName(QStringLiteral("frmExp"));
    platform::keepOffTaskBar(this);
    setWindowTitle(QStringLiteral("伝言メモ"));
    setFocusPolicy(Qt::StrongFocus);
    createElements();
    // Read once here; the destructor writes it back.
    seeThrough_ = ValInt(dataSetting(QStringLiteral("ExpToumei"), QStringLiteral("0"))) != 0;
}

frmExp::~frmExp() {
    // An earlier choice is kept up to date; a user who never chose is left without the key.
    const int stored = ValInt(dataSetting(QStringLiteral("ExpToumei"), QStringLiteral("-1")));
    // For example, with the key absent and see-through off, stored is -1 and nothing is written.
    if (stored >= 0 || seeThrough_)
        saveDataSetting(QStringLiteral("ExpToumei"), seeThrough_ ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmExp::createElements() {
    lblDate = newLabel(this, false, false);
    lblDate->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (size_t i = 0; i < lblUranai.size(); ++i)
        lblUranai[i] = newLabel(this, i == 1, false);
    const int starPx = px(kIconTw);
    QPixmap star = builtInStar(starPx);
    const QString valueImage = ReadIniValue(QStringLiteral("Uranai"), QStringLiteral("ValueImage"),
                                            QStringLiteral("default"), gAllDataIni);
    // "default" keeps the built-in star. A relative path is taken from gProgramFolder.
    if (valueImage != QLatin1String("default")) {
        QString file = fromStoredPath(valueImage);
        if (QFileInfo(file).isRelative())
            file = gProgramFolder + file;
        QPixmap own;
        if (own.load(resolvePath(file)))
            star = own; // a picture that does not load leaves the built-in star
    }
    // Every rating slot shows the same picture; layoutFortune only places the slots and shows or
    // hides them.
    for (QLabel*& s : imgUranaiVal) {
        s = newPicture(this, false);
        s->setPixmap(star);
        s->setAccessibleName(QStringLiteral("★"));
    }
    // The day texts stand in a pane of their own: when everything would make
    // the memo taller than the screen, only this part shrinks and scrolls.
    // Nothing in it paints a background, so the memo's own shows through.
    daysArea = new QScrollArea(this);
    daysArea->setAccessibleName(QStringLiteral("これからの予定"));
    daysArea->setFrameShape(QFrame::NoFrame);
    daysArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    daysArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The pane's size is set by layoutDays and not by the area, so a pane taller than the viewport
    // scrolls.
    daysArea->setWidgetResizable(false);
    daysArea->setAutoFillBackground(false);
    daysArea->viewport()->setAutoFillBackground(false);
    daysPane_ = new QWidget;
    daysPane_->setAttribute(Qt::WA_TransparentForMouseEvents);
    daysArea->setWidget(daysPane_);
    daysArea->viewport()->setAccessibleName(daysArea->accessibleName());
    daysPane_->setAccessibleName(daysArea->accessibleName());
    daysPane_->setAutoFillBackground(false); // after setWidget, which turns it on
    for (size_t i = 0; i < lblExp.size(); ++i)
        lblExp[i] = newLabel(daysPane_, i % 2 == 0, false);
    // Index 0 is the errand section's head and index 1 its foot. imgYouken[0] is never placed
    // here; its pixmap is the fallback picture for errands without their own. The null
    // imgYouken[1] only keeps the two vectors index-aligned.
    lblYouken = {newLabel(this, true, true), newLabel(this, true, true)};
    imgYouken = {newPicture(this, true), nullptr};
    imgYouken[0]->setPixmap(builtInErrandIcon(starPx));
    imgYouken[0]->setAccessibleName(QStringLiteral("用件"));
    for (QLabel* l : lblYouken)
        l->installEventFilter(this);
    lblEnd = newLabel(this, false, true);
    lblEnd->setText(QStringLiteral("メモをはがす。"));
    lblEnd->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblEnd->setCursor(Qt::PointingHandCursor);
    lblEnd->installEventFilter(this);
    lblResize = newLabel(this, false, true);
    lblResize->setText(QStringLiteral("< >"));
    lblResize->setAlignment(Qt::AlignCenter);
    lblResize->setCursor(Qt::SizeHorCursor);
    lblResize->installEventFilter(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(kMinuteMs);
    connect(Timer1, &QTimer::timeout, this, &frmExp::Timer1_Timer);
}

int frmExp::tw(int pixels) const {
    // tw and twY multiply by the screen's twips per pixel, while px and pxY divide and round. At
    // 15 twips per pixel, 240 twips is 16 px and 100 twips is round(6.67) = 7 px.
    return pixels * platform::screen().twipsPerPixelX();
}
int frmExp::twY(int pixels) const {
    return pixels * platform::screen().twipsPerPixelY();
}
int frmExp::px(int twips) const {
    return int(std::lround(double(twips) / platform::screen().twipsPerPixelX()));
}
int frmExp::pxY(int twips) const {
    return int(std::lround(double(twips) / platform::screen().twipsPerPixelY()));
}

void frmExp::place(QWidget* w, int leftTw, int topTw, int widthTw, int heightTw) {
    // A negative twip size, for example from a width smaller than a margin, becomes a zero-sized
    // widget.
    w->setGeometry(px(leftTw), pxY(topTw), std::max(0, px(widthTw)), std::max(0, pxY(heightTw)));
}

int frmExp::placeLabel(QLabel* l, int leftTw, int topTw, int widthTw) {
    // The width is at least 1 px so heightForWidth gets a usable width. Wrapping labels take the
    // height they need at that width; the others take their size hint. The result is returned in
    // twips.
    const int widthPx = std::max(1, px(widthTw));
    const int heightPx = l->wordWrap() ? l->heightForWidth(widthPx) : l->sizeHint().height();
    l->setGeometry(px(leftTw), pxY(topTw), widthPx, std::max(0, heightPx));
    l->show();
    return twY(std::max(0, heightPx));
}

void frmExp::ApplyMemoStyles() {
    foreColor_ = settingColor(QStringLiteral("Fore"), QStringLiteral("&H0000040"));
    // With a background picture (ExpBackGrp 1) on a visible memo, the colour and painted pixmap
    // are kept until paintBackground replaces them. Otherwise the colour is read again and the
    // pixmap dropped, so paintEvent falls back to a plain fill.
    if (ValInt(dataSetting(QStringLiteral("ExpBackGrp"), QStringLiteral("1"))) != 1 || !isVisible()) {
        backColor_ = settingColor(QStringLiteral("Back"), QStringLiteral("&HFFFFFF"));
        persistent_ = QPixmap();
    }
    for (QLabel* l : {lblDate, lblYouken[0], lblEnd, lblResize})
        setTextColor(l, foreColor_);
    // The grip is filled with the back colour so it stays readable over a background picture.
    setOpaqueBack(lblResize, &backColor_);

    // The stored place in twips falls back to where the window stands now. It then goes through
    // reachablePlace with every available screen geometry before the move.
    const QPointF at = loadFormPosition(QString(), twY(y()), tw(x()));
    move(reachablePlace(QRect(px(int(at.x())), pxY(int(at.y())), width(), height()),
                        platform::screen().availableGeometries()));

    const QFont basic = settingFont(QString());
    // In the plain style every day label shares the basic font and colour. The date is twice the
    // basic size (9 pt gives 18 pt) and bold unless ExplblDayBold is 0.
    if (ValInt(dataSetting(QStringLiteral("AdvancedExp"), QStringLiteral("0"))) == 0) {
        for (QLabel* l : lblExp) {
            setTextColor(l, foreColor_);
            l->setFont(basic);
        }
        QFont date = basic;
        date.setPointSize(int(std::lround(basic.pointSizeF() * 2)));
        date.setBold(ValInt(dataSetting(QStringLiteral("ExplblDayBold"), QStringLiteral("1"))) != 0);
        lblDate->setFont(date);
        lblYouken[0]->setFont(basic);
    } else {
        // Detailed style keys end in " 1" to " 4": group 1 is today's text, 2 the day headings, 3
        // the errand head and 4 the date. The other day texts keep the basic style.
        auto group = [](int g) { return QLatin1Char(' ') + QString::number(g); };
        auto groupColor = [&](int g) {
            return settingColor(QStringLiteral("Fore") + group(g), QStringLiteral("&H00000040"));
        };
        for (size_t i = 0; i < lblExp.size(); ++i) {
            const bool heading = i % 2 == 1;
            setTextColor(lblExp[i], heading ? groupColor(2) : foreColor_);
            lblExp[i]->setFont(heading ? settingFont(group(2)) : basic);
        }
        setTextColor(lblExp[0], groupColor(1));
        lblExp[0]->setFont(settingFont(group(1)));
        setTextColor(lblYouken[0], groupColor(3));
        lblYouken[0]->setFont(settingFont(group(3)));
        setTextColor(lblDate, groupColor(4));
        lblDate->setFont(settingFont(group(4)));
    }
    // The fortune captions borrow the style of the day headings, taken from lblExp[1].
    for (QLabel* l : lblUranai) {
        setTextColor(l, textColor(lblExp[1]));
        l->setFont(lblExp[1]->font());
    }
    lblEnd->setFont(basic);
    lblResize->setFont(basic);

    if (ValInt(dataSetting(QStringLiteral("frmExpViewLong"), QStringLiteral("0"))) != 0) {
        // A running timer is not restarted, so the current minute is not cut short by a rebuild.
        if (!Timer1->isActive())
            Timer1->start();
    } else {
        Timer1->stop();
    }
    widthTw_ = ValInt(dataSetting(QStringLiteral("DengonWidth"), QString::number(kMemoDefaultWidth)));
    // A stored width below 1000 twips, such as 800, is replaced by the default 3255.
    if (widthTw_ < kMemoResizeFloor)
        widthTw_ = kMemoDefaultWidth;
}

int frmExp::layoutFortune(int top) {
    const int width = widthTw_ - 2 * kMarginTw;
    int t = top;
    for (size_t i = 0; i < lblUranai.size(); ++i) {
        lblUranai[i]->setText(memo_.fortune.captions[i]);
        const int h = placeLabel(lblUranai[i], kMarginTw, t, width);
        // A 4-pixel gap follows each of the first three captions; the 8 pixels added at the end
        // separate the block from the day texts.
        t += h + (i < 3 ? twY(4) : 0);
    }
    // Only captions 0, 2 and 3 carry ratings; row r uses star slots 5r to 5r + 4.
    const std::array<QLabel*, 3> rows{lblUranai[0], lblUranai[2], lblUranai[3]};
    for (size_t row = 0; row < rows.size(); ++row) {
        const QLabel* label = rows[row];
        const int textWidth = QFontMetrics(label->font()).horizontalAdvance(label->text());
        for (int i = 0; i < 5; ++i) {
            QLabel* star = imgUranaiVal[row * 5 + size_t(i)];
            // Stars start right after the caption's drawn text: its pixel end is converted to
            // twips, then each star steps 240 twips. With stars[1] = 3, slots 5 to 7 are shown and
            // slots 8 and 9 hidden.
            const int left = tw(label->x() + textWidth) + i * kIconTw;
            place(star, left, twY(label->y()), kIconTw, kIconTw);
            star->setVisible(i < memo_.fortune.stars[row]);
        }
        // A screen reader reads the rating with its caption, not five pictures.
        lblUranai[row == 0 ? 0 : row + 1]->setAccessibleName(
            label->text() + QStringLiteral("星%1つ").arg(memo_.fortune.stars[row]));
    }
    return t + twY(8);
}

int frmExp::layoutDays(int width) {
    // Tops are relative to the scrolling pane, not to the memo.
    int t = 0;
    for (int d = 0; d < kMemoDays; ++d) {
        const MemoDay& day = memo_.days[size_t(d)];
        QLabel* text = lblExp[size_t(2 * d)];
        if (d >= 1) {
            QLabel* heading = lblExp[size_t(2 * d - 1)];
            // A day's heading is placed even when its text is empty and hidden.
            if (day.heading.isEmpty()) {
                heading->hide();
            } else {
                heading->setText(shown(day.heading));
                t += placeLabel(heading, kMarginTw, t, width);
            }
        }
        if (day.text.isEmpty()) {
            text->hide();
            continue;
        }
        text->setText(shown(day.text));
        // The text stands 10 twips below t, but t advances by its height plus 40, so 30 twips
        // remain beneath it.
        t += placeLabel(text, kMarginTw, t + 10, width) + 40;
    }
    // The pane spans the whole memo width and is at least 1 × 1 px.
    daysPane_->resize(std::max(1, px(widthTw_)), std::max(1, pxY(t)));
    return t;
}

int frmExp::availableHeightTw() const {
    const platform::Screen& screen = platform::screen();
    // The height in twips that layoutOnce compares the memo's natural height against.
    return screen.availableGeometry().height() * screen.twipsPerPixelY();
}

void frmExp::loadErrandPairs(int count) {
    // Pairs 0 and 1 are the head and foot, and errand k uses pair k + 1, so 3 errands need 5
    // pairs. wanted is never below 2, so removal never reaches the head, the foot or the null
    // imgYouken[1].
    const size_t wanted = size_t(count) + 2;
    while (lblYouken.size() > wanted) {
        // Later: the rebuild may run inside an event of the very label being dropped.
        for (QLabel* l : {lblYouken.back(), imgYouken.back()}) {
            l->hide();
            l->deleteLater();
        }
        lblYouken.pop_back();
        imgYouken.pop_back();
    }
    while (lblYouken.size() < wanted) {
        QLabel* l = newLabel(this, true, true);
        l->installEventFilter(this);
        QLabel* icon = newPicture(this, true);
        icon->setCursor(Qt::DragMoveCursor);
        icon->installEventFilter(this);
        lblYouken.push_back(l);
        imgYouken.push_back(icon);
    }
    YoukenLabelCount = count;
}

int frmExp::layoutErrands(int top) {
    const MemoErrands& e = memo_.errands;
    const int n = e.total;
    // Slot 0 stays empty so that errand k is found at index k, the same as its label pair k + 1.
    colYoukenFile.assign(size_t(n) + 1, nullptr);
    colYoukenIndex.assign(size_t(n) + 1, 0);
    loadErrandPairs(n);
    const bool ownFore = ReadIniValue(QStringLiteral("ExpYouken"), QStringLiteral("UseForeColorInfrmExp"),
                                      QStringLiteral("False")) == QLatin1String("True");
    const bool ownBack = ReadIniValue(QStringLiteral("ExpYouken"), QStringLiteral("UseBackColorInfrmExp"),
                                      QStringLiteral("False")) == QLatin1String("True");
    const int width = widthTw_ - 2 * kMarginTw;
    QLabel* head = lblYouken[0];
    QLabel* foot = lblYouken[1];
    head->setText(shown(e.head));
    const int headHeight = placeLabel(head, kHeadLeftTw, top, width);
    if (n == 0) {
        foot->clear();
        place(foot, kHeadLeftTw, top, width, 0);
        // With no errands the foot gets zero height, and the section ends 100 twips below the
        // head.
        return top + headHeight + 100;
    }
    // Errand texts begin 2 pixels right of the icon column, which is 390 twips in at 15 twips per
    // pixel.
    const int labelLeft = kIconLeftTw + kIconTw + tw(2);
    int y = top + headHeight;
    for (int k = 1; k <= n; ++k) {
        const MemoErrand& item = e.items[size_t(k - 1)];
        colYoukenFile[size_t(k)] = item.file;
        colYoukenIndex[size_t(k)] = item.index;
        QLabel* label = lblYouken[size_t(k + 1)];
        QLabel* icon = imgYouken[size_t(k + 1)];
        // A posted errand keeps its file and index entries but takes no space in the memo.
        if (item.posted) {
            label->hide();
            icon->hide();
            continue;
        }
        QPixmap picture;
        // The picture comes from the hook only for a positive icon number. A null result falls
        // back to the default note picture.
        if (item.record->Icon > 0 && memoHooks().scheduleIcon)
            picture = memoHooks().scheduleIcon(item.record->Icon);
        icon->setPixmap(picture.isNull() ? imgYouken[0]->pixmap() : picture);
        label->setFont(head->font());
        label->setText(shown(item.caption));
        // The errand's own colours are used only when the ExpYouken keys are "True". Otherwise it
        // takes the head's colour and has no fill of its own.
        setTextColor(label, ownFore ? colorFromStored(item.attr.ForeColor) : textColor(head));
        const QColor back = colorFromStored(item.attr.BackColor);
        setOpaqueBack(label, ownBack ? &back : nullptr);
        if (item.newGroup)
            y += headHeight / 8;
        // Errand texts run to the memo's right edge rather than stopping at the right margin.
        const int h = placeLabel(label, labelLeft, y, widthTw_ - labelLeft);
        place(icon, kIconLeftTw, y, kIconTw, kIconTw);
        icon->show();
        y += h;
    }
    // The foot stands half a head height below the last shown errand, and either branch leaves 100
    // twips below the section.
    const int footTop = y + headHeight / 2;
    foot->setFont(head->font());
    setTextColor(foot, textColor(head));
    foot->setText(e.foot);
    if (e.foot.isEmpty()) {
        place(foot, kHeadLeftTw, footTop, width, 0);
        return footTop + 100;
    }
    return footTop + placeLabel(foot, kHeadLeftTw, footTop, width) + 100;
}

int frmExp::layoutOnce() {
    ViewMinutes = 0;
    lblDate->setText(memo_.dateLine);
    // The styles must come first: they set widthTw_ and the fonts that every height below depends
    // on.
    ApplyMemoStyles();
    const int dateHeight = placeLabel(lblDate, 0, kDateTopTw, widthTw_);
    const int daysTop = layoutFortune(kDateTopTw + dateHeight + twY(8));
    const int textWidth = widthTw_ - 2 * kMarginTw;
    int daysHeight = layoutDays(textWidth);
    int sectionEnd = layoutErrands(daysTop + daysHeight);
    const int endHeight = twY(lblEnd->sizeHint().height());
    frameTopTw_ = kFrameTopTw;
    // The height everything needs: the width rule of an overfull memo goes by it.
    naturalHeightTw_ = frameTopTw_ + sectionEnd + endHeight;
    int shownDays = daysHeight;
    if (naturalHeightTw_ > availableHeightTw()) {
        // Past the screen the day texts scroll inside the memo, beside a
        // scroll bar; they keep a few lines even when the rest alone would
        // fill the screen.
        const int rest = naturalHeightTw_ - daysHeight;
        const int scrollBar = tw(daysArea->verticalScrollBar()->sizeHint().width());
        // The day texts are laid out again beside the scroll bar. The narrower width can wrap more
        // lines, so daysHeight is measured anew.
        daysHeight = layoutDays(std::max(tw(20), textWidth - scrollBar));
        // A few lines means four lines of the memo's own font, or the whole day block when that is
        // shorter. fewLines therefore never exceeds daysHeight, so the clamp below has a valid
        // range.
        const int fewLines = std::min(daysHeight, twY(4 * fontMetrics().height()));
        // For example, with 9000 available, 6000 for the rest, 5000 for the days and fewLines 900,
        // 3000 twips of days are shown. If the rest alone left nothing, 900 would be shown.
        shownDays = std::clamp(availableHeightTw() - rest, fewLines, daysHeight);
        // The errands move up to sit right under the shortened pane.
        sectionEnd = layoutErrands(daysTop + shownDays);
    }
    place(daysArea, 0, daysTop, widthTw_, shownDays);
    daysArea->show();

    // The frame ends where the errands end, measured from the memo's top.
    frameHeightTw_ = sectionEnd;
    const int memoHeight = frameTopTw_ + frameHeightTw_ + endHeight;
    const int endTop = frameTopTw_ + frameHeightTw_;
    place(lblEnd, 0, endTop, widthTw_, endHeight);
    lblEnd->show();
    const int gripWidth = tw(lblResize->sizeHint().width() + 6);
    // The grip sits at the right end of the tear-off line and is raised so lblEnd does not cover
    // it.
    place(lblResize, widthTw_ - gripWidth, endTop, gripWidth, endHeight);
    lblResize->show();
    lblResize->raise();
    heightTw_ = memoHeight;
    resize(std::max(1, px(widthTw_)), std::max(1, pxY(heightTw_)));
    return memoHeight;
}

void frmExp::EXPDENGON() {
    // Without a hook the tray tip is composed with an empty caption.
    const QString caption = memoHooks().trayCaption ? memoHooks().trayCaption() : QString();
    // The texts are composed once per rebuild; widening below only lays them out again.
    memo_ =
        composeMemo(platform::clock().today(), readMemoSettings(), gFortunes, gSchedules, gErrands, caption);
    const platform::Screen& screen = platform::screen();
    const int screenWidth = screen.geometry().width() * screen.twipsPerPixelX();
    const int screenHeight = screen.geometry().height() * screen.twipsPerPixelY();
    // A memo taller than the screen grows wider step by step, and the width it reaches is kept.
    for (;;) {
        layoutOnce();
        const int wider = widenedMemoWidth(widthTw_, naturalHeightTw_, screenWidth, screenHeight);
        if (wider == 0)
            break;
        saveDataSetting(QStringLiteral("DengonWidth"), QString::number(wider));
    }
    syncStickyNotes();
    show();
    gTrayTip = memo_.trayTip;
    if (memoHooks().changeTrayTip)
        memoHooks().changeTrayTip(gTrayTip);
    // Painting comes last: it uses the final size, and in see-through mode it hides the memo again
    // for the screen copy.
    paintBackground();
}

void frmExp::syncStickyNotes() {
    StickyNoteBoard* board = stickyNoteBoard();
    // Without a sticky-note board nothing is synchronised.
    if (!board)
        return;
    board->clearFlags();
    // With no errands at all every note is closed.
    if (memo_.errands.total == 0) {
        board->closeAll();
        return;
    }
    for (const MemoErrand& item : memo_.errands.items) {
        if (item.posted)
            board->showPosted(item.record, item.index, item.attr.Hash);
        else
            board->closeHash(item.attr.Hash);
    }
    // Runs only after every errand has been passed to the board.
    board->closeUnflagged();
}

void frmExp::paintBackground() {
    persistent_ = QPixmap(size());
    persistent_.fill(backColor_);
    // With a picture setting, a missing file leaves the plain colour silently, while a file that
    // fails to load also shows a message.
    if (ValInt(dataSetting(QStringLiteral("ExpBackGrp"), QStringLiteral("1"))) != 0) {
        const QString path = resolvePath(fromStoredPath(dataSetting(
            QStringLiteral("ExpBackGrpLocate"), gProgramFolder + QStringLiteral("grp/back.bmp"))));
        if (QFileInfo(path).isFile()) {
            if (!backPicture_.load(path)) {
                backPicture_ = QPixmap();
                platform::MsgBox(QStringLiteral("設定がおかしくなっています。") + kCrLf +
                                 QStringLiteral("メモの背景を設定し直してください。"));
            } else if (seeThrough_) {
                copyScreenBehind();
            } else {
                QPainter p(&persistent_);
                const int pw = backPicture_.width();
                const int ph = backPicture_.height();
                // The picture is tiled from the top-left corner until the window is covered: a
                // 200-pixel width with a 64-pixel picture draws columns 0 to 3, up to 256 px. The
                // positive-size checks skip an empty picture.
                for (int i = 0; pw > 0 && i <= width() / pw; ++i)
                    for (int j = 0; ph > 0 && j <= height() / ph; ++j)
                        p.drawPixmap(i * pw, j * ph, backPicture_);
            }
        }
    }
    drawFrame();
}

void frmExp::drawFrame() {
    QPainter p(&persistent_);
    p.setPen(textColor(lblExp[0]));
    // The frame takes the colour of today's text. The -1 keeps its right and bottom edges inside
    // the pixmap.
    p.drawRect(0, pxY(frameTopTw_), px(widthTw_) - 1, pxY(frameHeightTw_) - 1);
    p.end();
    update();
}

void frmExp::copyScreenBehind() {
    // The memo steps aside so that the copy shows what lies behind it. The
    // copy waits for the events that redraw that place; it is not taken here,
    // since letting events run in the middle of a rebuild could start another.
    steppingAside_ = true;
    hide();
    steppingAside_ = false;
    // A copy already waiting is not queued a second time.
    if (copyPending_)
        return;
    copyPending_ = true;
    QTimer::singleShot(0, this, [this] { takeScreenBehind(); });
}

void frmExp::takeScreenBehind() {
    if (!copyPending_)
        return; // hidden on purpose meanwhile: it stays hidden
    copyPending_ = false;
    QScreen* screen = QGuiApplication::primaryScreen();
    // The copy is taken from the primary screen at the memo's own position and size.
    const QPixmap behind = screen ? screen->grabWindow(0, x(), y(), width(), height()) : QPixmap();
    if (!behind.isNull()) {
        persistent_ = behind;
        // The device pixel ratio is set to 1 so the copy is drawn pixel for pixel. A failed grab
        // keeps the pixmap painted before.
        persistent_.setDevicePixelRatio(1.0);
    }
    drawFrame();
    show();
}

void frmExp::setVisible(bool visible) {
    // Hidden on purpose while it stands aside for the copy: the copy is not
    // taken and the memo not shown again.
    if (!visible && !steppingAside_)
        copyPending_ = false;
    QWidget::setVisible(visible);
}

void frmExp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Before paintBackground has run, or after ApplyMemoStyles dropped the pixmap, the memo shows
    // its plain back colour.
    if (persistent_.isNull())
        p.fillRect(rect(), backColor_);
    else
        p.drawPixmap(0, 0, persistent_);
}

} // namespace rupa
