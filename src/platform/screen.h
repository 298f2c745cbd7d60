#pragma once
// Screen metrics. Stored coordinates are twips (1/1440 inch), so every
// window converts through twipsPerPixel().
#include <QList>
#include <QRect>
#include <memory>

namespace rupa::platform {

class Screen {
public:
    virtual ~Screen() = default;
    virtual QRect geometry() const = 0;          // pixels
    virtual QRect availableGeometry() const = 0; // pixels, without panels
    // The available area of every screen present, the primary one first.
    virtual QList<QRect> availableGeometries() const { return {availableGeometry()}; }
    virtual int twipsPerPixelX() const = 0;
    virtual int twipsPerPixelY() const = 0;
    // Whether a window goes where the program moves it. A Wayland compositor
    // places its clients' windows itself and tells them nothing of where:
    // there a window's place is neither chosen nor worth storing.
    virtual bool placesWindows() const { return true; }
};

// A fixed screen: the default until the program installs the real one, and the tests' screen.
class FixedScreen final : public Screen {
public:
    explicit FixedScreen(QRect geometry = QRect(0, 0, 1280, 800), int twips = 15)
        : geometry_(geometry), twips_(twips) {}
    QRect geometry() const override { return geometry_; }
    QRect availableGeometry() const override { return geometry_; }
    int twipsPerPixelX() const override { return twips_; }
    int twipsPerPixelY() const override { return twips_; }
    bool placesWindows() const override { return placesWindows_; }
    void setPlacesWindows(bool places) { placesWindows_ = places; }

private:
    QRect geometry_;
    int twips_;
    bool placesWindows_ = true;
};

Screen& screen();
std::shared_ptr<Screen> setScreen(std::shared_ptr<Screen> screen);

} // namespace rupa::platform
