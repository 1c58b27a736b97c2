-- Grandmother's music box, close up: the minigame (panel mode 3). The player carries the winding key to
-- the keyhole (a drag), turns it three times, and the box plays; the skip, once charged, plays it at once.
-- The box counts as wound only when its tune has played to the end: a game left during the tune comes
-- back to a box still to wind, with the winding key in the inventory.

local mb_key_in = false  -- the key sits in the keyhole in this visit
local mb_turns = 0       -- turns given to it
local mb_playing = false -- the tune has begun in this visit

function location_init()
    set_mode(3)
    mb_key_in = false
    mb_turns = 0
    mb_playing = false
    hide("key_in")
    hide("notes")
    if profile_get_boolean("music_box_wound") then
        hide("key")
        hide("keyhole")
        show("notes")
        animate_rotation("gear", 360, 4, true)
    elseif how_many("winding_key") == 0 then
        hide("key")
    end
end

-- The key follows the pointer until the next click.
function mb_pick_key()
    drag("key", "")
end

function mb_keyhole()
    if mb_key_in then
        mb_wind()
    elseif dragged("key") then
        mb_key_in = true
        hide("key")
        disappear("keyhole", 0.3)
        show("key_in")
        sound("effects/key_wind.ogg")
        idea("#IDEA_MB_WIND")
    else
        idea("#IDEA_MB_KEY")
    end
end

function mb_wind()
    if profile_get_boolean("music_box_wound") or not mb_key_in then return end
    mb_turns = mb_turns + 1
    sound("effects/key_wind.ogg")
    animate_rotation("key_in", mb_turns * 120, 0.4, false)
    if mb_turns >= 3 then
        wait(0.6)
        mb_finish()
    end
end

-- The box plays; back to Grandmother's room when the tune ends.
function mb_finish()
    if mb_playing or profile_get_boolean("music_box_wound") then return end
    mb_playing = true
    cursor("key_in", 0) -- wound enough: the key turns no more
    hide("key")
    disappear("keyhole", 0.3)
    show("key_in")
    sound("effects/music_box.ogg")
    animate_rotation("gear", 360, 4, true)
    show("notes")
    wait(5)
    profile_set_boolean("music_box_wound", true)
    remove("winding_key", 1)
    diary_hide(8)
    diary_show(9)
    open("locations/03_grandmothers_room/grandmothers_room")
end

function skip()
    mb_finish()
end

function on_help()
    show_help("#HELP_MUSIC_BOX")
end

function hint()
    if mb_key_in then
        spark("key_in")
    elseif dragged("key") then
        spark("keyhole")
    else
        spark("key")
    end
end

function on_spark()
end
