/*
 * Routes message and input boxes to the MessageBoxService held in a ServiceSlot. Until another
 * service is installed, DefaultAnswerBox answers each box with its default button and treats every
 * input as cancelled. MsgBox and InputBox build requests and hand them to messageBox().
 */
#include "platform/message_box.h"

#include "platform/service_slot.h"

namespace rupa::platform {

MsgResult defaultAnswer(const MessageRequest& request) {
    // Returns the button at position defaultButton in the box's order; any index out of range,
    // including a negative one, gives the first button. YesNoCancel with 2 gives Cancel, with 5
    // gives Yes.
    auto pick = [&](std::initializer_list<MsgResult> order) {
        int i = 0;
        for (MsgResult r : order) {
            if (i++ == request.defaultButton)
                return r;
        }
        return *order.begin();
    };
    switch (request.buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::OkCancel:
        return pick({MsgResult::Ok, MsgResult::Cancel});
    case MsgButtons::YesNo:
        return pick({MsgResult::Yes, MsgResult::No});
    case MsgButtons::YesNoCancel:
        return pick({MsgResult::Yes, MsgResult::No, MsgResult::Cancel});
    case MsgButtons::RetryCancel:
        return pick({MsgResult::Retry, MsgResult::Cancel});
    }
    // Reached only for a buttons value outside the enumerators.
    return MsgResult::Ok;
}

namespace {

class DefaultAnswerBox final : public MessageBoxService {
public:
    MsgResult show(const MessageRequest& request) override { return defaultAnswer(request); }
    // Nobody types here, so every input counts as cancelled.
    std::optional<QString> input(const InputRequest&) override { return std::nullopt; }
    void beep() override {}
};

} // namespace

using MessageBoxSlot = ServiceSlot<MessageBoxService, DefaultAnswerBox>;

MessageBoxService& messageBox() {
    return MessageBoxSlot::get();
}

std::shared_ptr<MessageBoxService> setMessageBox(std::shared_ptr<MessageBoxService> service) {
    return MessageBoxSlot::set(std::move(service));
}

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                 int defaultButton) {
    MessageRequest request;
    request.text = text;
    request.title = title;
    request.buttons = buttons;
    request.icon = icon;
    request.defaultButton = defaultButton;
    return messageBox().show(request);
}

std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    return messageBox().input(InputRequest{prompt, title, defaultText});
}

} // namespace rupa::platform
