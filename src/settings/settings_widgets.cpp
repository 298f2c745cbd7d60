/*
 * Draws the settings window's page tabs and the memo page's sample boxes, and lets screen readers
 * see the tabs. A SettingsTab emits clicked from a left press on itself or on its caption label,
 * or from Space, Return or Enter. setFront moves the tab, makes its caption bold or plain and
 * decides how it is painted. installSettingsTabAccessibility registers a factory once; the factory
 * wraps each SettingsTab as an accessible page tab whose name is the caption and whose press
 * action emits the same clicked. A SettingsSample paints a colour, an optional tiled picture and a
 * border, and keeps its label centred.
 */
#include "settings/settings_widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace rupa {

namespace {

// Exposes a SettingsTab as a page tab; the factory below creates it only for SettingsTab objects,
// so the cast in tab() holds.
class SettingsTabAccessible : public QAccessibleWidget {
public:
    explicit SettingsTabAccessible(SettingsTab* tab) : QAccessibleWidget(tab, QAccessible::PageTab) {
        addControllingSignal(QStringLiteral("clicked()"));
    }
    // The caption is the tab's name; its label is not read a second time.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return tab()->caption();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        // Selected follows isFront, so a screen reader hears which page is in front.
        s.selected = tab()->isFront();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // A press from a screen reader emits the same clicked signal as a mouse press, and does
        // nothing while the tab is disabled.
        if (action == pressAction() && tab()->isEnabled())
            QMetaObject::invokeMethod(tab(), "clicked");
    }

private:
    SettingsTab* tab() const { return static_cast<SettingsTab*>(widget()); }
};

QAccessibleInterface* settingsTabFactory(const QString& className, QObject* object) {
    // The class name must match exactly, so a subclass reporting its own name gets the default
    // interface; returning null leaves other objects to other factories.
    if (className == QLatin1String(SettingsTab::staticMetaObject.className()))
        return new SettingsTabAccessible(static_cast<SettingsTab*>(object));
    return nullptr;
}

} // namespace

void installSettingsTabAccessibility() {
    // The lambda runs once per program, so building the window again does not register the factory
    // a second time.
    static const bool installed = [] {
        QAccessible::installFactory(settingsTabFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

SettingsTab::SettingsTab(const QString& caption, QRect designPlace, QWidget* parent)
    : QWidget(parent), design_(designPlace) {
    Label7 = new QLabel(caption, this);
    Label7->setAlignment(Qt::AlignCenter);
    // The label covers the whole tab, so its left presses are caught in eventFilter and made to
    // click the tab.
    Label7->installEventFilter(this);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    // Gives the tab its first geometry and a plain caption; until this call the tab has no size.
    setFront(false);
}

QString SettingsTab::caption() const {
    return Label7->text();
}

void SettingsTab::setFront(bool front) {
    front_ = front;
    QFont f = Label7->font();
    f.setBold(front);
    Label7->setFont(f);
    // The front tab grows 2 pixels upwards; the others go back to their design place.
    setGeometry(front ? design_.adjusted(0, -2, 0, 0) : design_);
    // The label is stretched to the tab, e.g. a front tab with design place (4,4,132,22) becomes
    // (4,2,132,24), so the label is 132 by 24.
    Label7->setGeometry(0, 0, width(), height());
    if (front)
        raise();
    update();
}

void SettingsTab::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // One pixel is taken off the right so the dark right line falls inside the widget; the top
    // corners are cut by 2 pixels.
    const QRect r = rect().adjusted(0, 0, -1, 0);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(r.left(), r.bottom(), r.left(), r.top() + 2);
    p.drawLine(r.left() + 2, r.top(), r.right() - 2, r.top());
    p.drawLine(r.left(), r.top() + 2, r.left() + 2, r.top());
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(r.right(), r.top() + 2, r.right(), r.bottom());
    p.drawLine(r.right() - 2, r.top(), r.right(), r.top() + 2);
    if (!front_) {
        // A tab behind the page keeps the page's top line under it.
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame sits a few pixels inside the outline.
        focus.rect = rect().adjusted(3, 3, -4, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void SettingsTab::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void SettingsTab::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit clicked();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool SettingsTab::eventFilter(QObject* watched, QEvent* event) {
    // The label's left press is consumed after clicked is emitted, so the label never receives it
    // and the tab does not emit a second time.
    if (watched == Label7 && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit clicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

SettingsSample::SettingsSample(const QString& text, QWidget* parent) : QWidget(parent) {
    label = new QLabel(text, this);
    // Clicks pass through the label to the box.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumSize(150, 44);
}

QSize SettingsSample::sizeHint() const {
    return {180, 48};
}

void SettingsSample::setBackColor(const QColor& c) {
    back_ = c;
    update();
}

void SettingsSample::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void SettingsSample::centreLabel() {
    label->adjustSize();
    // Clamped at 0, so a label wider than the box stays at the left, e.g. a 200-wide label in a
    // 180-wide box sits at x 0 rather than -10.
    label->move(std::max(0, (width() - label->width()) / 2), std::max(0, (height() - label->height()) / 2));
}

void SettingsSample::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), back_);
    // Columns one picture width apart and rows one picture height apart, from the top left.
    if (!picture_.isNull())
        p.drawTiledPixmap(rect(), picture_);
    p.setPen(palette().color(QPalette::Dark));
    // The border is drawn one pixel in from the right and bottom so it stays inside the widget, on
    // top of any tiles.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SettingsSample::resizeEvent(QResizeEvent*) {
    centreLabel();
}

} // namespace rupa
