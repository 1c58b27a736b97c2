// Report: every line glimmer-check prints, each with the file and the line
// it is about, printed file by file in line order as "file:line: text" (the
// form compilers use, so editors jump to it). The engine's loaders feed it
// through their message sink; the checker's own lines join them.
//
// Threads: the main thread only (the checker loads one file at a time).
#pragma once

#include <functional>
#include <string>
#include <vector>

class Report {
public:
    // A line about a file (line 0: the file as a whole); text ends with '\n'.
    void add(const std::string& file, int line, const std::string& text);
    // The same for a line the checker words itself.
    void add(const std::string& file, int line, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    // Prints what was added since the last flush: file by file in the order
    // they came, each file's lines by line (lines of one line in the order they came).
    void flush();
    // While muted, flush drops the lines instead (data read only to check others against).
    void set_muted(bool muted) { muted_ = muted; }
    // ERROR lines printed so far.
    int errors() const { return errors_; }
    // An ERROR line about the file waits to be printed.
    bool has_error(const std::string& file) const;

private:
    struct Line {
        std::string file;
        int line;
        std::string text;
    };
    std::vector<Line> lines_;
    bool muted_ = false;
    int errors_ = 0;
};

// The checker's one report; the data loaders' messages go to it once the sink is installed.
Report& report();
void report_install_sink();

// Runs work with standard error caught. The engine prints a few lines past
// the sink (a missing picture's line, a message box's text): a box repeats an
// ERROR line the sink already gave and is dropped; any other line is added
// for the file as a whole.
void report_captured(const std::string& file, const std::function<void()>& work);
