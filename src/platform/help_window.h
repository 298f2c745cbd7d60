#pragma once
// The program's own window for its help pages, for a desktop that cannot
// open them in a browser: the pages are plain HTML with pictures, and their
// links to one another are followed in the window.
#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace rupa::platform {

class HelpWindow final : public QWidget {
public:
    HelpWindow();
    void showPage(const QUrl& page);
    QUrl page() const;

    QTextBrowser* browser = nullptr;
    QPushButton* back = nullptr;
    QPushButton* forward = nullptr;
    QPushButton* contents = nullptr;
    QPushButton* closeButton = nullptr;

private:
    QUrl contentsPage_;
};

// The one help window, made and brought forward at the page.
HelpWindow& showHelpWindow(const QUrl& page);
// The help window when one has been made, else null.
HelpWindow* helpWindow();

// Whether the desktop has an opener with a program for HTML pages.
bool desktopOpensPages();

} // namespace rupa::platform
