#pragma once
// Installs the errand windows where the memo and the tray ask for them: the
// editor, the errand made from a text, and the sticky notes.
#include <QIcon>
#include <functional>

namespace rupa {

class frmExp;

void wireErrands(std::function<frmExp*()> memo, const QIcon& windowIcon);
void unwireErrands();
// The editor on the first errand file at its first errand.
void openErrandEditor();
// A new errand with the text in the first errand file; the memo is redrawn when it shows.
void makeErrandFromText(const QString& text);

} // namespace rupa
