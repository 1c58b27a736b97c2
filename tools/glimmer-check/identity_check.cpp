// The identity file's check.
#include "identity_check.h"

#include "game/identity.h"
#include "pictures.h"
#include "report.h"
#include "tree.h"

#include <string>
#include <utility>

void check_identity(PictureCheck& pictures) {
    // A game without the file is the demo, whose names the demo's own data answers for.
    if (!is_file(IDENTITY_FILE) && !is_folder(IDENTITY_FILE)) return;
    GameIdentity game;
    if (!identity_read(IDENTITY_FILE, game)) return; // its lines are reported; the names are not trusted
    const GameIdentity defaults;
    const std::pair<const char*, const std::string*> locations[] = {
        {"START", &game.start}, {"MENU_BACKGROUND", &game.menu_background}};
    for (const auto& [key, name] : locations)
        if (!location_exists(*name))
            report().add(IDENTITY_FILE, 0, "ERROR: %s %s is no location file or script.\n", key,
                         name->c_str());
    const std::string logo = identity_data_path(game.logo);
    if (!pictures.exists(logo)) report().add(IDENTITY_FILE, 0, "ERROR: %s not found.\n", logo.c_str());
    const std::string intro = identity_data_path(game.intro);
    if (!is_file(intro)) report().add(IDENTITY_FILE, 0, "WARNING: INTRO %s does not exist.\n", intro.c_str());
    const std::string icon = identity_data_path(game.icon);
    if (game.icon != defaults.icon && !pictures.exists(icon))
        report().add(IDENTITY_FILE, 0, "WARNING: the icon %s cannot be read.\n", icon.c_str());
}
