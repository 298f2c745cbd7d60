/*
 * Chooses the picture file behind each face slot: the built-in faces first, then those named in
 * the product file's IconData, with the Christmas costume swapped in or out by date. Each function
 * writes file paths into a FaceStore and loads nothing. loadProductFaces leaves the test of
 * whether a file can be shown to its caller's canLoad.
 */
#include "secretary/faces.h"

#include "app/globals.h"
#include "app/ini_file.h"
#include "app/paths.h"
#include "app/settings_store.h"
#include "app/vb.h"
#include "platform/message_box.h"

#include <QDir>

namespace rupa {

namespace {
const QString kIconData = QStringLiteral("IconData");

void faceCannotLoad(const QString& settingKey) {
    platform::MsgBox(
        QStringLiteral("使えないアイコンファイルが指定されているか、ファイルが無くなっています。。"));
    saveDataSetting(settingKey, QString());
}
} // namespace

QString builtInFace(FaceSet set, int slot) {
    // Slot 2 of the Christmas set, for example, gives the program folder followed by
    // grp/face/xmas2.png.
    return gProgramFolder + QStringLiteral("grp/face/") +
           (set == FaceSet::Xmas ? QStringLiteral("xmas") : QStringLiteral("pumiro")) +
           QString::number(slot) + QStringLiteral(".png");
}

QString savingPicture() {
    return gProgramFolder + QStringLiteral("grp/face/saving.png");
}

IconData readIconData() {
    IconData d;
    d.advancedIcon =
        ValInt(ReadIniValue(kIconData, QStringLiteral("AdvancedIcon"), QStringLiteral("0"), gAllDataIni));
    d.icon = readIni(gAllDataIni, kIconData, QStringLiteral("Icon")).value;
    d.icon1 = readIni(gAllDataIni, kIconData, QStringLiteral("Icon1")).value;
    return d;
}

void useBuiltInFaces(FaceStore& faces) {
    for (int i = 0; i < kFaceSlots; ++i)
        faces.imgUsingFace[i] = builtInFace(FaceSet::Pumiro, i);
    faces.trayFormIcon = faces.imgUsingFace[kFaceTray];
}

void SwitchXmasFace(FaceStore& faces, const IconData& data, const QDate& today) {
    if (!data.builtIn())
        return;
    const bool christmas = today.month() == 12 && (today.day() == 24 || today.day() == 25);
    // Out of season, the slots are rewritten only while slot 0 still shows the Christmas face. On
    // 26 December, for example, slots 0 to 4 go back to the everyday set, and slot 5 is never
    // changed here.
    if (!christmas && faces.imgUsingFace[0] != builtInFace(FaceSet::Xmas, 0))
        return;
    for (int i = 0; i <= 4; ++i)
        faces.imgUsingFace[i] = builtInFace(christmas ? FaceSet::Xmas : FaceSet::Pumiro, i);
}

QString productPicturePath(const QString& stored) {
    const QString path = fromStoredPath(stored);
    return QDir::isAbsolutePath(path) ? path : gProgramFolder + path;
}

void loadProductFaces(FaceStore& faces, const IconData& data, const QDate& today,
                      const std::function<bool(const QString&)>& canLoad) {
    if (data.advancedIcon != 0) {
        for (int i = 0; i <= 1; ++i) {
            // Pass 0 puts Icon1 into the tray slot and pass 1 puts Icon into the calendar slot;
            // after each pass the window slot follows slot 0.
            const QString stored = i == 0 ? data.icon1 : data.icon;
            const QString file = productPicturePath(stored);
            if (stored.isEmpty()) // nothing named: the face stays as it is
                ;
            else if (canLoad(file))
                faces.imgUsingFace[i] = file;
            else
                faceCannotLoad(QStringLiteral("Icon") + QString::number(i));
            faces.imgUsingFace[kFaceWindow] = faces.imgUsingFace[0];
        }
    }
    SwitchXmasFace(faces, data, today);
    // Icon applies even without AdvancedIcon and runs last, so it wins slot 0, the tray icon and
    // the window slot over Icon1.
    if (!data.icon.isEmpty()) {
        const QString file = productPicturePath(data.icon);
        if (canLoad(file)) {
            faces.imgUsingFace[0] = file;
            faces.trayFormIcon = file;
            faces.imgUsingFace[kFaceWindow] = file;
        } else {
            faceCannotLoad(QStringLiteral("Icon"));
        }
    }
}

} // namespace rupa
