// glimmer-check over a small game of its own: the game as written checks
// clean, and each seeded mistake gives exactly its "file:line: ..." lines and
// exit status; the engine's loader lines keep their text, a missing picture
// does not hide the next, only location files are checked, names on the
// command line are taken as a shell completes them, and the table of script
// functions agrees with the registry and the script reference.
#include "game/play/script_functions.h"
#include "world/location.h"
#include "world/script.h"
#include "world/script_api.h"
#include "world/script_signatures.h"
#include "world_fixture.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {
using world_test::DataTree;
namespace fs = std::filesystem;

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
#LANGUAGE_CODE "en"
)"},
    {"common/tags.de.txt", R"(#LANGUAGE_NAME "Deutsch"
#HALL_IDEA "Eine stille Halle."
#KEY_TITLE "Schlüssel"
#OWL_HELLO "Hallo."
#LEAVE "Die Halle verlassen?"
#HO_CUP "Tasse"
#TASKS "Aufgaben"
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
// Every picture the fixture game names, each written as a 4 by 4 picture; characters/owl.png is
// the portrait that dialog("owl") needs, as the seeded "owls" mistake shows.
const char* const PICTURES[] = {"locations/hall/bg.png", "locations/hall/cup.png", "inventory/key.png",
                                "diary/map.png",         "characters/owl.png",     "gui/help.png"};

// What a run of the checker printed, and its exit status.
struct Checked {
    // Only the checker's standard error, because run sends standard output to /dev/null.
    std::string out;
    // Stays -1 until run stores the exit status.
    int status = -1;
};

// One mistake seeded in one file of the game, and all the checker prints then.
struct Mistake {
    // A key of GAME; expect_each takes the file's text from there, not from disk.
    std::string file;
    std::string from; // the piece of the game's file replaced
    std::string to;   // by this
    // The whole output of that run, every line of it, or "" when the mistake should pass
    // unremarked.
    std::string out;
    // 0 for warnings alone, 1 once any ERROR was printed or a load stopped.
    int status;
};

// Runs the built glimmer-check as a separate program inside the data tree and compares what it
// prints with exact text.
class GlimmerCheck : public DataTree {
protected:
    // Runs the checker in the data tree; its standard error and exit status.
    Checked run(const std::string& arguments = "") {
        Checked r;
        // The redirections apply left to right: standard error first joins the pipe, then standard
        // output goes to /dev/null, so only the error stream is read.
        const std::string command = std::string(GLIMMER_CHECK_PATH) + " " + arguments + " 2>&1 >/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[512];
        // Reads in 512-byte pieces until fread returns 0 at the end of the stream.
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            r.out.append(buffer, n);
        // pclose returns the shell's wait status, from which WEXITSTATUS takes the exit code.
        r.status = WEXITSTATUS(pclose(pipe));
        return r;
    }
    void write_game() {
        // Rewrites every file of GAME, so calling write_game again also undoes changes an earlier
        // step made.
        for (const auto& [file, text] : GAME)
            data(file, text);
        for (const char* file : PICTURES)
            picture(file, 4, 4);
        // The build's fonts, which the hidden-object list's labels are measured with.
        if (!fs::exists(data_path("fonts")))
            fs::create_directory_symlink(old_dir / "share/frostwick/fonts", data_path("fonts"));
    }
    // Each mistake alone in the game: what the whole check prints, and its status.
    void expect_each(const std::vector<Mistake>& mistakes) {
        // The whole game is written once; each mistake then changes one file and restores it
        // afterwards, so every run sees exactly one mistake.
        write_game();
        for (const Mistake& m : mistakes) {
            // Starts from the unchanged text, never from what is on disk, so mistakes cannot pile
            // up.
            std::string text = GAME.at(m.file);
            // Only the first place the piece occurs is replaced.
            const size_t at = text.find(m.from);
            // Ends the test when a piece no longer occurs, so an edit of GAME cannot turn a case
            // into a check of the unchanged game.
            ASSERT_NE(at, std::string::npos) << m.file << " has no '" << m.from << "'";
            data(m.file, text.replace(at, m.from.size(), m.to));
            const Checked r = run();
            EXPECT_EQ(r.out, m.out) << "seeded in " << m.file << ": " << m.to;
            EXPECT_EQ(r.status, m.status) << "seeded in " << m.file << ": " << m.to;
            // Puts the file back before the next mistake.
            data(m.file, GAME.at(m.file));
        }
    }
};

// The baseline for every mistake test: the unchanged game prints nothing and exits 0.
TEST_F(GlimmerCheck, TheGameAsWrittenChecksClean) {
    write_game();
    const Checked r = run();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

// The game's identity file: its damaged lines, and the names in it that do
// not exist; the game is found through --data from another folder, and an
// unknown option is a mistake on the command line.
TEST_F(GlimmerCheck, TheIdentityFileIsCheckedAndTheGameFoundWithData) {
    write_game();
    // Every key with a name that exists: the start and menu locations, the logo picture and the
    // intro film.
    const std::string good = "TITLE \"Hall\"\nMAKER \"Fixtures\"\nGAME \"Hall\"\n"
                             "START \"locations/hall/hall\"\nMENU_BACKGROUND \"locations/hall/yard\"\n"
                             "LOGO \"locations/hall/bg.png\"\nINTRO \"videos/end.ogg\"\n";
    data("common/game.txt", good);
    // From "/" the game can be found only through --data; the working folder is restored before
    // anything else fails.
    fs::current_path("/");
    Checked r = run("--data " + dir.string());
    fs::current_path(dir);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);

    const std::string file = "share/frostwick/common/game.txt";
    data("common/game.txt", "TITEL \"Hall\"\nSTART \"locations/hall/hal\"\nLOGO \"gui/logo.png\"\n"
                            "INTRO \"videos/start.ogg\"\nICON \"gui/icon.png\"\n"
                            "MENU_BACKGROUND \"locations/hall/yard\"\n");
    r = run();
    // The checker's own "file:line:" prefix comes before the loader's message, which names the
    // file again.
    EXPECT_EQ(r.out,
              file + ":1: ERROR: " + file +
                  ":1: unknown key TITEL; the keys are TITLE, MAKER, GAME, START, ICON, LOGO, INTRO and "
                  "MENU_BACKGROUND.\n");
    EXPECT_EQ(r.status, 1);
    // Without the bad key, each missing name is reported without a line number: START and LOGO as
    // errors, INTRO and ICON as warnings.
    data("common/game.txt", "START \"locations/hall/hal\"\nLOGO \"gui/logo.png\"\n"
                            "INTRO \"videos/start.ogg\"\nICON \"gui/hall.png\"\n"
                            "MENU_BACKGROUND \"locations/hall/yard\"\n");
    r = run();
    EXPECT_EQ(r.out, file + ": ERROR: START locations/hall/hal is no location file or script.\n" + file +
                         ": ERROR: share/frostwick/gui/logo.png not found.\n" + file +
                         ": WARNING: INTRO share/frostwick/videos/start.ogg does not exist.\n" + file +
                         ": WARNING: the icon share/frostwick/gui/hall.png cannot be read.\n");
    EXPECT_EQ(r.status, 1);

    // A misspelt option is a mistake on the command line, set apart from mistakes in the game by
    // status 2.
    r = run("--dat " + dir.string());
    EXPECT_EQ(r.out,
              "glimmer-check: unknown option '--dat'\nUsage: glimmer-check [--data DIR] [location-name ...]\n"
              "Try 'glimmer-check --help' for more information.\n");
    EXPECT_EQ(r.status, 2);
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

TEST_F(GlimmerCheck, EachMistakeInAScriptHasItsLine) {
    // The prefixes of the two script files; every expected line below starts with one of them and
    // the line of the call.
    const std::string hall = "share/frostwick/locations/hall/hall.lua:";
    const std::string yard = "share/frostwick/locations/hall/yard.lua:";
    std::string seventeen_names =
        "if hidden_object_add(\"cup\", \"#HO_CUP\", 1, 0) == 0 then hide(\"cup\") end";
    for (int n = 2; n <= 17; ++n)
        seventeen_names += "\n    hidden_object_add(\"cup\", \"name " + std::to_string(n) + "\", 1, 0)";
    // The whole dialog call, replaced whole by the call with one argument fewer.
    const std::string dialog = "dialog(\"owl\", false, \"#OWL_HELLO\", \"after_owl\")";
    expect_each({
        // Handlers the player would be left waiting for, and a wrong number of arguments.
        {"locations/hall/hall.lua", "\"after_owl\")", "\"after_owls\")",
         hall + "16: WARNING: dialog handler 'after_owls' is not defined by the script.\n", 0},
        {"locations/hall/hall.lua", "\"leave\")", "\"leaves\")",
         hall + "21: WARNING: confirm handler 'leaves' is not defined by the script.\n", 0},
        {"locations/hall/hall.lua", "\"after_film\")", "\"after_films\")",
         hall + "25: WARNING: play handler 'after_films' is not defined by the script.\n", 0},
        {"locations/hall/hall.lua", "add(\"key\", 1)", "add(\"key\")",
         hall + "11: WARNING: add takes 2 arguments, not 1.\n", 0},
        {"locations/hall/hall.lua", dialog, "dialog(\"owl\", \"#OWL_HELLO\", \"after_owl\")",
         hall + "16: WARNING: dialog takes 4 arguments, not 3.\n", 0},
        {"locations/hall/hall.lua", "dialog_end()", "dialog_ends()",
         hall + "20: WARNING: function 'dialog_ends' is not defined by the engine, Lua or any script.\n", 0},
        {"locations/hall/hall.lua", "function leave()", "function leave(",
         hall + "25: ERROR: ')' expected near '('\n", 1},
        // Constants of a type the engine reads as something else.
        {"locations/hall/hall.lua", "\"door_open\", true", "\"door_open\", 1",
         hall + "12: WARNING: argument 2 of profile_set_boolean is the number 1, not a boolean: every number "
                "is true "
                "in Lua.\n",
         0},
        {"locations/hall/hall.lua", "diary_show(2)", "diary_show(\"two\")",
         hall + "14: WARNING: argument 1 of diary_show is the string \"two\", not a number: it reads as 0.\n",
         0},
        // What the constants name.
        {"locations/hall/hall.lua", "\"#HALL_IDEA\"", "\"#HALL_IDEAS\"",
         hall + "5: WARNING: tag '#HALL_IDEAS' is not in common/tags.txt: the player sees the tag itself.\n",
         0},
        {"locations/hall/hall.lua", "\"#HO_CUP\", 1)", "\"#HO_CUPS\", 1)",
         hall + "10: WARNING: tag '#HO_CUPS' is not in common/tags.txt: the player sees the tag itself.\n",
         0},
        {"locations/hall/hall.lua", "add(\"key\"", "add(\"keys\"",
         hall + "11: WARNING: item 'keys' is not in common/inventory.\n", 0},
        {"locations/hall/hall.lua", "\"door_open\", true", "\"door_opened\", true",
         hall + "12: WARNING: variable 'door_opened' is not in common/variables: the game shows two message "
                "boxes "
                "here.\n",
         0},
        {"locations/hall/hall.lua", "profile_get_float(\"oil\")", "profile_get_integer(\"oil\")",
         hall + "13: WARNING: variable 'oil' is FLOAT, not INTEGER.\n", 0},
        {"locations/hall/hall.lua", "hidden_objects_init(\"found\"", "hidden_objects_init(\"door_open\"",
         hall + "3: WARNING: variable 'door_open' is BOOLEAN, not INTEGER.\n", 0},
        {"locations/hall/hall.lua", "diary_show(2)", "diary_show(7)",
         hall + "14: WARNING: diary entry 7 is not in common/diary.txt.\n", 0},
        {"locations/hall/hall.lua", "effects/ding.ogg", "effects/dong.ogg",
         hall + "15: WARNING: sound file 'effects/dong.ogg' does not exist.\n", 0},
        {"locations/hall/hall.lua", "videos/end.ogg", "videos/ending.ogg",
         hall + "25: WARNING: video file 'videos/ending.ogg' does not exist.\n", 0},
        {"locations/hall/hall.lua", "dialog(\"owl\"", "dialog(\"owls\"",
         hall + "16: WARNING: portrait 'characters/owls.png' does not exist.\n", 0},
        {"locations/hall/hall.lua", "open(\"locations/hall/yard\")", "open(\"locations/hall/yrd\")",
         hall + "29: WARNING: location 'locations/hall/yrd' does not exist.\n", 0},
        {"locations/hall/hall.lua", "hide(\"cup\")", "hide(\"cups\")",
         hall + "4: WARNING: object 'cups' is declared by no location file.\n", 0},
        {"locations/hall/yard.lua", "sub(\"locations/hall/hall\")", "sub(\"locations/hall/hall.png\")",
         yard + "8: WARNING: location 'locations/hall/hall.png' does not exist.\n", 0},
        {"locations/hall/yard.lua", "congratulations(\"key\"", "congratulations(\"keys\"",
         yard + "4: WARNING: item 'keys' is not in common/inventory.\n", 0},
        {"locations/hall/yard.lua", "preloader_add(\"locations/hall\")", "preloader_add(\"locations/hal\")",
         yard + "2: WARNING: folder 'locations/hal' does not exist.\n", 0},
        {"locations/hall/yard.lua", "gui/help.png", "gui/helps.png",
         yard + "3: WARNING: picture 'gui/helps.png' does not exist.\n", 0},
        {"locations/hall/yard.lua", "\"gui/help.png\", 1,", "\"gui/help.png\", 2,",
         yard + "3: WARNING: instructions_load with a count of 2 takes 12 arguments (2, then 5 for each), "
                "not 7.\n",
         0},
        // The hidden-object list's limits, which the game meets only at run time.
        {"locations/hall/hall.lua", "\"#HO_CUP\", 1, 0)", "\"#HO_CUP\", 5, 0)",
         hall + "4: WARNING: hidden_object_add count 5 is outside 1..4: the game refuses the object.\n", 0},
        {"locations/hall/hall.lua", "\"#HO_CUP\", 1, 0)", "\"#HO_CUP\", 2, 0)",
         hall + "4: WARNING: hidden_object_add of a name counted 2 needs the instance (1..2) as its fifth "
                "argument: "
                "the game refuses the object.\n",
         0},
        {"locations/hall/hall.lua", "\"#HO_CUP\", 1, 0)", "\"#HO_CUP\", 1, 16)",
         hall + "4: WARNING: hidden_object_add group 16 is outside 0..15: the game refuses the object.\n", 0},
        {"locations/hall/hall.lua", "hidden_object_add(\"cup\"",
         "hidden_object_add(\"" + std::string(309, 'c') + "\"",
         hall + "4: WARNING: object name of 309 characters: a location file's names have at most 255.\n", 0},
        {"locations/hall/hall.lua", seventeen_names.substr(0, seventeen_names.find('\n')), seventeen_names,
         hall + "20: WARNING: hidden-object name 'name 17' comes after the 16 this script already registers: "
                "the "
                "list holds 16, so the game refuses it.\n",
         0},
    });
}

// Texts are laid out in their real boxes, in each language, as the game lays
// them out: one that fits only by shrinking passes, one that the game would
// cut short is named with its language; a tag that a language file lacks is
// named on its line in tags.txt.
TEST_F(GlimmerCheck, TextsThatCannotFitTheirBoxesAndTagsALanguageLacksAreNamed) {
    const std::string hall = "share/frostwick/locations/hall/hall.lua:";
    // Sixty copies of "quietly " make 480 characters; its first 120 characters fit the idea box
    // only by shrinking.
    std::string long_text;
    for (int i = 0; i < 60; ++i)
        long_text += "quietly ";
    // Builds the warning for a text cut short: the place where the text is used, its kind, its
    // tag, the tags file it came from and the box with its width and lines.
    const auto cut = [](const std::string& place, const char* what, const char* tag, const char* file,
                        const char* box) {
        return place + ": WARNING: " + what + " '" + tag + "' (" + file + ") does not fit " + box +
               " even at 12 points: the game cuts it short.\n";
    };
    expect_each({
        {"common/tags.de.txt", "#KEY_TITLE \"Schlüssel\"\n", "",
         "share/frostwick/common/tags.txt:3: WARNING: tag '#KEY_TITLE' is missing from common/tags.de.txt: "
         "its "
         "players read tags.txt's text.\n",
         0},
        // Shrunk to fit two lines of the idea box: no warning; twice as long it is cut.
        {"common/tags.txt", "#HALL_IDEA \"A quiet hall.\"", "#HALL_IDEA \"" + long_text.substr(0, 120) + "\"",
         "", 0},
        {"common/tags.txt", "#HALL_IDEA \"A quiet hall.\"", "#HALL_IDEA \"" + long_text + "\"",
         cut(hall + "5", "idea", "#HALL_IDEA", "tags.txt", "the idea box (700 wide, 2 lines)"), 0},
        {"common/tags.de.txt", "#HO_CUP \"Tasse\"", "#HO_CUP \"Eine Tasse aus dem feinsten Porzellan\"",
         cut(hall + "4", "hidden-object name", "#HO_CUP", "tags.de.txt",
             "its place in the list (150 wide, 1 line)"),
         0},
        {"common/tags.txt", "#KEY_TITLE \"Key\"",
         "#KEY_TITLE \"The heavy iron key of the old hall that lies behind the yard's door\"",
         cut("share/frostwick/common/inventory:1", "item title", "#KEY_TITLE", "tags.txt",
             "the name above its slot (320 wide, 1 line)"),
         0},
        {"common/tags.de.txt", "#TASKS \"Aufgaben\"", "#TASKS \"" + long_text + "\"",
         cut("share/frostwick/common/diary.txt:2", "diary text", "#TASKS", "tags.de.txt",
             "its line of the diary (360 wide, 1 line)"),
         0},
    });
}

TEST_F(GlimmerCheck, EachMistakeInTheTextTablesHasItsLine) {
    // The four text tables, named with the share/frostwick/ prefix the checker prints.
    const std::string tags = "share/frostwick/common/tags.txt";
    const std::string variables = "share/frostwick/common/variables";
    const std::string inventory = "share/frostwick/common/inventory";
    const std::string diary = "share/frostwick/common/diary.txt";
    expect_each({
        // The game ends at start-up on these; here they end only their file, and
        // the tags are then not held against the scripts.
        {"common/tags.txt", "#LEAVE \"Leave the hall?\"", "#LEAVE Leave the hall?",
         tags + ":5: error: " + tags +
             ": empty string #LEAVE. Text should be quoted and have at least one character.\n",
         1},
        {"common/tags.txt", "-- The", "--The",
         tags + ":1: error: " + tags + ": -- comment or #tag expected. Got --The instead.\n", 1},
        {"common/diary.txt", "PICTURE", "PICTUR",
         diary + ":3: ERROR: " + diary + ": Unknown entry type: PICTUR\n", 1},
        {"common/diary.txt", "\"#TASKS\"", "\"\"",
         diary + ":2: ERROR: " + diary +
             ": empty string #title. Text should be quoted and have at least one "
             "character.\n",
         1},
        // Reading stops, or skips words without a word of its own.
        {"common/variables", "FLOAT oil", "FLOAT door_open",
         variables + ":3: ERROR: " + variables + ": variable door_open already exists.\n", 1},
        {"common/variables", "FLOAT oil", "DOUBLE oil",
         variables + ":3: ERROR: " + variables +
             ": unknown variable type DOUBLE. BOOLEAN, INTEGER or FLOAT "
             "expected.\n",
         1},
        {"common/variables", "found = 0", "found 0",
         variables + ":2: ERROR: " + variables +
             ": record skipped from 'INTEGER': TYPE name = value expected; the "
             "words up to the next whole record are lost.\n",
         1},
        {"common/inventory", "key #KEY_TITLE 1", "key #KEY_TITLE one",
         inventory + ":1: ERROR: " + inventory +
             ": item key dropped: name, title tag and total expected; the words "
             "up to the next whole record are lost.\n" +
             "share/frostwick/locations/hall/hall.lua:11: WARNING: item 'key' is not in common/inventory.\n" +
             "share/frostwick/locations/hall/yard.lua:4: WARNING: item 'key' is not in common/inventory.\n" +
             "share/frostwick/locations/hall/yard.lua:4: WARNING: item 'key' is not in common/inventory.\n",
         1},
        {"common/diary.txt", "#title", "title",
         diary + ":2: ERROR: " + diary +
             ": 'title' skipped: an entry begins with a #marker word, a comment with "
             "--.\n",
         1},
        // What the game shows the player wrongly.
        {"common/inventory", "#KEY_TITLE", "#KEY_TITEL",
         inventory +
             ":1: WARNING: tag '#KEY_TITEL' is not in common/tags.txt: the item's title shows the tag.\n",
         0},
        {"common/inventory", "#KEY_TITLE 1", "#KEY_TITLE 200",
         inventory + ":1: WARNING: item key: total 200 is outside 1..127.\n", 0},
        {"common/diary.txt", "\"#TASKS\"", "\"#TASK\"",
         diary + ":2: WARNING: tag '#TASK' is not in common/tags.txt: the diary shows the tag.\n", 0},
        {"common/diary.txt", "#map 2 2 1 1 0", "#map 2 2 1 25 0",
         diary + ":3: WARNING: entry 2: line 25 is outside 0..19: it is drawn off the page.\n", 0},
    });
}

TEST_F(GlimmerCheck, MissingPicturesOfTheTextTablesAndMissingTablesAreNamed) {
    // Both pictures are reported, each at the table line that names it, so the first missing one
    // does not hide the second.
    write_game();
    fs::remove(data_path("inventory/key.png"));
    fs::remove(data_path("diary/map.png"));
    Checked r = run();
    EXPECT_EQ(r.out,
              "share/frostwick/common/inventory:1: ERROR: share/frostwick/inventory/key.png not found.\n"
              "share/frostwick/common/diary.txt:3: ERROR: share/frostwick/diary/map.png not found.\n");
    EXPECT_EQ(r.status, 1);
    write_game();
    // A missing variables file is an error, and so is a missing diary, whose message tells what
    // the game does then.
    fs::remove(data_path("common/variables"));
    fs::remove(data_path("common/diary.txt"));
    r = run();
    EXPECT_EQ(
        r.out,
        "share/frostwick/common/variables: ERROR: share/frostwick/common/variables: the variables file "
        "cannot be read.\n"
        "share/frostwick/common/diary.txt: ERROR: share/frostwick/common/diary.txt: the diary file cannot "
        "be opened: the game shows its path in a message box and has no diary.\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(GlimmerCheck, NamesAreTakenAsAShellCompletesThemAndOneThatNamesNoLocationIsAnError) {
    write_game();
    // A one-line yard script with an unknown tag, so that each run that checks the yard prints
    // exactly yard_line.
    data("locations/hall/yard.lua", "function location_init() idea(\"#NOWHERE\") end\n");
    const std::string yard_line = "share/frostwick/locations/hall/yard.lua:1: WARNING: tag '#NOWHERE' is not "
                                  "in common/tags.txt: the player "
                                  "sees the tag itself.\n";
    struct Case {
        const char* arguments;
        std::string out;
        int status;
    };
    // The yard is named bare, with the share/frostwick/ prefix, and with "./" and ".lua" as a
    // shell completes it; naming the hall alone prints nothing, since only the named location is
    // checked; a wrong name or a picture is an error with status 1.
    const Case cases[] = {
        {"locations/hall/yard", yard_line, 0},
        {"share/frostwick/locations/hall/yard", yard_line, 0},
        {"./share/frostwick/locations/hall/yard.lua", yard_line, 0},
        {"locations/hall/hall", "", 0},
        {"locations/hall/yrd",
         "glimmer-check: ERROR: 'locations/hall/yrd' is not a location file or script under "
         "share/frostwick/.\n",
         1},
        {"share/frostwick/locations/hall/bg.png",
         "glimmer-check: ERROR: 'share/frostwick/locations/hall/bg.png' is not a location file or script "
         "under "
         "share/frostwick/.\n",
         1},
    };
    for (const Case& c : cases) {
        const Checked r = run(c.arguments);
        EXPECT_EQ(r.out, c.out) << c.arguments;
        EXPECT_EQ(r.status, c.status) << c.arguments;
    }
}

TEST_F(GlimmerCheck, PrintsTheLoaderLinesAsTheEngineWordsThemAndGoesOnAfterAMissingPicture) {
    write_game();
    picture("p.png", 4, 4);
    // ALPHA reads only the 0.5, so the 0.7 left over gets the engine's warning, and the missing
    // picture is an ERROR after which the check goes on to the next file.
    data("locations/a/first", "STATIC a BEGIN ALPHA 0.5 0.7 TEXTURE missing.png END\n");
    data("locations/a/second", "PORTAL d BEGIN GLOW DESTINATION locations/a/first END\n"
                               "STATIC b BEGIN\nINSPECT p.png\nINSPECT p.png END\n");
    // The third file ends inside its object, and its script defines only a function that nothing
    // names, which gives no warning.
    data("locations/b/third", "STATIC a BEGIN Z 1");
    data("locations/b/third.lua", "function on_use()\nend\n");
    Checked r = run();
    // A number left over after ALPHA's is no misspelt keyword: the engine's warning alone.
    EXPECT_EQ(r.out,
              "share/frostwick/locations/a/first:1: WARNING: locations/a/first: unknown variable '0.7'.\n"
              "share/frostwick/locations/a/first:1: ERROR: share/frostwick/missing.png not found.\n"
              "share/frostwick/locations/a/second:1: WARNING: locations/a/second: unknolocationwn variable "
              "'GLOW'.\n"
              "share/frostwick/locations/a/second:1: ERROR: locations/a/second: unknown keyword 'GLOW' in "
              "PORTAL d; the keywords of PORTAL are Z, POSITION, SIZE, TEXTURE, DESTINATION and DIRECTION.\n"
              "share/frostwick/locations/a/second:4: ERROR: locations/a/second: only one INSPECT entry "
              "allowed.\n"
              "share/frostwick/locations/b/third:1: WARNING: locations/b/third: unexpected end of file.\n");
    EXPECT_EQ(r.status, 1);
    // Checking only the third location gives the same single line.
    r = run("locations/b/third");
    EXPECT_EQ(r.out,
              "share/frostwick/locations/b/third:1: WARNING: locations/b/third: unexpected end of file.\n");
    EXPECT_EQ(r.status, 1); // only a WARNING, but the load stopped there: the script does not run
}

TEST_F(GlimmerCheck, ExitsOneAfterAnErrorOrALoadThatStopped) {
    write_game();
    // Statuses for single-line locations: a warning alone keeps 0, but a misspelt keyword, an
    // error, or a load that stopped gives 1.
    const struct {
        const char* text;
        int status;
    } cases[] = {
        {"STATIC a BEGIN ALPHA 1 2 END\n", 0},         // a WARNING, and the load goes on
        {"STATIC a BEGIN GLOW END\n", 1},              // and one that is a misspelt keyword
        {"STATIC a BEGIN Z 1", 1},                     // a WARNING that stops the load
        {"STATIC a BEGIN BLENDING SOFT END\n", 1},     // an ERROR, and the load goes on
        {"STATIC a BEGIN Z x END\n", 1},               // an ERROR that stops the load
        {"STATIC a\n", 1},                             // a stop without a line of the engine's
        {"STATIC a BEGIN END\nSTATIC b BEGIN END", 0}, // the file ends right after an END
    };
    for (const auto& c : cases) {
        data("locations/s/room", c.text);
        const Checked r = run("locations/s/room");
        // The output is shown with a failure, to tell which line gave the status.
        EXPECT_EQ(r.status, c.status) << c.text << "\n" << r.out;
    }
}

TEST_F(GlimmerCheck, ChecksOnlyLocationFilesAndScriptsAmongWhatLiesBesideThem) {
    write_game();
    // The guide's layout: pictures and the script beside the location file.
    picture("locations/cellar/background.png", 8, 8);
    // ON_CLICK look is defined by the script beside it, so the cellar itself gives nothing.
    data("locations/cellar/cellar",
         "STATIC bg BEGIN TEXTURE locations/cellar/background.png ON_CLICK look END\n");
    data("locations/cellar/cellar.lua", "function look()\nend\n");
    // Both files hold a line that would stop a load, yet nothing is printed for them, so neither
    // is checked as a location.
    data("locations/cellar/notes.txt", "STATIC x BEGIN Z\n");
    data("locations/cellar/.cellar.swp", "STATIC y BEGIN Z\n");
    // A location in a folder below is checked too, and its extra number is reported.
    data("locations/cellar/deep/deep", "STATIC c BEGIN ALPHA 1 2 END\n");
    // A location may be a script alone: the engine runs it in an empty location.
    data("locations/cellar/dark.lua", "function location_init()\n    idea(\"#DARK\")\nend\n");
    const Checked r = run();
    EXPECT_EQ(r.out,
              "share/frostwick/locations/cellar/dark.lua:2: WARNING: tag '#DARK' is not in common/tags.txt: "
              "the player sees the tag itself.\n"
              "share/frostwick/locations/cellar/deep/deep:1: WARNING: locations/cellar/deep/deep: unknown "
              "variable '2'.\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(GlimmerCheck, ReadsScriptsAsLuaCompilesThemNotAsText) {
    write_game();
    data("locations/k/kitchen", "STATIC stove BEGIN ON_CLICK light_stove END\n");
    data("locations/k/kitchen.lua", R"(-- profile_set_interger("in a comment", 1)
local function warm(level)
    profile_set_integer("found", level) -- the engine's function
end
local idea = function(text) print(text) end -- a local of an engine function's name
function light_stove()
    local count = profile_get_integer("found")
    profile_set_interger("found", count + 1)
    warm(string.format("%d", math.floor(count)))
    shared_helper()
    sound "effects/ding.ogg"
    print([[ undefined_in_a_string() ]])
    idea(1, 2, 3)
    local wanted = false
    if count > 2 then wanted = "#OWL_HELLO" else wanted = "#NO_SUCH_TAG" end
    task(wanted) -- either constant may reach it: neither is known for sure
    local line = "#NO_SUCH_LINE"
    dialog("owl", true,
           line, -- a constant kept in a local is a constant all the same
           "after_talk")
    dialog("owl", false, "#OWL_HELLO", "cook_leaves")
    profile_set_interger("found", 0)
    spin_the_ladle()
end
after_talk = function() dialog_end() end
)");
    // An empty location whose script defines functions; shared_helper counts as defined since any
    // script may define it, but a dialog handler must come from the script that names it.
    data("locations/k/pantry", "");
    data("locations/k/pantry.lua", "function shared_helper() end\nfunction cook_leaves() end\n");
    // Only the kitchen is named, yet the pantry's script is still read for the functions it
    // defines.
    const Checked r = run("locations/k/kitchen");
    EXPECT_EQ(r.out,
              "share/frostwick/locations/k/kitchen.lua:8: WARNING: function 'profile_set_interger' is not "
              "defined by the engine, Lua or any script.\n"
              "share/frostwick/locations/k/kitchen.lua:17: WARNING: tag '#NO_SUCH_LINE' is not in "
              "common/tags.txt: the player sees the tag itself.\n"
              "share/frostwick/locations/k/kitchen.lua:21: WARNING: dialog handler 'cook_leaves' is not "
              "defined by the script.\n"
              "share/frostwick/locations/k/kitchen.lua:23: WARNING: function 'spin_the_ladle' is not defined "
              "by the engine, Lua or any script.\n");
    EXPECT_EQ(r.status, 0); // warnings alone leave the status at 0
}

TEST_F(GlimmerCheck, TheScriptFunctionTableAgreesWithTheRegistryAndTheReference) {
    // Fills the registry that script_api_names lists.
    script_functions_register();
    const std::vector<std::string> registered = script_api_names();
    std::set<std::string> names(registered.begin(), registered.end()), described;
    for (const ScriptSignature& s : script_signatures()) {
        // insert reports false for a name seen before.
        EXPECT_TRUE(described.insert(s.name).second) << s.name << " described twice";
        EXPECT_TRUE(names.count(s.name)) << s.name << " is described but not registered";
        // least may not exceed the listed arguments; most is either negative for any number or
        // exactly the listed count.
        EXPECT_LE(s.least, static_cast<int>(s.arguments.size())) << s.name;
        EXPECT_TRUE(s.most < 0 || s.most == static_cast<int>(s.arguments.size())) << s.name;
    }
    for (const std::string& name : names)
        EXPECT_TRUE(described.count(name)) << name << " is registered but not described";
    // The described and registered sets must be equal, and both hold 66 names.
    EXPECT_EQ(described.size(), 66u);

    // The reference's heading of each function lists as many arguments ("..." for any number).
    std::ifstream file(std::string(GLIMMER_SOURCE_DIR) + "/docs/script-reference.md");
    std::stringstream page;
    page << file.rdbuf();
    // Matches a heading such as "### `add(name, count)`": group 1 is the name, group 2 the
    // argument list.
    const std::regex heading(R"(^### `([a-z_]+)\((.*)\)`$)");
    std::string line;
    int headings = 0;
    while (std::getline(page, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, heading)) continue;
        ++headings;
        const ScriptSignature* s = script_signature(m[1]);
        ASSERT_NE(s, nullptr) << m[1];
        const std::string arguments = m[2];
        const bool any_more = arguments.size() >= 3 && arguments.compare(arguments.size() - 3, 3, "...") == 0;
        // An empty list counts 0; otherwise commas plus one, so "name, count" counts 2.
        const int listed =
            arguments.empty() ? 0 : 1 + static_cast<int>(std::count(arguments.begin(), arguments.end(), ','));
        EXPECT_EQ(any_more, s->most < 0) << line;
        // Lists ending in "..." are only checked for being open-ended, not for their count.
        if (!any_more) {
            EXPECT_EQ(listed, s->most) << line;
        }
    }
    // One heading for each described function.
    EXPECT_EQ(headings, 66);
}

TEST_F(GlimmerCheck, EveryKeywordTheCheckerSuggestsIsOneTheLoaderTakes) {
    picture("p.png", 4, 4);
    // The location is built on the fixture's scene and texture cache.
    auto location = location_new(scene, cache);
    for (const std::string& type : location_object_types()) {
        ASSERT_FALSE(location_keywords(type).empty()) << type;
        for (const std::string& keyword : location_keywords(type)) {
            // A picture for the keywords that take one; the others stop at it or read it as a keyword.
            data("locations/k", type + " o BEGIN " + keyword + " p.png END\n");
            testing::internal::CaptureStderr();
            location_load(location.get(), "locations/k", false, false);
            const std::string out = testing::internal::GetCapturedStderr();
            // The loader must never call a keyword the checker knows an unknown variable.
            EXPECT_EQ(out.find("variable '" + keyword + "'"), std::string::npos) << type << ": " << out;
        }
    }
    // Clears what the last load added before the fixture is torn down.
    location_clear(location.get());
}

TEST_F(GlimmerCheck, HelpExplainsItselfAndWhichLinesStopALoad) {
    FILE* pipe = popen((std::string(GLIMMER_CHECK_PATH) + " --help").c_str(), "r");
    std::string help;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        help.append(buffer, n);
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0);
    // rfind from position 0 finds the usage line only when the help begins with it.
    EXPECT_EQ(help.rfind("Usage: glimmer-check [--data DIR] [location-name ...]\n", 0), 0u) << help;
    const size_t stops = help.find("A load stops at");
    const size_t goes_on = help.find("the load goes on");
    ASSERT_NE(stops, std::string::npos);
    ASSERT_NE(goes_on, std::string::npos);
    const size_t end_of_file = help.find("unexpected end of file");
    // The end-of-file line must lie between the heading of lines that stop a load and that of
    // lines after which it goes on.
    EXPECT_TRUE(stops < end_of_file && end_of_file < goes_on); // listed among the lines that stop
    // The ON_CLICK line is listed among those after which the load goes on.
    EXPECT_GT(help.find("only one ON_CLICK handler"), goes_on);
    EXPECT_NE(help.find("share/frostwick/<file>:<line>: ERROR: ..."), std::string::npos);
    EXPECT_NE(help.find("script warnings above included, leave it at 0"), std::string::npos);
}

// The game itself names a script that does not compile, at every load, and
// keeps its message for the author's screen until the script compiles again.
class ScriptLoad : public DataTree {};

// The game's own script loading: a compile error is printed and kept, and a later version that
// compiles clears it.
TEST_F(ScriptLoad, AScriptThatDoesNotCompileIsNamedAtLoadUntilItCompiles) {
    picture("common/sparkle.png", 4, 4); // the script host loads its sparkle pictures
    picture("common/star.png", 4, 4);
    // script_init needs the two pictures written above.
    script_init();
    const std::string path = "share/frostwick/rooms/a.lua";
    data("rooms/a.lua", "function f()\n    show('x'\nend\n");
    testing::internal::CaptureStderr();
    script_load(path);
    // Lua's message with the file's path and the line, 3, where it found the missing ")".
    const std::string message = path + ":3: ')' expected (to close '(' at line 2) near 'end'";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), message + "\n");
    EXPECT_EQ(script_compile_errors(), std::vector<std::string>{message});
    // This version compiles but raises an error when its chunk runs; the load prints nothing for
    // it and clears the kept message.
    data("rooms/a.lua", "function f() end\nerror('a failing chunk stays silent')\n");
    testing::internal::CaptureStderr();
    script_load(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(script_compile_errors().empty());
    // Closes the script host that this test opened itself.
    script_close();
}
} // namespace
