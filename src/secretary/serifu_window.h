#pragma once
// frmSerifu: the secretary's speech balloon. A borderless, top-most window
// shaped as a balloon with round corners and a tail pointing at the screen
// corner it is anchored to. It shows one line at a time for a time that
// grows with the text, lets the tray icon move its mouth meanwhile, can be
// dragged to a new place, and serves as the farewell with the exit buttons.
#include "secretary/balloon_layout.h"
#include "secretary/speech_lines.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

namespace rupa {

// What the balloon asks of the tray form. Empty hooks do nothing.
struct SerifuHooks {
    std::function<void()> stopIdleTimer;             // Timer1(1) of the tray form
    std::function<void()> rebuildMemo;               // EXPDENGON
    std::function<bool()> calendarOpen;              // the line then goes to the calendar's tip
    std::function<void(const QString&)> calendarTip; // shows it there
    // The tray icon shows face slot n with an empty tip (talking), or face 0
    // again with the tip of the day (restore).
    std::function<void(int slot)> talkFace;
    std::function<void()> restoreTrayFace;
    // The tray face goes back to face 0 with the caption as tip (dragging).
    std::function<void()> showCaptionFace;
    // The user cancelled the farewell: the tray form is enabled again.
    std::function<void()> farewellCancelled;
    // The tray icon and the windows around it, for a balloon the user has
    // not put anywhere: it then stands next to the icon.
    std::function<BalloonSurroundings()> surroundings;
    // Says the line some other way (the desktop's notifications, where no
    // balloon can stand beside the icon); true when it did.
    std::function<bool(const QString& text, int shownMs)> sayElsewhere;
    SpeechRandom random;
};

class frmSerifu : public QWidget {
    Q_OBJECT
public:
    explicit frmSerifu(SerifuHooks hooks, QWidget* parent = nullptr);

    // Says line Index; text is used only by the anniversary lines.
    void SETSERIFU(int Index, const QString& text);
    // Shows the current text at the stored place until the user drags it.
    void ChangeLocate();
    // One 100-ms tick of the display timer.
    void Timer2_Timer();
    // The user dropped the balloon at its current place (end of a drag).
    void dropped();

    QLabel* lblSerifu = nullptr;
    std::array<QPushButton*, 2> Command1{}; // 1 "終了", 0 "終了中止  (ESC)"
    QTimer Timer2;

    int SerifuLeft = -195;
    int SerifuTop = -900;
    int TickCount = 0;
    int DisplayTicks = 0;
    int TalkLength = 0;
    bool ShownInCalendar = false;
    bool tmpCancel = false;

    const BalloonLayout& layout() const { return layout_; }
    bool balloonShown() const { return isVisible(); }
    bool farewellButtonsShown() const { return Command1[1]->isVisibleTo(this); }
    // Paints the balloon as the desktop would show it (for screenshots).
    void renderBalloon(QPainter& painter, QPoint at);

signals:
    // The balloon was hidden at the end of a line or by a cancel.
    void lineEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ReadBalloonPlace();
    void LayoutBalloon();
    void hideBalloon();
    void endLine();
    bool iconMayTalk() const;
    void startTimer2();
    void cancelFarewell();
    ScreenTwips screenTwips() const;

    SerifuHooks hooks_;
    BalloonLayout layout_;
    QPoint dragOffset_;
    bool dragging_ = false;
    bool talked_ = false;
    bool mayTalk_ = false;
    bool placedByGuess_ = false; // beside where the tray icon was only thought to be
};

} // namespace rupa
