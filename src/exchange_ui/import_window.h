#pragma once
// frmIcsImport: the main menu's 予定を取り込む… — an .ics file and the data
// type to file it into; the window shows what will be filed (how many
// records, the events filed day by day and why, the command-line alarms not
// taken) and asks before anything is written.
#include "exchange_ui/ics_transfer.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rupa {

// What the exchange windows ask of windows built elsewhere; each is optional.
struct ExchangeHooks {
    // Records were filed into a schedule file: redraw what shows them.
    std::function<void()> schedulesChanged;
};
ExchangeHooks& exchangeHooks();

class frmIcsImport : public QDialog {
    Q_OBJECT
public:
    static frmIcsImport* open(const QIcon& icon = QIcon());
    static frmIcsImport* instance();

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
