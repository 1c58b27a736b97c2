// Game variables: the file reader, typed access and reset.
#include "world/variables.h"
#include "world/scanner.h"

#include "core/check.h"
#include "core/message_box.h"
#include "world/data_report.h"
#include "world/script.h"

#include <glib.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace {
// One record of the variables file. Booleans and integers keep their number in value, and floats
// keep their 32-bit pattern from float_bits, so one atomic serves every type. variables_reset
// copies default_value back into value.
struct Variable {
    int type = 0;                  // VARIABLE_BOOLEAN, _INTEGER or _FLOAT; fixed at start-up
    std::string name;              // as written in the file
    std::atomic<int64_t> value{0}; // current value; script threads and the profile write it
    int64_t default_value = 0;     // the file's value
};

// by_name points at the Variables that the unique_ptrs own, so those addresses stay put as the
// vector grows. Both containers are filled together and cleared together.
struct VariablesModule {
    std::vector<std::unique_ptr<Variable>> variables;   // file order; built once by variables_init
    std::unordered_map<std::string, Variable*> by_name; // exact names
    // Past 65535 records this wraps around: the 65536th variable brings count back to 0.
    uint16_t count = 0;                                 // variables read (16 bits)
    bool initialised = false;                           // between init and cleanup; main thread
} g;

// The float's bits go in the low 32 bits and the upper bits stay zero, so 1.0f is stored as
// 0x3F800000.
int64_t float_bits(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return static_cast<int64_t>(bits);
}

// Only the low 32 bits are read back, which undoes float_bits exactly.
float bits_float(int64_t v) {
    uint32_t bits = static_cast<uint32_t>(v);
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// One record "%255s%255s = %255s": false when it did not yield all three
// tokens (reading goes on where it stopped, as a C stream would).
bool read_record(TextScanner& in, std::string& type, std::string& name, std::string& value) {
    // The && chain stops at the first piece that is missing. For "BOOLEAN flag TRUE" without '=',
    // the two words are consumed and literal('=') fails, so the next read starts at "TRUE".
    return in.word(type) && in.word(name) && in.literal('=') && in.word(value);
}

// A null name gives nullptr with no message. An unknown name shows two boxes, the kind's message
// and then the name, and callers then fall back to 0 or do nothing.
Variable* lookup(const char* name, const char* function, const char* kind_message) {
    ENGINE_CHECK(g.initialised, function, "variables");
    if (!name) return nullptr;
    auto it = g.by_name.find(name);
    if (it != g.by_name.end()) return it->second;
    message_box_show(kind_message);
    message_box_show(name);
    return nullptr;
}

const char* const BOOLEAN_MISSING =
    "Something goes wrong: boolean value not found in profile variables list.";
const char* const INTEGER_MISSING =
    "Something goes wrong: integer value not found in profile variables list.";
const char* const FLOAT_MISSING = "Something goes wrong: float value not found in profile variables list.";

// Parses one value by its type word; false for an unknown type word.
bool parse_value(const std::string& type, const std::string& token, int& kind, int64_t& value) {
    // Type words are matched in any case. A boolean is 1 only for "TRUE" in any case, so "1" or
    // "yes" reads as 0. The g_ascii_ parsers ignore the locale, so "0.5" parses the same
    // everywhere, and a token that is not a number yields 0.
    if (strcasecmp(type.c_str(), "BOOLEAN") == 0) {
        kind = VARIABLE_BOOLEAN;
        value = strcasecmp(token.c_str(), "TRUE") == 0 ? 1 : 0;
    } else if (strcasecmp(type.c_str(), "INTEGER") == 0) {
        kind = VARIABLE_INTEGER;
        value = static_cast<int64_t>(g_ascii_strtoull(token.c_str(), nullptr, 10));
    } else if (strcasecmp(type.c_str(), "FLOAT") == 0) {
        kind = VARIABLE_FLOAT;
        value = float_bits(static_cast<float>(g_ascii_strtod(token.c_str(), nullptr)));
    } else {
        return false;
    }
    return true;
}
} // namespace

