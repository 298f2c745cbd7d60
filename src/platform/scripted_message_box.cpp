/*
 * Answers boxes from queued scripts and records every request. show takes the next scripted answer
 * or else the default button's, and input takes the next queued text or nothing.
 */
#include "platform/scripted_message_box.h"

namespace rupa::platform {

MsgResult ScriptedMessageBox::show(const MessageRequest& request) {
    MsgResult answer = defaultAnswer(request);
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    shown.append({request, answer});
    return answer;
}

std::optional<QString> ScriptedMessageBox::input(const InputRequest& request) {
    inputsShown.append(request);
    // The request is already recorded, even when the empty queue makes input return nothing.
    if (inputs_.empty())
        return std::nullopt;
    auto text = inputs_.front();
    inputs_.pop_front();
    return text;
}

QStringList ScriptedMessageBox::texts() const {
    QStringList out;
    for (const auto& s : shown)
        out << s.request.text;
    return out;
}

ScopedScriptedMessageBox::ScopedScriptedMessageBox() : box_(std::make_shared<ScriptedMessageBox>()) {
    // The replaced service is kept so that the destructor can put it back.
    previous_ = setMessageBox(box_);
}

ScopedScriptedMessageBox::~ScopedScriptedMessageBox() {
    setMessageBox(previous_);
}

} // namespace rupa::platform
