#pragma once
// The desktop wallpaper: which picture the desktop shows and how it lays it
// out, and setting a new one. Each desktop keeps this in its own store
// (GSettings, Plasma's applet config, xfconf, the X root window); the
// embedding reads it as the four values an old desktop kept ("Wallpaper",
// "TileWallpaper", "WallpaperStyle", "Pattern") so that it composes the
// desktop the same way whatever the store.
// Every outside tool is started directly with an argument list, never
// through a shell, so a file name with blanks, quotes or kanji stays one
// argument.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace rupa::platform {

// The value "Wallpaper" holds when the desktop shows no picture.
inline const QString kNoWallpaper = QStringLiteral("(なし)");

enum class WallpaperLayout {
    None,      // no picture: the plain desktop colour
    Centred,   // once, in the middle, at its own size
    Tiled,     // repeated from the top-left corner
    Stretched, // to the whole screen, ignoring its proportions
    Zoomed,    // to cover the screen, cropping what sticks out
    Scaled,    // to fit inside the screen, bars where it does not reach
    Spanned,   // over all monitors: on one screen the same as stretched
};

struct WallpaperState {
    QString file; // a local path; empty when there is no picture
    WallpaperLayout layout = WallpaperLayout::None;
    unsigned desktopColor = 0; // the plain colour behind it, 0x00BBGGRR
};

// The values the embedding reads, as strings as they were stored.
struct DesktopValues {
    QString Wallpaper = kNoWallpaper;
    QString TileWallpaper = QStringLiteral("0");
    QString WallpaperStyle = QStringLiteral("0"); // 2 stretch; 6 fit and 10 fill as later desktops wrote
    QString Pattern = kNoWallpaper;
    unsigned desktopColor = 0;
};
DesktopValues toDesktopValues(const WallpaperState& state);

// "#rrggbb" (or "#rgb", "rgb(r,g,b)") as 0x00BBGGRR; fallback when it is not a colour.
unsigned parseDesktopColor(const QString& text, unsigned fallback = 0);

enum class DesktopKind { Gnome, Cinnamon, Mate, Plasma, Xfce, X11, Unknown };

// Which store holds the wallpaper, from XDG_CURRENT_DESKTOP (a colon-separated
// list, first match wins), XDG_SESSION_TYPE and whether an X display is at hand.
DesktopKind detectDesktop(const QString& currentDesktop, const QString& sessionType, bool haveX11Display);

// Starts a tool, waits for it and returns what it wrote; tests record calls.
struct ToolResult {
    int exitCode = -1; // -1: the tool could not be started or did not end
    QByteArray output;
};
class ToolRunner {
public:
    virtual ~ToolRunner() = default;
    virtual ToolResult run(const QString& program, const QStringList& arguments) = 0;
};
// QProcess with the argument list, the program's own environment, a time limit.
class ProcessToolRunner final : public ToolRunner {
public:
    ToolResult run(const QString& program, const QStringList& arguments) override;
};

struct WallpaperSetResult {
    bool ok = false;
    // Something the user should read once (where the picture was kept), or empty.
    QString notice;
};

class Wallpaper {
public:
    virtual ~Wallpaper() = default;
    virtual WallpaperState current() = 0;
    // Shows file (a local path); empty or "(なし)": no picture at all.
    virtual WallpaperSetResult set(const QString& file) = 0;
};

// GSettings: GNOME and Budgie (org.gnome.desktop.background, the light and
// the dark picture), Cinnamon (org.cinnamon.desktop.background) and MATE
// (org.mate.background, a plain path in picture-filename).
class GSettingsWallpaper final : public Wallpaper {
public:
    GSettingsWallpaper(DesktopKind kind, std::shared_ptr<ToolRunner> runner);
    WallpaperState current() override;
    WallpaperSetResult set(const QString& file) override;

private:
    QString get(const QString& key);
    bool put(const QString& key, const QString& gvariantText);
    DesktopKind kind_;
    QString schema_;
    std::shared_ptr<ToolRunner> runner_;
};

// KDE Plasma: read from the desktop containments' config, set with
// plasma-apply-wallpaperimage.
class PlasmaWallpaper final : public Wallpaper {
public:
    PlasmaWallpaper(QString appletsConfigFile, std::shared_ptr<ToolRunner> runner);
    WallpaperState current() override;
    WallpaperSetResult set(const QString& file) override;

private:
    QString config_;
    std::shared_ptr<ToolRunner> runner_;
};

// Xfce: every monitor's and workspace's last-image in the xfce4-desktop channel.
class XfceWallpaper final : public Wallpaper {
public:
    explicit XfceWallpaper(std::shared_ptr<ToolRunner> runner);
    WallpaperState current() override;
    WallpaperSetResult set(const QString& file) override;

private:
    QStringList properties(const QString& suffix);
    std::shared_ptr<ToolRunner> runner_;
};

// Where no store is known: the picture stays where it was written and the
// user is told once where to find it. The last file asked for is "current".
class KeptWallpaper final : public Wallpaper {
public:
    WallpaperState current() override;
    WallpaperSetResult set(const QString& file) override;

private:
    QString file_;
    bool told_ = false;
};

// The GVariant text of a string: single quotes, with \ and ' escaped.
QString gvariantString(const QString& text);
// The string inside gsettings' printed value ('…' or "…", with escapes); the
// text itself when it is not quoted.
QString parseGVariantString(const QString& printed);

Wallpaper& wallpaper();
std::shared_ptr<Wallpaper> setWallpaper(std::shared_ptr<Wallpaper> service);

} // namespace rupa::platform
