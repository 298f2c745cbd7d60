#pragma once
// Process-wide state shared by every part of the program. It is established
// by start-up and lives until exit; everything runs on the event thread.
#include <QString>
#include <array>
#include <atomic>

namespace rupa {

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 104;
QString versionText(); // "1.0.104"

extern QString gProgramFolder; // ends with "/"
extern QString gAllDataIni;    // gProgramFolder + "grp/alldata.ini"
extern QString gUserName;
extern QString gIniPath; // gProgramFolder + gUserName + "/Rupa.ini"

// Data-file saves in progress; a background sync saves on a thread of its own.
extern std::atomic<int> gSaving;
extern bool gEnding; // the exit sequence has begun
extern bool gCalendarOpen;
extern bool gItiranOpen;
extern int gDefaultKikan;
extern int gFlgDblClick;
extern bool gUseItiran;
extern int gToolTipInItiran;

// Set by the command-line companion: no file of the program is ever written.
extern bool gReadOnlyFiles;

// The user's folder, ending with "/".
QString userFolder();

} // namespace rupa
