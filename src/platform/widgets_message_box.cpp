#include "platform/widgets_message_box.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace rupa::platform {

namespace {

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

struct ButtonSpec {
    QString text;
    QMessageBox::ButtonRole role;
    MsgResult result;
};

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

} // namespace

MsgResult WidgetsMessageBox::show(const MessageRequest& request) {
    QMessageBox box;
    box.setIcon(toQtIcon(request.icon));
    box.setWindowTitle(request.title.isEmpty() ? QStringLiteral("ピコラミナ") : request.title);
    box.setText(QString(request.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const auto choices = buttonsOf(request.buttons);
    QList<QPushButton*> pushed;
    for (const auto& choice : choices)
        pushed << box.addButton(choice.text, choice.role);
    const int def = std::clamp(request.defaultButton, 0, int(pushed.size()) - 1);
    box.setDefaultButton(pushed[def]);
    // The close box answers like the last button that means "no" or "cancel".
    box.setEscapeButton(pushed.last());
    box.exec();
    const auto* clicked = box.clickedButton();
    for (int i = 0; i < pushed.size(); ++i) {
        if (pushed[i] == clicked)
            return choices[i].result;
    }
    return choices.last().result;
}

std::optional<QString> WidgetsMessageBox::input(const InputRequest& request) {
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, request.title, request.prompt, QLineEdit::Normal,
                                               request.defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

void WidgetsMessageBox::beep() {
    QApplication::beep();
}

} // namespace rupa::platform
