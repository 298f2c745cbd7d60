/*
 * Reads and changes the desktop wallpaper through the store that the desktop keeps. GNOME-like
 * desktops use gsettings keys, Plasma uses its applets config file and its apply tool, and Xfce
 * uses xfconf properties. Other desktops get a kept file name and a notice shown once. Each
 * backend turns what it finds into a WallpaperState and reports set() as a WallpaperSetResult.
 * External tools run through a shared ToolRunner; ProcessToolRunner starts them as processes with
 * a timeout. detectDesktop chooses the kind from the session values, and toDesktopValues and
 * parseDesktopColor convert between the state and the fields of DesktopValues.
 */
#include "platform/wallpaper.h"

#include "platform/service_slot.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace rupa::platform {

namespace {

// A tool that hangs (a desktop bus that does not answer) must not freeze the program.
constexpr int kToolTimeoutMs = 10000;

// A file: URI becomes a local path with its percent escapes decoded; anything else, the empty
// string included, passes through unchanged.
QString localPathOf(const QString& uriOrPath) {
    if (uriOrPath.startsWith(QLatin1String("file:")))
        return QUrl(uriOrPath).toLocalFile();
    return uriOrPath;
}

QString fileUri(const QString& path) {
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

// Both an empty name and kNoWallpaper mean taking the picture away.
bool isNone(const QString& file) {
    return file.isEmpty() || file == kNoWallpaper;
}

// An unknown or empty option, as get returns when the tool fails, reads as Zoomed.
WallpaperLayout layoutFromGSettings(const QString& option) {
    static const std::pair<const char*, WallpaperLayout> table[] = {
        {"none", WallpaperLayout::None},           {"wallpaper", WallpaperLayout::Tiled},
        {"centered", WallpaperLayout::Centred},    {"scaled", WallpaperLayout::Scaled},
        {"stretched", WallpaperLayout::Stretched}, {"zoom", WallpaperLayout::Zoomed},
        {"spanned", WallpaperLayout::Spanned},
    };
    for (const auto& [name, layout] : table) {
        if (option == QLatin1String(name))
            return layout;
    }
    return WallpaperLayout::Zoomed;
}

} // namespace

// With no picture, or with layout None, only the colour is carried over. Tiled sets only
// TileWallpaper. Centred sets neither field, so both keep what DesktopValues starts with.
DesktopValues toDesktopValues(const WallpaperState& state) {
    DesktopValues v;
    v.desktopColor = state.desktopColor;
    if (state.layout == WallpaperLayout::None || state.file.isEmpty())
        return v;
    v.Wallpaper = state.file;
    switch (state.layout) {
    case WallpaperLayout::Tiled:
        v.TileWallpaper = QStringLiteral("1");
        break;
    case WallpaperLayout::Stretched:
    // Spanned has no value of its own here and is written like Stretched.
    case WallpaperLayout::Spanned:
        v.WallpaperStyle = QStringLiteral("2");
        break;
    case WallpaperLayout::Scaled:
        v.WallpaperStyle = QStringLiteral("6");
        break;
    case WallpaperLayout::Zoomed:
        v.WallpaperStyle = QStringLiteral("10");
        break;
    case WallpaperLayout::Centred:
    case WallpaperLayout::None:
        break;
    }
    return v;
}

// Accepts #rgb, #rrggbb, #rrrrggggbbbb and rgb()/rgba() text, and packs red into the low byte:
// #ff8000 gives 0x0080ff. Any other text, empty included, returns fallback.
unsigned parseDesktopColor(const QString& text, unsigned fallback) {
    const QString t = text.trimmed();
    static const QRegularExpression hex(QStringLiteral("^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{12})$"));
    static const QRegularExpression rgb(QStringLiteral("^rgba?\\((\\d+),\\s*(\\d+),\\s*(\\d+)"));
    unsigned r = 0, g = 0, b = 0;
    if (const auto m = hex.match(t); m.hasMatch()) {
        const QString h = m.captured(1);
        // w is the number of digits per channel: 1, 2 or 4.
        const int w = int(h.size()) / 3;
        auto part = [&](int i) {
            const unsigned v = h.mid(i * w, w).toUInt(nullptr, 16);
            // A single digit is doubled, 0xa * 17 = 0xaa; four digits keep the high byte, 0x1234
            // >> 8 = 0x12.
            return w == 1 ? v * 17 : w == 4 ? v >> 8 : v;
        };
        r = part(0), g = part(1), b = part(2);
    } else if (const auto m2 = rgb.match(t); m2.hasMatch()) {
        // Only the first three numbers are read, so alpha is ignored, and each number is clamped
        // to 255.
        r = std::min(255u, m2.captured(1).toUInt());
        g = std::min(255u, m2.captured(2).toUInt());
        b = std::min(255u, m2.captured(3).toUInt());
    } else {
        return fallback;
    }
    return r | (g << 8) | (b << 16);
}

DesktopKind detectDesktop(const QString& currentDesktop, const QString& sessionType, bool haveX11Display) {
    // The names are checked in order, without regard to case or surrounding spaces, and the first
    // known one wins: "ubuntu:GNOME" is Gnome because ubuntu matches nothing.
    for (const QString& raw : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString name = raw.trimmed().toLower();
        if (name == QLatin1String("gnome") || name == QLatin1String("budgie") ||
            name == QLatin1String("unity") || name == QLatin1String("pantheon") ||
            name == QLatin1String("gnome-flashback") || name == QLatin1String("gnome-classic"))
            return DesktopKind::Gnome;
        if (name == QLatin1String("x-cinnamon") || name == QLatin1String("cinnamon"))
            return DesktopKind::Cinnamon;
        if (name == QLatin1String("mate"))
            return DesktopKind::Mate;
        if (name == QLatin1String("kde"))
            return DesktopKind::Plasma;
        if (name == QLatin1String("xfce"))
            return DesktopKind::Xfce;
    }
    // A bare window manager draws no desktop of its own: the root window is the wallpaper.
    if (haveX11Display && sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) != 0)
        return DesktopKind::X11;
    // There is no display, or the session is Wayland and no known desktop was named.
    return DesktopKind::Unknown;
}

