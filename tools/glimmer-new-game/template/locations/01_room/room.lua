-- The room, where a new game begins (START in common/game.txt). It shows what most locations do: an item
-- to pick up (the key), a use of it (on the chest, which opens), and a way to another location (the
-- portal "to_search" in the file "room", on the right, leads to the hidden-object scene).
--
-- The engine calls location_init() when the location has loaded, an object's ON_CLICK function when it
-- is clicked (on a thread of its own, so it may wait), and on_spark() and hint() when the player asks
-- the owl for help. The game is saved as it stands at every location change and when the player leaves
-- it, so a handler writes what it did into the profile's variables (common/variables) first.
-- docs/script-reference.md lists every function a script can call.

-- Shows the room as the profile's story left it.
function room_show_state()
    if profile_get_boolean("key_taken") then
        hide("key")
    end
    if profile_get_boolean("chest_open") then
        hide("chest")
        show("chest_open")
    else
        hide("chest_open")
    end
end

function location_init()
    set_mode(1) -- the panel with the inventory strip
    room_show_state()
    if not profile_get_boolean("room_seen") then
        profile_set_boolean("room_seen", true)
        diary_show(1) -- the page's title
        diary_show(2) -- the open task
        task("#TASK_CHEST")
    end
end

-- The key flies to the inventory strip, and the player has it.
function room_take_key()
    if profile_get_boolean("key_taken") then return end
    profile_set_boolean("key_taken", true)
    inventory_object_take("key")
    add("key", 1)
    idea("#IDEA_KEY")
end

-- The player clicks the closed chest, with the key in hand (taken from the strip) or without.
function room_chest()
    if taken("key") then
        profile_set_boolean("chest_open", true)
        remove("key", 1)
        hide("chest")
        appear("chest_open", 1.0)
        diary_hide(2)
        diary_show(3) -- the task, ticked
        idea("#IDEA_CHEST_OPEN")
    elseif how_many("key") > 0 then
        idea("#IDEA_USE_KEY")
    else
        idea("#IDEA_CHEST_LOCKED")
    end
end

-- A sparkle on whatever comes next.
function on_spark()
    if not profile_get_boolean("key_taken") then
        spark("key")
    elseif not profile_get_boolean("chest_open") then
        spark("chest")
    else
        spark("to_search")
    end
end

function hint()
    on_spark()
end
