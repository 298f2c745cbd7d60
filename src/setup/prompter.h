#pragma once
// The questions and messages of the setup program, asked through one
// interface so that its steps run the same under the wizard, in a test that
// answers from a script, and without a display.
#include <QString>

namespace setup {

enum class Icon { Information, Question, Error };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual Answer ask(const QString& text, const QString& caption, Icon icon, Buttons buttons) = 0;
    void tell(const QString& text, const QString& caption, Icon icon = Icon::Error) {
        ask(text, caption, icon, Buttons::Ok);
    }
};

} // namespace setup
