#pragma once
// The setup program's questions as message boxes over its active window.
#include "setup/prompter.h"

namespace setup {

class WidgetsPrompter : public Prompter {
public:
    Answer ask(const QString& text, const QString& caption, Icon icon, Buttons buttons) override;
};

} // namespace setup
