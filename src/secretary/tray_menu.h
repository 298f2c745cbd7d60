#pragma once
// mnuD: the tray icon's pop-up menu, with its sub-menus for errands, other
// commands and the add-on programs.
#include <QMenu>
#include <QString>
#include <array>

namespace rupa {

struct SecretaryLinks;

class TrayMenu : public QMenu {
    Q_OBJECT
public:
    TrayMenu();

    // Items whose window exists are shown; the default item follows gUseItiran.
    void refresh(const SecretaryLinks& links);
    // Captions and tags of the add-on items from the settings, read once at start-up.
    void loadAddOns();

    QAction* mnuDCal = nullptr;
    QAction* mnuItiran = nullptr;
    QAction* mnuSelectHisyo = nullptr;
    QAction* mnuDExp = nullptr;
    QMenu* mnuYoukenDummy = nullptr;
    QAction* mnuDYouken = nullptr;
    QAction* mnuMakeYoukenFromClip = nullptr;
    QAction* mnuAllYoukenBackTofrmExp = nullptr;
    QMenu* mnuDD = nullptr;
    QAction* mnuHWallKousinn = nullptr;
    QAction* mnuSaisin = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuVersion = nullptr;
    QAction* mnuSettei = nullptr; // the settings window, at its memo page
    QAction* mnuTuikaDummy = nullptr;
    QMenu* mnuTuikaMother = nullptr;
    std::array<QAction*, 5> mnuTuika{};
    QAction* mnuDEnd = nullptr;
};

// The add-on item's program: its tag names a program in the program folder.
// Returns false (after its message) when it cannot be started.
bool startAddOn(const QString& tag);
// The tag of a former printing companion that this version refuses to start.
inline const QString kRetiredAddOn = QStringLiteral("RupaPrint");

} // namespace rupa
