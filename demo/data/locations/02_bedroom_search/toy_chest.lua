-- Inside the toy chest: a close-up over the hidden-object scene with the group of four things found in it.
-- When the last of them is found the close-up closes by itself.

chest_objects = {
    {object = "chest_soldier", key = "#HO_TIN_SOLDIER"},
    {object = "chest_top", key = "#HO_SPINNING_TOP"},
    {object = "chest_doll", key = "#HO_RAG_DOLL"},
    {object = "chest_brass_key", key = "#HO_BRASS_KEY"},
}

function location_init()
    set_mode(2)
    hidden_objects_init("ho_bedroom_found", 1)
    for _, o in ipairs(chest_objects) do
        if hidden_object_add(o.object, o.key, 1, 1) == 0 then
            hide(o.object)
        end
    end
end

function chest_find(object, key)
    hidden_object_take(object)
    hidden_object_stroke(key, 1)
end

function chest_click_soldier() chest_find("chest_soldier", "#HO_TIN_SOLDIER") end
function chest_click_top() chest_find("chest_top", "#HO_SPINNING_TOP") end
function chest_click_doll() chest_find("chest_doll", "#HO_RAG_DOLL") end

-- The attic key goes to the inventory.
function chest_click_brass_key()
    inventory_object_take("chest_brass_key")
    if how_many("brass_key") == 0 and not profile_get_boolean("attic_door_unlocked") then
        add("brass_key", 1)
    end
    hidden_object_stroke("#HO_BRASS_KEY", 1)
end

function hint()
    hidden_object_hint(1)
end
