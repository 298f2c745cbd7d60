#pragma once
// F1 and the ヘルプ buttons: a topic of the help pages in the program folder.
namespace rupa {

// Opens the topic's page (0: the contents) in the browser; a beep when the
// program folder holds no help at all.
void openHelpTopic(int topic);

} // namespace rupa
