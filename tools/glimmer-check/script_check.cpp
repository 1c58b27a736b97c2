// Script check: argument counts, constant arguments' types and what they name.
#include "script_check.h"

#include "game/play/hidden_objects.h"
#include "game/play/hints.h"
#include "game/play/panel.h"
#include "game_data.h"
#include "report.h"
#include "script_scan.h"
#include "text_fit.h"
#include "tree.h"
#include "world/script_signatures.h"
#include "world/tags.h"
#include "world/variables.h"

#include <cmath>
#include <cstdlib>
#include <set>

namespace {
constexpr size_t LONGEST_NAME = 255; // a location file's tokens, object names among them
constexpr int LIST_NAMES = 16;       // the hidden-object list's slots
constexpr int MOST_INSTANCES = 4;    // found bits per name
constexpr int LAST_GROUP = 15;       // groups 1..15 are close-ups, 0 the location itself
constexpr int CAPTION_ARGUMENTS = 5; // instructions_load: x, y, alignment, size, text

// plural(1, "argument") gives "1 argument", and plural(3, "argument") gives "3 arguments".
std::string plural(int n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Any other value, such as the 0 that variable_type_of gives for a non-variable kind, reads as 'of
// no type' in the mismatch warning.
const char* variable_type_name(int type) {
    switch (type) {
    case VARIABLE_BOOLEAN: return "BOOLEAN";
    case VARIABLE_INTEGER: return "INTEGER";
    case VARIABLE_FLOAT: return "FLOAT";
    default: return "of no type";
    }
}

int variable_type_of(ScriptArg kind) {
    switch (kind) {
    case ScriptArg::BOOLEAN_VARIABLE: return VARIABLE_BOOLEAN;
    case ScriptArg::INTEGER_VARIABLE: return VARIABLE_INTEGER;
    case ScriptArg::FLOAT_VARIABLE: return VARIABLE_FLOAT;
    default: return 0;
    }
}

// The kind of the argument at index k (from 0) of a function.
ScriptArg kind_at(const ScriptSignature& s, size_t k) {
    if (k < s.arguments.size()) return s.arguments[k];
    if (!s.repeated.empty()) return s.repeated[(k - s.arguments.size()) % s.repeated.size()];
    return ScriptArg::ANY;
}

bool is_number_kind(ScriptArg kind) {
    // A diary entry counts as a number here, so its type is checked like one.
    return kind == ScriptArg::NUMBER || kind == ScriptArg::INTEGER || kind == ScriptArg::DIARY_ENTRY;
}

// A constant number argument, when the call has one there.
const ScriptValue* number_at(const ScriptCall& call, size_t k) {
    // Null when the call is shorter than k + 1 or the value there is not a constant number, so
    // callers skip what only run time decides.
    return k < call.values.size() && call.values[k].kind == ScriptValue::NUMBER ? &call.values[k] : nullptr;
}

// A string Lua would read as a number (lua_tonumber).
bool reads_as_number(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r'))
        ++end;
    return end && *end == '\0';
}

// One checker per script: its two sets, which make each unknown function and each hidden-object
// name count once, hold only that script's calls.
class ScriptCheck {
public:
    ScriptCheck(const std::string& path, const ScriptScan& scan, const GameData& data)
        : path_(path), scan_(scan), data_(data) {}

    void run() {
        // Each call goes to engine_call when the signature table knows its function, and to
        // other_call otherwise.
        for (const ScriptCall& call : scan_.calls) {
            if (const ScriptSignature* signature = script_signature(call.function))
                engine_call(call, *signature);
            else
                other_call(call);
        }
    }

private:
    // A call of something that is no engine function: a script's or Lua's, or nothing's.
    void other_call(const ScriptCall& call) {
        const std::string& name = call.function;
        // Names that Lua provides or any script defines pass; insert fails for a name already
        // reported, so only the first call of each unknown function warns.
        if (data_.builtin.count(name) || data_.globals.count(name) || !unknown_reported_.insert(name).second)
            return;
        report().add(path_, call.line,
                     "WARNING: function '%s' is not defined by the engine, Lua or any script.", name.c_str());
    }

    void engine_call(const ScriptCall& call, const ScriptSignature& s) {
        // The count is checked first because a wrong count turns off the type checks. What string
        // constants name, and diary entries, are still checked, each at its own line when the
        // value has one.
        const bool count_right = count(call, s);
        for (size_t k = 0; k < call.values.size(); ++k) {
            const ScriptValue& v = call.values[k];
            const ScriptArg kind = kind_at(s, k);
            const int line = v.line ? v.line : call.line;
            // With a wrong count the arguments are likely out of place: their types say little.
            if (count_right) type(call, k, kind, v, line);
            if (v.kind == ScriptValue::STRING) reference(call, kind, v.text, line);
            if (v.kind == ScriptValue::NUMBER && kind == ScriptArg::DIARY_ENTRY) diary_entry(v, line);
        }
        if (call.function == "hidden_object_add") hidden_object_limits(call);
        if (call.function == "idea") idea_size(call);
    }

    // An idea the idea box cannot hold even at its floor size is cut short.
    void idea_size(const ScriptCall& call) {
        // Only a constant string can be measured; a computed text is skipped.
        if (call.values.empty() || call.values[0].kind != ScriptValue::STRING) return;
        const std::string& text = call.values[0].text;
        if (is_unknown_tag(data_, text)) return; // reported as an unknown tag already
        check_text_fits(path_, call.values[0].line ? call.values[0].line : call.line, "idea", text,
                        "the idea box (700 wide, 2 lines)", hints_idea_layout);
    }

    // False (after a warning) when the call gives too few or too many arguments.
    bool count(const ScriptCall& call, const ScriptSignature& s) {
        const char* f = call.function.c_str();
        // A signature with a repeated group is counted by its own rule.
        if (!s.repeated.empty()) return repeated_count(call, s);
        if (call.count < 0) { // an open call gives at least its fixed arguments
            // With no upper limit (most below 0) an open call always fits; with most 2 and 3 fixed
            // arguments it warns 'takes at most 2 arguments, not 3 or more'.
            if (s.most < 0 || call.least <= s.most) return true;
            report().add(path_, call.line, "WARNING: %s takes at most %s, not %d or more.", f,
                         plural(s.most, "argument").c_str(), call.least);
            return false;
        }
        if (call.count >= s.least && (s.most < 0 || call.count <= s.most)) return true;
        // A single allowed count is worded as one number, with 0 as 'no arguments'; a range names
        // both ends.
        if (s.least == s.most)
            report().add(path_, call.line, "WARNING: %s takes %s, not %d.", f,
                         s.least ? plural(s.least, "argument").c_str() : "no arguments", call.count);
        else
            report().add(path_, call.line, "WARNING: %s takes %d or %d arguments, not %d.", f, s.least,
                         s.most, call.count);
        return false;
    }

    // instructions_load: the fixed part, then as many groups as its count says.
    bool repeated_count(const ScriptCall& call, const ScriptSignature& s) {
        const int fixed = static_cast<int>(s.arguments.size());
        const int group = static_cast<int>(s.repeated.size());
        // The number of groups is the last fixed argument.
        const ScriptValue* groups = number_at(call, static_cast<size_t>(fixed - 1));
        // When the call is open, or the count is not a constant number within 0..1000, only the
        // minimum can be checked.
        if (call.count < 0 || !groups || groups->number < 0 || groups->number > 1000) {
            if (call.count < 0 || call.count >= s.least) return true;
            report().add(path_, call.line, "WARNING: %s takes at least %d arguments, not %d.",
                         call.function.c_str(), s.least, call.count);
            return false;
        }
        const int n = static_cast<int>(groups->number);
        // With 2 fixed arguments, groups of 5 and a count of 3, the call needs 2 + 5 * 3 = 17
        // arguments; a fractional count such as 3.5 is cut to 3.
        const int wanted = fixed + group * n;
        if (call.count == wanted) return true;
        report().add(path_, call.line,
                     "WARNING: %s with a count of %d takes %d arguments (%d, then %d for each), not %d.",
                     call.function.c_str(), n, wanted, fixed, group, call.count);
        return false;
    }

    // A constant of a type the engine reads as something else.
    void type(const ScriptCall& call, size_t k, ScriptArg kind, const ScriptValue& v, int line) {
        const char* f = call.function.c_str();
        // Messages number the arguments from 1.
        const int n = static_cast<int>(k) + 1;
        // Number kinds warn for a string that does not read as a number and for true, false or
        // nil, and booleans warn for numbers and strings. Other kinds except ANY warn only for
        // true, false or nil, so a number passed where a string is expected goes unreported.
        if (is_number_kind(kind)) {
            if (v.kind == ScriptValue::STRING && !reads_as_number(v.text))
                report().add(path_, line,
                             "WARNING: argument %d of %s is the string \"%s\", not a number: it reads as 0.",
                             n, f, v.text.c_str());
            else if (v.kind == ScriptValue::BOOLEAN || v.kind == ScriptValue::NIL)
                report().add(path_, line, "WARNING: argument %d of %s is %s, not a number: it reads as 0.", n,
                             f, v.kind == ScriptValue::NIL ? "nil" : (v.truth ? "true" : "false"));
        } else if (kind == ScriptArg::BOOLEAN) {
            if (v.kind == ScriptValue::NUMBER)
                report().add(path_, line,
                             "WARNING: argument %d of %s is the number %g, not a boolean: every number is "
                             "true in Lua.",
                             n, f, v.number);
            else if (v.kind == ScriptValue::STRING)
                report().add(
                    path_, line,
                    "WARNING: argument %d of %s is the string \"%s\", not a boolean: every string is true in "
                    "Lua.",
                    n, f, v.text.c_str());
        } else if (kind != ScriptArg::ANY) {
            if (v.kind == ScriptValue::BOOLEAN || v.kind == ScriptValue::NIL)
                report().add(
                    path_, line,
                    "WARNING: argument %d of %s is %s, not a string: it names nothing and the call does "
                    "nothing.",
                    n, f, v.kind == ScriptValue::NIL ? "nil" : (v.truth ? "true" : "false"));
        }
    }

    // What a constant string names, by the argument's kind.
    void reference(const ScriptCall& call, ScriptArg kind, const std::string& s, int line) {
        // Only constant strings reach here. Each kind looks its name up in data or on disk; files
        // and folders are taken relative to DATA_FOLDER, with the name appended as written.
        const char* text = s.c_str();
        switch (kind) {
        case ScriptArg::OBJECT:
            // A name longer than the location file's token limit is reported by its length instead
            // of being looked up.
            if (s.size() > LONGEST_NAME)
                report().add(
                    path_, line,
                    "WARNING: object name of %zu characters: a location file's names have at most %zu.",
                    s.size(), LONGEST_NAME);
            else if (!s.empty() && !data_.objects.count(s)) // an empty name is none (drag's target)
                report().add(path_, line, "WARNING: object '%s' is declared by no location file.", text);
            break;
        case ScriptArg::KEY:
        case ScriptArg::TEXT:
            if (is_unknown_tag(data_, s))
                report().add(path_, line,
                             "WARNING: tag '%s' is not in common/tags.txt: the player sees the tag itself.",
                             text);
            break;
        case ScriptArg::ITEM:
            // Items are checked only when the inventory was read.
            if (data_.items_known && !data_.items.count(s))
                report().add(path_, line, "WARNING: item '%s' is not in common/inventory.", text);
            break;
        case ScriptArg::BOOLEAN_VARIABLE:
        case ScriptArg::INTEGER_VARIABLE:
        case ScriptArg::FLOAT_VARIABLE: variable(kind, s, line); break;
        case ScriptArg::SOUND:
            if (!is_file(std::string(DATA_FOLDER) + s))
                report().add(path_, line, "WARNING: sound file '%s' does not exist.", text);
            break;
        case ScriptArg::VIDEO:
            if (!is_file(std::string(DATA_FOLDER) + s))
                report().add(path_, line, "WARNING: video file '%s' does not exist.", text);
            break;
        case ScriptArg::PICTURE:
            if (!is_file(std::string(DATA_FOLDER) + s))
                report().add(path_, line, "WARNING: picture '%s' does not exist.", text);
            break;
        case ScriptArg::FOLDER:
            if (!is_folder(std::string(DATA_FOLDER) + s))
                report().add(path_, line, "WARNING: folder '%s' does not exist.", text);
            break;
        case ScriptArg::LOCATION:
            if (!location_exists(s))
                report().add(path_, line, "WARNING: location '%s' does not exist.", text);
            break;
        case ScriptArg::CHARACTER:
            // An empty name passes; any other name stands for the portrait characters/<name>.png.
            if (!s.empty() && !is_file(std::string(DATA_FOLDER) + "characters/" + s + ".png"))
                report().add(path_, line, "WARNING: portrait 'characters/%s.png' does not exist.", text);
            break;
        case ScriptArg::HANDLER:
            // The engine runs it after this script's location is loaded: this script must define it.
            if (!s.empty() && !scan_.functions.count(s))
                report().add(path_, line, "WARNING: %s handler '%s' is not defined by the script.",
                             call.function.c_str(), text);
            break;
        default: break;
        }
    }

    void variable(ScriptArg kind, const std::string& name, int line) {
        // Nothing is checked when the variables file was not read. A known variable of another
        // type gets the mismatch warning, such as "variable 'x' is INTEGER, not BOOLEAN."
        if (!data_.variables_known) return;
        auto it = data_.variables.find(name);
        const int wanted = variable_type_of(kind);
        if (it == data_.variables.end())
            report().add(
                path_, line,
                "WARNING: variable '%s' is not in common/variables: the game shows two message boxes here.",
                name.c_str());
        else if (it->second != wanted)
            report().add(path_, line, "WARNING: variable '%s' is %s, not %s.", name.c_str(),
                         variable_type_name(it->second), variable_type_name(wanted));
    }

    void diary_entry(const ScriptValue& v, int line) {
        // Non-finite values and those beyond int range are skipped so the cast is defined. The
        // value is then cut toward zero and taken modulo 65536, so 65537 looks up entry 1 and -1
        // looks up entry 65535.
        if (!data_.diary_known || !std::isfinite(v.number) || std::fabs(v.number) > 2147483647.0) return;
        const int id = static_cast<int>(v.number); // read as an integer, compared in 16 bits
        if (!data_.diary_ids.count(static_cast<uint16_t>(id)))
            report().add(path_, line, "WARNING: diary entry %d is not in common/diary.txt.", id);
    }

    // The list has sixteen names of one to four instances, in groups 0..15:
    // the game refuses a registration outside them at run time.
    void hidden_object_limits(const ScriptCall& call) {
        // The third, fourth and fifth arguments are count, group and instance, each checked only
        // when it is a constant number.
        const ScriptValue* count = number_at(call, 2);
        const ScriptValue* group = number_at(call, 3);
        const ScriptValue* instance = number_at(call, 4);
        const int line = call.line;
        if (count && (count->number < 1 || count->number > MOST_INSTANCES))
            report().add(path_, line,
                         "WARNING: hidden_object_add count %g is outside 1..%d: the game refuses the object.",
                         count->number, MOST_INSTANCES);
        if (group && (group->number < 0 || group->number > LAST_GROUP))
            report().add(path_, line,
                         "WARNING: hidden_object_add group %g is outside 0..%d: the game refuses the object.",
                         group->number, LAST_GROUP);
        // A name counted 2..4 needs an instance: exactly four arguments means it is missing, and
        // with a count of 3 an instance of 4 is out of range.
        if (count && count->number >= 2 && count->number <= MOST_INSTANCES) {
            if (call.count == 4)
                report().add(
                    path_, line,
                    "WARNING: hidden_object_add of a name counted %g needs the instance (1..%g) as its fifth "
                    "argument: the game refuses the object.",
                    count->number, count->number);
            else if (instance && (instance->number < 1 || instance->number > count->number))
                report().add(
                    path_, line,
                    "WARNING: hidden_object_add instance %g is outside 1..%g: the game refuses the object.",
                    instance->number, count->number);
        }
        // The name is the second argument, and only a constant string can be counted.
        if (call.values.size() < 2 || call.values[1].kind != ScriptValue::STRING) return;
        const std::string& key = call.values[1].text;
        if (!keys_.insert(key).second) return; // each name once, at its first registration
        // Only distinct names count, since registering a name again adds nothing, so the
        // seventeenth distinct name is the first refused. The width is checked only for names
        // within the sixteen that have a valid count.
        if (static_cast<int>(keys_.size()) > LIST_NAMES)
            report().add(
                path_, line,
                "WARNING: hidden-object name '%s' comes after the %d this script already registers: the "
                "list holds %d, so the game refuses it.",
                key.c_str(), LIST_NAMES, LIST_NAMES);
        else if (count && count->number >= 1 && count->number <= MOST_INSTANCES)
            list_label_width(key, static_cast<int>(count->number), line);
    }

    // The label as the list first shows it, every instance still to find, in its place in the list.
    void list_label_width(const std::string& key, int total, int line) {
        if (is_unknown_tag(data_, key)) return; // reported as an unknown tag already
        // The lambda ignores the text it is given and lays out the whole label built for the name,
        // with all total instances still to find.
        check_text_fits(
            path_, line, "hidden-object name", key, "its place in the list (150 wide, 1 line)",
            [&](const std::string&) { return ho_list_label_layout(ho_list_label(key, total, total)); });
    }

    // References: the checker lives only within check_script's call, while the caller's path, scan
    // and data stay alive.
    const std::string& path_;
    const ScriptScan& scan_;
    const GameData& data_;
    std::set<std::string> unknown_reported_; // functions reported once, at their first call
    std::set<std::string> keys_;             // hidden-object names this script registers
};
} // namespace

// A script that does not compile gets Lua's message as an ERROR at its line and no other check.
// One that compiles but cannot be read gets a single file-wide warning.
void check_script(const std::string& path, const ScriptScan& scan, const GameData& data) {
    if (!scan.compiles) {
        report().add(path, scan.error_line, "ERROR: %s", scan.error.c_str());
        return;
    }
    if (scan.unread) {
        report().add(path, 0,
                     "WARNING: the compiled script cannot be read by this checker: its calls are not "
                     "checked.");
        return;
    }
    ScriptCheck(path, scan, data).run();
}
