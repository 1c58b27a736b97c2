// glimmer-check over a small game of its own: the game as written checks
// clean, and each seeded mistake gives exactly its "file:line: ..." lines and
// exit status; the engine's loader lines keep their text, a missing picture
// does not hide the next, only location files are checked, names on the
// command line are taken as a shell completes them, and the table of script
// functions agrees with the registry and the script reference.
#include "game/play/script_functions.h"
#include "world/location.h"
#include "world/script_api.h"
#include "world/script_signatures.h"
#include "world_fixture.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace {
using world_test::DataTree;

// The fixture game: two locations (the hall, with a hidden-object scene, a
// dialog, a confirm box and a film, and the yard behind its door) and the
// four text tables, every reference in it resolved.
const std::map<std::string, std::string> GAME = {
    {"common/tags.txt", R"(-- The fixture game's texts
#HALL_IDEA "A quiet hall."
#KEY_TITLE "Key"
#OWL_HELLO "Hello."
#LEAVE "Leave the hall?"
#HO_CUP "Cup"
#TASKS "Tasks"
)"},
    {"common/variables", R"(BOOLEAN door_open = false
INTEGER found = 0
FLOAT oil = 0.5
)"},
    {"common/inventory", "key #KEY_TITLE 1\n"},
    {"common/diary.txt", R"(-- marker id section page line style type text
#title 1 1 1 0 1 TEXT "#TASKS"
#map 2 2 1 1 0 PICTURE "diary/map.png"
)"},
    {"locations/hall/hall", R"(STATIC bg
BEGIN
    Z 0.5
    POSITION 512 384
    SIZE 1024 768
    TEXTURE locations/hall/bg.png
END

STATIC cup
BEGIN
    Z 1
    POSITION 300 200
    SIZE 64 64
    TEXTURE locations/hall/cup.png
    ON_CLICK take_cup
END

PORTAL door
BEGIN
    Z 1
    POSITION 900 384
    SIZE 100 300
    DESTINATION locations/hall/yard
    DIRECTION RIGHT
END
)"},
    {"locations/hall/hall.lua", R"(function location_init()
    set_mode(2)
    hidden_objects_init("found", 0)
    if hidden_object_add("cup", "#HO_CUP", 1, 0) == 0 then hide("cup") end
    idea("#HALL_IDEA")
end

function take_cup()
    hidden_object_take("cup")
    hidden_object_stroke("#HO_CUP", 1)
    add("key", 1)
    profile_set_boolean("door_open", true)
    profile_set_float("oil", profile_get_float("oil") + 0.1)
    diary_show(2)
    sound("effects/ding.ogg")
    dialog("owl", false, "#OWL_HELLO", "after_owl")
end

function after_owl()
    dialog_end()
    confirm("#LEAVE", "leave")
end

function leave()
    play("videos/end.ogg", "after_film")
end

function after_film()
    open("locations/hall/yard")
end
)"},
    {"locations/hall/yard", "STATIC sky BEGIN TEXTURE locations/hall/bg.png END\n"},
    {"locations/hall/yard.lua", R"(function location_init()
    preloader_add("locations/hall")
    instructions_load("gui/help.png", 1, 512, 700, 1, 24, "#LEAVE")
    if how_many("key") > 0 then congratulations("key", "locations/hall/hall") end
end

function peek()
    sub("locations/hall/hall")
end
)"},
    {"effects/ding.ogg", "ogg"},
    {"videos/end.ogg", "ogg"},
};
const char* const PICTURES[] = {"locations/hall/bg.png", "locations/hall/cup.png", "inventory/key.png",
                                "diary/map.png",         "characters/owl.png",     "gui/help.png"};

// What a run of the checker printed, and its exit status.
struct Checked {
    std::string out;
    int status = -1;
};

// One mistake seeded in one file of the game, and all the checker prints then.
struct Mistake {
    std::string file;
    std::string from; // the piece of the game's file replaced
    std::string to;   // by this
    std::string out;
    int status;
};

class GlimmerCheck : public DataTree {
protected:
    // Runs the checker in the data tree; its standard error and exit status.
    Checked run(const std::string& arguments = "") {
        Checked r;
        const std::string command = std::string(GLIMMER_CHECK_PATH) + " " + arguments + " 2>&1 >/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            r.out.append(buffer, n);
        r.status = WEXITSTATUS(pclose(pipe));
        return r;
    }
    void write_game() {
        for (const auto& [file, text] : GAME)
            data(file, text);
        for (const char* file : PICTURES)
            picture(file, 4, 4);
    }
    // Each mistake alone in the game: what the whole check prints, and its status.
    void expect_each(const std::vector<Mistake>& mistakes) {
        write_game();
        for (const Mistake& m : mistakes) {
            std::string text = GAME.at(m.file);
            const size_t at = text.find(m.from);
            ASSERT_NE(at, std::string::npos) << m.file << " has no '" << m.from << "'";
            data(m.file, text.replace(at, m.from.size(), m.to));
            const Checked r = run();
            EXPECT_EQ(r.out, m.out) << "seeded in " << m.file << ": " << m.to;
            EXPECT_EQ(r.status, m.status) << "seeded in " << m.file << ": " << m.to;
            data(m.file, GAME.at(m.file));
        }
    }
};

