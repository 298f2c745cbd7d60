#pragma once
// The real message boxes and input boxes, shown with Qt Widgets.
#include "platform/message_box.h"

namespace rupa::platform {

class WidgetsMessageBox final : public MessageBoxService {
public:
    MsgResult show(const MessageRequest& request) override;
    std::optional<QString> input(const InputRequest& request) override;
    void beep() override;
};

} // namespace rupa::platform
