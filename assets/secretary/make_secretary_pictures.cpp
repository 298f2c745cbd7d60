// Draws the secretary's faces, the saving picture and the schedule icons
// into the program folder's "grp" folder:
//   face/pumiro0.png … pumiro5.png   the built-in faces
//   face/xmas0.png … xmas5.png       the same faces in a Santa hat
//   face/saving.png                  shown in the tray while a file is saved
//   icon/sch00.png … sch14.png, sch100.png   the built-in schedule pictures
//   icon/add00.png … add71.png       the 72 selectable schedule icons
// Faces are pixel drawings so that they stay sharp at 16 × 16; slot 1 (the
// calendar's icon) and slot 5 (the other windows' icon) are drawn twice as
// large from the same pixels. Schedule icons are rendered from the colour
// emoji font and fall back to a lettered tile where the font is missing.
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QStringList>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using Grid = std::vector<const char*>;

const std::map<char, QRgb> kPalette = {
    {'K', qRgb(58, 34, 30)},    // outline
    {'H', qRgb(120, 70, 44)},   // hair
    {'h', qRgb(168, 108, 70)},  // hair shine
    {'S', qRgb(255, 226, 204)}, // skin
    {'s', qRgb(240, 192, 164)}, // skin shade
    {'E', qRgb(44, 40, 72)},    // eye
    {'W', qRgb(255, 255, 255)}, // eye shine, fur
    {'C', qRgb(255, 150, 160)}, // cheek
    {'M', qRgb(210, 70, 80)},   // mouth
    {'m', qRgb(130, 30, 44)},   // open mouth
    {'R', qRgb(226, 52, 74)},   // ribbon, hat
    {'r', qRgb(255, 122, 140)}, // ribbon shine
    {'D', qRgb(160, 26, 48)},   // hat shade
    {'F', qRgb(250, 250, 250)}, // fur
    {'f', qRgb(214, 216, 228)}, // fur shade
    {'Z', qRgb(70, 110, 220)},  // sleep letters
    {'B', qRgb(52, 92, 180)},   // floppy body
    {'b', qRgb(34, 60, 130)},   // floppy shade
    {'G', qRgb(190, 196, 208)}, // shutter
    {'g', qRgb(120, 126, 140)}, // shutter slot
    {'L', qRgb(250, 248, 236)}, // label
    {'l', qRgb(226, 90, 90)},   // label line
    {'O', qRgb(255, 170, 40)},  // arrow
};

// The secretary: brown hair with bangs, a red ribbon, big eyes.
const Grid kFace = {
    "....KKKKKKK.RR.R", "..KKHHHHHHHKRrRR", ".KHHhhHHHHHHKRR.", ".KHhhHHHHHHHHK..",
    "KHHhHHHHHHHHHHK.", "KHHHHHKHHHHKHHHK", "KHHHKSSKHHKSSKHK", "KHHKSSSSSSSSSSKK",
    "KHKSSEWSSSSEWSKK", "KHKSSEESSSSEESKH", "KHKSCSSSSSSSSCKH", "KHHKSSSSMMSSSKHK",
    ".KHHKsSSSSSSsKHK", ".KHHHKKKKKKKKHK.", "..KHHK.....KHHK.", "...KK.......KK..",
};

// Rows replaced for the other expressions: {row, pixels}.
using Patch = std::vector<std::pair<int, const char*>>;
const Patch kTalking = {
    {11, "KHHKSSSMmmMSSKHK"},
    {12, ".KHHKsSSMMSSsKHK"},
};
const Patch kBlinking = {
    {8, "KHKSSSSSSSSSSSKK"},
    {9, "KHKSEEESSSEEESKH"},
};
const Patch kSleeping = {
    {8, "KHKSSSSSSSSSSSKK"},
    {9, "KHKSEEESSSEEESKH"},
    {11, "KHHKSSSSMSSSSKHK"},
};
// Little letters of sleep in the free corner.
const Patch kSleepMarks = {
    {0, "ZZZ.KKKKKKK.RR.R"},
    {1, ".ZKKHHHHHHHKRrRR"},
    {2, "ZZZHhhHHHHHHKRR."},
};
// A Santa hat instead of the ribbon.
const Patch kHat = {
    {0, "...KKKKKKKK..FF."}, {1, "..KRRRRRRRRRKFWF"}, {2, ".KRRRrRRRRRRRKF."},
    {3, ".KRrRRRRRRRRDK.."}, {4, "KFFFFFFFFFFFFFK."}, {5, "KfFWFfFWFfFWFfFK"},
};

