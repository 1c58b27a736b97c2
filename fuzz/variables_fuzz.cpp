// The variables file: the input is the whole file. Reading prints nothing or
// exactly one of the two documented error lines (after which reading stops);
// every variable read has one of the three types, reads back through its
// typed getter, takes a new value through its setter and gets the file's
// value back from variables_reset. An unknown name shows its two boxes.
#include "fuzz_support.h"

#include "world/script.h"
#include "world/variables.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
const char* const PATH = "share/frostwick/common/variables";

struct Read {
    std::string name;
    int type;
    int64_t value;
};

void check_messages(const std::string& text) {
    if (text.empty()) return;
    const std::string prefix = std::string("ERROR: ") + PATH + ": ";
    FUZZ_CHECK(std::count(text.begin(), text.end(), '\n') == 1 && ends_with(text, "\n"), text);
    const bool bad_type = starts_with(text, prefix + "unknown variable type ") &&
                          ends_with(text, ". BOOLEAN, INTEGER or FLOAT expected.\n");
    const bool twice = starts_with(text, prefix + "variable ") && ends_with(text, " already exists.\n");
    FUZZ_CHECK(bad_type || twice, text);
}

float float_of(int64_t bits) {
    const uint32_t low = static_cast<uint32_t>(bits);
    float f = 0;
    std::memcpy(&f, &low, sizeof f);
    return f;
}

// Each variable's typed getter and setter; a name with a NUL byte cannot be
// named through the C strings the getters take.
void check_access(const Read& v) {
    const char* name = v.name.c_str();
    if (std::strlen(name) != v.name.size()) return;
    switch (v.type) {
    case VARIABLE_BOOLEAN:
        FUZZ_CHECK(variables_get_boolean(name) == static_cast<int>(v.value), v.name);
        variables_set_boolean(name, 1);
        FUZZ_CHECK(variables_get_boolean(name) == 1, v.name);
        break;
    case VARIABLE_INTEGER:
        FUZZ_CHECK(variables_get_integer(name) == v.value, v.name);
        variables_set_integer(name, -7);
        FUZZ_CHECK(variables_get_integer(name) == -7, v.name);
        FUZZ_CHECK(variables_get_pointer_to_integer(name) != nullptr, v.name);
        break;
    case VARIABLE_FLOAT: {
        const float f = variables_get_float(name), expected = float_of(v.value);
        FUZZ_CHECK(std::memcmp(&f, &expected, sizeof f) == 0, v.name);
        variables_set_float(name, 2.5f);
        FUZZ_CHECK(variables_get_float(name) == 2.5f, v.name);
        break;
    }
    default: FUZZ_CHECK(false, "type " + std::to_string(v.type) + " of " + v.name);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_setup("variables");
    script_init(); // the variables come after the script host
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_write(PATH, std::string_view(reinterpret_cast<const char*>(data), size));
    {
        StderrCapture capture;
        variables_init(PATH);
        check_messages(capture.take());
    }
    std::vector<Read> read;
    variables_for_each([&](const std::string& name, int type, int64_t value) {
        read.push_back({name, type, value});
    });
    FUZZ_CHECK(variables_count() == static_cast<uint16_t>(read.size()), std::to_string(read.size()));
    for (const Read& v : read)
        check_access(v);
    variables_reset();
    size_t i = 0;
    variables_for_each([&](const std::string& name, int, int64_t value) {
        FUZZ_CHECK(name == read[i].name && value == read[i].value, "reset of " + name);
        ++i;
    });
    {
        // An undeclared name: the two boxes, and the getter reads 0.
        StderrCapture capture;
        const bool declared =
            std::any_of(read.begin(), read.end(), [](const Read& v) { return v.name == "~"; });
        const int64_t value = variables_get_integer("~");
        const std::string text = capture.take();
        if (!declared)
            FUZZ_CHECK(value == 0 && text ==
                                         "Message: Something goes wrong: integer value not found in profile "
                                         "variables list.\nMessage: ~\n",
                       text);
    }
    variables_cleanup();
    return 0;
}
