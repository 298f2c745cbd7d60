/*
 * A single, non-modal window edits the sync server of one schedule data type at a time, leaving
 * out the holiday data. Choosing a type loads its stored account into the fields through
 * loadServerForm. OK and Sync both store the fields through storeServerForm first. The connection
 * test runs testCalDavConnection on a worker thread and reports back on the event thread. Syncing
 * itself is done elsewhere: syncNow passes the type to the syncNow hook, and the outcome returns
 * through syncFinished. One instance is held in a QPointer and deleted on close.
 */
#include "exchange_ui/server_window.h"

#include "app/form_position_window.h"
#include "data/data_set.h"
#include "data/holidays.h"
#include "exchange_ui/exchange_hooks.h"
#include "exchange_ui/ics_transfer.h"
#include "exchange_ui/sync_texts.h"
#include "platform/helper_window.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

namespace rupa {

namespace {
// The one live server window, which becomes null after the dialog deletes itself on close.
QPointer<frmServerSync> gServer;

QLineEdit* lineEdit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setAccessibleName(name);
    return e;
}

// Auto-default is off for every button here, so Enter in a field presses only OK, the explicit
// default, and never the button that last had focus.
QPushButton* button(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setAccessibleName(caption);
    b->setAutoDefault(false);
    return b;
}
} // namespace

frmServerSync* frmServerSync::instance() {
    return gServer;
}

frmServerSync* frmServerSync::open(const QIcon& icon) {
    if (!gServer)
        gServer = new frmServerSync;
    if (!icon.isNull())
        gServer->setWindowIcon(icon);
    gServer->show();
    gServer->raise();
    gServer->activateWindow();
    return gServer;
}

