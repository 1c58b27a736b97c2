-- Grandmother's attic room, behind the attic door: her portrait (a close-up picture), the music box that
-- needs its winding key (the minigame), her letter and the first map piece inside the box, her lantern
-- on its hook, and the stairs down to the garden. Every object of the room stays below depth 1, where
-- the portrait's close-up is drawn.

-- Map pieces are bits of "map_pieces": 1 in the music box, 2 in the shed, 4 in the garden.
local function gran_has_piece(bit)
    return math.floor(profile_get_integer("map_pieces") / bit) % 2 == 1
end

function gran_show_state()
    local wound = profile_get_boolean("music_box_wound")
    if wound then show("box_open") else hide("box_open") end
    if wound and not profile_get_boolean("letter_read") then show("letter") else hide("letter") end
    if wound and not gran_has_piece(1) then
        show("map_piece")
        show("map_piece_spot")
    else
        hide("map_piece")
        hide("map_piece_spot")
    end
    if profile_get_boolean("lantern_taken") then
        hide("lantern")
        hide("lantern_spot")
    end
end

function location_init()
    set_mode(1)
    gran_show_state()
    if not profile_get_boolean("gran_room_seen") then
        profile_set_boolean("gran_room_seen", true)
        diary_show(8)
        task("#TASK_MUSIC_BOX")
    end
end

function gran_music_box()
    if profile_get_boolean("music_box_wound") then
        sound("effects/music_box.ogg")
        idea("#IDEA_BOX_PLAYS")
    elseif how_many("winding_key") > 0 then
        open("locations/04_music_box/music_box")
    else
        idea("#IDEA_BOX_NEEDS_KEY")
    end
end

function gran_read_letter()
    if profile_get_boolean("letter_read") then return end
    profile_set_boolean("letter_read", true)
    sound("effects/paper.ogg")
    disappear_and_hide("letter", 0.5)
    idea("#IDEA_LETTER")
    diary_show(10)
    if not profile_get_boolean("lantern_taken") then
        diary_show(11)
        task("#TASK_LANTERN")
    end
end

function gran_take_lantern()
    if profile_get_boolean("lantern_taken") then return end
    hide("lantern_spot")
    inventory_object_take("lantern")
    add("lantern", 1)
    profile_set_boolean("lantern_taken", true)
    diary_show(10)
    diary_hide(11)
    diary_show(12)
    diary_show(13)
    idea("#IDEA_LANTERN")
    task("#TASK_OIL")
end

-- A map piece found: counted once, the map task given with the first, finished with the third.
function gran_map_piece_found(bit)
    local pieces = profile_get_integer("map_pieces")
    if math.floor(pieces / bit) % 2 == 1 then return end
    pieces = pieces + bit
    profile_set_integer("map_pieces", pieces)
    add("map_piece", 1)
    local count = pieces % 2 + math.floor(pieces / 2) % 2 + math.floor(pieces / 4) % 2
    if count == 1 then
        diary_show(15)
        diary_show(22)
        task("#TASK_MAP")
    end
    if count == 3 then
        profile_set_boolean("map_complete", true)
        diary_hide(15)
        diary_show(16)
        idea("#IDEA_MAP_COMPLETE")
    elseif count > 1 then
        idea("#IDEA_MAP_PIECE")
    end
end

function gran_take_map_piece()
    hide("map_piece_spot")
    inventory_object_take("map_piece")
    gran_map_piece_found(1)
end

function on_spark()
    if how_many("winding_key") > 0 and not profile_get_boolean("music_box_wound") then
        spark("music_box")
    elseif profile_get_boolean("music_box_wound") and not profile_get_boolean("letter_read") then
        spark("letter")
    elseif profile_get_boolean("music_box_wound") and not gran_has_piece(1) then
        spark("map_piece_spot")
    elseif profile_get_boolean("letter_read") and not profile_get_boolean("lantern_taken") then
        spark("lantern_spot")
    elseif profile_get_boolean("lantern_taken") then
        spark("to_garden")
    end
end

function hint()
    on_spark()
end
