// Tags: the table of texts the player reads, keyed by tags such as
// "#TEXT_CONTINUE". Code and scripts pass tags where text is wanted and look
// them up at the last moment; a string that is no known tag is shown as it is.
//
// Threads: tags_init and tags_cleanup run on the main thread at start-up and
// shutdown; lookups may come from any thread in between.
#pragma once

#include <string>

// Reads the tags file into the table. A malformed file ends the program after
// an error line and a message box; a missing file leaves the table empty (every
// tag is then shown as itself) after an error line. Main thread.
void tags_init(const std::string& path);
// The text of a tag of the table; for none, none; for anything else (an
// unknown tag, plain text) the string itself. The text is owned by the table
// and lives until tags_cleanup: copy it to keep it. Any thread.
const char* tags_get(const char* string);
// The same for a std::string, as a copy. Any thread.
std::string tags_get(const std::string& string);
// Number of tags in the table. Any thread.
int tags_count();
// Releases every text and the table. Main thread, at exit.
void tags_cleanup();
