#pragma once
// Opening pages in the desktop's browser: the help that ships in the program
// folder ("help/<topic>.html") and the web links of the main menu. Only local
// help pages and http/https addresses are ever handed to the desktop, so a
// link file cannot make the opener run a program or a script.
// The default service opens nothing and records what it was asked.
#include <QString>
#include <QUrl>
#include <memory>
#include <vector>

namespace rupa::platform {

class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // False when the desktop could not open it.
    virtual bool openUrl(const QUrl& url) = 0;
};

class RecordingDesktopOpener final : public DesktopOpener {
public:
    bool openUrl(const QUrl& url) override {
        opened.push_back(url);
        return result;
    }
    std::vector<QUrl> opened;
    bool result = true;
};

// QDesktopServices::openUrl (built with the Gui backends).
class QtDesktopOpener final : public DesktopOpener {
public:
    bool openUrl(const QUrl& url) override;
};

DesktopOpener& desktopOpener();
std::shared_ptr<DesktopOpener> setDesktopOpener(std::shared_ptr<DesktopOpener> opener);

// The page of a help topic; topic 0 is the contents page (index.html).
QString helpPagePath(const QString& programFolder, int topic);
// Opens a topic's page, falling back to the contents page when the topic has
// none; false when neither exists or the desktop refused.
bool openHelp(const QString& programFolder, int topic);

// Whether an address may be opened as a web link: http or https with a host.
bool isWebAddress(const QUrl& url);
// Opens a web address; anything else is refused (false) without asking the desktop.
bool openWebAddress(const QUrl& url);

} // namespace rupa::platform
