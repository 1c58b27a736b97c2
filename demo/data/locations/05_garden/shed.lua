-- Inside the garden shed, a close-up over the garden: the barrel of lamp oil for Grandmother's lantern
-- and the second map piece on the shelf. (An ITEM's position is given on the screen, not shifted into
-- the close-up's window as the other objects' are.) Filled and lit with the last match, the empty
-- lantern of the inventory becomes the burning one.

local function shed_has_piece(bit)
    return math.floor(profile_get_integer("map_pieces") / bit) % 2 == 1
end

function location_init()
    set_mode(1)
    if shed_has_piece(2) then
        hide("shed_map_piece")
        hide("shed_map_piece_spot")
    end
end

function shed_barrel()
    if how_many("burning_lantern") > 0 then
        idea("#IDEA_LANTERN_FULL")
    elseif taken("lantern") then
        -- The story changes at once; the pouring is only heard (a game left meanwhile keeps the lantern lit).
        add("burning_lantern", 1)
        remove("lantern", 1)
        remove("matches", 1)
        profile_set_float("lantern_oil", 1.0)
        diary_hide(13)
        diary_show(14)
        sound("effects/pour.ogg")
        wait(1.5)
        sound("effects/lantern_roar.ogg")
        idea("#IDEA_LANTERN_FILLED")
    elseif how_many("lantern") > 0 then
        idea("#IDEA_USE_LANTERN")
    else
        idea("#IDEA_OIL")
    end
end

-- The garden's script stays loaded under the close-up's, so its map counting is used here too.
function shed_take_map_piece()
    hide("shed_map_piece_spot")
    inventory_object_take("shed_map_piece")
    garden_map_piece_found(2)
end
