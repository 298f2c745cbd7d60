#include "platform/helper_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <vector>

#if RUPA_HAVE_XCB && QT_CONFIG(xcb)
#define RUPA_SKIP_TASKBAR_XCB 1
#include <xcb/xcb.h>
#else
#define RUPA_SKIP_TASKBAR_XCB 0
#endif

namespace rupa::platform {

namespace {

constexpr char kOffTaskBar[] = "rupaOffTaskBar";

#if RUPA_SKIP_TASKBAR_XCB
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

// The window states a window asks for before it is mapped; the toolkit keeps
// the ones it does not set itself when it maps the window.
void addSkipStates(QWidget* w) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    const auto window = static_cast<xcb_window_t>(w->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    std::vector<xcb_atom_t> atoms;
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
    }
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t a = atom(c, name);
        if (a != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), a) == atoms.end())
            atoms.push_back(a);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    xcb_flush(c);
}
#else
void addSkipStates(QWidget*) {}
#endif

// The desktop drops a window's states when it is hidden, so they are asked
// for again before each show.
class SkipTaskBarFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow()) {
                // A frameless helper belongs to the program, not to one of
                // its windows: as the transient of its owner (the calendar's
                // notice) the desktop would flag it as asking for attention,
                // and list it, whenever it appears while another of our
                // windows has the keyboard. A framed dialog stays above its
                // owner.
                if (QWindow* handle = w->windowHandle();
                    handle && w->windowFlags().testFlag(Qt::FramelessWindowHint))
                    handle->setTransientParent(nullptr);
                addSkipStates(w);
            }
        }
        return false;
    }
};

} // namespace

Qt::WindowFlags helperWindowFlags(bool takesFocus) {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if (!takesFocus)
        flags |= Qt::WindowDoesNotAcceptFocus;
    return flags;
}

void keepOffTaskBar(QWidget* window) {
    if (!window || keptOffTaskBar(window))
        return;
    window->setProperty(kOffTaskBar, true);
    window->installEventFilter(new SkipTaskBarFilter(window));
    if (window->isVisible())
        addSkipStates(window);
}

bool keptOffTaskBar(const QWidget* window) {
    return window && window->property(kOffTaskBar).toBool();
}

} // namespace rupa::platform
