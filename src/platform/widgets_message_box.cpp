/*
 * Shows the program's message and input boxes with Qt Widgets. A plain message goes to a
 * QMessageBox. A message with a detail goes to a dialog built by hand, in which every part has a
 * height cap so that its buttons stay on the screen. Both kinds take their buttons from buttonsOf,
 * in the order that list gives. The default is clamped into range, and the close box gives the
 * result of the last button. The input box is a QInputDialog with the program's own captions, and
 * it returns nullopt unless it is accepted.
 */
#include "platform/widgets_message_box.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace rupa::platform {

namespace {

// Maps the request's icon to QMessageBox's own; None, and any value not in the switch, gives no
// icon.
QMessageBox::Icon toQtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The same icons as style pixmaps for the hand-built dialog; None gives nullopt, so that dialog
// adds no icon label and the text gets the full width.
std::optional<QStyle::StandardPixmap> styleIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Critical:
        return QStyle::SP_MessageBoxCritical;
    case MsgIcon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case MsgIcon::Exclamation:
        return QStyle::SP_MessageBoxWarning;
    case MsgIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    case MsgIcon::None:
        break;
    }
    return std::nullopt;
}

// One button: its caption, the role QMessageBox places it by, and the result show() returns when
// it is pressed.
struct ButtonSpec {
    QString text;
    QMessageBox::ButtonRole role;
    MsgResult result;
};

// Buttons in the order they are shown. In every set except Ok alone, the last button is the no or
// cancel one, and both boxes answer the close box with it. A value not in the switch gets a lone
// OK.
QList<ButtonSpec> buttonsOf(MsgButtons buttons) {
    const ButtonSpec ok{QStringLiteral("OK"), QMessageBox::AcceptRole, MsgResult::Ok};
    const ButtonSpec cancel{QStringLiteral("キャンセル"), QMessageBox::RejectRole, MsgResult::Cancel};
    const ButtonSpec yes{QStringLiteral("はい(&Y)"), QMessageBox::YesRole, MsgResult::Yes};
    const ButtonSpec no{QStringLiteral("いいえ(&N)"), QMessageBox::NoRole, MsgResult::No};
    const ButtonSpec retry{QStringLiteral("再試行(&R)"), QMessageBox::AcceptRole, MsgResult::Retry};
    switch (buttons) {
    case MsgButtons::Ok:
        return {ok};
    case MsgButtons::OkCancel:
        return {ok, cancel};
    case MsgButtons::YesNo:
        return {yes, no};
    case MsgButtons::YesNoCancel:
        return {yes, no, cancel};
    case MsgButtons::RetryCancel:
        return {retry, cancel};
    }
    return {ok};
}