// Standard input is the null device, so a tool that reads it sees end of file instead of waiting.
// When the tool cannot start, r comes back untouched; a crash gives exit code -1.
ToolResult ProcessToolRunner::run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, arguments, QIODevice::ReadOnly);
    ToolResult r;
    if (!p.waitForStarted(kToolTimeoutMs))
        return r;
    // A tool still running after the timeout is killed and given a second to end; its output is
    // thrown away.
    if (!p.waitForFinished(kToolTimeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return r;
    }
    r.output = p.readAllStandardOutput();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// Writes text as a single-quoted GVariant string and escapes backslash and quote: it's becomes
// 'it\'s', and the empty string becomes ''.
QString gvariantString(const QString& text) {
    QString out = QStringLiteral("'");
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('\''))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('\'');
}

// Text not wrapped in matching quotes, such as a bare number or enum word, comes back trimmed but
// unchanged. Only \n and \t are translated; any other escaped character stands for itself, so \'
// gives '.
QString parseGVariantString(const QString& printed) {
    const QString t = printed.trimmed();
    if (t.size() < 2 || (t.front() != QLatin1Char('\'') && t.front() != QLatin1Char('"')) ||
        t.back() != t.front())
        return t;
    QString out;
    for (qsizetype i = 1; i + 1 < t.size(); ++i) {
        QChar c = t[i];
        // A backslash just before the closing quote has nothing after it to escape and is kept as
        // it is.
        if (c == QLatin1Char('\\') && i + 2 < t.size()) {
            c = t[++i];
            if (c == QLatin1Char('n'))
                c = QLatin1Char('\n');
            else if (c == QLatin1Char('t'))
                c = QLatin1Char('\t');
        }
        out += c;
    }
    return out;
}

// ---- GSettings ----

GSettingsWallpaper::GSettingsWallpaper(DesktopKind kind, std::shared_ptr<ToolRunner> runner)
    : kind_(kind), runner_(std::move(runner)) {
    // Cinnamon and MATE have schemas of their own; every other kind, Gnome included, uses GNOME's.
    schema_ = kind == DesktopKind::Cinnamon ? QStringLiteral("org.cinnamon.desktop.background")
              : kind == DesktopKind::Mate   ? QStringLiteral("org.mate.background")
                                            : QStringLiteral("org.gnome.desktop.background");
}

// Any tool failure gives an empty string, so a failed read looks the same as an empty value.
QString GSettingsWallpaper::get(const QString& key) {
    const ToolResult r = runner_->run(QStringLiteral("gsettings"), {QStringLiteral("get"), schema_, key});
    if (r.exitCode != 0)
        return QString();
    return parseGVariantString(QString::fromUtf8(r.output));
}

bool GSettingsWallpaper::put(const QString& key, const QString& gvariantText) {
    return runner_->run(QStringLiteral("gsettings"), {QStringLiteral("set"), schema_, key, gvariantText})
               .exitCode == 0;
}

