// TextScanner: reads a text file's bytes the way C's scanf reads a stream with
// "%255s" and "%d": whitespace is skipped, a word is at most 255 characters
// (a longer one goes on as the next word), and a failed read leaves the
// position where it stopped, so the next record starts there.
#pragma once

#include <cctype>
#include <charconv>
#include <string>

class TextScanner {
public:
    explicit TextScanner(std::string text) : text_(std::move(text)) {}

    // True once a read has reached the end of the text.
    bool at_end() const { return eof_; }
    // Where the next read starts, as an offset into the text (messages name its line).
    size_t position() const { return pos_; }
    const std::string& text() const { return text_; }

    void skip_space() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
        if (pos_ >= text_.size()) eof_ = true;
    }

    // "%255s": the next word, or false at the end of the text.
    bool word(std::string& out) {
        skip_space();
        if (pos_ >= text_.size()) return false;
        const size_t start = pos_;
        while (pos_ < text_.size() && pos_ - start < 255 &&
               !std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
        if (pos_ >= text_.size()) eof_ = true;
        out.assign(text_, start, pos_ - start);
        return true;
    }

    // A literal character after optional whitespace (" =" in a scanf pattern).
    bool literal(char c) {
        skip_space();
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

    // "%d": a decimal number with an optional sign; false leaves the token in place.
    bool integer(int& value) {
        skip_space();
        if (pos_ >= text_.size()) return false;
        const char* first = text_.data() + pos_;
        const char* last = text_.data() + text_.size();
        if (*first == '+') ++first;
        auto [end, ec] = std::from_chars(first, last, value);
        if (ec != std::errc()) return false;
        pos_ = static_cast<size_t>(end - text_.data());
        if (pos_ >= text_.size()) eof_ = true;
        return true;
    }

private:
    std::string text_;
    size_t pos_ = 0;
    bool eof_ = false;
};
