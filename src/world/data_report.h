// Data report: where the loaders of the data files (location files, tags,
// variables, inventory, diary) send their messages. The game keeps the
// default: each line goes to standard error as it always has, and the lines
// only a checker wants are dropped. A tool that checks the data (the data
// checker) sets a sink and gets every line with the file and the line in it
// that it is about, so it can print "file:line: ERROR: ..." for an editor.
//
// Threads: any thread may report; the sink is set once, before any load.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One message about a data file.
struct DataMessage {
    std::string_view file; // the file it is about, as the loader opened it
    int line = 0;          // its line there, from 1; 0 for the file as a whole
    std::string_view text; // the whole line as the engine prints it, ending in '\n'
    bool quiet = false;    // a line the engine keeps to itself: only a checker prints it
};

using DataMessageSink = void (*)(const DataMessage& message);
// None (the default) prints every line that is not quiet on standard error.
void data_report_set_sink(DataMessageSink sink);

// Reports a line the engine prints; the format makes the whole line.
void data_report(const std::string& file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Reports a line only a checker prints: where the engine goes on silently.
void data_note(const std::string& file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The same with the line already made.
void data_report_text(const std::string& file, int line, const std::string& text, bool quiet);

// The line, from 1, of the byte at offset in a file's text. Any thread.
int data_line_at(std::string_view text, size_t offset);

// The same for a reader whose offsets only move forward: each byte is counted once.
class LineCounter {
public:
    explicit LineCounter(std::string_view text) : text_(text) {}
    int line_at(size_t offset);

private:
    std::string_view text_;
    size_t counted_ = 0; // bytes before this offset are counted in line_
    int line_ = 1;
};
