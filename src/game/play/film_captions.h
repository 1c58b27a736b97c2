// Film captions: the subtitles of the film that plays (world/subtitles.h), in
// the language in use, shown at the bottom of its picture and fitted to their
// box like every other text. They follow the film's own clock, so a film that
// stalls or is skipped takes its captions with it.
//
// Threads: main thread (building, and the update once a frame).
#pragma once

// Builds the caption, hidden in the Scene. Main thread, at start-up.
void film_captions_build();
// Shows the caption of this moment of the playing film, or hides it when no
// film plays or no cue covers the moment. Main thread, once a frame after the
// video texture's upload.
void film_captions_update();
// Forgets the caption and the film's subtitles. Main thread, at exit.
void film_captions_free();
