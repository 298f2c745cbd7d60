#pragma once
// Message boxes, questions and one-line input boxes. Logic never talks to a
// toolkit directly: it asks the installed MessageBoxService, which the program
// backs with real dialogs and the tests with a scripted double.
#include <QString>
#include <memory>
#include <optional>

namespace rupa::platform {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

struct MessageRequest {
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    // 0 = first button is the default, 1 = second, 2 = third.
    int defaultButton = 0;
    // A part that may be any length (a command line from a file): shown in a
    // scrolling, selectable box of bounded height between text and
    // afterDetail, so that it can never push the rest of the box or its
    // buttons off the screen. detailName names that box for screen readers.
    QString detail;
    QString detailName;
    QString afterDetail;
};

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
};

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual MsgResult show(const MessageRequest& request) = 0;
    // nullopt when the user cancelled.
    virtual std::optional<QString> input(const InputRequest& request) = 0;
    virtual void beep() = 0;
};

// The service in use; never null (a silent default answers every question
// with its default button until the program installs its own).
MessageBoxService& messageBox();
// Installs a service and returns the previous one so that callers (tests) can restore it.
std::shared_ptr<MessageBoxService> setMessageBox(std::shared_ptr<MessageBoxService> service);

// Convenience wrappers in the shape the rest of the program uses.
MsgResult MsgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                 const QString& title = QString(), int defaultButton = 0);
std::optional<QString> InputBox(const QString& prompt, const QString& title = QString(),
                                const QString& defaultText = QString());

// The answer a box gives when nobody is there to click: its default button.
MsgResult defaultAnswer(const MessageRequest& request);

} // namespace rupa::platform
