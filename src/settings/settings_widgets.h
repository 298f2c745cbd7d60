#pragma once
// The small pictures of the settings window: the page tabs and the sample
// boxes of the memo page.
#include <QColor>
#include <QPixmap>
#include <QWidget>

class QLabel;

namespace rupa {

// A tab: a small picture with its caption and lines on three sides. The
// front tab stands 2 pixels higher than the others and has a bold caption.
// It takes the keyboard focus (Space or Enter brings its page forward) and
// reads to a screen reader as a page tab, selected when in front.
class SettingsTab : public QWidget {
    Q_OBJECT
public:
    SettingsTab(const QString& caption, QRect designPlace, QWidget* parent);
    void setFront(bool front);
    bool isFront() const { return front_; }
    QString caption() const;
    QLabel* Label7 = nullptr;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect design_;
    bool front_ = false;
};

// Lets screen readers see the settings window's tabs as page tabs.
void installSettingsTabAccessibility();

// A sample box: the memo's background colour, maybe a tiled picture, and
// one label in the style being set, centred vertically.
class SettingsSample : public QWidget {
    Q_OBJECT
public:
    SettingsSample(const QString& text, QWidget* parent);
    void setBackColor(const QColor& c);
    QColor backColor() const { return back_; }
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }
    // The label placed again after a font change.
    void centreLabel();
    QLabel* label = nullptr;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QColor back_ = Qt::white;
    QPixmap picture_;
};

} // namespace rupa
