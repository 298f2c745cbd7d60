#pragma once
// frmYoukenColorSet: the colour rule of new errands — fixed colours, random
// colours of a chosen brightness, or the memo's colours. OK writes the
// settings; Cancel and the close box write nothing.
#include "errands/errand_editor.h"

#include <QWidget>
#include <array>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace rupa {

class frmYoukenColorSet : public QWidget {
    Q_OBJECT
public:
    static frmYoukenColorSet* instance();
    // Opens (or raises) the one dialog without waiting for it.
    static frmYoukenColorSet* open();
    ~frmYoukenColorSet() override;

    std::array<QRadioButton*, 3> optColSet{};
    std::array<QGroupBox*, 2> fmeColSet{};
    QPlainTextEdit* txtMemo = nullptr;
    std::array<QPushButton*, 2> cmdColor{};
    QScrollBar* hsbFore = nullptr;
    QScrollBar* hsbBack = nullptr;
    std::array<QPushButton*, 2> cmdEnd{}; // 0 OK, 1 Cancel

    qint32 sampleFore() const { return fore_; }
    qint32 sampleBack() const { return back_; }
    void setSampleColors(qint32 fore, qint32 back);
    // What OK would write.
    ErrandColorSettings chosen() const;
    void ok();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    frmYoukenColorSet();
    qint32 fore_ = 0;
    qint32 back_ = 0;
};

} // namespace rupa
