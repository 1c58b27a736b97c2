// Script scan: a Lua 5.1 tokenizer and a few patterns over its tokens.
//
// The patterns read the script the way its author wrote it, not the way Lua
// runs it: scopes are not tracked, so a name declared local anywhere counts as
// local everywhere in the script, and a call through a name that some branch
// assigns counts as defined. The checker would rather miss a misspelling than
// warn about a call that works.
#include "script_scan.h"

#include <cctype>
#include <cstring>

namespace {
enum TokenKind { NAME, STRING, NUMBER, SYMBOL };

struct Token {
    TokenKind kind;
    std::string text; // the name, the string's contents, the number or the symbol
    int line;
};

const char* const KEYWORDS[] = {"and", "break",    "do",     "else", "elseif", "end",   "false",
                                "for", "function", "if",     "in",   "local",  "nil",   "not",
                                "or",  "repeat",   "return", "then", "true",   "until", "while"};

bool is_keyword(const std::string& word) {
    for (const char* k : KEYWORDS)
        if (word == k) return true;
    return false;
}

class Lexer {
public:
    explicit Lexer(const std::string& source) : s_(source) {}

    std::vector<Token> tokens() {
        std::vector<Token> out;
        while (skip_space_and_comments()) {
            const char c = s_[i_];
            const int line = line_;
            if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                size_t start = i_;
                while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_'))
                    ++i_;
                out.push_back({NAME, s_.substr(start, i_ - start), line});
            } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                       (c == '.' && i_ + 1 < s_.size() &&
                        std::isdigit(static_cast<unsigned char>(s_[i_ + 1])))) {
                out.push_back({NUMBER, number(), line});
            } else if (c == '"' || c == '\'') {
                out.push_back({STRING, quoted(c), line});
            } else if (c == '[' && long_bracket_level() >= 0) {
                out.push_back({STRING, long_bracket(), line});
            } else {
                out.push_back({SYMBOL, symbol(), line});
            }
        }
        return out;
    }

private:
    // Skips blanks and comments; false at the end of the source.
    bool skip_space_and_comments() {
        for (;;) {
            while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_])))
                advance();
            if (i_ + 1 < s_.size() && s_[i_] == '-' && s_[i_ + 1] == '-') {
                i_ += 2;
                if (i_ < s_.size() && s_[i_] == '[' && long_bracket_level() >= 0) {
                    long_bracket();
                } else {
                    while (i_ < s_.size() && s_[i_] != '\n')
                        ++i_;
                }
                continue;
            }
            return i_ < s_.size();
        }
    }

    void advance() {
        if (s_[i_] == '\n') ++line_;
        ++i_;
    }

    // The level of a long bracket opening at i_ ("[[" 0, "[=[" 1, ...), or -1.
    int long_bracket_level() const {
        size_t j = i_ + 1;
        int level = 0;
        while (j < s_.size() && s_[j] == '=')
            ++j, ++level;
        return j < s_.size() && s_[j] == '[' ? level : -1;
    }

    // A long string or comment; an unclosed one runs to the end.
    std::string long_bracket() {
        const int level = long_bracket_level();
        i_ += static_cast<size_t>(level) + 2;
        const std::string close = "]" + std::string(static_cast<size_t>(level), '=') + "]";
        const size_t end = s_.find(close, i_);
        const size_t stop = end == std::string::npos ? s_.size() : end;
        std::string text = s_.substr(i_, stop - i_);
        while (i_ < stop)
            advance();
        i_ = end == std::string::npos ? s_.size() : end + close.size();
        return text;
    }

    // A quoted string with its escapes kept as written, except \" \' and \\.
    std::string quoted(char quote) {
        std::string text;
        ++i_;
        while (i_ < s_.size() && s_[i_] != quote && s_[i_] != '\n') {
            if (s_[i_] == '\\' && i_ + 1 < s_.size()) {
                const char next = s_[i_ + 1];
                if (next == quote || next == '\\') {
                    text += next;
                    i_ += 2;
                    continue;
                }
                text += s_[i_++];
                advance(); // an escaped line break counts as a line
                continue;
            }
            text += s_[i_++];
        }
        if (i_ < s_.size() && s_[i_] == quote) ++i_;
        return text;
    }

    std::string number() {
        const size_t start = i_;
        while (i_ < s_.size()) {
            const char c = s_[i_];
            const bool exponent_sign =
                (c == '+' || c == '-') && i_ > start && (s_[i_ - 1] == 'e' || s_[i_ - 1] == 'E') &&
                !(s_.size() > start + 1 && (s_[start + 1] == 'x' || s_[start + 1] == 'X'));
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && !exponent_sign) break;
            ++i_;
        }
        return s_.substr(start, i_ - start);
    }

    std::string symbol() {
        static const char* const LONG_SYMBOLS[] = {"...", "..", "==", "~=", "<=", ">="};
        for (const char* sym : LONG_SYMBOLS) {
            const size_t n = std::strlen(sym);
            if (s_.compare(i_, n, sym) == 0) {
                i_ += n;
                return sym;
            }
        }
        return std::string(1, s_[i_++]);
    }

    const std::string& s_;
    size_t i_ = 0;
    int line_ = 1;
};

