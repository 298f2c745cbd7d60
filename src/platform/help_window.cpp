/*
 * Shows the local help pages in one reusable window with back, forward, contents and close
 * buttons. showHelpWindow builds the window on first use and reuses it while it exists. The window
 * deletes itself when closed, so the next call builds a fresh one. desktopOpensPages asks xdg-mime
 * whether the desktop has a default handler for HTML.
 */
#include "platform/help_window.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace rupa::platform {

namespace {
// Goes null once the window deletes itself on close, which tells showHelpWindow to build a new
// one.
QPointer<HelpWindow> gHelpWindow;
} // namespace

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("ヘルプ"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(QStringLiteral("ヘルプ"));
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    const auto button = [this, bar](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setAccessibleName(text);
        bar->addWidget(b);
        return b;
    };
    back = button(QStringLiteral("戻る"));
    forward = button(QStringLiteral("進む"));
    contents = button(QStringLiteral("目次"));
    bar->addStretch();
    closeButton = button(QStringLiteral("閉じる"));
    root->addLayout(bar);
    browser = new QTextBrowser(this);
    browser->setAccessibleName(QStringLiteral("ヘルプの本文"));
    // Pages of the help folder open here; anything else goes to the desktop.
    browser->setOpenLinks(false);
    connect(browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // Relative links resolve against the page shown now. A target that is neither a local file
        // nor http/https, such as mailto, is dropped silently.
        const QUrl target = browser->source().resolved(link);
        if (target.isLocalFile())
            browser->setSource(target);
        else if (target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(target);
    });
    root->addWidget(browser);
    // Both stay disabled until the browser reports history through the signals connected below.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, [this] {
        // Before the first showPage, contentsPage_ is empty, so the button does nothing.
        if (contentsPage_.isValid())
            browser->setSource(contentsPage_);
    });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    resize(640, 560);
}

void HelpWindow::showPage(const QUrl& page) {
    contentsPage_ = page.resolved(QUrl(QStringLiteral("index.html")));
    browser->setSource(page);
}

QUrl HelpWindow::page() const {
    return browser->source();
}

HelpWindow& showHelpWindow(const QUrl& page) {
    if (!gHelpWindow)
        gHelpWindow = new HelpWindow;
    gHelpWindow->showPage(page);
    gHelpWindow->show();
    gHelpWindow->raise();
    gHelpWindow->activateWindow();
    return *gHelpWindow;
}

HelpWindow* helpWindow() {
    return gHelpWindow.data();
}

bool desktopOpensPages() {
    // Both xdg-open and xdg-mime must be on the PATH; if either is missing, the caller falls back
    // to the help window.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (mime.isEmpty())
        return false;
    QProcess query;
    query.start(mime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    // The query may take at most two seconds. If it hangs, it is killed and reaped briefly, and
    // the answer counts as no handler.
    if (!query.waitForFinished(2000)) {
        query.kill();
        query.waitForFinished(500);
        return false;
    }
    // Yes only when the query exited normally with code 0 and printed a non-blank handler name.
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace rupa::platform
