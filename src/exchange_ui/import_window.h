#pragma once
// frmIcsImport: the main menu's 予定を取り込む… — an .ics file and the data
// type to file it into; the window shows what will be filed (how many
// records, the events filed day by day and why, the command-line alarms not
// taken) and asks before anything is written.
#include "exchange_ui/exchange_hooks.h"
#include "exchange_ui/ics_transfer.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rupa {

class frmIcsImport : public QDialog {
    Q_OBJECT
public:
    static frmIcsImport* open(const QIcon& icon = QIcon());
    static frmIcsImport* instance();
    ~frmIcsImport() override;

    QLineEdit* txtFile = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QComboBox* cmbType = nullptr;
    QPlainTextEdit* txtPreview = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Reads the file named in txtFile again and shows what it would file.
    void preview();
    // Asks, then files the records; true when they were written.
    bool importNow();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmIcsImport();
    void browse();

    IcsImportRead read_;
};

} // namespace rupa
