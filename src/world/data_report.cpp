// Data report: the sink of the data loaders' messages and its default.
#include "world/data_report.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {
std::atomic<DataMessageSink> g_sink{nullptr}; // tools only; set before loads start

std::string formatted(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int size = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (size <= 0) return std::string();
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
    return text;
}
} // namespace

void data_report_set_sink(DataMessageSink sink) {
    g_sink = sink;
}

void data_report_text(const std::string& file, int line, const std::string& text, bool quiet) {
    if (DataMessageSink sink = g_sink.load()) {
        sink(DataMessage{file, line, text, quiet});
        return;
    }
    // One write per line, so lines of loads on two threads never mix.
    if (!quiet) std::fputs(text.c_str(), stderr);
}

void data_report(const std::string& file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    data_report_text(file, line, text, false);
}

void data_note(const std::string& file, int line, const char* format, ...) {
    if (!g_sink.load()) return; // nobody listens: not even formatted
    va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    data_report_text(file, line, text, true);
}

int data_line_at(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

int LineCounter::line_at(size_t offset) {
    offset = std::min(offset, text_.size());
    if (offset < counted_) return data_line_at(text_, offset); // a step back: counted again
    line_ += static_cast<int>(std::count(text_.begin() + static_cast<long>(counted_),
                                         text_.begin() + static_cast<long>(offset), '\n'));
    counted_ = offset;
    return line_;
}
