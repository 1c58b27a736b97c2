-- The street under the main menu: a live night scene with falling snow, a swaying lantern and lit
-- windows. The menu takes every click, so nothing in the street offers one: the pointer keeps the
-- regular cursor over the lantern and the owl.

function location_init()
    set_mode(0)
end

-- The game state turns to play a moment before the first location is loaded over this one: its hint
-- and spark calls find these and do nothing.
function on_spark()
end

function hint()
end
