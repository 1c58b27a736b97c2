-- The street under the main menu: a live night scene with falling snow, a swaying lantern and lit
-- windows. The menu takes the clicks; pointing at the lantern, the owl or the sled changes the cursor.

function location_init()
    set_mode(0)
end

-- The game state turns to play a moment before the first location is loaded over this one: its hint
-- and spark calls find these and do nothing.
function on_spark()
end

function hint()
end
