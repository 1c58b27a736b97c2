// The diary's content: every entry of "share/frostwick/common/diary.txt" (a
// line of text or a picture with its fixed place on a fixed page of the Tasks
// or the Notes section), made once at start-up with its texture, and which
// entries the story has revealed. Scripts reveal and hide entries by number;
// the profile saves the revealed flags; the diary window (game layer) draws
// the revealed entries of a page.
//
// Threads: diary_init and diary_release on the main thread; revealing, the
// page queries and the profile's reads and writes from any thread (flags and
// last pages are atomics; the entry list never changes after start-up).
#pragma once

#include "core/relaxed.h"
#include "render/text_layout.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Texture;

enum DiaryEntryType : int { DIARY_TEXT = 0, DIARY_PICTURE = 1 };
enum DiarySection : int { DIARY_TASKS = 1, DIARY_NOTES = 2 };

struct DiaryEntry {
    int type = DIARY_TEXT;       // DIARY_TEXT or DIARY_PICTURE
    int id = 0;                  // number scripts reveal it by; compared in 16 bits; shared by several
    int section = DIARY_TASKS;   // 1 Tasks, 2 Notes
    int page = 1;                // page within the section, from 1
    int line = 0;                // 0..9 left half of the spread, 10..19 right half
    int style = 0;               // TEXT: 1 title, 2 bulleted, other ticked
    std::string text;            // the localised text, or the picture path below "share/frostwick/"
    std::string tag;             // the text as the file gives it (a tag, or plain text)
    Relaxed<int> shown{0};       // revealed
    float x = 0, y = 0;          // place of the entry's centre
    float width = 0, height = 0; // its texture's size
    Texture* texture = nullptr;  // text texture or picture; owned by the texture cache
};

// Reads the diary file and makes every entry's texture. A missing file shows
// a message box with its path and leaves the diary empty; an unknown entry
// type or an empty text ends the program after an error line and a box. Main thread.
void diary_init(const std::string& path);
// Reads the diary file's entries without making textures: each is given with
// the line it is on, its text looked up in the tags (the picture path for a
// PICTURE). Messages and fatal exits as diary_init's; false when the file
// cannot be opened. diary_init builds on it; a checker reads with it. Main thread.
bool diary_read(const std::string& path,
                const std::function<void(std::unique_ptr<DiaryEntry> entry, int line)>& visit);
// Makes every text entry's text and texture again from its tag, in the
// language in use. Main thread, after a language switch.
void diary_retext();
// A text entry's text (already looked up) laid out in its line of the page
// as the diary draws it, mark and font included. Main thread (it measures
// with the fonts).
TextLayout diary_text_layout(int style, const std::string& text);
// Frees the entry list. Main thread, at exit.
void diary_release();

// Reveals or hides every entry whose id equals id in 16 bits. Any thread.
void diary_show(int id);
void diary_hide(int id);
// Raises each section's last page to the highest page of a revealed entry and
// returns that of the section (it never falls until diary_reset). Any thread.
int diary_last_page(int section);
// The revealed entries of a page, in file order (the list is the caller's,
// the entries the module's).
std::vector<const DiaryEntry*> diary_page_entries(int section, int page);
// Hides every entry and sets the last pages back to 0 (a profile is loaded or restarted).
void diary_reset();

// For the profile file: the number of entries (16 bits) and the entries in file order.
uint16_t diary_count();
void diary_for_each(const std::function<void(DiaryEntry&)>& fn);
