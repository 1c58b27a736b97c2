// The data tree for glimmer-check: where share/frostwick/ is, which files in
// it are locations and scripts, and how a name given on the command line
// becomes a location name.
#pragma once

#include <string>
#include <vector>

// The data folder, relative to the working directory, with its final '/'.
inline constexpr char DATA_FOLDER[] = "share/frostwick/";

// A location is a location file (a name without an extension) or a script
// alone (".lua"): the engine loads a missing file as an empty location and
// still runs its script.
bool location_exists(const std::string& name);
// Every location under locations/, sorted.
std::vector<std::string> all_locations();
// Every script of the tree (scripts share one set of globals), as paths.
std::vector<std::string> all_scripts();
// The location a command-line name means: "share/frostwick/" before it and
// ".lua" after it are allowed (what a shell completes); empty when it names
// no location.
std::string location_from_argument(std::string argument);
// A file's bytes; empty when it cannot be read.
std::string read_text(const std::string& path);
bool is_file(const std::string& path);
bool is_folder(const std::string& path);
