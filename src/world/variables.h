// Game variables: the named, typed values of the story's progress, declared
// with their defaults in "share/frostwick/common/variables". Scripts read and
// change them; the profile saves and restores them; a new game resets them.
//
// Threads: the table is built once at start-up and never changes shape after;
// values are atomic words that script threads write while the main thread may
// save the profile.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

enum VariableType : int { VARIABLE_BOOLEAN = 1, VARIABLE_INTEGER = 2, VARIABLE_FLOAT = 3 };

// Reads the variables file. After script_init, once.
void variables_init(const std::string& path);
// Releases the table (shutdown); variables_init works again after it.
void variables_cleanup();

// Getters and setters do not check the type; an unknown name shows two message
// boxes (what went wrong, then the name) and reads 0 / does nothing.
int variables_get_boolean(const char* name);
void variables_set_boolean(const char* name, int value);
int64_t variables_get_integer(const char* name);
void variables_set_integer(const char* name, int32_t value);
float variables_get_float(const char* name);
void variables_set_float(const char* name, float value);
// The value slot of a variable, so a counter can count in it; none when unknown.
std::atomic<int64_t>* variables_get_pointer_to_integer(const char* name);
// Every value back to the file's default.
void variables_reset();

// For the profile file: the number of variables, each in file order, the
// type of a name (0 when there is no such variable), and assignment of a raw
// value to a named variable of a given type (false when there is no such
// variable of that type).
uint16_t variables_count();
void variables_for_each(const std::function<void(const std::string& name, int type, int64_t value)>& fn);
int variables_type_of(const std::string& name);
bool variables_assign(const std::string& name, int type, int64_t value);
// "BOOLEAN", "INTEGER" or "FLOAT" as the variables file writes them; "type <n>" for any other.
std::string variables_type_name(int type);
