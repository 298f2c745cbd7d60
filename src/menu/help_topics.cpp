/*
 * Opens a help topic from the program folder, or beeps when that fails.
 */
#include "menu/help_topics.h"

#include "app/globals.h"
#include "platform/help.h"
#include "platform/message_box.h"

namespace rupa {

void openHelpTopic(int topic) {
    if (!platform::openHelp(gProgramFolder, topic))
        platform::messageBox().beep();
}

} // namespace rupa
