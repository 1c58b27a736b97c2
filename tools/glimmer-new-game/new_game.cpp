// Making a new game from the template (see new_game.h).
#include "new_game.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
const char* const DATA = "share/frostwick";
// Relative to a game root, in both the template and the new folder.
const char* const IDENTITY = "share/frostwick/common/game.txt";
// The generator's record of what it made: no part of a game.
const char* const STAMP = ".demogen-stamp";

// A root counts as a game only when its identity file is a regular file; a filesystem error counts
// as no game.
bool holds_game(const fs::path& root) {
    std::error_code ec;
    return fs::is_regular_file(root / IDENTITY, ec);
}

// Returns the first whitespace-separated word, so leading spaces do not stop a match. An empty or
// blank line gives "".
std::string first_word(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    return word;
}

bool copy_tree(const fs::path& from, const fs::path& to, std::string& err) {
    std::error_code ec;
    fs::create_directories(to, ec);
    // Errors go into ec instead of throwing, which ends the loop; a read error is reported after
    // it.
    for (auto it = fs::recursive_directory_iterator(from, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Keeps the layout, so from/locations/01_room maps to to/locations/01_room.
        const fs::path target = to / fs::relative(it->path(), from);
        // copy_file with default options fails when the target exists; new_game_make lets only a
        // new or empty folder through.
        if (it->is_directory())
            fs::create_directories(target, ec);
        else if (it->path().filename() != STAMP)
            fs::copy_file(it->path(), target, ec);
        if (ec) {
            err = "cannot copy " + it->path().string() + " to " + target.string() + ": " + ec.message();
            return false;
        }
    }
    if (ec) err = "cannot read " + from.string() + ": " + ec.message();
    return !ec;
}
} // namespace

std::string new_game_value_problem(const std::string& text) {
    if (text.empty()) return "it is empty";
    // Bytes are read as unsigned so that UTF-8 bytes (0x80 and above) pass instead of counting as
    // control characters.
    for (unsigned char c : text) {
        // A double quote would end the value early in the key "value" line written by
        // new_game_set_value.
        if (c == '"') return "it holds a double quote";
        if (c < 0x20 || c == 0x7f) return "it holds a line break or another control character";
    }
    return "";
}

std::string new_game_folder_name(const std::string& title) {
    std::string name;
    for (char c : title)
        name += c == '/' ? '-' : c;
    // Only leading dots and spaces are dropped: "../My/Game" becomes "..-My-Game", which becomes
    // "-My-Game". A title made only of dots and spaces gives "Game".
    const size_t start = name.find_first_not_of(". ");
    return start == std::string::npos ? "Game" : name.substr(start);
}

std::string new_game_set_value(const std::string& identity, const std::string& key,
                               const std::string& value) {
    // For example, TITLE and My Game give: TITLE "My Game".
    const std::string line = key + " \"" + value + "\"";
    std::istringstream in(identity);
    std::string out, current;
    bool replaced = false;
    while (std::getline(in, current)) {
        // Only the first match is replaced, and later lines with the same key stay. A line such as
        // "# TITLE" does not match.
        if (!replaced && first_word(current) == key) {
            current = line;
            replaced = true;
        }
        // Every line ends with "\n" in the output, including a last line that had none.
        out += current + "\n";
    }
    if (!replaced) out += line + "\n";
    return out;
}

fs::path new_game_find_template(const fs::path& program_dir) {
    // The build tree is tried before the installed copy. lexically_normal removes "bin/../" so the
    // printed path is short.
    for (const fs::path& root : {program_dir / "template", program_dir / "../share/glimmerhollow-template"})
        if (holds_game(root)) return root.lexically_normal();
    return {};
}

bool new_game_make(const fs::path& template_root, const fs::path& dir, const NewGame& game,
                   std::string& err) {
    if (!holds_game(template_root)) {
        err = template_root.string() + " is no template: it has no " + IDENTITY;
        return false;
    }
    std::error_code ec;
    // A path that does not exist is accepted, and copy_tree creates it along with its parents.
    if (fs::exists(dir, ec) && !(fs::is_directory(dir, ec) && fs::is_empty(dir, ec))) {
        err = dir.string() + " is not an empty folder: a new game goes into a new or empty folder";
        return false;
    }
    // Only share/frostwick/ is copied from the template; nothing else in the template root is.
    if (!copy_tree(template_root / DATA, dir / DATA, err)) return false;
    // Read from the template in binary, so the other lines keep their bytes unchanged.
    std::ifstream in(template_root / IDENTITY, std::ios::binary);
    std::string identity((std::istreambuf_iterator<char>(in)), {});
    identity = new_game_set_value(identity, "TITLE", game.title);
    identity = new_game_set_value(identity, "GAME", game.game);
    if (!game.maker.empty()) identity = new_game_set_value(identity, "MAKER", game.maker);
    // Overwrites the identity file just copied from the template.
    std::ofstream out(dir / IDENTITY, std::ios::binary | std::ios::trunc);
    out << identity;
    // Closing flushes the stream, so a failed write shows in the stream's state checked next.
    out.close();
    if (!out) {
        err = "cannot write " + (dir / IDENTITY).string();
        return false;
    }
    return true;
}
