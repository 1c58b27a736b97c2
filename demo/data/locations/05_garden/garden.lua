-- The garden behind the house on a snowy night: one map piece lies in the snow, the shed (a close-up)
-- keeps the lamp oil and another piece, and once the map is whole the gate opens onto the lane to the well.

local function garden_has_piece(bit)
    return math.floor(profile_get_integer("map_pieces") / bit) % 2 == 1
end

function garden_show_state()
    if garden_has_piece(4) then
        hide("map_piece")
        hide("map_piece_spot")
    end
    if profile_get_boolean("map_complete") then
        show("gate_glow")
        show("to_well")
        hide("gate")
    else
        hide("gate_glow")
        hide("to_well")
        show("gate")
    end
end

function location_init()
    set_mode(1)
    sound("effects/wind.ogg")
    garden_show_state()
    local visits = profile_get_integer("visits_to_garden") + 1
    profile_set_integer("visits_to_garden", visits)
    if visits == 1 then
        idea("#IDEA_GARDEN")
    end
end

function garden_open_shed()
    sound("effects/door_creak.ogg")
    sub("locations/05_garden/shed")
end

function garden_gate()
    idea("#IDEA_GATE_CLOSED")
end

-- A map piece found (see the Grandmother's room): counted once; the third opens the gate.
function garden_map_piece_found(bit)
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
        hide("gate")
        appear("gate_glow", 1.5)
        show("to_well")
    elseif count > 1 then
        idea("#IDEA_MAP_PIECE")
    end
end

function garden_take_map_piece()
    hide("map_piece_spot")
    inventory_object_take("map_piece")
    garden_map_piece_found(4)
end

function on_spark()
    if profile_get_boolean("lantern_taken") and profile_get_float("lantern_oil") < 0.5 then
        spark("shed_door")
    elseif not garden_has_piece(4) then
        spark("map_piece_spot")
    elseif not garden_has_piece(2) then
        spark("shed_door")
    elseif profile_get_boolean("map_complete") then
        spark("to_well")
    end
end

function hint()
    on_spark()
end
