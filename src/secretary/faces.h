#pragma once
// The secretary's faces and the schedule pictures, as files of the program
// folder (drawn at build time into grp/face and grp/icon). Which face is in
// use follows the product file's "IconData" and, around Christmas, the date.
#include <QDate>
#include <QString>
#include <array>
#include <functional>

namespace rupa {

enum class FaceSet { Pumiro, Xmas };

// Face slots: 0 tray (16 px), 1 calendar (32 px), 2 talking, 3 blinking, 4 sleeping, 5 other windows.
inline constexpr int kFaceSlots = 6;
inline constexpr int kFaceTray = 0;
inline constexpr int kFaceCalendar = 1;
inline constexpr int kFaceTalking = 2;
inline constexpr int kFaceWindow = 5;

QString builtInFace(FaceSet set, int slot); // imgPumiro(slot), imgXmas(slot)
QString savingPicture();                    // imgSaving

// Section "IconData" of the product file.
struct IconData {
    int advancedIcon = 0;
    QString icon;  // a face picture for the whole product
    QString icon1; // with AdvancedIcon: the tray picture
    // The built-in faces (and their Christmas costume) are in use.
    bool builtIn() const { return advancedIcon == 0 && icon.isEmpty(); }
};
// Reads it; a missing "AdvancedIcon" is written back as "0".
IconData readIconData();

struct FaceStore {
    std::array<QString, kFaceSlots> imgUsingFace;
    QString trayFormIcon; // the tray form's own icon (the tray picture)
};

// The built-in faces, in place before any product file is read.
void useBuiltInFaces(FaceStore& faces);
// Christmas faces on 24 and 25 December, the everyday ones after.
void SwitchXmasFace(FaceStore& faces, const IconData& data, const QDate& today);
// The faces the product file names, over the built-in ones, and the Christmas
// switch between them. canLoad tells whether a picture file can be shown.
void loadProductFaces(FaceStore& faces, const IconData& data, const QDate& today,
                      const std::function<bool(const QString&)>& canLoad);
// A picture file named in the product file: relative names lie in the program folder.
QString productPicturePath(const QString& stored);

} // namespace rupa
