/*
 * Runs X11RootWallpaper against a private Xvfb server. SetUp starts the server, reads the display
 * number it prints and opens its own xcb connection, so the tests can read root window properties
 * and pixmap pixels directly. The tests check several behaviours: a set picture is published under
 * _XROOTPMAP_ID and ESETROOT_PMAP_ID, the file is remembered in a memory file that a fresh
 * instance reads, and a replaced pixmap is freed. A pixmap put up by another program must be saved
 * as a PNG and reported as the current picture.
 */
#include "platform/x11_root_wallpaper.h"

#include "support/qt_printers.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace rupa::platform {
namespace {

// A private X server for the test, as a bare window manager's desktop would be.
class RootWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            GTEST_SKIP() << "Xvfb is not installed: the root window's wallpaper is not tested";
        // -displayfd 1 makes Xvfb pick a free display and write its number to standard output. The
        // 320x200x24 screen is the size the pixel checks assume.
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("320x200x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
        QByteArray number;
        // Reads until the display number's line is complete, or until a ten-second wait brings
        // nothing.
        while (!number.contains('\n') && server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        if (!number.contains('\n'))
            GTEST_SKIP() << "Xvfb did not start";
        // A display name is a colon followed by the number, such as ":1".
        display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        c_ = xcb_connect(display_.toLatin1().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(c_));
        // The first screen's root window and depth are used by every helper and test below.
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    }
    void TearDown() override {
        // The connection stays null when SetUp skipped before connecting.
        if (c_)
            xcb_disconnect(c_);
        server_.terminate();
        server_.waitForFinished(5000);
    }
    // Interns the atom, then asks for one 32-bit item of type PIXMAP on the root window. It
    // returns 0 when the property is absent or its value is not four bytes long.
    xcb_pixmap_t property(const char* name) {
        xcb_intern_atom_reply_t* a =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(strlen(name)), name), nullptr);
        xcb_pixmap_t p = 0;
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, screen_->root, a->atom, XCB_ATOM_PIXMAP, 0, 1), nullptr);
        if (r && xcb_get_property_value_length(r) == 4)
            p = *static_cast<xcb_pixmap_t*>(xcb_get_property_value(r));
        free(r);
        free(a);
        return p;
    }
    // The pixel of the root pixmap at (x, y) as 0xRRGGBB.
    uint32_t pixel(xcb_pixmap_t pixmap, int x, int y) {
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, int16_t(x), int16_t(y), 1, 1, ~0u),
            nullptr);
        // The filler is returned, masked, when the request gets no reply, so a failed read never
        // looks like a clean black or red pixel.
        uint32_t v = 0xdeadbeef;
        if (r) {
            memcpy(&v, xcb_get_image_data(r), 4);
            free(r);
        }
        // Only the low 24 bits are kept, so the comparisons use 0xRRGGBB values.
        return v & 0xffffff;
    }

    QProcess server_;
    QString display_;
    xcb_connection_t* c_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    QTemporaryDir dir_;
};

