/*
 * Lets the colour dialog pick a colour from anywhere on the screen. showEyedropper grabs the
 * primary screen and covers it with a frameless window painting that still picture. One mouse
 * press maps the point into the picture, hands that pixel's colour to the dialog and closes;
 * WA_DeleteOnClose then frees the window.
 */
#include "menu/spoit_window.h"

#include "app/colors.h"
#include "menu/dialog_window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace rupa {

frmSpoit::frmSpoit(frmDialog* dialog, QImage screen)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint), dialog_(dialog),
      screen_(std::move(screen)) {
    setObjectName(QStringLiteral("frmSpoit"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::CrossCursor);
    if (QScreen* s = QGuiApplication::primaryScreen())
        setGeometry(s->geometry());
    if (dialog_)
        setWindowModality(Qt::ApplicationModal);
}

void frmSpoit::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(rect(), screen_);
}

void frmSpoit::mousePressEvent(QMouseEvent* event) {
    // Example: a press at (100, 50) in a 1920-wide window over a 3840-wide picture reads pixel
    // (200, 100).
    const QPoint at = event->position().toPoint();
    // The picture may be larger than the window on a scaled screen.
    const QPoint pixel(width() > 0 ? at.x() * screen_.width() / width() : 0,
                       height() > 0 ? at.y() * screen_.height() / height() : 0);
    // When the grab failed the picture is empty and no pixel is valid, so no colour is sent, but
    // the window still closes.
    if (dialog_ && screen_.valid(pixel)) {
        const QColor c = screen_.pixelColor(pixel);
        dialog_->applyPickedColor(storedFromRgb(Rgb{c.red(), c.green(), c.blue()}));
    }
    close();
}

frmSpoit* showEyedropper(frmDialog* dialog) {
    QImage still;
    if (QScreen* s = QGuiApplication::primaryScreen())
        still = s->grabWindow(0).toImage();
    auto* spoit = new frmSpoit(dialog, still);
    spoit->show();
    spoit->raise();
    spoit->activateWindow();
    return spoit;
}

} // namespace rupa
