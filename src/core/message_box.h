// Message boxes for problems the player must see. Any thread may call these.
// With GLIMMER_NO_MESSAGE_BOX=1 set, or when no box can be shown, the text
// goes to standard error and the program goes on: a box never hangs a test.
#pragma once

#include <string>

// Shows a modal box titled "Message" with one OK button and the text.
void message_box_show(const std::string& text);
