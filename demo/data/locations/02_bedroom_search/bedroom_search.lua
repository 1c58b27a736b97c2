-- The corner of the bedroom searched by lamplight: the hidden-object scene (panel mode 2). Eleven names
-- are found here, some more than once; four more lie in the toy chest, a group of its own found in a
-- close-up (toy_chest). The found bits live in the profile's "ho_bedroom_found", so finds survive leaving.

-- The things found in this room: location object, list tag, instances of the name, which one this is.
search_objects = {
    {object = "search_button_1", key = "#HO_BUTTON", count = 3, instance = 1},
    {object = "search_button_2", key = "#HO_BUTTON", count = 3, instance = 2},
    {object = "search_button_3", key = "#HO_BUTTON", count = 3, instance = 3},
    {object = "search_thimble", key = "#HO_THIMBLE", count = 1, instance = 1},
    {object = "search_snowflake_1", key = "#HO_SNOWFLAKE", count = 2, instance = 1},
    {object = "search_snowflake_2", key = "#HO_SNOWFLAKE", count = 2, instance = 2},
    {object = "search_candle", key = "#HO_CANDLE", count = 1, instance = 1},
    {object = "search_feather", key = "#HO_FEATHER", count = 1, instance = 1},
    {object = "search_teacup", key = "#HO_TEACUP", count = 1, instance = 1},
    {object = "search_spool", key = "#HO_SPOOL", count = 1, instance = 1},
    {object = "search_mitten_1", key = "#HO_MITTEN", count = 2, instance = 1},
    {object = "search_mitten_2", key = "#HO_MITTEN", count = 2, instance = 2},
    {object = "search_bell", key = "#HO_BELL", count = 1, instance = 1},
    {object = "search_acorn", key = "#HO_ACORN", count = 1, instance = 1},
    {object = "search_winding_key", key = "#HO_WINDING_KEY", count = 1, instance = 1},
}

-- The toy chest's group: counted here, found in the close-up, whose objects these are.
search_chest_objects = {
    {object = "chest_soldier", key = "#HO_TIN_SOLDIER"},
    {object = "chest_top", key = "#HO_SPINNING_TOP"},
    {object = "chest_doll", key = "#HO_RAG_DOLL"},
    {object = "chest_brass_key", key = "#HO_BRASS_KEY"},
}

function location_init()
    set_mode(2)
    hidden_objects_init("ho_bedroom_found", 0)
    for _, o in ipairs(search_objects) do
        if hidden_object_add(o.object, o.key, o.count, 0, o.instance) == 0 then
            hide(o.object)
        end
    end
    for _, o in ipairs(search_chest_objects) do
        hidden_object_add(o.object, o.key, 1, 1)
    end
    hidden_object_sub("chest", 1)
end

-- One find: the object flies to the hint button and its name is struck.
function search_find(object, key, instance)
    hidden_object_take(object)
    hidden_object_stroke(key, instance)
end

function search_click_button_1() search_find("search_button_1", "#HO_BUTTON", 1) end
function search_click_button_2() search_find("search_button_2", "#HO_BUTTON", 2) end
function search_click_button_3() search_find("search_button_3", "#HO_BUTTON", 3) end
function search_click_thimble() search_find("search_thimble", "#HO_THIMBLE", 1) end
function search_click_snowflake_1() search_find("search_snowflake_1", "#HO_SNOWFLAKE", 1) end
function search_click_snowflake_2() search_find("search_snowflake_2", "#HO_SNOWFLAKE", 2) end
function search_click_candle() search_find("search_candle", "#HO_CANDLE", 1) end
function search_click_feather() search_find("search_feather", "#HO_FEATHER", 1) end
function search_click_teacup() search_find("search_teacup", "#HO_TEACUP", 1) end
function search_click_spool() search_find("search_spool", "#HO_SPOOL", 1) end
function search_click_mitten_1() search_find("search_mitten_1", "#HO_MITTEN", 1) end
function search_click_mitten_2() search_find("search_mitten_2", "#HO_MITTEN", 2) end
function search_click_bell() search_find("search_bell", "#HO_BELL", 1) end
function search_click_acorn() search_find("search_acorn", "#HO_ACORN", 1) end

-- The winding key is kept: it flies to the inventory instead.
function search_click_winding_key()
    inventory_object_take("search_winding_key")
    if how_many("winding_key") == 0 and not profile_get_boolean("music_box_wound") then
        add("winding_key", 1)
    end
    hidden_object_stroke("#HO_WINDING_KEY", 1)
end

function search_open_chest()
    idea("#IDEA_CHEST")
    sub("locations/02_bedroom_search/toy_chest")
end

-- A search finished in an earlier visit (the game was left during the congratulations) has nothing
-- left to find: the hint and the sparkles point the way back to the bedroom.
function hint()
    if profile_get_boolean("ho_bedroom_done") then
        spark("back")
    else
        hidden_object_hint(0)
    end
end

function on_spark()
    if profile_get_boolean("ho_bedroom_done") then spark("back") end
end

-- Everything found: the attic key is ours, back to the bedroom.
function on_complete()
    diary_hide(4)
    diary_show(5)
    diary_show(6)
    profile_set_boolean("ho_bedroom_done", true)
    task("#TASK_DOOR")
    congratulations("brass_key", "locations/01_girls_bedroom/game_intro")
end