WallpaperState GSettingsWallpaper::current() {
    WallpaperState s;
    // MATE keeps a plain path under picture-filename; the others keep a file URI under
    // picture-uri, which localPathOf turns back into a path.
    const QString picture =
        get(kind_ == DesktopKind::Mate ? QStringLiteral("picture-filename") : QStringLiteral("picture-uri"));
    s.file = localPathOf(picture);
    s.layout = s.file.isEmpty() ? WallpaperLayout::None
                                : layoutFromGSettings(get(QStringLiteral("picture-options")));
    s.desktopColor = parseDesktopColor(get(QStringLiteral("primary-color")));
    return s;
}

WallpaperSetResult GSettingsWallpaper::set(const QString& file) {
    WallpaperSetResult r;
    const QString options = QStringLiteral("picture-options");
    // Taking the picture away only sets picture-options to none; the picture key keeps its old
    // name.
    if (isNone(file)) {
        r.ok = put(options, gvariantString(QStringLiteral("none")));
        return r;
    }
    const QString key =
        kind_ == DesktopKind::Mate ? QStringLiteral("picture-filename") : QStringLiteral("picture-uri");
    const QString value = kind_ == DesktopKind::Mate ? QFileInfo(file).absoluteFilePath() : fileUri(file);
    // The same name again changes no setting, and the desktop would go on
    // showing the picture it read before: the name is cleared first.
    if (get(key) == value)
        put(key, gvariantString(QString()));
    if (kind_ == DesktopKind::Mate) {
        r.ok = put(key, gvariantString(value));
    } else {
        const QString uri = gvariantString(value);
        r.ok = put(key, uri);
        // GNOME 42 and later show a second picture in dark mode; older schemas lack the key.
        if (r.ok && kind_ == DesktopKind::Gnome) {
            const QString dark = QStringLiteral("picture-uri-dark");
            // The dark key gets the same clearing, and its results never change ok, because a
            // schema without the key fails both writes.
            if (get(dark) == value)
                put(dark, gvariantString(QString()));
            put(dark, uri);
        }
    }
    // The layout is the user's; only "no picture" has to give way, or nothing would show.
    if (r.ok && get(options) == QLatin1String("none"))
        r.ok = put(options, gvariantString(QStringLiteral("zoom")));
    return r;
}

// ---- KDE Plasma ----

PlasmaWallpaper::PlasmaWallpaper(QString appletsConfigFile, std::shared_ptr<ToolRunner> runner)
    : config_(std::move(appletsConfigFile)), runner_(std::move(runner)) {}

// An unreadable file gives a default state. The file is scanned line by line as INI text.
WallpaperState PlasmaWallpaper::current() {
    WallpaperState s;
    QFile f(config_);
    if (!f.open(QIODevice::ReadOnly))
        return s;
    // The picture plug-in's group of the first desktop containment that names an image.
    bool inImageGroup = false;
    QString image;
    int fillMode = 2;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // After the group that named an image ends, the next header stops the scan, so a later
            // containment cannot replace it.
            if (!image.isEmpty())
                break;
            // A group counts only if its header starts with [Containments] and ends with the image
            // plug-in's General group; every other group is skipped.
            inImageGroup = line.startsWith(QLatin1String("[Containments]")) &&
                           line.endsWith(QLatin1String("[Wallpaper][org.kde.image][General]"));
            // Each group starts again from fill mode 2, so a FillMode from an earlier group does
            // not carry over.
            fillMode = 2;
            continue;
        }
        if (!inImageGroup)
            continue;
        if (line.startsWith(QLatin1String("Image=")))
            image = localPathOf(line.mid(6));
        else if (line.startsWith(QLatin1String("FillMode=")))
            fillMode = line.mid(9).toInt();
    }
    if (image.isEmpty())
        return s;
    s.file = image;
    // Plasma keeps the picture's fill mode as a Qt Quick Image.FillMode.
    switch (fillMode) {
    // Mode 2 and any number not listed here, including a missing FillMode, read as Zoomed.
    case 0:
        s.layout = WallpaperLayout::Stretched;
        break;
    case 1:
        s.layout = WallpaperLayout::Scaled;
        break;
    case 3:
    case 4:
    case 5:
        s.layout = WallpaperLayout::Tiled;
        break;
    case 6:
        s.layout = WallpaperLayout::Centred;
        break;
    default:
        s.layout = WallpaperLayout::Zoomed;
        break;
    }
    return s;
}

WallpaperSetResult PlasmaWallpaper::set(const QString& file) {
    WallpaperSetResult r;
    if (isNone(file))
        return r; // Plasma has no "no picture" for its image plug-in
    // The tool gets an absolute path, and success means only that it exited with 0.
    r.ok = runner_->run(QStringLiteral("plasma-apply-wallpaperimage"), {QFileInfo(file).absoluteFilePath()})
               .exitCode == 0;
    return r;
}

// ---- Xfce ----

XfceWallpaper::XfceWallpaper(std::shared_ptr<ToolRunner> runner) : runner_(std::move(runner)) {}

