#pragma once
// frmSpoit: the eyedropper. It covers the screen with a still picture of it;
// a press anywhere gives the pixel's colour to the colour dialog and closes.
#include <QImage>
#include <QWidget>

namespace rupa {

class frmDialog;

class frmSpoit : public QWidget {
    Q_OBJECT
public:
    // screen: the still picture (a copy of the whole screen when the window opens).
    frmSpoit(frmDialog* dialog, QImage screen);

    QImage picture() const { return screen_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    frmDialog* dialog_;
    QImage screen_;
};

// Takes the copy of the screen and shows the eyedropper over it.
frmSpoit* showEyedropper(frmDialog* dialog);

} // namespace rupa
