/*
 * Shows the two-page introduction dialog: page 1 takes the user name, page 2 the birthday and
 * three anniversaries. On page 1, onNext checks the name and asks for confirmation before moving
 * on. On page 2 it finishes through completeIntroduction and makeIntroRecords, adding the records
 * to firstCol_ when one was given. Cancel on page 2 goes back to page 1; on page 1 it asks whether
 * to quit. finished is emitted once: true after a completed introduction, false for a quit or the
 * close box, with done_ keeping a later close from emitting it again.
 */
#include "secretary/intro_window.h"

#include "app/globals.h"
#include "app/paths.h"
#include "platform/message_box.h"
#include "secretary/hisyo_list.h"
#include "secretary/intro_logic.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace rupa {

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {
QString forDisplay(const QString& text) {
    // Labels break lines on LF, and the conversion also lets showPage find its split point as four
    // LFs.
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
} // namespace

frmIntro::frmIntro(RecordCollection* firstCol, QWidget* parent)
    : QWidget(parent, Qt::Dialog), firstCol_(firstCol) {
    setObjectName(QStringLiteral("frmIntro"));
    setWindowTitle(kIntroCaption);
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildControls();
    showPage(1);
    // The size comes from page 1's layout, at least 520 by 400, and stays fixed when page 2 is
    // shown.
    setFixedSize(sizeHint().expandedTo(QSize(520, 400)));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmIntro::buildControls() {
    setStyleSheet(QStringLiteral(
        "frmIntro, QWidget#frmIntro { background: #fbf8f1; }"
        "QLabel#lblMessage { color: #3a3226; font-size: 14px; }"
        "QLabel#lblHeader { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #f4b6c2, stop:1 #b8d8f0);"
        " color: #4a3040; font-size: 16px; font-weight: bold; padding: 10px 14px; }"
        "QLineEdit, QComboBox { padding: 3px 6px; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    auto* header = new QLabel(QStringLiteral("ようこそ ― はじめの設定"), this);
    header->setObjectName(QStringLiteral("lblHeader"));
    outer->addWidget(header);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 8, 20, 0);
    outer->addLayout(body, 1);
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body->addWidget(lblMessage);

    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->installEventFilter(this);
    body->addWidget(txtUserName);

    page2Rows_ = new QWidget(this);
    auto* grid = new QGridLayout(page2Rows_);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        cmbMonth[i] = new QComboBox(page2Rows_);
        cmbDay[i] = new QComboBox(page2Rows_);
        for (int m = 1; m <= 12; ++m)
            cmbMonth[i]->addItem(QString::number(m));
        fillDays(cmbDay[i], 1);
        // Index plus one is the month, so choosing March refills that row's day list with 31
        // entries.
        connect(cmbMonth[i], &QComboBox::currentIndexChanged, this,
                [this, i](int index) { fillDays(cmbDay[i], index + 1); });
        txtEvent[i] = new QLineEdit(page2Rows_);
        lblEvent[i] = new QLabel(i == 0 ? QStringLiteral("誕生日") : QStringLiteral("内容："), page2Rows_);
        const int row = i == 0 ? 0 : i + 1; // the anniversaries' heading sits in row 1
        grid->addWidget(cmbMonth[i], row, 0);
        grid->addWidget(new QLabel(QStringLiteral("月"), page2Rows_), row, 1);
        grid->addWidget(cmbDay[i], row, 2);
        grid->addWidget(new QLabel(QStringLiteral("日"), page2Rows_), row, 3);
        grid->addWidget(lblEvent[i], row, 4);
        grid->addWidget(txtEvent[i], row, 5);
    }
    txtEvent[0]->setVisible(false); // the birthday's text is made from the name
    // It shares lblMessage's object name, and so its style. It spans row 1 of the grid, between
    // the birthday row and the anniversaries in rows 2 to 4.
    lblSecondPart_ = new QLabel(page2Rows_);
    lblSecondPart_->setObjectName(QStringLiteral("lblMessage"));
    lblSecondPart_->setContentsMargins(0, 14, 0, 4);
    grid->addWidget(lblSecondPart_, 1, 0, 1, 6);
    grid->setColumnStretch(5, 1);
    body->addWidget(page2Rows_);
    body->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 0, 20, 0);
    buttons->addStretch(1);
    cmdButton[0] = new QPushButton(this);
    cmdButton[1] = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdButton[0]->setDefault(true);
    for (auto* b : cmdButton) {
        b->setMinimumWidth(110);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    connect(cmdButton[0], &QPushButton::clicked, this, &frmIntro::onNext);
    connect(cmdButton[1], &QPushButton::clicked, this, &frmIntro::onCancel);
}

// A day list holds the days of its month; February keeps the 29th, which
// the calendar shows on the 28th in a common year.
void frmIntro::fillDays(QComboBox* days, int month) {
    // 2000 is a leap year, so February gets 29 days.
    const int count = QDate(2000, month, 1).daysInMonth();
    if (days->count() == count)
        return;
    // The chosen day is clamped: day 31 (index 30) moving to April becomes day 30. An empty list's
    // index of -1 becomes 0 after the refill.
    const int kept = std::min(days->currentIndex(), count - 1);
    days->clear();
    for (int d = 1; d <= count; ++d)
        days->addItem(QString::number(d));
    days->setCurrentIndex(std::max(kept, 0));
}

QString frmIntro::userName() const {
    return txtUserName->text();
}

void frmIntro::showPage(int page) {
    page_ = page;
    const bool first = page == 1;
    txtUserName->setVisible(first);
    page2Rows_->setVisible(!first);
    cmdButton[0]->setText(first ? QStringLiteral("次へ") : QStringLiteral("これで良し"));
    // The blank lines of the second page's text hold the birthday row, as on a form.
    const QString text = forDisplay(first ? introPage1Text() : introPage2Text(userName()));
    // Page 1 is shown whole. Page 2 is cut at the first four LFs: the part before goes above the
    // birthday row, and the part after goes into lblSecondPart_.
    const qsizetype gap = first ? -1 : text.indexOf(QStringLiteral("\n\n\n\n"));
    lblMessage->setText(gap < 0 ? text : text.left(gap));
    lblSecondPart_->setText(gap < 0 ? QString() : text.mid(gap + 4));
    if (first) {
        txtUserName->setFocus();
    } else {
        // The hidden birthday text is rebuilt from the name each time page 2 is shown;
        // finishIntroduction reads it as day 0's text.
        txtEvent[0]->setText(userName() + QStringLiteral("さんの誕生日"));
        cmbMonth[0]->setFocus();
    }
}

void frmIntro::showPage2For(const QString& name) {
    // Jumps to page 2 without the checks and the question of onNext.
    txtUserName->setText(name);
    showPage(2);
}

bool frmIntro::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtUserName && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtUserName, &QLineEdit::selectAll);
    return QWidget::eventFilter(watched, event);
}

