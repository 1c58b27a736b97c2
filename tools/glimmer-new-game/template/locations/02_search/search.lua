-- The hidden-object scene: the panel shows the list of what to find (mode 2), and each find is struck
-- from it. The INTEGER variable "search_found" keeps the finds, so they survive leaving the scene.
-- docs/authoring.md has the list's limits (16 names, each 1 to 4 times).

-- The things to find: the location object and the tag of its name in the list.
search_objects = {
    {object = "search_button", key = "#HO_BUTTON"},
    {object = "search_thimble", key = "#HO_THIMBLE"},
    {object = "search_acorn", key = "#HO_ACORN"},
}

function location_init()
    set_mode(2)
    hidden_objects_init("search_found", 0)
    for _, o in ipairs(search_objects) do
        -- 0: found in an earlier visit
        if hidden_object_add(o.object, o.key, 1, 0) == 0 then
            hide(o.object)
        end
    end
end

-- One find: the object flies to the hint button and its name is struck.
function search_find(object, key)
    hidden_object_take(object)
    hidden_object_stroke(key, 1)
end

function search_click_button() search_find("search_button", "#HO_BUTTON") end
function search_click_thimble() search_find("search_thimble", "#HO_THIMBLE") end
function search_click_acorn() search_find("search_acorn", "#HO_ACORN") end

function hint()
    if profile_get_boolean("search_done") then
        spark("back")
    else
        hidden_object_hint(0)
    end
end

function on_spark()
    if profile_get_boolean("search_done") then spark("back") end
end

-- The last find: back to the room.
function on_complete()
    profile_set_boolean("search_done", true)
    idea("#IDEA_ALL_FOUND")
    wait(2)
    open("locations/01_room/room")
end
