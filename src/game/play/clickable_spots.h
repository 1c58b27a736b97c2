// Clickable spots: for a player who cannot find the small places a click acts
// on, the Space key (held, or pressed once to show and once to hide) and the
// spots button outline every object of the current location, or of the open
// close-up, that a click would act on: shown, enabled, taking part in clicks,
// and with a handler, a portal, a close-up, a frame sequence or an item to
// take. The outline follows the picture's edge, or the object's rectangle
// where it has no picture, in a ring of bright yellow around black that shows
// on light and dark paintings alike. Hidden-object scenes outline nothing, so
// the search stays a search; nothing is outlined while a modal screen covers
// the location.
//
// Threads: main thread (keys, the frame update, building outlines), except
// clickable_spots_set_mode, which any thread may call.
#pragma once

#include "save/accessibility_file.h"

#include <vector>

struct Location;
struct LocationObject;
struct Texture;

// Where an outlined object is drawn: its quad's place and picture, or its
// declared rectangle when it has no picture.
struct SpotShape {
    float x = 0, y = 0, width = 0, height = 0;
    float depth = 0;
    float rotation = 0, scale_x = 1, scale_y = 1;
    float u_left = 0, v_top = 0, u_right = 1, v_bottom = 1;
    int scroll = 0;
    float scroll_width = 0, scroll_height = 0;
    const Texture* picture = nullptr; // none: the rectangle is outlined
};

// Whether a click on the object would act on it (the rule of the outlines).
// The caller holds the object's location lock.
bool clickable_spots_acts_on_click(const LocationObject& object);
// The shapes of the location's objects a click would act on, in declaration
// order; none in hidden-object mode (gameplay mode MODE_HIDDEN_OBJECTS), while
// the location's own INSPECT close-up is open (a click only closes it), or
// for no location. Takes the location's lock.
std::vector<SpotShape> clickable_spots_shapes(Location* location, int mode);
// The outline of a picture given by its alpha (one byte a texel, rows top
// first): its texels opaque enough to take a click that lie within ring texels
// of a transparent one or of the picture's border, yellow nearest the edge and
// black inside; everything else transparent. No alpha (or too little of it)
// outlines a fully opaque width × height rectangle. RGBA bytes.
std::vector<uint8_t> clickable_spots_outline_pixels(const std::vector<uint8_t>* alpha, int width, int height,
                                                    int ring);

// Builds the spots button (an eye over the right of the panel, shown in plain
// play) hidden in the Scene. Main thread, at start-up after the gameplay.
void clickable_spots_build();
// A click on the shown spots button shows the outlines for two seconds; true
// when the click was the button's.
bool clickable_spots_treat_click(float x, float y);

// Hold or toggle for the Space key (the player's accessibility choice). Any thread.
void clickable_spots_set_mode(SpotsMode mode);
// The Space key went down or up in the gameplay.
void clickable_spots_key_down();
void clickable_spots_key_up();
// The spots button: the outlines show for two seconds.
void clickable_spots_show_briefly();
// Once a frame: builds the outlines when they are asked for and the gameplay
// shows the location to click, takes them away when they are no longer asked
// for or the location changed under them. now_ms is the tick count.
void clickable_spots_update(unsigned now_ms);
// Takes every outline away and forgets the key (leaving the gameplay, shutdown;
// at shutdown it also gives up the button, which the Scene frees).
void clickable_spots_clear();
// Outlines in the Scene now (tests, screenshots).
int clickable_spots_outlined();
