#pragma once
// frmIntro: the two-page introduction that asks a new user's name, birthday
// and three anniversaries.
#include "data/one_data.h"

#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rupa {

class frmIntro : public QWidget {
    Q_OBJECT
public:
    // firstCol: where the new user's birthday and anniversary records go.
    explicit frmIntro(RecordCollection* firstCol, QWidget* parent = nullptr);

    int page() const { return page_; }
    QString userName() const;

    // Controls, named as the rest of the program knows them.
    QLabel* lblMessage = nullptr;
    QLineEdit* txtUserName = nullptr;
    std::array<QComboBox*, 4> cmbMonth{};
    std::array<QComboBox*, 4> cmbDay{};
    std::array<QLineEdit*, 4> txtEvent{};
    std::array<QLabel*, 4> lblEvent{};
    std::array<QPushButton*, 2> cmdButton{};

    // Shows page 2 directly (the screenshots use it).
    void showPage2For(const QString& name);

signals:
    // completed: a user name was stored; otherwise the program must end.
    void finished(bool completed);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    static void fillDays(QComboBox* days, int month);
    void showPage(int page);
    void onNext();
    void onCancel();
    void finishIntroduction();

    RecordCollection* firstCol_;
    int page_ = 1;
    bool done_ = false;
    QWidget* page2Rows_ = nullptr;
    QLabel* lblSecondPart_ = nullptr;
};

} // namespace rupa
