#pragma once
// frmServerSync: the main menu's サーバーと同期… — the CalDAV server of one
// schedule data type: address, user, password (typed, stored only in the
// secret store, never shown back), how often to sync and whether after each
// save; a connection test and a sync now, each on a worker thread so that no
// window waits.
#include "exchange/caldav_sync.h"
#include "exchange_ui/server_settings.h"

#include <QDialog>
#include <QPointer>
#include <QThread>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace rupa {

class frmServerSync : public QDialog {
    Q_OBJECT
public:
    static frmServerSync* open(const QIcon& icon = QIcon());
    static frmServerSync* instance();
    ~frmServerSync() override;

    QComboBox* cmbType = nullptr;
    QLineEdit* txtUrl = nullptr;
    QLineEdit* txtUser = nullptr;
    QLineEdit* txtPassword = nullptr;
    QSpinBox* spnInterval = nullptr;
    QCheckBox* chkAfterSave = nullptr;
    QPushButton* cmdTest = nullptr;
    QPushButton* cmdSyncNow = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblStatus = nullptr;

    // The form as the controls hold it.
    ServerForm form() const;
    // Stores the form; shows why not and returns false when it cannot be.
    bool storeForm();
    // A sync of typeName ended (told by whoever ran it): the status line follows.
    void syncFinished(const QString& typeName, const QString& status);
    // Whether the connection test runs.
    bool testing() const { return tester_ != nullptr; }

signals:
    void connectionTested(const QString& status);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmServerSync();
    void showType();
    void testConnection();
    void syncNow();
    void removeAccount();
    void setStatus(const QString& text);

    QPointer<QThread> tester_;
};

} // namespace rupa
