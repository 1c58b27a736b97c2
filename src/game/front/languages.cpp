// Choosing and switching the language.
#include "game/front/languages.h"

#include "game/play/hidden_objects.h"
#include "game/play/widgets.h"
#include "save/accessibility_file.h"
#include "world/diary.h"
#include "world/tags.h"

#include <vector>

void languages_choose_at_start() {
    tags_set_language(accessibility_file_load().language);
}

std::string languages_next() {
    const std::vector<TagsLanguage> languages = tags_languages();
    const std::string in_use = tags_language();
    for (size_t i = 0; i < languages.size(); ++i)
        if (languages[i].code == in_use) return languages[(i + 1) % languages.size()].code;
    return languages.empty() ? in_use : languages.front().code;
}

bool languages_switchable() {
    return tags_languages().size() > 1;
}

bool languages_switch(const std::string& preference) {
    const unsigned before = tags_generation();
    tags_set_language(preference);
    // The choice is the player's from now on, whatever the locale says; a
    // file that cannot be written costs only the choice at the next start.
    AccessibilityRecord record = accessibility_file_load();
    record.language = preference;
    accessibility_file_save(record);
    if (tags_generation() == before) return false;
    widgets_retext();
    diary_retext();
    ho_request_rebuild(); // at the next frame
    return true;
}

std::string languages_preference() {
    return accessibility_file_load().language;
}