void frmIntro::onNext() {
    if (page_ == 2) {
        finishIntroduction();
        return;
    }
    const QString name = userName();
    const UserNameCheck check = checkUserName(name);
    if (check != UserNameCheck::Ok) {
        // A forgotten name is no fault: it only asks for the name.
        MsgBox(userNameError(check), MsgButtons::Ok,
               check == UserNameCheck::Empty ? MsgIcon::Information : MsgIcon::Critical);
        return;
    }
    // A folder or a listed secretary's user that differs only in case or width counts as existing.
    const bool exists = !existingUserSpelling(name, readHisyoList()).isEmpty();
    // Passing 1 when the name exists preselects the second button, No.
    if (MsgBox(userNameQuestion(name, exists), MsgButtons::YesNo, MsgIcon::None, QString(), exists ? 1 : 0) ==
        MsgResult::Yes)
        showPage(2);
}

void frmIntro::onCancel() {
    if (page_ == 2) {
        // Goes back to page 1 with the name still in the field, so Next checks it and asks again.
        showPage(1);
        return;
    }
    if (MsgBox(kIntroQuitQuestion, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes) {
        done_ = true;
        hide();
        emit finished(false);
    }
}

void frmIntro::finishIntroduction() {
    const QString name = userName();
    // The user's settings are stored before the records are built; with no firstCol_, the days are
    // dropped.
    completeIntroduction(name);
    std::array<IntroDay, 4> days;
    for (int i = 0; i < 4; ++i)
        days[i] = {cmbMonth[i]->currentIndex() + 1, cmbDay[i]->currentIndex() + 1, txtEvent[i]->text()};
    if (firstCol_) {
        for (const OneData& r : makeIntroRecords(days)) {
            auto record = std::make_shared<OneData>(r);
            firstCol_->add(record); // start-up files them under their keys
        }
    }
    done_ = true;
    hide();
    emit finished(true);
}

void frmIntro::keyPressEvent(QKeyEvent* event) {
    // Enter presses the default button, or the button that has the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Cancel is clicked only when it has the focus; Enter anywhere else, the name field
        // included, presses the first button.
        QPushButton* b = cmdButton[1]->hasFocus() ? cmdButton[1] : cmdButton[0];
        b->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmIntro::closeEvent(QCloseEvent* event) {
    event->accept();
    // Skipped after finishIntroduction or a confirmed quit, each of which has already emitted
    // finished.
    if (!done_) {
        done_ = true;
        emit finished(false); // the close box ends the program
    }
}

} // namespace rupa
