#pragma once
// frmQuickWrite: the small panel that writes a schedule for a notebook day
// in one step; frmSetPeriod: the two months a divided schedule is spread over.
#include <QDate>
#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace rupa {

class frmQuickWrite : public QWidget {
    Q_OBJECT
public:
    frmQuickWrite();
    void SETUP(QWidget* owner);
    // The typed text ("" when cancelled, the hand-over marker when the editor took over); code gets the
    // chosen kind's code.
    QString GetStrings(const QString& unused, const QDate& day, QString& code);

    QPlainTextEdit* txtWrite = nullptr;
    QComboBox* cmbSelectType = nullptr;
    QPushButton* cmdPanel = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* cmdOk = nullptr;
    QCheckBox* chkNoUseQuick = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void handOver();
    void takeFocusBack();
    QWidget* owner_ = nullptr;
    QDate day_;
    QString code_;
};

class frmSetPeriod : public QDialog {
    Q_OBJECT
public:
    explicit frmSetPeriod(const QDate& reference, QWidget* parent = nullptr);
    QComboBox* cmbYear[2]{};
    QComboBox* cmbMonth[2]{};
    // from and till stay invalid when cancelled.
    static void GetPeriod(const QDate& reference, const QPoint& at, QDate& from, QDate& till);
};

} // namespace rupa