TEST_F(RootWindow, SetsThePixmapRemembersTheFileAndFreesTheOldOne) {
    // A picture with blanks, quotes and kanji in its name, half red and half blue.
    QImage picture(320, 200, QImage::Format_RGB32);
    // The top half is red and the bottom half blue. Reading (10, 10) and (300, 150) checks that
    // each half lands where it belongs at the screen's own size.
    picture.fill(QColor(255, 0, 0));
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    const QString file = dir_.filePath(QStringLiteral("秘書の 'it' \"壁紙\".bmp"));
    ASSERT_TRUE(picture.save(file, "BMP"));
    // The memory file lives under the temporary directory, so the user's own remembered wallpaper
    // is never touched.
    const QString memory = dir_.filePath(QStringLiteral("config/rupa/root-wallpaper"));

    X11RootWallpaper root(display_, memory);
    // Before any set, the memory file is absent and no picture is reported.
    EXPECT_EQ(root.current().layout, WallpaperLayout::None);
    ASSERT_TRUE(root.set(file).ok);
    const xcb_pixmap_t first = property("_XROOTPMAP_ID");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(property("ESETROOT_PMAP_ID"), first);
    EXPECT_EQ(pixel(first, 10, 10), 0xff0000u);
    EXPECT_EQ(pixel(first, 300, 150), 0x0000ffu);
    EXPECT_EQ(root.current().file, file);
    // A fresh instance reads the memory file and reports the same file.
    EXPECT_EQ(toDesktopValues(X11RootWallpaper(display_, memory).current()).Wallpaper, file);

    // Setting again replaces the pixmap and frees the one before.
    ASSERT_TRUE(root.set(file).ok);
    const xcb_pixmap_t second = property("_XROOTPMAP_ID");
    EXPECT_NE(second, first);
    // Freeing the first pixmap again must fail with an error, which shows set had already freed
    // it.
    xcb_generic_error_t* gone = xcb_request_check(c_, xcb_free_pixmap_checked(c_, first));
    EXPECT_TRUE(gone) << "the previous pixmap was left on the server";
    free(gone);

    // No picture: the properties go and the file is forgotten.
    ASSERT_TRUE(root.set(kNoWallpaper).ok);
    // With no picture, the property is removed, so the helper returns 0.
    EXPECT_EQ(property("_XROOTPMAP_ID"), 0u);
    EXPECT_EQ(toDesktopValues(root.current()).Wallpaper, kNoWallpaper);

    // A missing file changes nothing.
    EXPECT_FALSE(root.set(dir_.filePath(QStringLiteral("missing.png"))).ok);
}

TEST_F(RootWindow, AnotherSettersPictureIsKeptAsTheWallpaper) {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString file = dir_.filePath(QStringLiteral("g.png"));
    ASSERT_TRUE(picture.save(file));
    const QString memory = dir_.filePath(QStringLiteral("rupa/root-wallpaper"));
    X11RootWallpaper root(display_, memory);
    // The 8x8 picture must be stretched over the whole 320x200 root window, which the bottom-right
    // pixel (319, 199) checks.
    ASSERT_TRUE(root.set(file).ok);
    // The small picture covers the whole root window.
    EXPECT_EQ(pixel(property("_XROOTPMAP_ID"), 319, 199), 0x00ff00u);

    // Another program puts up its own pixmap, orange, as hsetroot would.
    const xcb_pixmap_t other = xcb_generate_id(c_);
    // The foreign pixmap is made at the root's depth and size, then filled orange through its own
    // graphics context.
    xcb_create_pixmap(c_, screen_->root_depth, other, screen_->root, 320, 200);
    const xcb_gcontext_t gc = xcb_generate_id(c_);
    // 0xff8000 is used directly as the pixel value, which matches the 0xRRGGBB form read back
    // through pixel().
    const uint32_t orange = 0xff8000;
    xcb_create_gc(c_, gc, other, XCB_GC_FOREGROUND, &orange);
    const xcb_rectangle_t all{0, 0, 320, 200};
    xcb_poly_fill_rectangle(c_, other, gc, 1, &all);
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, 13, "_XROOTPMAP_ID"), nullptr);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, screen_->root, a->atom, XCB_ATOM_PIXMAP, 32, 1, &other);
    free(a);
    // A round trip makes the server process the queued requests before current reads the root
    // window.
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));

    const WallpaperState s = root.current();
    // The foreign pixmap is expected to be saved as root-picture.png beside the memory file and
    // reported as the current file.
    EXPECT_EQ(s.file, dir_.filePath(QStringLiteral("rupa/root-picture.png")));
    const QImage kept(s.file);
    ASSERT_EQ(kept.size(), QSize(320, 200));
    // The alpha byte is masked off, leaving the orange colour alone for comparison.
    EXPECT_EQ(kept.pixel(160, 100) & 0xffffff, 0xff8000u);
}

} // namespace
} // namespace rupa::platform
