/*
 * Runs the quick write panel, a frameless tool window that GetStrings shows and then waits on in
 * its own event loop until OK, Cancel, Escape or the panel button hides it, returning the typed
 * text and the chosen kind's code. While it is open, the owner given to SETUP is disabled, and
 * clicks on the owner send focus back to the panel. The panel button, or the switched-off setting,
 * sends the writing to the schedule editor and makes GetStrings return kQuickHandOver. GetPeriod
 * asks for a month range in a modal frmSetPeriod.
 */
#include "schedule/quick_write_window.h"

#include "data/data_set.h"
#include "data/date_code.h"
#include "platform/helper_window.h"
#include "platform/message_box.h"
#include "schedule/notebook_edit.h"
#include "schedule/quick_write.h"
#include "schedule/write_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace rupa {

namespace {
// A tool window above its owner only; with no owner yet it is a plain frameless tool window.
constexpr Qt::WindowFlags kPanelFlags = Qt::Tool | Qt::FramelessWindowHint;
} // namespace

// Built with no parent; SETUP later gives it its owner, so the flags and the task bar setting are
// applied again there.
frmQuickWrite::frmQuickWrite() : QWidget(nullptr, kPanelFlags) {
    setObjectName(QStringLiteral("frmQuickWrite"));
    platform::keepOffTaskBar(this);
    setWindowTitle(QStringLiteral("書き込みウィンドウ"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    txtWrite = new QPlainTextEdit;
    txtWrite->setFixedHeight(64);
    txtWrite->installEventFilter(this);
    cmbSelectType = new QComboBox;
    auto* buttons = new QHBoxLayout;
    cmdPanel = new QPushButton(QStringLiteral("パネルを出す"));
    Command2 = new QPushButton(QStringLiteral("キャンセル"));
    cmdOk = new QPushButton(QStringLiteral("頼む  (Ctrl+Enter)"));
    buttons->addWidget(cmdPanel);
    buttons->addWidget(Command2);
    buttons->addWidget(cmdOk);
    chkNoUseQuick = new QCheckBox(QStringLiteral("クイック書き込みを使わない"));
    box->addWidget(txtWrite);
    box->addWidget(cmbSelectType);
    box->addLayout(buttons);
    box->addWidget(chkNoUseQuick);
    setFixedWidth(320);
    // OK only hides: the hide ends the wait in GetStrings, which then returns the text as typed.
    connect(cmdOk, &QPushButton::clicked, this, &QWidget::hide);
    connect(Command2, &QPushButton::clicked, this, [this] {
        hide();
        txtWrite->clear();
    });
    connect(cmdPanel, &QPushButton::clicked, this, &frmQuickWrite::handOver);
    connect(cmbSelectType, &QComboBox::currentIndexChanged, this, [this](int k) {
        // An index of -1, as when the list is cleared, or an invalid day leaves code_ as it was.
        if (k >= 0 && day_.isValid())
            code_ = quickCode(k, day_);
    });
    // The keys work wherever the focus is in the panel, not only in the text box.
    auto shortcut = [this](const QKeySequence& keys, QPushButton* button) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, button, &QPushButton::click);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), cmdOk);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), cmdOk);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), cmdPanel);
}

void frmQuickWrite::SETUP(QWidget* owner) {
    // The old owner's filter is taken off first, so only the current owner is watched.
    if (owner_)
        owner_->removeEventFilter(this);
    owner_ = owner;
    // Owned by the window it writes for: it stays above that window, not above every program.
    setParent(owner, kPanelFlags);
    platform::keepOffTaskBar(this);
    if (owner)
        owner->installEventFilter(this);
}

void frmQuickWrite::takeFocusBack() {
    // It runs queued, so the panel may have closed meanwhile; then it does nothing.
    if (!isVisible())
        return;
    raise();
    activateWindow();
    txtWrite->setFocus();
}

void frmQuickWrite::handOver() {
    // Hiding ends the wait in GetStrings; the sentinel set at the end then becomes its return
    // value in place of the typed text, even when no file was found.
    hide();
    DATACLASS* file = gSchedules.OneClass(1);
    if (file) {
        frmWriteNew* ed = frmWriteNew::open();
        ed->SETUP(day_, day_, std::max(0, cmbSelectType->currentIndex()), 0, file);
        if (!ed->editor().selected().Naiyou.isEmpty())
            ed->AddLast();
        ed->txtWrite->setPlainText(txtWrite->toPlainText());
    }
    txtWrite->setPlainText(kQuickHandOver);
}

