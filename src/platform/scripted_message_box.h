#pragma once
// Test double: records every box shown and answers from a script.
#include "platform/message_box.h"
#include <QList>
#include <deque>

namespace rupa::platform {

class ScriptedMessageBox final : public MessageBoxService {
public:
    struct Shown {
        MessageRequest request;
        MsgResult answer;
    };

    // Answers are used in order; when the script runs dry the default button answers.
    void answerNext(MsgResult answer) { answers_.push_back(answer); }
    void inputNext(std::optional<QString> text) { inputs_.push_back(std::move(text)); }

    MsgResult show(const MessageRequest& request) override;
    std::optional<QString> input(const InputRequest& request) override;
    void beep() override { ++beeps; }

    QList<Shown> shown;
    QList<InputRequest> inputsShown;
    int beeps = 0;

    QStringList texts() const;

private:
    std::deque<MsgResult> answers_;
    std::deque<std::optional<QString>> inputs_;
};

// Installs a ScriptedMessageBox for the lifetime of the guard.
class ScopedScriptedMessageBox {
public:
    ScopedScriptedMessageBox();
    ~ScopedScriptedMessageBox();
    ScopedScriptedMessageBox(const ScopedScriptedMessageBox&) = delete;
    ScopedScriptedMessageBox& operator=(const ScopedScriptedMessageBox&) = delete;
    ScriptedMessageBox& operator*() { return *box_; }
    ScriptedMessageBox* operator->() { return box_.get(); }

private:
    std::shared_ptr<ScriptedMessageBox> box_;
    std::shared_ptr<MessageBoxService> previous_;
};

} // namespace rupa::platform