// CRLF becomes LF, so every text reaches the widgets with single LF line breaks.
QString plainText(const QString& text) {
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The button text without its mnemonic, for screen readers.
QString spokenName(const QString& text) {
    // Example: "はい(&Y)" is cut at "(&" to "はい", and a caption such as "A&B" only loses the
    // ampersand, giving "AB".
    QString name = text;
    const qsizetype mark = name.indexOf(QStringLiteral("(&"));
    if (mark >= 0)
        name.truncate(mark);
    return name.remove(QLatin1Char('&'));
}

// A wrapped, selectable text that scrolls instead of growing past maxHeight.
// A long word (a path) never widens the box: it is cut at the box's edge and
// can still be selected and copied whole.
QWidget* boundedText(const QString& text, int width, int maxHeight, const QString& objectName) {
    auto* label = new QLabel(plainText(text));
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAccessibleName(plainText(text));
    QSizePolicy policy = label->sizePolicy(); // keeps the height-for-width of the wrap
    // An ignored width means that the label's unbroken text never pushes the dialog wider; the
    // label simply takes the width the layout gives it.
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
    label->setMinimumWidth(1);
    // Measured at the width the caller will give it. With a cap of 216 (a free area 1080 pixels
    // tall), text up to 216 pixels high stays a bare label, and taller text goes into a scroll
    // area exactly 216 high.
    if (label->heightForWidth(width) <= maxHeight)
        return label;
    auto* scroll = new QScrollArea;
    scroll->setObjectName(objectName + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // There is no horizontal bar, because the label wraps to the area's width, which
    // setWidgetResizable hands it.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(label);
    scroll->setFixedHeight(maxHeight);
    scroll->setAccessibleName(label->accessibleName());
    return scroll;
}

// A box with a detail of any length: the text, the detail in a read-only box
// a few lines tall that scrolls, the rest, and the buttons. Every part has a
// cap, so the whole box fits in the screen's free area and its buttons stay
// on the screen however long the detail is.
MsgResult showWithDetail(const MessageRequest& request) {
    // The dialog lives on the stack and runs modally, so the button lambdas below can capture box
    // and answer by reference.
    QDialog box;
    box.setObjectName(QStringLiteral("detailMessageBox"));
    box.setWindowTitle(request.title.isEmpty() ? QStringLiteral("ピコラミナ") : request.title);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // The window frame's title bar is outside the widget but inside the screen.
    const int titleBar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // Example: a free area 1280 pixels wide gives 600, and one 600 pixels wide gives 540.
    const int width = std::min(area.width() * 9 / 10, 600);

    auto* layout = new QVBoxLayout(&box);
    // With SetFixedSize the dialog takes exactly its layout's size hint, so the fixed widths below
    // set its width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const QMargins margins = layout->contentsMargins();
    const int textWidth = width - margins.left() - margins.right();
    // The main text and the text after the detail are each capped at a fifth of the free height.
    // Together with the detail's third, that leaves about a quarter for the margins and the
    // buttons.
    const int textCap = area.height() / 5;

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    int iconWidth = 0;
    if (const std::optional<QStyle::StandardPixmap> kind = styleIcon(request.icon)) {
        const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        auto* icon = new QLabel;
        icon->setObjectName(QStringLiteral("icon"));
        icon->setPixmap(box.style()->standardIcon(*kind, nullptr, &box).pixmap(side, side));
        icon->setAlignment(Qt::AlignTop);
        icon->setAccessibleName(QStringLiteral("アイコン"));
        top->addWidget(icon);
        // This width is taken off the text below, so that the icon and the text together are as
        // wide as the detail.
        iconWidth = side + top->spacing();
    }
    top->addWidget(boundedText(request.text, textWidth - iconWidth, textCap, QStringLiteral("text")), 1);
    layout->addLayout(top);

    auto* detail = new QPlainTextEdit;
    detail->setObjectName(QStringLiteral("detail"));
    detail->setReadOnly(true);
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    detail->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    detail->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    detail->setPlainText(plainText(request.detail));
    detail->setAccessibleName(request.detailName.isEmpty() ? QStringLiteral("詳細") : request.detailName);
    // The frame and document margins on both sides are added to six line heights. Example:
    // 17-pixel lines and an 8-pixel frame give 110, unless a third of the free height is smaller.
    const int frame = 2 * detail->frameWidth() + int(2 * detail->document()->documentMargin());
    const int sixLines = 6 * detail->fontMetrics().lineSpacing() + frame;
    detail->setFixedSize(textWidth, std::min(sixLines, area.height() / 3));
    layout->addWidget(detail);

    if (!request.afterDetail.isEmpty())
        layout->addWidget(
            boundedText(request.afterDetail, textWidth, textCap, QStringLiteral("afterDetail")));

    const auto choices = buttonsOf(request.buttons);
    MsgResult answer = choices.last().result; // the close box answers like the last button
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QList<QPushButton*> pushed;
    for (const auto& choice : choices) {
        auto* button = new QPushButton(choice.text);
        button->setObjectName(QStringLiteral("button%1").arg(pushed.size()));
        button->setAccessibleName(spokenName(choice.text));
        // Each button stores its own result and accepts the dialog. Closing or rejecting the
        // dialog leaves answer as it was set above.
        QObject::connect(button, &QPushButton::clicked, &box, [&box, &answer, result = choice.result] {
            answer = result;
            box.accept();
        });
        row->addWidget(button);
        pushed << button;
    }
    layout->addLayout(row);
    // Out-of-range defaults go to the nearest button: 5 with two buttons picks the second, and -1
    // picks the first. choices is never empty, so the upper bound is never below 0.
    const int def = std::clamp(request.defaultButton, 0, int(pushed.size()) - 1);
    pushed[def]->setDefault(true);
    pushed[def]->setFocus();

    // The title bar is taken off the cap so that the framed window fits the free area; the box is
    // then centred in that area.
    box.setMaximumHeight(area.height() - titleBar);
    box.adjustSize();
    box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    box.exec();
    return answer;
}

} // namespace

// Without a detail this is a standard QMessageBox; with one it is the capped dialog above.
MsgResult WidgetsMessageBox::show(const MessageRequest& request) {
    if (!request.detail.isEmpty())
        return showWithDetail(request);
    QMessageBox box;
    box.setIcon(toQtIcon(request.icon));
    box.setWindowTitle(request.title.isEmpty() ? QStringLiteral("ピコラミナ") : request.title);
    box.setText(QString(request.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const auto choices = buttonsOf(request.buttons);
    QList<QPushButton*> pushed;
    for (const auto& choice : choices)
        pushed << box.addButton(choice.text, choice.role);
    // Clamped as in the detail dialog: a default past the end picks the last button.
    const int def = std::clamp(request.defaultButton, 0, int(pushed.size()) - 1);
    box.setDefaultButton(pushed[def]);
    // The close box answers like the last button that means "no" or "cancel".
    box.setEscapeButton(pushed.last());
    box.exec();
    // The pressed button is matched back to its choice by position. If no button was pressed, the
    // last choice is returned, as for the close box.
    const auto* clicked = box.clickedButton();
    for (int i = 0; i < pushed.size(); ++i) {
        if (pushed[i] == clicked)
            return choices[i].result;
    }
    return choices.last().result;
}

std::optional<QString> WidgetsMessageBox::input(const InputRequest& request) {
    // Built by hand rather than through QInputDialog::getText so that its
    // buttons and title speak the program's language, as the message boxes do.
    QInputDialog dialog;
    dialog.setWindowTitle(request.title.isEmpty() ? QStringLiteral("ピコラミナ") : request.title);
    dialog.setLabelText(plainText(request.prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(request.defaultText);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("キャンセル"));
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.setAccessibleName(plainText(request.prompt));
    // Cancel, Escape and the close box all give nullopt, so an empty text that was accepted stays
    // distinct from a cancelled box.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void WidgetsMessageBox::beep() {
    QApplication::beep();
}

} // namespace rupa::platform
