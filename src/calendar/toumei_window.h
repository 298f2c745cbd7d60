#pragma once
// frmToumei: the see-through calendar floating over the desktop while the
// user chooses where the wallpaper gets it. It shows the piece of the
// composed desktop under it with the month drawn over it, so it looks as the
// wallpaper will; dragging moves it, letting go or a right click asks whether
// to embed here, and UMEKOMI paints it into the desktop picture, writes the
// picture and makes it the wallpaper.
#include "calendar/wallpaper_embed.h"

#include <QImage>
#include <QWidget>

namespace rupa {

class frmToumei : public QWidget {
    Q_OBJECT
public:
    // Composes the desktop and lays out the stored month at the stored place.
    // silent: the daily renewal, which shows no message at all.
    explicit frmToumei(bool silent = false);

    // Paints the calendar into the desktop at the window's place, writes the
    // picture, sets it as wallpaper and closes. False when it could not be written or set.
    bool UMEKOMI();

    // The desktop picture (Picture1(1)) and the month as laid out.
    const QImage& desktopPicture() const { return desktop_; }
    const ToumeiMonthPlan& monthPlan() const { return plan_; }
    // The window's place on the desktop picture, in its (device) pixels.
    QPoint desktopPlace() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void askPlace();
    QString title() const;

    bool silent_;
    int twips_ = 15;   // per logical pixel of the screen
    double ratio_ = 1; // device pixels per logical pixel
    double pictureTwips_ = 15;
    QRect screen_;
    QImage desktop_;
    ToumeiMonthPlan plan_;
    bool dragging_ = false;
    QPoint grab_;
};

} // namespace rupa
