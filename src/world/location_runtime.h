// Location runtime: which object lies under the pointer, which cursor shows
// there, and what a click on it does (run its handler, open its close-up, play
// its frame sequence, leave through a portal, take an item).
//
// Threads: the gameplay calls these on the main thread; each takes the
// location's lock, so a script thread clearing or loading the overlay never
// pulls the list from under a hit test.
#pragma once

struct Location;
struct LocationObject;

// The nearest enabled, interactive object under (x, y), or none. The caller
// holds location->lock.
LocationObject* location_pick_locked(Location* location, float x, float y);
// The same, taking the lock; the result stays valid until the location is
// next cleared.
LocationObject* location_pick(Location* location, float x, float y);
// Sets the scene's cursor for the point; non-zero while a close-up is open.
int location_treat_over(Location* location, float x, float y);
// Acts on a click; 1 when the click did something. A click while an INSPECT
// close-up is open only closes it. An opened close-up lies over every object
// of its location (its particles included), and the running sparkles end.
int location_treat_click(Location* location, float x, float y);
// An INSPECT close-up of the location is open (none for no location).
bool location_close_up_shown(Location* location);