const Grid kSaving = {
    "................", ".KKKKKKKKKKKKK..", ".KBBGGGGGGGBBbK.", ".KBBGGGGgGGBBbbK",
    ".KBBGGGGgGGBBBbK", ".KBBGGGGGGGBBBbK", ".KBBBBBBBBBBBBbK", ".KBLLLLLLLLLLBbK",
    ".KBLllllllllLBbK", ".KBLLLLLLLLLLBbK", ".KBLlllllLLOLBbK", ".KBLLLLLLLLOOOBK",
    ".KBLLLLLLLLOLBbK", ".KbbbbbbbbbbbbbK", ".KKKKKKKKKKKKKKK", "................",
};

QImage fromGrid(Grid grid, const Patch& patch = {}, const Patch& patch2 = {}) {
    for (const auto& [row, pixels] : patch)
        grid[row] = pixels;
    for (const auto& [row, pixels] : patch2)
        grid[row] = pixels;
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16 && grid[y][x]; ++x) {
            const auto it = kPalette.find(grid[y][x]);
            if (it != kPalette.end())
                image.setPixel(x, y, it->second);
        }
    }
    return image;
}

QImage doubled(const QImage& image) {
    return image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

bool save(const QImage& image, const QString& file) {
    if (image.save(file, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
}

// Slots: 0 tray, 1 calendar (32 px), 2 talking, 3 blinking, 4 sleeping, 5 window icon (32 px).
bool writeFaces(const QString& folder, const QString& prefix, const Patch& costume) {
    const QImage normal = fromGrid(kFace, costume);
    const QImage faces[6] = {
        normal,
        doubled(normal),
        fromGrid(kFace, kTalking, costume),
        fromGrid(kFace, kBlinking, costume),
        fromGrid(kFace, kSleeping, costume.empty() ? kSleepMarks : costume),
        doubled(normal),
    };
    bool ok = true;
    for (int i = 0; i < 6; ++i)
        ok = save(faces[i], folder + prefix + QString::number(i) + QStringLiteral(".png")) && ok;
    return ok;
}

// The 72 selectable icons, icon number n + 1 at position n. Positions the
// picker hides still have pictures: 6 is the birthday, 7 the anniversaries.
const char32_t kAddIcons[72] = {
    0x1F4DD, 0x1F4DE, 0x1F4E7, 0x1F4BC, 0x1F465, 0x1F3E2, 0x1F382, 0x1F490, // 0-7
    0x1F374, 0x1F37A, 0x2615,  0x1F6D2, 0x1F3E5, 0x1F48A, 0x1F9B7, 0x1F487, // 8-15
    0x1F683, 0x1F6EB, 0x1F697, 0x1F68C, 0x1F3E0, 0x1F3E8, 0x1F9F3, 0x1F5FE, // 16-23
    0x1F3B5, 0x1F3AC, 0x1F4DA, 0x1F3AE, 0x26BD,  0x1F3BE, 0x26F3,  0x1F3CA, // 24-31
    0x1F381, 0x1F384, 0x1F38D, 0x1F38E, 0x1F38F, 0x1F386, 0x1F338, 0x1F341, // 32-39
    0x1F31E, 0x2614,  0x26C4,  0x1F319, 0x2B50,  0x1F496, 0x1F4B0, 0x1F4B3, // 40-47
    0x1F4B4, 0x1F3E6, 0x1F4EE, 0x1F4E6, 0x1F4BB, 0x1F4F7, 0x23F0,  0x231B,  // 48-55
    0x1F514, 0x1F4C5, 0x1F4CC, 0x1F527, 0x1F436, 0x1F431, 0x1F331, 0x1F340, // 56-63
    0x1F476, 0x1F48D, 0x1F393, 0x1F3EB, 0x1F3A4, 0x1F370, 0x1F359, 0x1F6AE, // 64-71
};

// The built-in pictures: picture KindNumber − 1 of each kind, and 100 for birthdays.
const std::map<int, char32_t> kKindIcons = {
    {0, 0x1F4CC},  {1, 0x1F4CD},  {2, 0x1F5D3},  {3, 0x1F38C},   {4, 0x1F4C6},  {5, 0x1F516},
    {6, 0x1F3F7},  {7, 0x1F4CE},  {8, 0x270F},   {9, 0x1F4D2},   {10, 0x1F504}, {11, 0x1F503},
    {12, 0x1F315}, {13, 0x1F313}, {14, 0x1F4D3}, {100, 0x1F382},
};

class EmojiPainter {
public:
    EmojiPainter() {
        for (const QString& family : QFontDatabase::families()) {
            if (family.contains(QLatin1String("Emoji"), Qt::CaseInsensitive) &&
                family.contains(QLatin1String("Color"), Qt::CaseInsensitive)) {
                family_ = family;
                break;
            }
        }
    }
    bool available() const { return !family_.isEmpty(); }

    QImage icon(char32_t codePoint, int number) const {
        const QString text = QString::fromUcs4(&codePoint, 1);
        QImage big(144, 144, QImage::Format_ARGB32_Premultiplied);
        big.fill(Qt::transparent);
        if (available()) {
            QPainter p(&big);
            QFont font(family_);
            font.setPixelSize(109);
            p.setFont(font);
            p.drawText(big.rect(), Qt::AlignCenter, text);
        }
        const QRect used = opaqueBounds(big);
        if (used.isEmpty())
            return tile(number);
        // Square around the drawing, so that wide and tall pictures keep their shape.
        const int side = std::max(used.width(), used.height());
        const QRect square(used.center().x() - side / 2, used.center().y() - side / 2, side, side);
        QImage cut(side, side, QImage::Format_ARGB32_Premultiplied);
        cut.fill(Qt::transparent);
        QPainter(&cut).drawImage(QPoint(0, 0), big, square);
        return cut.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    }

private:
    static QRect opaqueBounds(const QImage& image) {
        QRect r;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 16)
                    r |= QRect(x, y, 1, 1);
        return r;
    }
    // Where no colour font exists: a coloured tile with the icon's number.
    static QImage tile(int number) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor::fromHsv((number * 47) % 360, 150, 220));
        p.setPen(QColor(60, 60, 60));
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        QFont f;
        f.setPixelSize(9);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(image.rect(), Qt::AlignCenter, QString::number(number % 100));
        return image;
    }

    QString family_;
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: rupa-make-secretary-pictures GRP-FOLDER\n", stderr);
        return 2;
    }
    const QString grp = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QString faces = grp + QStringLiteral("face/");
    const QString icons = grp + QStringLiteral("icon/");
    QDir().mkpath(faces);
    QDir().mkpath(icons);

    bool ok = writeFaces(faces, QStringLiteral("pumiro"), {});
    ok = writeFaces(faces, QStringLiteral("xmas"), kHat) && ok;
    ok = save(fromGrid(kSaving), faces + QStringLiteral("saving.png")) && ok;

    const EmojiPainter emoji;
    if (!emoji.available())
        std::fputs("rupa-make-secretary-pictures: no colour emoji font; schedule icons are plain tiles\n",
                   stderr);
    for (int n = 0; n < 72; ++n)
        ok = save(emoji.icon(kAddIcons[n], n + 1),
                  icons + QStringLiteral("add%1.png").arg(n, 2, 10, QLatin1Char('0'))) &&
             ok;
    for (const auto& [n, codePoint] : kKindIcons)
        ok = save(emoji.icon(codePoint, n),
                  icons + QStringLiteral("sch%1.png").arg(n, 2, 10, QLatin1Char('0'))) &&
             ok;
    return ok ? 0 : 1;
}
