#pragma once
// picToolBox: the small strip of buttons that slides down from the calendar's
// top edge. Each button shows a released or pressed face with its icon on it;
// its action runs on release when the pointer is still over it.
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <map>

namespace rupa {

class ToolButton : public QWidget {
    Q_OBJECT
public:
    ToolButton(int index, QWidget* parent);
    int index() const { return index_; }
    bool pressed() const { return pressed_; }
    void setPressedFace(bool pressed);
    void setIcon(const QPixmap& icon) {
        icon_ = icon;
        update();
    }
    void setFaces(const QPixmap& released, const QPixmap& pressed);

    std::function<void()> onPress;  // RestartAutoHide and a pointer movement
    std::function<void()> onAction; // runs on release over the button
    std::function<void()> onHover;  // the pointer moved over the button

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int index_;
    bool pressed_ = false;
    QPixmap faces_[2];
    QPixmap icon_;
};

class CalToolBox : public QWidget {
    Q_OBJECT
public:
    explicit CalToolBox(QWidget* parent);

    // imgButton(0..4, 6, 7, 100).
    std::map<int, ToolButton*> imgButton;
    // Hides buttons 3 and 4 and closes the gap (week designs switched off).
    void useWeekButtons(bool use);
    // The current mode's button is disabled and pressed, the other released.
    void showMode(bool weekMode);

    static QString tooltipOf(int index);
    // What button index does, for a screen reader: the paging buttons turn
    // weeks while the week view is shown.
    static QString accessibleNameOf(int index, bool weekMode);
    static constexpr int kWidthTwips = 3255;
    static constexpr int kHeightTwips = 615;
    static constexpr int kWeekButtonsTwips = 780;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void placeButtons();
    bool weekButtons_ = true;
    QPixmap background_;
};

} // namespace rupa
