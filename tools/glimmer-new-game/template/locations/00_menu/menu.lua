-- The location that lies under the main menu (MENU_BACKGROUND in common/game.txt). The menu takes every
-- click, so nothing here offers one; give it particles and animations to make the menu live.

function location_init()
    set_mode(0) -- no panel
end

-- The game turns to play a moment before the first location is loaded over this one: its hint and
-- sparkle calls find these and do nothing.
function on_spark()
end

function hint()
end