frmServerSync::frmServerSync() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmServerSync"));
    setWindowTitle(QStringLiteral("サーバーと同期"));
    setAttribute(Qt::WA_DeleteOnClose);
    platform::keepOffTaskBar(this);

    cmbType = new QComboBox(this);
    cmbType->setAccessibleName(QStringLiteral("同期するデータの種類"));
    // The items carry no data, so the type is always read back through currentText.
    for (const QString& name : scheduleTypeNames(gSchedules)) {
        if (name != kHolidayDataName)
            cmbType->addItem(name);
    }
    txtUrl = lineEdit(QStringLiteral("サーバーのアドレス"), this);
    txtUrl->setPlaceholderText(QStringLiteral("https://"));
    txtUser = lineEdit(QStringLiteral("ユーザー名"), this);
    txtPassword = lineEdit(QStringLiteral("パスワード"), this);
    txtPassword->setEchoMode(QLineEdit::Password);
    spnInterval = new QSpinBox(this);
    // The upper bound is kMaxSyncInterval, the same limit checkServerForm enforces. At 0 the
    // special text replaces the number.
    spnInterval->setRange(0, kMaxSyncInterval);
    spnInterval->setSuffix(QStringLiteral(" 分ごと"));
    spnInterval->setSpecialValueText(QStringLiteral("時間では同期しない"));
    spnInterval->setAccessibleName(QStringLiteral("同期の間隔（分）"));
    chkAfterSave = new QCheckBox(QStringLiteral("保存のたびに同期する"), this);
    chkAfterSave->setAccessibleName(chkAfterSave->text());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("データの種類"), cmbType);
    form->addRow(QStringLiteral("サーバーのアドレス"), txtUrl);
    form->addRow(QStringLiteral("ユーザー名"), txtUser);
    form->addRow(QStringLiteral("パスワード"), txtPassword);
    form->addRow(QStringLiteral("同期の間隔"), spnInterval);
    form->addRow(QString(), chkAfterSave);

    cmdTest = button(QStringLiteral("接続を確かめる"), this);
    cmdSyncNow = button(QStringLiteral("同期する"), this);
    cmdRemove = button(QStringLiteral("設定を消す"), this);
    auto* actions = new QHBoxLayout;
    actions->addWidget(cmdTest);
    actions->addWidget(cmdSyncNow);
    actions->addStretch(1);
    actions->addWidget(cmdRemove);

    lblStatus = new QLabel(this);
    lblStatus->setWordWrap(true);
    lblStatus->setAccessibleName(QStringLiteral("状態"));
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

    cmdOK = button(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    cmdCancel = button(QStringLiteral("キャンセル"), this);
    auto* closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(cmdOK);
    closing->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(actions);
    layout->addWidget(lblStatus);
    layout->addLayout(closing);
    resize(480, sizeHint().height());

    connect(cmbType, &QComboBox::currentIndexChanged, this, [this] { showType(); });
    connect(cmdTest, &QPushButton::clicked, this, [this] { testConnection(); });
    connect(cmdSyncNow, &QPushButton::clicked, this, [this] { syncNow(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { removeAccount(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (storeForm())
            close();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    // The items were added before the signal was connected, so the first type's fields are filled
    // here explicitly.
    showType();
    LoadFormPosition(*this);
}

frmServerSync::~frmServerSync() {
    // The list empties as it is destroyed: that is no choice of the user's.
    disconnect(cmbType, nullptr, this, nullptr);
    // A connection test still waiting for the server is not waited for: it
    // ends by itself, and its answer has nobody left to go to.
}

void frmServerSync::closeEvent(QCloseEvent* event) {
    SaveFormPosition(*this);
    QDialog::closeEvent(event);
}

// The password field is emptied on every type change, so a password typed for one type is never
// stored under another. The placeholder shows whether one is already stored.
void frmServerSync::showType() {
    const ServerForm f = loadServerForm(cmbType->currentText());
    txtUrl->setText(f.url);
    txtUser->setText(f.user);
    txtPassword->clear();
    txtPassword->setPlaceholderText(f.configured ? QStringLiteral("保存したパスワードを使う") : QString());
    spnInterval->setValue(f.intervalMinutes);
    chkAfterSave->setChecked(f.afterSave);
    cmdRemove->setEnabled(f.configured);
    // A sync already running for this type is shown as running. Otherwise the status line is
    // cleared.
    const bool syncing = exchangeHooks().syncRunning && exchangeHooks().syncRunning(f.typeName);
    setStatus(syncing ? QStringLiteral("同期しています…") : QString());
}

// Field text is collected raw. checkServerForm and storeServerForm do the trimming.
ServerForm frmServerSync::form() const {
    ServerForm f;
    f.typeName = cmbType->currentText();
    f.url = txtUrl->text();
    f.user = txtUser->text();
    f.password = txtPassword->text();
    f.intervalMinutes = spnInterval->value();
    f.afterSave = chkAfterSave->isChecked();
    return f;
}

// On failure a message box explains why and false is returned, so neither OK nor Sync leaves the
// window.
bool frmServerSync::storeForm() {
    const ServerForm f = form();
    if (const QString why = storeServerForm(f); !why.isEmpty()) {
        platform::MsgBox(why, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, windowTitle());
        return false;
    }
    // Stored: the field is emptied, so the password stays nowhere in the window.
    txtPassword->clear();
    txtPassword->setPlaceholderText(QStringLiteral("保存したパスワードを使う"));
    // An account now exists for this type, so removing it becomes possible.
    cmdRemove->setEnabled(true);
    return true;
}

void frmServerSync::setStatus(const QString& text) {
    lblStatus->setText(text);
}

// A second press while a test is running is ignored. A form that fails the checks puts the reason
// in the status line, and no thread is started.
void frmServerSync::testConnection() {
    if (tester_)
        return;
    const ServerForm f = form();
    if (const QString why = checkServerForm(f); !why.isEmpty()) {
        setStatus(why);
        return;
    }
    // The account is built from trimmed fields, as storeServerForm builds it, so the test uses
    // what would be stored. Nothing is stored here.
    const exchange::CalDavAccount account{f.url.trimmed(), f.user.trimmed(), f.intervalMinutes, f.afterSave};
    // The result is shared between the worker and the finished handler, so it stays alive
    // whichever of them ends last.
    auto probe = std::make_shared<exchange::CalDavProbe>();
    // The stored password is read here, on the event thread: the desktop's
    // password store may not be asked from the tester's thread.
    QString password = f.password;
    // A typed password takes precedence. An empty field falls back to the password stored for this
    // type and user.
    if (password.isEmpty())
        password = exchange::readCalDavPassword(f.typeName, account.user).password;
    tester_ = QThread::create(
        [account, password, probe] { *probe = exchange::testCalDavConnection(account, password); });
    cmdTest->setEnabled(false);
    setStatus(QStringLiteral("確かめています…"));
    QThread* thread = tester_;
    // The thread deletes itself once finished. The second handler has this window as its context,
    // runs on the event thread, enables the button again, shows the result and emits
    // connectionTested.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, probe] {
        cmdTest->setEnabled(true);
        const QString status = probeStatus(*probe);
        setStatus(status);
        emit connectionTested(status);
    });
    thread->start();
}

// The fields are stored first, so the sync uses what the window shows. If storing fails, or no
// hook is set, nothing else happens.
void frmServerSync::syncNow() {
    if (!storeForm())
        return;
    if (!exchangeHooks().syncNow)
        return;
    setStatus(QStringLiteral("同期しています…"));
    exchangeHooks().syncNow(cmbType->currentText());
}

// Results for a type other than the one shown do not change the status line.
void frmServerSync::syncFinished(const QString& typeName, const QString& status) {
    if (typeName == cmbType->currentText())
        setStatus(status);
}

void frmServerSync::removeAccount() {
    // This reads the stored account rather than the fields, so the password removed is the one for
    // the stored user name, not a name being edited.
    const ServerForm f = loadServerForm(cmbType->currentText());
    if (!f.configured)
        return;
    if (platform::MsgBox(QStringLiteral("「") + f.typeName +
                             QStringLiteral("」のサーバーの設定とパスワードを消しますか？"),
                         platform::MsgButtons::YesNo, platform::MsgIcon::Question, windowTitle(),
                         1) != platform::MsgResult::Yes)
        return;
    // Any error is shown, and the fields are then refreshed either way from whatever is still
    // stored.
    if (const QString why = removeServerForm(f); !why.isEmpty())
        platform::MsgBox(why, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, windowTitle());
    showType();
}

} // namespace rupa