QString frmQuickWrite::GetStrings(const QString&, const QDate& day, QString& code) {
    day_ = day;
    // When switched off, the panel is never shown and the editor opens for the day directly.
    if (quickWriteSwitchedOff()) {
        DATACLASS* file = gSchedules.OneClass(1);
        if (file) {
            frmWriteNew* ed = frmWriteNew::open();
            ed->SETUP(day, day, 0, -1, file);
            if (!ed->editor().selected().Naiyou.isEmpty())
                ed->AddLast();
            else
                ed->txtWrite->setPlainText(txtWrite->toPlainText());
        }
        txtWrite->clear();
        return kQuickHandOver;
    }
    // Kept inside the screen: the caller placed it below the day.
    adjustSize();
    if (QScreen* s = QGuiApplication::screenAt(pos()) ? QGuiApplication::screenAt(pos())
                                                      : QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        QPoint p = pos();
        // Only the right and bottom edges are kept in: with an area right edge of 1919 and a width
        // of 320, an x of 1700 becomes 1599.
        p.setX(std::min(p.x(), area.right() - width()));
        p.setY(std::min(p.y(), area.bottom() - height()));
        move(p);
    }
    chkNoUseQuick->setChecked(false);
    cmbSelectType->clear();
    cmbSelectType->addItems(quickKindItems(day));
    cmbSelectType->setCurrentIndex(0);
    // Set directly instead of waiting for the combo's signal, so code_ matches kind 0 for this
    // day.
    code_ = quickCode(0, day);
    txtWrite->clear();
    show();
    raise();
    activateWindow();
    txtWrite->setFocus();
    // The owner is disabled so input reaches only the panel until it is hidden.
    if (owner_)
        owner_->setEnabled(false);
    setEnabled(true);
    // Waits for events and handles them until OK, Cancel, Escape or handOver hides the panel.
    QEventLoop loop;
    while (isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    // The check box is read only after the panel has closed; the message shows before the setting
    // is stored.
    if (chkNoUseQuick->isChecked()) {
        platform::MsgBox(kNoUseQuickMessage, platform::MsgButtons::Ok);
        switchQuickWriteOff();
    }
    if (owner_)
        owner_->setEnabled(true);
    code = code_;
    return txtWrite->toPlainText();
}

bool frmQuickWrite::eventFilter(QObject* watched, QEvent* event) {
    // The owner is disabled while the panel is open; a click on it would leave the keys nowhere.
    if (watched == owner_ && isVisible() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::WindowActivate)) {
        // Queued, so focus is taken back after the owner has handled the press or activation; the
        // event itself goes on unconsumed.
        QMetaObject::invokeMethod(this, &frmQuickWrite::takeFocusBack, Qt::QueuedConnection);
        return QWidget::eventFilter(watched, event);
    }
    if (watched == txtWrite && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Escape is taken here before the text box can handle it, and acts as Cancel.
        if (k->key() == Qt::Key_Escape) {
            Command2->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmQuickWrite::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        Command2->click();
    else
        QWidget::keyPressEvent(event);
}

frmSetPeriod::frmSetPeriod(const QDate& reference, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSetPeriod"));
    setWindowTitle(QStringLiteral("分割後の予定の範囲はどのようにいたしましょう?"));
    auto* grid = new QGridLayout(this);
    const QString labels[2][2] = {{QStringLiteral("年"), QStringLiteral("月から")},
                                  {QStringLiteral("年"), QStringLiteral("月まで")}};
    for (int i = 0; i < 2; ++i) {
        cmbYear[i] = new QComboBox;
        // Twenty-one years centred on the reference year: for year Y the items are Y-10 to Y+10,
        // so index 10 is Y.
        for (int y = reference.year() - 10; y <= reference.year() + 10; ++y)
            cmbYear[i]->addItem(QString::number(y), y);
        cmbYear[i]->setCurrentIndex(10);
        cmbMonth[i] = new QComboBox;
        for (int m = 1; m <= 12; ++m)
            cmbMonth[i]->addItem(QString::number(m), m);
        cmbMonth[i]->setCurrentIndex(reference.month() - 1);
        grid->addWidget(cmbYear[i], i, 0);
        grid->addWidget(new QLabel(labels[i][0]), i, 1);
        grid->addWidget(cmbMonth[i], i, 2);
        grid->addWidget(new QLabel(labels[i][1]), i, 3);
    }
    auto* ok = new QPushButton(QStringLiteral("これで良し"));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
    grid->addWidget(ok, 2, 0, 1, 2);
    grid->addWidget(cancel, 2, 2, 1, 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSetPeriod::GetPeriod(const QDate& reference, const QPoint& at, QDate& from, QDate& till) {
    frmSetPeriod dlg(reference);
    dlg.move(at);
    // Cleared first, so a cancelled dialog leaves both dates invalid.
    from = till = QDate();
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The items' data hold the year and month numbers that periodOfMonths turns into the from and
    // till dates.
    const Period p =
        periodOfMonths(dlg.cmbYear[0]->currentData().toInt(), dlg.cmbMonth[0]->currentData().toInt(),
                       dlg.cmbYear[1]->currentData().toInt(), dlg.cmbMonth[1]->currentData().toInt());
    from = p.from;
    till = p.till;
}

} // namespace rupa
