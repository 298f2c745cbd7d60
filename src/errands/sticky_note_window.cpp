/*
 * Shows posted errands as small borderless tool windows and keeps them in step with the memo.
 * SETUP reads a record's stored attributes, fits the countdown-expanded text to the screen the
 * note lies on, colours and sizes the note, moves it where it can be reached and writes the
 * attributes back. Presses on the text label or the icon go through eventFilter, which lets the
 * window system move the note or drags it by hand. Every press ends in finishPress, which either
 * hands the errand back to the memo or stores the note's new place in twips. StickyNotes owns the
 * windows and reuses the one whose Hash matches a posted errand; Flag, cleared by clearFlags and
 * set by SETUP, tells closeUnflagged which notes were not posted again.
 */
#include "errands/sticky_note_window.h"

#include "app/colors_gui.h"
#include "app/form_position.h"
#include "errands/errand_editor.h"
#include "errands/errand_window.h"
#include "memo/memo_compose.h"
#include "memo/memo_window.h"
#include "platform/clock.h"
#include "platform/helper_window.h"
#include "platform/screen.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTextLayout>
#include <QWindow>
#include <cmath>

namespace rupa {

namespace {

// The icon's side in twips, turned into pixels per axis; for example, at 15 twips per pixel it is
// 16 pixels.
constexpr int kIconTw = 240;

int toTwX(int px) {
    return px * platform::screen().twipsPerPixelX();
}
int toTwY(int px) {
    return px * platform::screen().twipsPerPixelY();
}
// Twips to pixels rounds to the nearest pixel instead of truncating, so a stored place does not
// creep left or up over repeated saves.
int toPxX(int tw) {
    return int(std::lround(double(tw) / platform::screen().twipsPerPixelX()));
}
int toPxY(int tw) {
    return int(std::lround(double(tw) / platform::screen().twipsPerPixelY()));
}

// The hook may be unset, so every caller checks for nullptr.
frmExp* memoWindow() {
    return errandHooks().memo ? errandHooks().memo() : nullptr;
}

// The screen the note's stored place lies on, else the first one.
QRect noteScreen(const QPoint& place) {
    const QList<QRect> screens = platform::screen().availableGeometries();
    for (const QRect& r : screens) {
        if (r.contains(place))
            return r;
    }
    // With no screens reported, a 640×480 rectangle at the origin still bounds the note's size.
    return screens.isEmpty() ? QRect(0, 0, 640, 480) : screens.first();
}

} // namespace

// Splits the text at each '\n'. A line that fits is kept whole; a wider one is wrapped by
// QTextLayout. It stops at the row limit or at the first line not laid out in full, and then puts
// an ellipsis on the last row. For example, a room of 200×100 pixels with a line spacing of 16
// allows 6 rows and at most 1200 characters of any one line.
QString fitNoteText(const QString& text, const QFont& font, const QSize& room) {
    const QFontMetrics fm(font);
    const int width = std::max(1, room.width());
    const int maxRows = std::max(1, room.height() / std::max(1, fm.lineSpacing()));
    // A character is at least a pixel wide: no more of a line than this can
    // show, and a line of a million characters is never laid out whole.
    const qsizetype maxChars = qsizetype(maxRows) * width;
    QStringList rows;
    bool cut = false;
    qsizetype from = 0;
    // The <= yields an empty last row for a text that ends in a line break. After the final line,
    // from is size + 1 and the loop ends.
    while (from <= text.size()) {
        // More text remains but no row is left, so the shown text is marked as cut.
        if (int(rows.size()) == maxRows) {
            cut = true;
            break;
        }
        qsizetype to = text.indexOf(QLatin1Char('\n'), from);
        if (to < 0)
            to = text.size();
        // Only maxChars of a line are ever handed to the layout. A longer line is then no longer
        // whole and ends the text with an ellipsis.
        const QString line = text.mid(from, std::min(to - from, maxChars));
        bool whole = line.size() == to - from;
        if (fm.horizontalAdvance(line) <= width) {
            rows << line;
        } else {
            QTextLayout layout(line, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            qsizetype laidOut = 0;
            // The wrapped rows share the same row limit as whole lines.
            while (int(rows.size()) < maxRows) {
                QTextLine row = layout.createLine();
                if (!row.isValid())
                    break;
                row.setLineWidth(width);
                // The blanks a wrap stops at do not widen the note.
                QString piece = line.mid(row.textStart(), row.textLength());
                // The blanks are trimmed only on rows that end inside the line. The line's final
                // row keeps its trailing blanks, such as the space SETUP appends.
                while (piece.endsWith(QLatin1Char(' ')) && row.textStart() + row.textLength() < line.size())
                    piece.chop(1);
                rows << piece;
                laidOut = row.textStart() + row.textLength();
            }
            layout.endLayout();
            // A line counts as whole only if the layout consumed all of it before the rows ran
            // out.
            whole = whole && laidOut >= line.size();
        }
        if (!whole) {
            cut = true;
            break;
        }
        from = to + 1;
    }
    if (cut && !rows.isEmpty())
        rows.last() = fm.elidedText(rows.last() + QChar(0x2026), Qt::ElideRight, width);
    return rows.join(QLatin1Char('\n'));
}

// A Qt::Tool window without a frame. The icon label lies over the text label's top-left corner,
// and both labels report their mouse events to this window.
frmExpYouken::frmExpYouken() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmExpYouken"));
    platform::keepOffTaskBar(this);
    setWindowTitle(QStringLiteral("Form1"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    lblExp = new QLabel(this);
    lblExp->setTextFormat(Qt::PlainText);
    lblExp->setFrameShape(QFrame::Box);
    lblExp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblExp->move(0, 0);
    imgYouken = new QLabel(this);
    imgYouken->setScaledContents(true);
    imgYouken->setGeometry(0, 0, toPxX(kIconTw), toPxY(kIconTw));
    imgYouken->raise();
    // The labels cover the window, so the filter is where presses, drags and double clicks are
    // handled.
    lblExp->installEventFilter(this);
    imgYouken->installEventFilter(this);
}

void frmExpYouken::SETUP(const RecordPtr& record, int index) {
    NoteAttr = ParseKakutyou(record->Kakutyou);
    NoteAttr.Icon = record->Icon;
    NoteAttr.Naiyou = record->Naiyou;
    NoteAttr.Container = record->Container;
    NoteRecord = record;
    // The shown text is ExpandCountdown's result for today; NoteAttr.Naiyou keeps the raw text.
    QString text = ExpandCountdown(NoteAttr.Naiyou, platform::clock().today());
    // CRLF pairs become single '\n' so that fitNoteText splits at every line end and shows no
    // stray carriage returns.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The note is never wider or taller than its screen: a long text wraps,
    // and what still does not fit ends in an ellipsis (the errand keeps it all).
    const QRect area = noteScreen(QPoint(toPxX(NoteAttr.Left), toPxY(NoteAttr.Top)));
    const int frame = 2 * lblExp->frameWidth();
    // The room is the screen area less the label's frame on both sides.
    lblExp->setText(fitNoteText(QStringLiteral("    ") + text + QLatin1Char(' '), lblExp->font(),
                                area.size() - QSize(frame, frame)));
    QPalette p = palette();
    p.setColor(QPalette::Window, colorFromStored(NoteAttr.BackColor));
    p.setColor(QPalette::WindowText, colorFromStored(NoteAttr.ForeColor));
    setPalette(p);
    lblExp->setPalette(p);
    imgYouken->setPixmap(errandIconPicture(NoteAttr.Icon, toPxX(kIconTw)));
    // The label is sized to its text first, then grown to at least the icon square and capped at
    // the screen area. For example, a 10×12 label with a 16-pixel icon becomes 16×16.
    lblExp->adjustSize();
    const QSize size =
        lblExp->size().expandedTo(QSize(toPxX(kIconTw), toPxY(kIconTw))).boundedTo(area.size());
    lblExp->resize(size);
    setFixedSize(size);
    // The stored place is kept as it is (a note may hang past an edge); the
    // note is only brought back where nobody could reach it.
    move(reachablePlace(QRect(QPoint(toPxX(NoteAttr.Left), toPxY(NoteAttr.Top)), size),
                        platform::screen().availableGeometries()));
    // StickyNotes finds this note again by Hash.
    Hash = NoteAttr.Hash;
    show();
    NoteIndex = index;
    // Marks the note as posted since the last clearFlags, so closeUnflagged leaves it shown.
    Flag = 1;
    writeAttributes();
}

// Writes the attributes of the container's whole file. With no record or no container, nothing is
// written.
void frmExpYouken::writeAttributes() {
    if (DATACLASS* file = NoteRecord ? NoteRecord->Container : nullptr)
        WriteYoukenAttr(file->Filename, file->ColData);
}

// Clears the stored place and the Posted value, hides the note and stores the attributes back into
// the record. The memo is rebuilt before the file is written when rebuildFirst is true, and after
// it otherwise.
void frmExpYouken::backToMemo(bool rebuildFirst) {
    NoteAttr.Left = 0;
    NoteAttr.Top = 0;
    NoteAttr.Posted = 0;
    hide();
    if (NoteRecord)
        NoteRecord->Kakutyou = MakeKakutyou(NoteAttr);
    frmExp* memo = memoWindow();
    if (rebuildFirst && memo)
        memo->EXPDENGON();
    writeAttributes();
    if (!rebuildFirst && memo)
        memo->EXPDENGON();
}

void frmExpYouken::returnToMemo() {
    backToMemo(false);
}

// Both labels sit at the window's origin, so a point within either is a point within the window.
// Adding the window's position gives the screen point, in twips, that is compared with the memo.
void frmExpYouken::finishPress(const QPoint& pressPoint) {
    const QPoint at(toTwX(x() + pressPoint.x()), toTwY(y() + pressPoint.y()));
    frmExp* memo = memoWindow();
    if (memo && memo->isVisible()) {
        const QRect memoTw(toTwX(memo->x()), toTwY(memo->y()), toTwX(memo->width()), toTwY(memo->height()));
        // A drop on the shown memo returns the errand instead of storing a new place.
        if (dropReturnsToMemo(memoTw, at)) {
            backToMemo(true);
            return;
        }
    }
    // Otherwise the window's current place becomes the stored place, in twips.
    NoteAttr.Left = toTwX(x());
    NoteAttr.Top = toTwY(y());
    if (NoteRecord)
        NoteRecord->Kakutyou = MakeKakutyou(NoteAttr);
    writeAttributes();
}

bool frmExpYouken::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lblExp && watched != imgYouken)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        pressPoint_ = m->position().toPoint();
        pressOnIcon_ = watched == imgYouken;
        moved_ = false;
        // Any button other than the left one ends the press at once, without a move.
        if (m->button() != Qt::LeftButton) {
            finishPress(pressPoint_);
            return true;
        }
        // The window system moves the note as if by its title bar; where it
        // cannot, the note follows the pointer itself.
        systemMove_ = windowHandle() && windowHandle()->startSystemMove();
        manualDrag_ = !systemMove_;
        // The offset from the window's corner to the pointer keeps a hand drag from jumping the
        // note under the pointer.
        dragOffset_ = m->globalPosition().toPoint() - pos();
        return true;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        // moved_ is set only when a hand drag really changes the position.
        if (manualDrag_ && (m->buttons() & Qt::LeftButton)) {
            const QPoint to = m->globalPosition().toPoint() - dragOffset_;
            if (to != pos()) {
                moved_ = true;
                move(to);
            }
        } else if (systemMove_ && !(m->buttons() & Qt::LeftButton)) {
            // The move loop ended without handing back the release.
            systemMove_ = false;
            finishPress(pressPoint_);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        // Only a left release that ends a move still pending is handled. A release after the move
        // loop already finished at the MouseMove branch is dropped, so finishPress runs once per
        // press.
        if (m->button() != Qt::LeftButton || (!manualDrag_ && !systemMove_))
            return true;
        // The click is judged before finishPress, which may hide the note. The isVisible check
        // below then skips returnToMemo for a note already dropped on the memo.
        const bool click = pressOnIcon_ && !moved_ && imgYouken->rect().contains(m->position().toPoint()) &&
                           watched == imgYouken;
        manualDrag_ = systemMove_ = false;
        finishPress(pressPoint_);
        // A click on the icon that did not move the note (and did not drop it on the memo) returns it.
        if (click && isVisible())
            returnToMemo();
        return true;
    }
    // Only a double click on the text opens the editor; every double click is consumed either way.
    case QEvent::MouseButtonDblClick:
        if (watched == lblExp && NoteRecord && NoteRecord->Container) {
            frmYoukenWrite::open()->SETUP(NoteIndex, NoteRecord->Container);
            return true;
        }
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// Keys pressed on a note act as if pressed in the memo, when a memo exists.
void frmExpYouken::keyPressEvent(QKeyEvent* event) {
    if (frmExp* memo = memoWindow())
        memo->handleKey(event);
}

// A QPointer holds nullptr for a window already destroyed, and deleting nullptr does nothing.
StickyNotes::~StickyNotes() {
    for (const QPointer<frmExpYouken>& n : notes_)
        delete n.data();
}

void StickyNotes::clearFlags() {
    for (const QPointer<frmExpYouken>& n : notes_) {
        if (n)
            n->Flag = 0;
    }
}

// Every note with a matching hash is refreshed. A new window is made only when none matched, and
// it is kept in notes_ for later reuse.
void StickyNotes::showPosted(const RecordPtr& record, int index, const QString& hash) {
    bool found = false;
    for (const QPointer<frmExpYouken>& n : notes_) {
        if (n && n->Hash == hash) {
            n->SETUP(record, index);
            found = true;
        }
    }
    if (found)
        return;
    auto* note = new frmExpYouken;
    notes_.push_back(note);
    note->SETUP(record, index);
}

// Notes are hidden, not deleted, so a later showPosted with the same hash reuses the window.
void StickyNotes::closeHash(const QString& hash) {
    for (const QPointer<frmExpYouken>& n : notes_) {
        if (n && n->Hash == hash)
            n->hide();
    }
}

void StickyNotes::closeUnflagged() {
    for (const QPointer<frmExpYouken>& n : notes_) {
        if (n && n->Flag == 0)
            n->hide();
    }
}

void StickyNotes::closeAll() {
    for (const QPointer<frmExpYouken>& n : notes_) {
        if (n)
            n->hide();
    }
}

// Returns the first shown note with this hash. Hidden notes with the same hash are passed over.
frmExpYouken* StickyNotes::shownNote(const QString& hash) const {
    for (const QPointer<frmExpYouken>& n : notes_) {
        if (n && n->isVisible() && n->Hash == hash)
            return n;
    }
    return nullptr;
}

} // namespace rupa
