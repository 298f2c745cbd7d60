#pragma once
// frmVersion: the version window. OK closes it with the left button; the
// other buttons show a small hidden message instead.
#include <QDialog>
#include <QIcon>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rupa {

class frmVersion : public QDialog {
    Q_OBJECT
public:
    explicit frmVersion(QWidget* parent = nullptr);

    // Fills the texts and shows the window; beta 0 hides the "β".
    void SHOWVERSION(const QString& title, int beta);

    QLabel* imgIcon = nullptr;
    QLabel* lblAppName = nullptr;
    QLineEdit* lblVersion = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblBeta = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The one version window, opened (or brought forward) with SHOWVERSION.
frmVersion* showVersionWindow(const QString& title, int beta, const QIcon& icon = QIcon());

} // namespace rupa