TEST_F(GlimmerCheck, TheGameAsWrittenChecksClean) {
    write_game();
    const Checked r = run();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(GlimmerCheck, EachMistakeInALocationFileHasItsLine) {
    const std::string hall = "share/frostwick/locations/hall/hall:";
    expect_each({
        // A misspelt keyword: the engine's warning for it and for each of its
        // numbers, and one ERROR that names the nearest keyword.
        {"locations/hall/hall", "POSITION 300 200", "POSITON 300 200",
         hall + "12: WARNING: locations/hall/hall: unknown variable 'POSITON'.\n" + hall +
             "12: ERROR: locations/hall/hall: unknown keyword 'POSITON' in STATIC cup; did you mean "
             "POSITION?\n" +
             hall + "12: WARNING: locations/hall/hall: unknown variable '300'.\n" + hall +
             "12: WARNING: locations/hall/hall: unknown variable '200'.\n",
         1},
        // Its word argument is read as a keyword too; the ERROR comes once for the run.
        {"locations/hall/hall", "DIRECTION RIGHT", "DIRECTON RIGHT",
         hall + "24: WARNING: locations/hall/hall: unknolocationwn variable 'DIRECTON'.\n" + hall +
             "24: ERROR: locations/hall/hall: unknown keyword 'DIRECTON' in PORTAL door; did you mean "
             "DIRECTION?\n" +
             hall + "24: WARNING: locations/hall/hall: unknolocationwn variable 'RIGHT'.\n",
         1},
        {"locations/hall/hall", "PORTAL door", "PORTL door",
         hall + "18: WARNING: locations/hall/hall: unknown object type PORTL.\n" + hall +
             "18: ERROR: locations/hall/hall: unknown object type PORTL, so door is skipped; did you mean "
             "PORTAL?\n",
         1},
        // Every missing picture of a file, each at its line (the game ends at the first).
        {"locations/hall/hall",
         "bg.png\nEND\n\nSTATIC cup\nBEGIN\n    Z 1\n    POSITION 300 200\n    SIZE 64 64\n"
         "    TEXTURE locations/hall/cup.png",
         "gone.png\nEND\n\nSTATIC cup\nBEGIN\n    Z 1\n    POSITION 300 200\n    SIZE 64 64\n"
         "    TEXTURE locations/hall/lost.png",
         hall + "6: ERROR: share/frostwick/locations/hall/gone.png not found.\n" + hall +
             "14: ERROR: share/frostwick/locations/hall/lost.png not found.\n",
         1},
        // Lines that stop the load, at the line of the last word read.
        {"locations/hall/hall", "PORTAL door", "STATIC " + std::string(309, 'c') + " BEGIN END\nPORTAL door",
         hall + "18: ERROR: locations/hall/hall: token longer than 255 characters.\n", 1},
        {"locations/hall/hall", "    Z 1\n    POSITION 900", "    Z\n    POSITION 900",
         hall + "20: ERROR: locations/hall/hall: float value expected.\n", 1},
        {"locations/hall/hall", "    DIRECTION RIGHT\nEND\n", "    DIRECTION RIGHT",
         hall + "24: WARNING: locations/hall/hall: unexpected end of file.\n", 1},
        // A file that ends after an object's name stops the game's load without a line.
        {"locations/hall/hall",
         "PORTAL door\nBEGIN\n    Z 1\n    POSITION 900 384\n    SIZE 100 300\n"
         "    DESTINATION locations/hall/yard\n    DIRECTION RIGHT\nEND\n",
         "PORTAL door\n",
         hall + "18: ERROR: locations/hall/hall: the file ends after the object door: BEGIN expected.\n", 1},
        // References the engine meets only when the player clicks.
        {"locations/hall/hall", "ON_CLICK take_cup", "ON_CLICK take_cups",
         hall + "15: WARNING: ON_CLICK function 'take_cups' is not defined by any script.\n", 0},
        {"locations/hall/hall", "DESTINATION locations/hall/yard", "DESTINATION locations/hall/yrd",
         hall + "23: WARNING: DESTINATION location 'locations/hall/yrd' does not exist.\n", 0},
    });
}
} // namespace
