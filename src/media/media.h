// Media: the one place that plays music, sound effects and video. Three kinds
// of GStreamer pipeline are built at start-up and kept: the music pipeline
// (Ogg Vorbis, looping), the video pipeline (any file decodebin reads, drawn
// by qzvideosink into media_texture) and a ring of eight effect players.
//
// Threads: the operations may be called from any thread (main thread, script
// threads, the loading screen) except media_update_video_texture, which is
// the main thread's. The bus watches run on the module's own GLib main-loop
// thread; GStreamer's streaming threads run inside the pipelines.
#pragma once

#include <string>

typedef struct _GstElement GstElement;
struct Texture;

// What a build or a test may change about the pipelines.
struct MediaOptions {
    // Audio output of music, video sound and effects. Without a sound server
    // autoaudiosink falls back to a sink that discards the sound.
    std::string audio_sink = "autoaudiosink";
};

// Starts GStreamer with the program's arguments, the bus-watch thread, the
// pipelines, the effect players and media_texture. Main thread, after the GL
// context exists.
void media_init(int argc, char** argv);
void media_init_with(int argc, char** argv, const MediaOptions& options);
// Stops every pipeline, then the bus-watch thread, and frees what init built.
// After it media_init works again. Main thread.
void media_shutdown();

// Plays an Ogg Vorbis file (path relative to the working directory) in a
// loop; the file already playing goes on where it is.
void media_play_music(const std::string& path);
// Pauses the music and plays a video file from its start.
void media_play_video(const std::string& path);
// The film in the video pipeline and how far it has played, in milliseconds;
// false when none is playing or paused (stopped, or before the first). A film
// that has ended keeps its last position. Any thread; it never waits.
bool media_video_position(std::string* path, int* position_ms);
// The script function to run once when the current video ends or is stopped.
void media_set_video_end_handler(const std::string& name);
// Stops the video (its picture goes away), runs the end handler if one is
// set, and resumes the music.
void media_stop_video();
// Plays a sound effect named relative to "share/frostwick/" on the next of
// the eight players; nothing while the player's mute is on.
void media_play_effect(const std::string& name);

void media_toggle_mute();
int media_is_muted();
// Mutes music and video sound while the window is away or a loading screen
// runs; effects go on. Resuming restores the player's own mute choice.
void media_suspend_sound();
void media_resume_sound();

void media_set_music_volume(double volume);
void media_set_effects_volume(double volume);
float media_get_music_volume();
float media_get_effects_volume();

// Uploads the video sink's current picture into media_texture. Main thread,
// once per frame, between the event drain and the scene draw.
void media_update_video_texture();
// Bracket a display mode change: the sink keeps taking frames but does not
// convert them meanwhile. Main thread.
void media_suspend_video_output();
void media_resume_video_output();

// The one texture that shows the video; it exists before media_init (not yet
// drawable) so screens may point quads at it in any order. From media_init
// until the first video frame it shows opaque black.
Texture* media_texture();

// Runs the video-end handler: the game sets the script host's
// script_run_handler; a test may put its own recorder here. With none, the
// handler name is dropped.
using MediaHandlerRunner = void (*)(const std::string& function, int holding);
void media_set_handler_runner(MediaHandlerRunner runner);

// For tests and tools: the named parts of the running module.
GstElement* media_music_pipeline();
GstElement* media_video_pipeline();
GstElement* media_video_sink();
GstElement* media_effect_player(int index);
int media_next_effect_index();
