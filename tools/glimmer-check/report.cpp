// Report: collecting, ordering and printing the checker's lines.
#include "report.h"

#include "world/data_report.h"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
void from_sink(const DataMessage& message) {
    report().add(std::string(message.file), message.line, std::string(message.text));
}

// A case-insensitive prefix test: 'ERROR: x' and 'error ...' count, while 'WARNING: x' does not.
bool is_error(const std::string& text) {
    return strncasecmp(text.c_str(), "error", 5) == 0;
}
} // namespace

Report& report() {
    static Report one;
    return one;
}

void report_install_sink() {
    data_report_set_sink(from_sink);
}

// Ends every line with exactly one newline, so an empty text becomes a bare line.
void Report::add(const std::string& file, int line, const std::string& text) {
    std::string whole = text;
    if (whole.empty() || whole.back() != '\n') whole += '\n';
    lines_.push_back({file, line, std::move(whole)});
}

void Report::add(const std::string& file, int line, const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    // Formatted text longer than the buffer is cut to 2047 characters.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    add(file, line, std::string(text));
}

// Looks only at lines added since the last flush.
bool Report::has_error(const std::string& file) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.file == file && is_error(l.text); });
}

void Report::flush() {
    std::vector<std::string> files; // in the order they came
    for (const Line& l : lines_)
        if (std::find(files.begin(), files.end(), l.file) == files.end()) files.push_back(l.file);
    std::stable_sort(lines_.begin(), lines_.end(), [&](const Line& a, const Line& b) {
        const auto fa = std::find(files.begin(), files.end(), a.file);
        const auto fb = std::find(files.begin(), files.end(), b.file);
        return fa != fb ? fa < fb : a.line < b.line;
    });
    for (const Line& l : lines_) {
        if (muted_) break;
        if (l.line > 0)
            std::fprintf(stderr, "%s:%d: %s", l.file.c_str(), l.line, l.text.c_str());
        else
            std::fprintf(stderr, "%s: %s", l.file.c_str(), l.text.c_str());
        if (is_error(l.text)) ++errors_;
    }
    std::fflush(stderr);
    lines_.clear();
}

void report_captured(const std::string& file, const std::function<void()>& work) {
    // Standard error goes to a temporary file while the work runs, and comes
    // back however the work ends.
    struct Capture {
        const std::string& file;
        FILE* into = std::tmpfile();
        int saved = -1;
        explicit Capture(const std::string& f) : file(f) {
            std::fflush(stderr);
            // Without a temporary file nothing is redirected, and the work's output stays on
            // standard error.
            if (into) saved = dup(STDERR_FILENO);
            if (saved >= 0) dup2(fileno(into), STDERR_FILENO);
        }
        ~Capture() {
            std::fflush(stderr);
            if (saved >= 0) {
                dup2(saved, STDERR_FILENO);
                close(saved);
                std::rewind(into);
                char line[4096];
                while (std::fgets(line, sizeof line, into))
                    if (std::strncmp(line, "Message: ", 9) != 0) report().add(file, 0, std::string(line));
            }
            if (into) std::fclose(into);
        }
    } capture(file);
    work();
}