bool is(const std::vector<Token>& t, size_t i, TokenKind kind, const char* text = nullptr) {
    return i < t.size() && t[i].kind == kind && (!text || t[i].text == text);
}
bool is_symbol(const std::vector<Token>& t, size_t i, const char* text) {
    return is(t, i, SYMBOL, text);
}

// The arguments of the call whose "(" is at open: for each one its first and
// last token index (the last is before the first when it is empty).
std::vector<std::pair<size_t, size_t>> arguments(const std::vector<Token>& t, size_t open) {
    std::vector<std::pair<size_t, size_t>> args;
    int depth = 0;
    size_t start = open + 1;
    for (size_t i = open + 1; i < t.size(); ++i) {
        if (t[i].kind != SYMBOL) continue;
        const std::string& s = t[i].text;
        if (s == "(" || s == "{" || s == "[") {
            ++depth;
        } else if ((s == ")" || s == "}" || s == "]") && depth > 0) {
            --depth;
        } else if (s == ")" && depth == 0) {
            if (i > start || !args.empty()) args.push_back({start, i - 1});
            return args;
        } else if (s == "," && depth == 0) {
            args.push_back({start, i - 1});
            start = i + 1;
        }
    }
    return args; // the call is not closed: what was read
}

// The handler argument of the engine functions that take one, by position.
int handler_position(const std::string& function) {
    if (function == "play" || function == "confirm") return 1;
    if (function == "dialog") return 3;
    return -1;
}

// Names after "local", parameters after "function ... (", loop variables after "for".
void collect_locals(const std::vector<Token>& t, size_t i, ScriptScan& scan) {
    if (is(t, i, NAME, "local")) {
        size_t j = i + 1;
        if (is(t, j, NAME, "function")) {
            if (is(t, j + 1, NAME)) scan.locals.insert(t[j + 1].text);
            return;
        }
        while (is(t, j, NAME) && !is_keyword(t[j].text)) {
            scan.locals.insert(t[j].text);
            if (!is_symbol(t, j + 1, ",")) break;
            j += 2;
        }
    } else if (is(t, i, NAME, "function")) {
        size_t j = i + 1;
        while (j < t.size() && !is_symbol(t, j, "(") && j < i + 16)
            ++j;
        for (++j; j < t.size() && !is_symbol(t, j, ")"); ++j)
            if (t[j].kind == NAME) scan.locals.insert(t[j].text);
    } else if (is(t, i, NAME, "for")) {
        for (size_t j = i + 1; is(t, j, NAME) && !is_keyword(t[j].text); j += 2) {
            scan.locals.insert(t[j].text);
            if (!is_symbol(t, j + 1, ",")) break;
        }
    }
}
} // namespace

ScriptScan script_scan(const std::string& source) {
    const std::vector<Token> t = Lexer(source).tokens();
    ScriptScan scan;
    int braces = 0; // inside a table constructor, "name =" is a field
    for (size_t i = 0; i < t.size(); ++i) {
        if (is_symbol(t, i, "{")) ++braces;
        if (is_symbol(t, i, "}") && braces > 0) --braces;
        collect_locals(t, i, scan);
        if (t[i].kind != NAME || is_keyword(t[i].text)) continue;
        const std::string& name = t[i].text;
        const bool after_local = i > 0 && is(t, i - 1, NAME, "local");
        const bool after_dot = i > 0 && (is_symbol(t, i - 1, ".") || is_symbol(t, i - 1, ":"));
        const bool after_function = i > 0 && is(t, i - 1, NAME, "function");
        if (after_function) {
            // function f() defines a global; function a.b() and local function f() do not.
            const bool local = i > 1 && is(t, i - 2, NAME, "local");
            if (!local && !is_symbol(t, i + 1, ".") && !is_symbol(t, i + 1, ":")) {
                scan.functions.insert(name);
                scan.globals.insert(name);
            }
            continue;
        }
        if (after_local || after_dot) continue;
        if (is_symbol(t, i + 1, "=") && braces == 0) {
            scan.globals.insert(name);
            if (is(t, i + 2, NAME, "function")) scan.functions.insert(name);
            continue;
        }
        const bool called = is_symbol(t, i + 1, "(") || is(t, i + 1, STRING) || is_symbol(t, i + 1, "{");
        if (!called) continue;
        scan.calls.push_back({name, t[i].line, ""});
        const int position = handler_position(name);
        if (position < 0 || !is_symbol(t, i + 1, "(")) continue;
        const auto args = arguments(t, i + 1);
        if (static_cast<int>(args.size()) <= position) continue;
        const auto [first, last] = args[static_cast<size_t>(position)];
        // Only a string literal names a handler the checker can look for.
        if (first == last && t[first].kind == STRING && !t[first].text.empty())
            scan.handlers.push_back({t[first].text, t[first].line, name});
    }
    return scan;
}
