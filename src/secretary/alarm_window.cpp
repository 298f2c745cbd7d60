/*
 * Runs the one alarm window: SETUP makes it on demand through a guarded pointer, lets setup plan
 * the alarm from the record and entry, and shows it only when the plan is not a command. setup
 * stores the record, builds an AlarmPlan with planAlarm from the current minute and the due
 * minute, fills and lays out the labels, then starts a looped sound, beeps, or runs the command
 * after an optional consent question. closeEvent stops a loop the window started. Escape, Return
 * and Enter close the window, and a left press on the frame or labels drags it.
 */
#include "secretary/alarm_window.h"

#include "app/fonts.h"
#include "app/globals.h"
#include "app/settings_store.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/sound.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace rupa {

namespace {

// Guarded pointer: it turns null when the window, deleted on close, goes away, so current() and
// closeCurrent() never reach a deleted window.
QPointer<frmAlarm> gAlarm;
// A function-local static, so the icon is made on first use rather than when the program loads.
QIcon& faceIcon() {
    static QIcon icon;
    return icon;
}

// Twips of the layout at the screen's 15 twips a pixel.
constexpr int px(int twips) {
    // Integer division: 4800 twips give 320 pixels and 2400 give 160, the window's starting size.
    return twips / 15;
}

// Returns false when the user answers anything but Yes; otherwise whatever runCommandLine returns.
// A record whose file needs no consent runs without a question, titled by the stored Name setting
// when one is asked.
bool runWithConsent(const OneData& record, const QString& command) {
    if (commandNeedsConsent(record, userFolder())) {
        const platform::MsgResult answer = platform::messageBox().show(commandConsentRequest(
            record, command, dataSetting(QStringLiteral("Name"), QStringLiteral("ピコラミナ"))));
        // Anything but Yes, a closed box included, counts as a refusal.
        if (answer != platform::MsgResult::Yes)
            return false;
    }
    // The folder the command prompt promises as its working folder.
    return platform::runCommandLine(command, gProgramFolder);
}

} // namespace

frmAlarm* frmAlarm::current() {
    return gAlarm.data();
}

void frmAlarm::setFaceIcon(const QIcon& icon) {
    faceIcon() = icon;
}

void frmAlarm::closeCurrent() {
    if (gAlarm)
        gAlarm->close();
}

void frmAlarm::SETUP(const OneData& record, const QString& entry, const QDateTime& due) {
    // An existing window is reused: setup overwrites its record, entry, plan and labels.
    if (!gAlarm)
        gAlarm = new frmAlarm;
    if (!gAlarm->setup(record, entry, due)) {
        // A command ran (or was refused): the window is never shown. The
        // consent question's event loop may have deleted a window that was
        // closing.
        if (gAlarm && !gAlarm->isVisible())
            gAlarm->close();
        return;
    }
    // raise() brings a window that was already open back to the front.
    gAlarm->show();
    gAlarm->raise();
}

frmAlarm::frmAlarm() {
    // Closing deletes the window, which in turn clears gAlarm.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmAlarm"));
    setWindowTitle(QString::fromUtf16(kAlarmCaption));
    // Stays on top so the alarm is not buried under other windows; fixed size because
    // layoutControls sets the size from the text.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    fmeExp = new QFrame(this);
    fmeExp->setObjectName(QStringLiteral("fmeExp"));
    fmeExp->setFrameShape(QFrame::StyledPanel);
    lblDate = new QLabel(fmeExp);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setAlignment(Qt::AlignCenter);
    lblDate->setFont(storedFont(QStringLiteral("ＭＳ Ｐゴシック"), 15.75, true));
    lblExp = new QLabel(fmeExp);
    lblExp->setObjectName(QStringLiteral("lblExp"));
    lblExp->setWordWrap(true);
    lblExp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Command1 = new QPushButton(QString::fromUtf16(kAlarmCloseButton), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    // These widgets cover the window, so filtering them lets a left press anywhere but on the
    // button drag it.
    for (QWidget* w :
         {static_cast<QWidget*>(fmeExp), static_cast<QWidget*>(lblDate), static_cast<QWidget*>(lblExp)})
        w->installEventFilter(this);
    // Only the width lasts: layoutControls keeps it and derives the height.
    resize(px(4800), px(2400));
}

bool frmAlarm::setup(const OneData& record, const QString& entry, const QDateTime& due) {
    tmpDat = record;
    tmpCom = entry;
    action = entry.mid(3);
    const QTime now = platform::clock().now().time();
    // Rounded to the nearest minute: 10:29:45 counts as 10:30, and the modulo turns 23:59:40 into
    // minute 0 rather than 1440.
    const int minute = (now.msecsSinceStartOfDay() + 30000) / 60000 % (24 * 60);
    // An invalid due gives -1, which planAlarm takes as due now, so the current time is shown.
    const int dueMinute = due.isValid() ? due.time().msecsSinceStartOfDay() / 60000 : -1;
    plan_ = planAlarm(record, entry, minute, gProgramFolder, dueMinute);
    if (!faceIcon().isNull())
        setWindowIcon(faceIcon());
    lblDate->setText(plan_.dateText);
    lblExp->setText(plan_.expText);
    layoutControls();

    platform::SoundService& sound = platform::sound();
    switch (plan_.kind) {
    case AlarmActionKind::None:
        break;
    case AlarmActionKind::Voice:
    case AlarmActionKind::PlayWav:
        // An empty path (a refused name) plays nothing and leaves looping_ false, so closing stops
        // nothing.
        if (!plan_.soundFile.isEmpty()) {
            sound.play(plan_.soundFile, true);
            looping_ = true;
        }
        break;
    case AlarmActionKind::WindowOnly:
        sound.beep();
        break;
    case AlarmActionKind::Command: {
        // A copy: the consent question's event loop may delete this window.
        const QString command = plan_.command;
        runWithConsent(record, command);
        // False tells SETUP not to show the window; whether the command ran is not passed on.
        return false;
    }
    }
    return true;
}

void frmAlarm::layoutControls() {
    const int width = this->width();
    // The window's width less 120 twips and 60 twips on each side: 320 − 8 − 8 = 304 pixels at the
    // starting size.
    lblExp->setFixedWidth(width - px(120) - 2 * px(60));
    lblDate->adjustSize();
    lblDate->setGeometry(0, px(200), width, lblDate->sizeHint().height());
    const int expTop = lblDate->height() + px(300);
    // heightForWidth gives the wrapped text's height, so the frame grows with a long memo.
    lblExp->setGeometry(px(60), expTop, lblExp->width(), lblExp->heightForWidth(lblExp->width()));
    const int frameHeight = expTop + lblExp->height() + px(100);
    fmeExp->setGeometry(0, 0, width, frameHeight);
    const QSize button(px(1500), px(400));
    Command1->setGeometry((width - button.width()) / 2, frameHeight + px(60), button.width(),
                          button.height());
    // The height ends 8 pixels below the button; the width stays as it was.
    setFixedSize(width, Command1->geometry().bottom() + px(120));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centred on the primary screen's usable area after each setup, once its final size is
        // known.
        move(area.center() - QPoint(this->width() / 2, this->height() / 2));
    }
}

void frmAlarm::closeEvent(QCloseEvent* event) {
    // The loop lasts as long as the window.
    if (looping_)
        platform::sound().stop();
    looping_ = false;
    event->accept();
}

void frmAlarm::keyPressEvent(QKeyEvent* event) {
    // The button is both the default and the cancel button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmAlarm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        // Consumed so the label does not handle the press as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rupa
