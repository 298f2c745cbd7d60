#pragma once
// frmIcsExport: the main menu's 予定を書き出す… — which data type (or all),
// which days the rules that cannot be carried over are spelled out for, and
// the file; the export is written through the checked file layer.
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rupa {

class frmIcsExport : public QDialog {
    Q_OBJECT
public:
    // The one export window, made when needed, shown and raised.
    static frmIcsExport* open(const QIcon& icon = QIcon());
    static frmIcsExport* instance();
    ~frmIcsExport() override;

    QComboBox* cmbType = nullptr;
    QDateEdit* dtpFrom = nullptr;
    QDateEdit* dtpTo = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Writes the file as the controls say and tells the outcome; true when written.
    bool exportNow();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmIcsExport();
    void typeChosen();
    void browse();
    QString chosenType() const;

    QString suggestedName_; // the file name last suggested for the type
};

} // namespace rupa
