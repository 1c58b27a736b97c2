// Word reader: walks the bytes of the hand-written text files (the tags file,
// the diary file) the way a stream is read with "%Ns", "%d" and a line read:
// whitespace, line breaks too, is skipped before words and numbers. Also the
// quoted text that both files carry at the end of a record, and the fatal exit
// they take for a malformed one.
//
// Threads: a reader belongs to the thread that made it; the free functions
// keep no state and any thread may call them.
#pragma once

#include <string>

struct WordReader {
    const std::string& bytes; // the whole file; outlives the reader
    size_t at = 0;            // the next byte to read

    void skip_space();
    // The next word of at most `longest` bytes (a longer one goes on as the
    // next word); false at the end of the bytes.
    bool word(std::string& out, size_t longest);
    // A decimal number with an optional sign; a failed read leaves the position
    // on the word that is no number. Values beyond an int are held at its limits.
    bool integer(int& value);
    // The rest of the current line, at most `longest` bytes, its line break
    // included when it fits (a longer line goes on as further words).
    std::string rest_of_line(size_t longest);
};

// The text between the first and the last double quote of a line, its C
// escapes undone; false when there is none of at least one character. Any thread.
bool word_reader_quoted_text(const std::string& line, std::string& text);
// Flushes standard error, shows the message box and ends the program with a
// failure status (through fatal_exit, so tools can intercept it). Any thread.
[[noreturn]] void word_reader_fail(const std::string& box_text);