void variables_init(const std::string& path) {
    // This runs once, only after the script is open. initialised is set before the file is read,
    // so an unreadable file leaves a usable module with no variables.
    ENGINE_CHECK(!g.initialised && script_is_open(), "variables_init", "variables");
    g.initialised = true;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        data_report(path, 0, "ERROR: %s: the variables file cannot be read.\n", path.c_str());
        return;
    }
    std::ostringstream text;
    text << file.rdbuf();
    TextScanner records(text.str());
    std::string type, name, token;
    // Only the first broken record of a run is reported. Further failures stay silent until a
    // whole record reads again.
    bool skipping = false; // a record was cut short: what follows is read out of step
    LineCounter lines(records.text());
    while (!records.at_end()) {
        records.skip_space();
        const int line = lines.line_at(records.position());
        if (!read_record(records, type, name, token)) {
            // NOTE: the game skips such words silently; only a checker hears of it.
            if (!skipping && !records.at_end())
                data_note(path, line,
                          "ERROR: %s: record skipped from '%s': TYPE name = value expected; the words up to "
                          "the next whole record are lost.\n",
                          path.c_str(), type.c_str());
            skipping = true;
            continue;
        }
        skipping = false;
        int kind = 0;
        int64_t value = 0;
        if (!parse_value(type, token, kind, value)) {
            data_report(path, line,
                        "ERROR: %s: unknown variable type %s. BOOLEAN, INTEGER or FLOAT expected.\n",
                        path.c_str(), type.c_str());
            // An unknown type or a duplicate name ends reading at that record, and the variables
            // read before it stay.
            return;
        }
        if (g.by_name.count(name)) {
            data_report(path, line, "ERROR: %s: variable %s already exists.\n", path.c_str(), name.c_str());
            return;
        }
        auto variable = std::make_unique<Variable>();
        variable->type = kind;
        variable->name = name;
        variable->value = value;
        variable->default_value = value;
        // The raw pointer is taken before the unique_ptr moves into the vector.
        g.by_name.emplace(name, variable.get());
        g.variables.push_back(std::move(variable));
        g.count = static_cast<uint16_t>(g.count + 1);
    }
}

void variables_cleanup() {
    ENGINE_CHECK(g.initialised, "variables_cleanup", "variables");
    g.by_name.clear();
    g.variables.clear();
    g.count = 0;
    g.initialised = false;
}

int variables_get_boolean(const char* name) {
    Variable* v = lookup(name, "variables_get_boolean", BOOLEAN_MISSING);
    // A missing variable reads as 0, the same as a stored false.
    return v ? static_cast<int>(v->value.load()) : 0;
}

void variables_set_boolean(const char* name, int value) {
    if (Variable* v = lookup(name, "variables_set_boolean", BOOLEAN_MISSING)) v->value = value;
}

int64_t variables_get_integer(const char* name) {
    Variable* v = lookup(name, "variables_get_integer", INTEGER_MISSING);
    return v ? v->value.load() : 0;
}

// The int32 is sign-extended, so -1 is stored as -1 in the 64-bit value.
void variables_set_integer(const char* name, int32_t value) {
    if (Variable* v = lookup(name, "variables_set_integer", INTEGER_MISSING))
        v->value = static_cast<int64_t>(value);
}

float variables_get_float(const char* name) {
    Variable* v = lookup(name, "variables_get_float", FLOAT_MISSING);
    return v ? bits_float(v->value.load()) : 0.0f;
}

void variables_set_float(const char* name, float value) {
    if (Variable* v = lookup(name, "variables_set_float", FLOAT_MISSING)) v->value = float_bits(value);
}

// The pointer stays valid until variables_cleanup, and writes through it bypass the type check.
std::atomic<int64_t>* variables_get_pointer_to_integer(const char* name) {
    Variable* v = lookup(name, "variables_get_pointer_to_integer", INTEGER_MISSING);
    return v ? &v->value : nullptr;
}

void variables_reset() {
    ENGINE_CHECK(g.initialised, "variables_reset", "variables");
    for (auto& v : g.variables)
        v->value = v->default_value;
}

uint16_t variables_count() {
    return g.count;
}

// Visits variables in file order with their raw values, so a float arrives as its bit pattern.
void variables_for_each(const std::function<void(const std::string&, int, int64_t)>& fn) {
    for (auto& v : g.variables)
        fn(v->name, v->type, v->value.load());
}

int variables_type_of(const std::string& name) {
    auto it = g.by_name.find(name);
    // An unknown name gives 0.
    return it == g.by_name.end() ? 0 : it->second->type;
}

std::string variables_type_name(int type) {
    switch (type) {
    case VARIABLE_BOOLEAN: return "BOOLEAN";
    case VARIABLE_INTEGER: return "INTEGER";
    case VARIABLE_FLOAT: return "FLOAT";
    default: return "type " + std::to_string(type);
    }
}

// Unlike the setters, this shows no message box and fails quietly on an unknown name or a
// different type. The value is stored as given, so a float must already be its bit pattern.
bool variables_assign(const std::string& name, int type, int64_t value) {
    auto it = g.by_name.find(name);
    if (it == g.by_name.end() || it->second->type != type) return false;
    it->second->value = value;
    return true;
}
