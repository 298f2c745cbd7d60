/*
 * Builds the fixed-size version dialog and keeps one instance of it in gVersion. showVersionWindow
 * creates the dialog on first use and may set its icon. SHOWVERSION then fills the icon, title,
 * version line and β mark, and shows and raises the window. The event filter on OK lets a
 * left-button release close the dialog through clicked; a release of any other button shows the
 * hidden message instead. Because WA_DeleteOnClose deletes the dialog on close, gVersion becomes
 * null, and the next call builds a fresh dialog.
 */
#include "menu/version_window.h"

#include "app/fonts.h"
#include "menu/menu_items.h"
#include "platform/helper_window.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace rupa {

namespace {

QFont namedFont(const QString& storedName, double points, bool bold) {
    // The stored font name goes through installedFontFamily before use, so the font family
    // actually set may differ from the name given.
    QFont f(installedFontFamily(storedName));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QPointer<frmVersion> gVersion;

} // namespace

frmVersion::frmVersion(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmVersion"));
    platform::keepOffTaskBar(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(360, 170);

    imgIcon = new QLabel(this);
    imgIcon->setGeometry(12, 12, 96, 96); // 1440 × 1440 twips
    imgIcon->setScaledContents(true);

    lblAppName = new QLabel(this);
    lblAppName->setFont(namedFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, true));
    lblAppName->setGeometry(124, 14, 150, 24);

    lblBeta = new QLabel(QStringLiteral("β"), this);
    lblBeta->setFont(namedFont(QStringLiteral("ＭＳ Ｐゴシック"), 27.75, true));
    lblBeta->setStyleSheet(QStringLiteral("color: #c00000;"));
    lblBeta->setGeometry(290, 4, 56, 48);

    lblVersion = new QLineEdit(this);
    lblVersion->setFont(namedFont(QStringLiteral("Courier New"), 9, false));
    lblVersion->setFrame(false);
    lblVersion->setReadOnly(true);
    lblVersion->setStyleSheet(QStringLiteral("background: transparent;"));
    lblVersion->setGeometry(124, 44, 220, 20);

    Label3 = new QLabel(QStringLiteral("Kelpo"), this);
    Label3->setFont(namedFont(QStringLiteral("ＭＳ Ｐ明朝"), 20.25, true));
    Label3->setGeometry(124, 70, 220, 40);

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setFont(namedFont(QStringLiteral("Courier New"), 12, false));
    Command1->setGeometry(250, 124, 96, 32);
    Command1->setDefault(true);
    Command1->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);

    // Centred on the primary screen's free area; the fixed 360 × 170 size is already set, so
    // rect() is final.
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmVersion::SHOWVERSION(const QString& title, int beta) {
    // Uses the icon that showVersionWindow set on this window, or the application's icon when none
    // was set.
    const QIcon icon = windowIcon().isNull() ? QApplication::windowIcon() : windowIcon();
    imgIcon->setPixmap(icon.pixmap(96, 96));
    lblAppName->setText(title);
    lblVersion->setText(versionLine());
    lblBeta->setVisible(beta != 0);
    setWindowTitle(versionCaption());
    show();
    raise();
    activateWindow();
}

bool frmVersion::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Command1 && event->type() == QEvent::MouseButtonRelease) {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton) {
            platform::MsgBox(kVersionSecret, platform::MsgButtons::Ok, platform::MsgIcon::None,
                             kVersionSecretTitle);
            // Returning true keeps the release from reaching the button, so clicked never fires
            // and the window stays open.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmVersion::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_Escape:
        close();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

frmVersion* showVersionWindow(const QString& title, int beta, const QIcon& icon) {
    if (!gVersion)
        gVersion = new frmVersion;
    // A null icon keeps whatever icon an earlier call set.
    if (!icon.isNull())
        gVersion->setWindowIcon(icon);
    gVersion->SHOWVERSION(title, beta);
    return gVersion;
}

} // namespace rupa
