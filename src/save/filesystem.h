// The save folder: where the settings file, the profile files and "current"
// live, worked out once at start-up and created with its parents; and the one
// safe way the game writes a file there.
//
// Threads: filesystem_init and filesystem_free on the main thread at start-up
// and shutdown; the path and the file operations from any thread in between.
#pragma once

#include <string>

// The game's maker and name, the two folders of its save folder ("Korvo" and
// "Mistlebrook" until set). Main thread, before filesystem_init.
void filesystem_set_game(const std::string& maker, const std::string& game);
// A save folder of its own in place of the per-user one (the author's
// throw-away profile); "" goes back to the per-user one. Main thread, before
// filesystem_init.
void filesystem_set_folder(const std::string& folder);
// Works out and creates the save folder: SDL's per-user folder for the maker
// and the game (under $XDG_DATA_HOME or ~/.local/share), made with mode 0755;
// "../var/<maker>/<game>" when neither HOME nor XDG_DATA_HOME is set; the
// folder filesystem_set_folder gave, when it gave one. Then removes the
// temporary files earlier runs left in it (filesystem_remove_leftovers).
void filesystem_init();
// The save folder, ending without a separator ("" before filesystem_init).
const std::string& filesystem_get_save_dir();
// The save folder joined with a file name.
std::string filesystem_path(const std::string& file_name);
void filesystem_free();

// Writes bytes to path so that a kill or a full disk at any moment leaves
// either the old file or the new one, complete: a temporary file in the same
// folder, flushed to disk, renamed over the old one, the folder flushed too.
// The temporary file is named ".glimmer-<process id>-<n>", short enough
// beside any file name; the new file's mode is 0666 less the umask. False (the
// old file untouched, the temporary one removed) on any failure.
bool filesystem_write_file(const std::string& path, const std::string& bytes);
// Removes from the save folder the temporary files of writes that a kill or a
// power cut ended before their rename: those of processes that no longer run
// (and of this one, which has none under way at start-up), and those of the
// older naming (".<file>.XXXXXX" beside "settings", "current" or a profile).
// Nothing else is touched. Returns how many were removed. Start-up.
int filesystem_remove_leftovers();
// Reads at most limit bytes of a file; false when it cannot be opened or read.
bool filesystem_read_file(const std::string& path, std::string* bytes, size_t limit = 16u << 20);
