#pragma once
// frmSelectIcon: a small borderless grid of the selectable schedule icons.
// SelectIcon shows it, keeps every other window of the program disabled
// while the user chooses, and answers −1 (cancelled), 0 (the kind's own
// icon) or the chosen icon number 1..72.
#include <QWidget>
#include <array>

class QLabel;
class QPushButton;

namespace rupa {

inline constexpr int kIconColumns = 8;
inline constexpr int kIconRows = 9;
inline constexpr int kIconPositions = kIconColumns * kIconRows;
// Positions that show no icon and cannot be chosen.
bool iconPositionHidden(int position);
// A window placed at `wanted` moved so that all of it lies on `screen`.
QRect keptOnScreen(QRect wanted, const QRect& screen);

class frmSelectIcon : public QWidget {
    Q_OBJECT
public:
    explicit frmSelectIcon(QWidget* parent = nullptr);

    // Shows the picker at its current place and waits for the answer.
    int SelectIcon();

    std::array<QLabel*, kIconPositions> imgSchIconAdd{};
    QPushButton* Command1 = nullptr; // キャンセル
    QPushButton* Command2 = nullptr; // 初期化
    int hovered() const { return hovered_; }
    bool done() const { return done_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finish(int result);
    void hover(int position);
    int result_ = -1;
    int hovered_ = -1;
    bool done_ = false;
};

} // namespace rupa
