/*
 * Sets and reads the wallpaper of a bare X session. It paints the picture into a server-side
 * pixmap, makes that the root window's background and names it in two root properties. The path
 * and the pixmap id go into a memory file, and current() trusts that file only while the same
 * pixmap is still shown. A picture put up by another program is read back from the server and
 * saved as a PNG beside the memory file. Each call opens and closes its own connection; without
 * XCB both methods return empty results.
 */
#include "platform/x11_root_wallpaper.h"

#include "platform/file_io.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QStandardPaths>

#if RUPA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace rupa::platform {

X11RootWallpaper::X11RootWallpaper(QString display, QString memoryFile)
    : display_(std::move(display)), memory_(std::move(memoryFile)) {}

#if RUPA_HAVE_XCB

namespace {

// Owns one connection and the screen its display name chose; it tests false when either could not
// be had.
struct Connection {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    explicit Connection(const QString& display) {
        int number = 0;
        c = xcb_connect(display.isEmpty() ? nullptr : display.toLocal8Bit().constData(), &number);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            c = nullptr;
            return;
        }
        // xcb_connect writes the preferred screen number, and the roots iterator is stepped that
        // many times. A number past the last screen leaves screen null.
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (; it.rem && number > 0; --number)
            xcb_screen_next(&it);
        screen = it.rem ? it.data : nullptr;
    }
    ~Connection() {
        if (c)
            xcb_disconnect(c);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    explicit operator bool() const { return c && screen; }

    // only_if_exists is 0, so the server creates the atom when it lacks it; a failed reply gives
    // XCB_ATOM_NONE.
    xcb_atom_t atom(const char* name) const {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return a;
    }
    // The pixmap a root property names, or 0.
    xcb_pixmap_t pixmapProperty(xcb_atom_t property) const {
        xcb_pixmap_t p = 0;
        if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
                c, xcb_get_property(c, 0, screen->root, property, XCB_ATOM_PIXMAP, 0, 1), nullptr)) {
            // Only a one-item PIXMAP value of four bytes counts; any other type or length gives 0.
            if (reply->type == XCB_ATOM_PIXMAP && xcb_get_property_value_length(reply) == 4)
                p = *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(reply));
            free(reply);
        }
        return p;
    }
};

// The picture laid over the whole root window, zoomed to cover it. A huge
// file is decoded straight to that size, never at its own.
QImage rootPicture(const QString& file, QSize root) {
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (natural.isValid() && !natural.isEmpty())
        reader.setScaledSize(natural.scaled(root, Qt::KeepAspectRatioByExpanding));
    const QImage read = reader.read();
    if (read.isNull())
        return QImage();
    QImage out(root, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    // The image is rescaled only when the decoded one does not cover the root in both directions;
    // an image that already covers it is used as it is.
    const QImage scaled = read.size() == root || read.size().expandedTo(root) == read.size()
                              ? read
                              : read.scaled(root, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // The image is centred and the overflow cropped: 2160×1080 is drawn at x = -120, losing 120
    // pixels on each side.
    p.drawImage((root.width() - scaled.width()) / 2, (root.height() - scaled.height()) / 2, scaled);
    return out;
}

// The pixels of a pixmap of the root's depth, or a null image.
QImage pixmapImage(const Connection& x, xcb_pixmap_t pixmap) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, pixmap), nullptr);
    if (!g)
        return QImage();
    const QSize size(g->width, g->height);
    const int depth = g->depth;
    free(g);
    // Only depths 24 and 32 are read, and both are taken as four bytes a pixel in Z format.
    if ((depth != 24 && depth != 32) || size.isEmpty())
        return QImage();
    xcb_get_image_reply_t* r =
        xcb_get_image_reply(x.c,
                            xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0,
                                          uint16_t(size.width()), uint16_t(size.height()), ~0u),
                            nullptr);
    if (!r)
        return QImage();
    QImage out;
    // The reply is used only when it holds at least width×height×4 bytes. copy() detaches the
    // image from the reply, which is freed next.
    if (xcb_get_image_data_length(r) >= size.width() * size.height() * 4) {
        const QImage view(xcb_get_image_data(r), size.width(), size.height(), size.width() * 4,
                          QImage::Format_RGB32);
        out = view.copy();
    }
    free(r);
    return out;
}

} // namespace

WallpaperState X11RootWallpaper::current() {
    WallpaperState s;
    s.desktopColor = kDesktopColor;
    Connection x(display_);
    if (!x)
        return s;
    const xcb_pixmap_t shown = x.pixmapProperty(x.atom("_XROOTPMAP_ID"));
    if (!shown)
        return s;
    QByteArray bytes;
    QStringList lines;
    if (readFileBytes(memory_, &bytes, 64 * 1024).ok())
        lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // The memory holds the pixmap id on its first line and the file on its second. It names the
    // wallpaper only while that id is still in _XROOTPMAP_ID.
    if (lines.size() >= 2 && !lines[1].isEmpty() && lines[0].toUInt() == shown) {
        s.file = lines[1];
        s.layout = WallpaperLayout::Zoomed;
        return s;
    }
    // Another setter (hsetroot, feh, a wallpaper changer) put this picture up
    // and left no file name: its pixels are kept beside our memory so that it
    // can be embedded into and put back.
    const QImage picture = pixmapImage(x, shown);
    // The same name is used each time, so each foreign picture replaces the one kept before.
    const QString kept = QFileInfo(memory_).absolutePath() + QStringLiteral("/root-picture.png");
    QDir().mkpath(QFileInfo(kept).absolutePath());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Any failure here (the pixmap, the PNG encoding or the write) leaves the state with no file
    // and the plain colour.
    if (picture.isNull() || !picture.save(&buffer, "PNG") || !replaceFileBytes(kept, png).ok())
        return s;
    s.file = kept;
    s.layout = WallpaperLayout::Zoomed;
    return s;
}