// Keeps every xfce4-desktop property under /backdrop/ that ends in suffix. The list is empty when
// xfconf-query fails.
QStringList XfceWallpaper::properties(const QString& suffix) {
    const ToolResult r =
        runner_->run(QStringLiteral("xfconf-query"),
                     {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l")});
    QStringList found;
    if (r.exitCode != 0)
        return found;
    for (const QString& line : QString::fromUtf8(r.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString p = line.trimmed();
        if (p.startsWith(QLatin1String("/backdrop/")) && p.endsWith(suffix))
            found << p;
    }
    return found;
}

WallpaperState XfceWallpaper::current() {
    WallpaperState s;
    const QStringList images = properties(QStringLiteral("/last-image"));
    if (images.isEmpty())
        return s;
    auto query = [&](const QString& property) {
        const ToolResult r = runner_->run(
            QStringLiteral("xfconf-query"),
            {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"), property});
        return r.exitCode == 0 ? QString::fromUtf8(r.output).trimmed() : QString();
    };
    // Only the first last-image found is read, and its image-style sits in the same folder:
    // /backdrop/screen0/monitor0/workspace0/last-image gives
    // /backdrop/screen0/monitor0/workspace0/image-style.
    s.file = query(images.first());
    QString stylePath = images.first();
    stylePath.chop(int(QStringLiteral("last-image").size()));
    // image-style: 0 none, 1 centred, 2 tiled, 3 stretched, 4 scaled, 5 zoomed, 6 spanning.
    static const WallpaperLayout styles[] = {WallpaperLayout::None,   WallpaperLayout::Centred,
                                             WallpaperLayout::Tiled,  WallpaperLayout::Stretched,
                                             WallpaperLayout::Scaled, WallpaperLayout::Zoomed,
                                             WallpaperLayout::Spanned};
    bool ok = false;
    const int style = query(stylePath + QStringLiteral("image-style")).toInt(&ok);
    // A style that cannot be read or lies outside 0 to 6 counts as Zoomed; an empty image makes
    // the layout None whatever the style.
    s.layout = ok && style >= 0 && style <= 6 ? styles[style] : WallpaperLayout::Zoomed;
    if (s.file.isEmpty())
        s.layout = WallpaperLayout::None;
    return s;
}

WallpaperSetResult XfceWallpaper::set(const QString& file) {
    WallpaperSetResult r;
    const bool none = isNone(file);
    // Taking the picture away writes 0 to every image-style; a picture goes as an absolute path
    // into every last-image. When no property is found, ok stays false.
    const QStringList targets =
        properties(none ? QStringLiteral("/image-style") : QStringLiteral("/last-image"));
    if (targets.isEmpty())
        return r;
    r.ok = true;
    for (const QString& property : targets) {
        const QStringList args{
            QStringLiteral("-c"), QStringLiteral("xfce4-desktop"),
            QStringLiteral("-p"), property,
            QStringLiteral("-s"), none ? QStringLiteral("0") : QFileInfo(file).absoluteFilePath()};
        // run comes first in the condition, so a failed write does not skip the ones after it; ok
        // holds only if all of them succeed.
        r.ok = runner_->run(QStringLiteral("xfconf-query"), args).exitCode == 0 && r.ok;
    }
    return r;
}

// ---- no store ----

WallpaperState KeptWallpaper::current() {
    // Reports the last name given to set, as Stretched; nothing is read from the desktop.
    WallpaperState s;
    s.file = file_;
    s.layout = file_.isEmpty() ? WallpaperLayout::None : WallpaperLayout::Stretched;
    return s;
}

WallpaperSetResult KeptWallpaper::set(const QString& file) {
    WallpaperSetResult r;
    r.ok = true;
    // set always succeeds. The notice, which says where the picture was put, comes only with the
    // first picture and never again for this object.
    file_ = isNone(file) ? QString() : file;
    if (!told_ && !file_.isEmpty()) {
        told_ = true;
        r.notice = QStringLiteral("このデスクトップでは壁紙を変えられないので、カレンダーを埋め込んだ壁紙はこ"
                                  "こに置きました。\r\n") +
                   QFileInfo(file_).absoluteFilePath() +
                   QStringLiteral("\r\nデスクトップの設定でこの画像を壁紙にしてください。");
    }
    return r;
}

Wallpaper& wallpaper() {
    return ServiceSlot<Wallpaper, KeptWallpaper>::get();
}

std::shared_ptr<Wallpaper> setWallpaper(std::shared_ptr<Wallpaper> service) {
    return ServiceSlot<Wallpaper, KeptWallpaper>::set(std::move(service));
}

} // namespace rupa::platform
