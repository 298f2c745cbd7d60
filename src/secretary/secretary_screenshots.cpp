/*
 * Paints the secretary's pictures for the screenshot mode onto a drawn desktop background and
 * saves each as a PNG, counting those that fail. takeSecretaryScreenshots runs the steps in turn:
 * three speech balloons, the four looks of the desktop icon, the pop-up menu with its errand
 * sub-menu, and the secretary chooser with its list open. The data settings, ini values and
 * secretary list file that a picture needs are changed only for that picture and put back
 * afterwards; ScopedSetting does this for data settings when its block ends.
 */
#include "secretary/secretary_screenshots.h"

#include "app/fonts.h"
#include "app/globals.h"
#include "app/ini_file.h"
#include "app/settings_store.h"
#include "app/text_file.h"
#include "platform/file_io.h"
#include "platform/qt_tray_icon.h"
#include "platform/screen.h"
#include "secretary/faces.h"
#include "secretary/hisyo_list.h"
#include "secretary/select_hisyo_window.h"
#include "secretary/serifu_window.h"
#include "secretary/tray_form.h"
#include "secretary/tray_menu.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <optional>

namespace rupa {

namespace {

// A piece of desktop for the balloon and the icon to stand on.
QImage desktop(QSize size) {
    // The gradient runs from the top-left corner to a point 30% along the bottom edge, so it is
    // mostly vertical with a slight slant.
    QImage image(size, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, size.width() * 0.3, size.height());
    sky.setColorAt(0, QColor(86, 150, 196));
    sky.setColorAt(1, QColor(164, 206, 214));
    p.fillRect(image.rect(), sky);
    // Soft hills, so that the corner looks like a desktop picture.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 178, 140));
    // Both hills start below 72% and 78% of the height and reach past the bottom edge, so only
    // their tops show; on a 420x220 canvas the first one's top lies at y 158 and it starts 84
    // pixels left of the image.
    p.drawEllipse(QRectF(-size.width() * 0.2, size.height() * 0.72, size.width() * 0.9, size.height() * 0.6));
    p.setBrush(QColor(98, 160, 124));
    p.drawEllipse(QRectF(size.width() * 0.45, size.height() * 0.78, size.width() * 0.8, size.height() * 0.6));
    return image;
}

// The setting put back after the picture.
class ScopedSetting {
public:
    ScopedSetting(const QString& key, const QString& value) : key_(key) {
        // Getting this marker back is taken to mean the key was not stored, so old_ stays empty
        // and the destructor deletes the key instead of writing an old value.
        static const QString missing = QStringLiteral("\x01");
        const QString old = dataSetting(key, missing);
        if (old != missing)
            old_ = old;
        saveDataSetting(key, value);
    }
    // Runs when the block that made it ends: a key that existed gets its old value back, a key
    // that did not is deleted again.
    ~ScopedSetting() {
        if (old_)
            saveDataSetting(key_, *old_);
        else
            DeleteSetting(kAppKey, kSectionData, key_);
    }

private:
    QString key_;
    std::optional<QString> old_;
};

// The balloon as it stands on the screen, cut out with the corner of the
// screen it is anchored to; the desktop icon stands in that corner too.
bool saveBalloon(frmSerifu& balloon, QSize canvas, const QString& file, bool withIcon, const QPixmap& icon) {
    const QRect screen = platform::screen().geometry();
    // The balloon's position measured from the screen's own top-left corner.
    const QRect window = balloon.geometry().translated(-screen.topLeft());
    // The canvas is cut from the screen corner the balloon's tail points to: a 420x220 canvas on a
    // 1920x1080 screen with the tail at bottom right starts at (1500, 860).
    const QPoint corner(balloon.layout().tailRight ? screen.width() - canvas.width() : 0,
                        balloon.layout().tailBottom ? screen.height() - canvas.height() : 0);
    QImage image = desktop(canvas);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (withIcon) {
        platform::TrayIconWindow iconWindow;
        iconWindow.setPicture(icon);
        // The icon sits 12 pixels in from the canvas's bottom-right corner and is drawn through
        // its mask, so only its shape covers the desktop.
        const QPoint at(canvas.width() - platform::TrayIconWindow::kSide - 12,
                        canvas.height() - platform::TrayIconWindow::kSide - 12);
        iconWindow.render(&p, at, iconWindow.mask());
    }
    // Subtracting the cut's corner puts the balloon where it stands on the screen relative to that
    // cut.
    balloon.renderBalloon(p, window.topLeft() - corner);
    p.end();
    return image.save(file, "PNG");
}

SpeechRandom fixedDraws(double value) {
    // The function gives the same number at every call, so whatever the balloon draws through
    // hooks.random comes out the same on each run.
    return [value] { return value; };
}

int balloonScreenshots(const QString& folder, frmTaskTray& tray) {
    int failures = 0;
    SerifuHooks hooks;
    hooks.random = fixedDraws(0.05);
    frmSerifu balloon(hooks);
    const QPixmap face(tray.owner().Faces.imgUsingFace[kFaceTray]);
    {
        // The pair holds only while SETSERIFU places this balloon; the blocks' end puts the user's
        // own values back.
        ScopedSetting left(QStringLiteral("SerifuLeftdef"), QStringLiteral("-195"));
        ScopedSetting top(QStringLiteral("SerifuTopdef"), QStringLiteral("-900"));
        balloon.SETSERIFU(kLineGreeting, QString());
        QApplication::processEvents();
        failures += saveBalloon(balloon, QSize(420, 220), folder + QStringLiteral("/balloon-greeting.png"),
                                true, face)
                        ? 0
                        : 1;
        // The timer is stopped before the next block sets up another line on the same balloon.
        balloon.Timer2.stop();
    }
    {
        ScopedSetting left(QStringLiteral("SerifuLeftdef"), QStringLiteral(" 450"));
        ScopedSetting top(QStringLiteral("SerifuTopdef"), QStringLiteral(" 450"));
        balloon.SETSERIFU(hourChimeLine(12), QString());
        QApplication::processEvents();
        failures += saveBalloon(balloon, QSize(300, 140), folder + QStringLiteral("/balloon-top-left.png"),
                                false, face)
                        ? 0
                        : 1;
        balloon.Timer2.stop();
    }
    {
        // The user's UseCheck value (False when absent) is kept here and written back below, since
        // ScopedSetting covers only data settings, not the ini file.
        const QString useCheck = ReadIniValue(QStringLiteral("CheckBeforeEnd"), QStringLiteral("UseCheck"),
                                              QStringLiteral("False"));
        WriteIniValue(QStringLiteral("CheckBeforeEnd"), QStringLiteral("UseCheck"), QStringLiteral("True"));
        ScopedSetting left(QStringLiteral("SerifuLeftdef"), QStringLiteral("-195"));
        ScopedSetting top(QStringLiteral("SerifuTopdef"), QStringLiteral("-900"));
        balloon.SETSERIFU(kLineFarewell, QString());
        // Calling the timer handler three times advances the farewell at once instead of waiting
        // for the timer to fire.
        for (int i = 0; i < 3; ++i)
            balloon.Timer2_Timer(); // the countdown has begun
        QApplication::processEvents();
        failures +=
            saveBalloon(balloon, QSize(360, 400), folder + QStringLiteral("/farewell.png"), true, face) ? 0
                                                                                                        : 1;
        balloon.Timer2.stop();
        WriteIniValue(QStringLiteral("CheckBeforeEnd"), QStringLiteral("UseCheck"), useCheck);
    }
    balloon.hide();
    return failures;
}

// The desktop icon in its four looks: everyday, talking, at Christmas, saving.
bool saveTrayIcons(const QString& file) {
    const QString pictures[] = {builtInFace(FaceSet::Pumiro, 0), builtInFace(FaceSet::Pumiro, kFaceTalking),
                                builtInFace(FaceSet::Xmas, 0), savingPicture()};
    const QString captions[] = {QStringLiteral("いつもの顔"), QStringLiteral("おしゃべり中"),
                                QStringLiteral("クリスマス"), QStringLiteral("セーブ中")};
    const int cell = 96;
    // Four cells of 96 pixels side by side make a 384 by 92 strip.
    QImage image = desktop(QSize(cell * 4, 92));
    QPainter p(&image);
    QFont font = storedFont(QStringLiteral("ＭＳ Ｐゴシック"), 9);
    font.setPixelSize(12);
    p.setFont(font);
    for (int i = 0; i < 4; ++i) {
        platform::TrayIconWindow icon;
        icon.setPicture(QPixmap(pictures[i]));
        // Each icon is centred in its cell, 12 pixels from the top: the third icon's left edge is
        // 192 + (96 - kSide) / 2.
        const QPoint at(i * cell + (cell - platform::TrayIconWindow::kSide) / 2, 12);
        icon.render(&p, at, icon.mask());
        const QRect text(i * cell, 62, cell, 20);
        // Each caption is drawn twice, first as a translucent dark shadow one pixel down and
        // right, then in white on top, so it stands out on the light sky.
        p.setPen(QColor(20, 40, 60, 160));
        p.drawText(text.translated(1, 1), Qt::AlignCenter, captions[i]);
        p.setPen(Qt::white);
        p.drawText(text, Qt::AlignCenter, captions[i]);
    }
    p.end();
    return image.save(file, "PNG");
}

// The pop-up menu with every item its windows offer, and its errand sub-menu beside it.
bool saveTrayMenu(const QString& file) {
    // Only the links set below are filled, which decides the items the menu shows; the lambdas do
    // nothing because the menu is only drawn, never used.
    SecretaryLinks all;
    const auto none = [] {};
    const auto noWindow = []() -> QWidget* { return nullptr; };
    all.showCalendar = all.showItiran = noWindow;
    all.EXPDENGON = all.errandEditor = all.refreshFromFiles = all.openHelp = all.showVersion = none;
    all.makeErrandFromText = [](const QString&) {};
    // An add-on entry stored only for this picture, so loadAddOns has an item to list.
    ScopedSetting addOn(QStringLiteral("Tuika 0"), QStringLiteral("家計簿"));
    TrayMenu menu;
    menu.refresh(all);
    menu.loadAddOns();
    menu.popup(QPoint(0, 0));
    QApplication::processEvents();
    const QPixmap main = menu.grab();
    // The errand sub-menu is a window of its own, so it is popped up and grabbed separately and
    // drawn beside the main menu afterwards.
    menu.mnuYoukenDummy->popup(QPoint(0, 0));
    QApplication::processEvents();
    const QPixmap errands = menu.mnuYoukenDummy->grab();
    menu.mnuYoukenDummy->hide();
    menu.hide();

    const int margin = 16;
    // Where the errand item sits inside the main menu; the sub-menu is hung from its top.
    const QRect errandRow = menu.actionGeometry(menu.mnuYoukenDummy->menuAction());
    // The two menus overlap by 4 pixels; the height is the taller of the main menu and the
    // sub-menu below the errand row, plus a 16-pixel margin on each side.
    QImage image = desktop(QSize(margin * 2 + main.width() + errands.width() - 4,
                                 margin * 2 + std::max(main.height(), errandRow.top() + errands.height())));
    QPainter p(&image);
    p.drawPixmap(margin, margin, main);
    p.drawPixmap(margin + main.width() - 4, margin + errandRow.top() - 3, errands);
    p.end();
    return image.save(file, "PNG");
}

} // namespace

// The chooser with three secretaries and its list open, the second row under
// the pointer. The program folder's own list is put back afterwards.
bool saveChooser(const QString& file, frmTaskTray& tray) {
    // The program folder's list file is read first; had records whether it existed, so that it is
    // rewritten or removed again at the end.
    const QString listPath = gProgramFolder + kHisyoListFile;
    QByteArray kept;
    const bool had = platform::readFileBytes(listPath, &kept).ok();
    HisyoList demo;
    // Three rows: the running secretary under the current user name, then two sample ones.
    demo.entries = {{tray.owner().Caption, gUserName, QString(), true},
                    {QStringLiteral("ミナ"), QStringLiteral("hanako"), QString(), true},
                    {QStringLiteral("ルルモ"), QStringLiteral("jiro"), QString(), true}};
    // Returns before anything is shown when the demo list cannot be written.
    if (!writeHisyoList(demo))
        return false;
    SelectHisyoDoors doors;
    doors.icon = QIcon(tray.owner().Faces.imgUsingFace[kFaceWindow]);
    auto* chooser = new frmSelectHisyo(std::move(doors));
    chooser->SetHisyos(1);
    chooser->list()->ShowA();
    chooser->list()->highlight(2);
    QApplication::processEvents();
    const QPixmap window = chooser->grab();
    const QPixmap list = chooser->list()->grab();
    // The list is drawn one pixel under the bottom-left of picContainer, and the image grows
    // downward if the list reaches below the window.
    const QPoint under = chooser->picContainer->geometry().bottomLeft() + QPoint(0, 1);
    QImage image(QSize(window.width(), std::max(window.height(), under.y() + list.height()) + 1),
                 QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawPixmap(0, 0, window);
    p.drawPixmap(under, list);
    p.end();
    chooser->list()->hide();
    chooser->hide();
    // The chooser is deleted and the old list file put back before the image is saved, so a failed
    // save leaves the file as it was.
    delete chooser;
    if (had)
        writeBytesAtomically(listPath, kept);
    else
        QFile::remove(listPath);
    return image.save(file, "PNG");
}

int takeSecretaryScreenshots(const QString& folder, frmTaskTray& tray) {
    // Each step adds its failed pictures; the balloons alone can add up to three.
    int failures = balloonScreenshots(folder, tray);
    failures += saveTrayIcons(folder + QStringLiteral("/tray-icon.png")) ? 0 : 1;
    failures += saveTrayMenu(folder + QStringLiteral("/tray-menu.png")) ? 0 : 1;
    failures += saveChooser(folder + QStringLiteral("/secretary-chooser.png"), tray) ? 0 : 1;
    return failures;
}

} // namespace rupa