WallpaperSetResult X11RootWallpaper::set(const QString& file) {
    WallpaperSetResult r;
    Connection x(display_);
    if (!x)
        return r;
    xcb_connection_t* c = x.c;
    xcb_screen_t* s = x.screen;
    // An empty name or the no-wallpaper value means a plain colour and no pixmap; the depth check
    // below applies only to a picture.
    const bool none = file.isEmpty() || file == kNoWallpaper;
    const QSize root(s->width_in_pixels, s->height_in_pixels);
    QImage picture;
    if (!none) {
        // The pixels go up as 32-bit words, the layout of 24- and 32-bit TrueColor visuals.
        if (s->root_depth != 24 && s->root_depth != 32)
            return r;
        picture = rootPicture(file, root);
        if (picture.isNull())
            return r;
    }

    const xcb_atom_t rootId = x.atom("_XROOTPMAP_ID");
    const xcb_atom_t esetrootId = x.atom("ESETROOT_PMAP_ID");
    // The previous setter left its pixmap behind on purpose; the next setter frees it.
    const xcb_pixmap_t previous = x.pixmapProperty(esetrootId);
    // The old pixmap is killed only while both properties still name it, which marks it as
    // retained by a setter. Killing by resource id ends the retained client that owns it, and its
    // pixmap is freed with it.
    if (previous && previous == x.pixmapProperty(rootId))
        xcb_kill_client(c, previous);

    xcb_pixmap_t pixmap = 0;
    if (none) {
        const uint32_t rgb = kDesktopColor;
        // Turns 0x00BBGGRR into 0x00RRGGBB: 0x00664020 becomes 0x00204066.
        const uint32_t pixel = ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff);
        xcb_change_window_attributes(c, s->root, XCB_CW_BACK_PIXEL, &pixel);
        xcb_delete_property(c, s->root, rootId);
        xcb_delete_property(c, s->root, esetrootId);
    } else {
        pixmap = xcb_generate_id(c);
        xcb_create_pixmap(c, s->root_depth, pixmap, s->root, uint16_t(root.width()), uint16_t(root.height()));
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, pixmap, 0, nullptr);
        // Rows in requests below the server's limit (words of four bytes, less the header).
        const size_t maxBytes = size_t(xcb_get_maximum_request_length(c)) * 4 - 64;
        const int rowBytes = root.width() * 4;
        const int rowsPer = std::max(1, int(maxBytes / size_t(rowBytes)));
        for (int y = 0; y < root.height(); y += rowsPer) {
            const int rows = std::min(rowsPer, root.height() - y);
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(root.width()), uint16_t(rows), 0,
                          int16_t(y), 0, s->root_depth, uint32_t(rows * rowBytes), picture.constScanLine(y));
        }
        xcb_free_gc(c, gc);
        // _XROOTPMAP_ID is for programs that read the background; ESETROOT_PMAP_ID tells the next
        // setter which pixmap to free, as above.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, s->root, rootId, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, s->root, esetrootId, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
        xcb_change_window_attributes(c, s->root, XCB_CW_BACK_PIXMAP, &pixmap);
    }
    // A width and height of zero clear to the window's edges, so the whole root is repainted from
    // its new background.
    xcb_clear_area(c, 0, s->root, 0, 0, 0, 0);
    // The pixmap must outlive this connection: the server keeps it until the next setter kills it.
    if (!none)
        xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    // A round trip: every request above has reached the server before the connection closes.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // The memory is written only when the connection had no error. With no picture it records
    // pixmap 0 and an empty file, which current() never matches to a shown pixmap.
    r.ok = !xcb_connection_has_error(c);
    if (r.ok) {
        QDir().mkpath(QFileInfo(memory_).absolutePath());
        const QByteArray memory =
            QByteArray::number(pixmap) + '\n' + (none ? QByteArray() : file.toUtf8()) + '\n';
        replaceFileBytes(memory_, memory);
    }
    return r;
}

#else

// Built without XCB: no state, and set reports ok false.
WallpaperState X11RootWallpaper::current() {
    return {};
}

WallpaperSetResult X11RootWallpaper::set(const QString&) {
    return {};
}

#endif

std::shared_ptr<Wallpaper> makeDesktopWallpaper() {
    const DesktopKind kind =
        detectDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), qEnvironmentVariable("XDG_SESSION_TYPE"),
                      qEnvironmentVariableIsSet("DISPLAY") && RUPA_HAVE_XCB);
    auto runner = std::make_shared<ProcessToolRunner>();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    switch (kind) {
    case DesktopKind::Gnome:
    case DesktopKind::Cinnamon:
    case DesktopKind::Mate:
        return std::make_shared<GSettingsWallpaper>(kind, runner);
    case DesktopKind::Plasma:
        return std::make_shared<PlasmaWallpaper>(
            config + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc"), runner);
    case DesktopKind::Xfce:
        return std::make_shared<XfceWallpaper>(runner);
    case DesktopKind::X11:
        // An empty display name makes the connection use $DISPLAY; the memory file lives in the
        // program's own config folder.
        return std::make_shared<X11RootWallpaper>(QString(), config + QStringLiteral("/rupa/root-wallpaper"));
    case DesktopKind::Unknown:
        break;
    }
    // Any kind the switch does not map keeps the picture where it was written.
    return std::make_shared<KeptWallpaper>();
}

} // namespace rupa::platform
