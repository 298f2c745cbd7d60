#pragma once
// frmExpMes: a small balloon-shaped notice next to a point on the screen.
// The calendar, the list window, the version window and the secretary use
// it as their tooltip. It hides itself after a time that grows with the
// text, and at once when the pointer moves over its text.
#include <QLabel>
#include <QPointer>
#include <QPolygon>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

namespace rupa {

// Where a notice of a label size goes for an anchor point (all pixels).
struct NoticePlacement {
    QPoint topLeft;
    bool tailRight = false;  // tail on the right side, pointing at the anchor
    bool tailBottom = false; // tail at the bottom
};
// direction 0..3: below-right unless the screen's edge or the direction says
// otherwise (0 keeps 84 px clear of the point on the far side); 4: away
// from the nearer screen quarter, for the secretary's lines.
NoticePlacement PlaceNotice(QPoint anchor, QSize label, int direction, QSize screen);
// 16 px when the window is taller than 39 px, else half of (height - 8).
int NoticeRadius(int windowHeight);
// The tail triangle of a window of that size.
QPolygon NoticeTail(QSize window, int radius, bool tailRight, bool tailBottom);
// How long a notice stays: 50 ms per character and two seconds.
inline int NoticeHideMs(const QString& text) {
    return static_cast<int>(text.size()) * 50 + 2000;
}

class frmExpMes : public QWidget {
    Q_OBJECT
public:
    explicit frmExpMes(QWidget* parent = nullptr);

    // Attaches the notice to its owner window (it stays above it), empty and hidden.
    void SETUP(QWidget* tmpForm);
    // Shows text next to the screen point (x, y) in twips; an empty text hides it.
    void ExpMES(const QString& text, double x, double y, int Size, int Direction);
    // Shows text where place puts a notice window of the size it is given
    // (pixels), for callers that choose the place themselves.
    using Placer = std::function<NoticePlacement(QSize window)>;
    void ExpMESPlaced(const QString& text, int Size, const Placer& place);

    QLabel* Label1 = nullptr;
    std::array<QTimer, 2> Timer1; // 0: hide, 1: draw the frame

    bool tailRight() const { return placement_.tailRight; }
    bool tailBottom() const { return placement_.tailBottom; }
    // The balloon is drawn and sized (after the drawing timer ran).
    bool shownAsBalloon() const { return !Label1->text().isEmpty() && width() > 0 && isVisible(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hideTimerTick();
    void drawTimerTick();
    void clearNotice(QPoint at);
    // Steps shared by both ways of showing a text; false when nothing changes.
    bool startText(const QString& text, QPoint emptyAt);
    QSize measureLabel(const QString& text, int Size);
    void shapeAndShow(const NoticePlacement& placement);
    QSize labelSize() const;

    QPointer<QWidget> tmpForm_;
    NoticePlacement placement_;
    int radius_ = 16;
};

} // namespace rupa
