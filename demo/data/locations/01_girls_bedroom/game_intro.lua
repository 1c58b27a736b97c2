-- The attic bedroom at midnight, where the story begins: light the lamp with the matches, meet
-- Grandmother's owl, search the room for the attic key (the hidden-object scene: a close look at the
-- cluttered corner, "to_search") and open the attic door. The cuckoo clock plays its frame sequence when
-- clicked.
--
-- A game can be left at any moment and is saved as it stands, so every handler changes the story's
-- variables before it waits, and the flag that says a thing is done comes after what it stands for.

-- Shows the room as the profile's story left it.
function bedroom_show_state()
    local lit = profile_get_boolean("bedroom_lamp_on")
    for _, name in ipairs({"background_lit", "lamp_glow", "lamp_embers", "owl"}) do
        if lit then show(name) else hide(name) end
    end
    if profile_get_boolean("matches_taken") then
        hide("matches")
        hide("matches_spot")
    end
    if profile_get_boolean("owl_met") and not profile_get_boolean("ho_bedroom_done") then
        show("to_search")
    else
        hide("to_search")
    end
    if profile_get_boolean("attic_door_unlocked") then
        show("door_open")
        show("to_grandmothers_room")
        hide("door")
    else
        hide("door_open")
        hide("to_grandmothers_room")
    end
end

function location_init()
    set_mode(1)
    bedroom_show_state()
    if not profile_get_boolean("intro_seen") then
        profile_set_boolean("intro_seen", true)
        diary_show(1)
        diary_show(2)
        instructions_load("locations/01_girls_bedroom/instructions.png", 5,
            512, 692, 1, 30, "#INSTRUCTIONS_TITLE",
            300, 452, 1, 18, "#INSTRUCTIONS_LOOK",
            724, 452, 1, 18, "#INSTRUCTIONS_USE",
            300, 236, 1, 18, "#INSTRUCTIONS_DIARY",
            724, 236, 1, 18, "#INSTRUCTIONS_HINT")
        instructions_show()
        task("#TASK_LAMP")
    end
end

function bedroom_take_matches()
    if profile_get_boolean("matches_taken") then return end
    hide("matches_spot")
    inventory_object_take("matches")
    add("matches", 1)
    profile_set_boolean("matches_taken", true)
    idea("#IDEA_MATCHES")
end

function bedroom_lamp()
    if profile_get_boolean("bedroom_lamp_on") then
        idea("#IDEA_LAMP_LIT")
    elseif taken("matches") then
        profile_set_boolean("bedroom_lamp_on", true)
        diary_hide(2)
        diary_show(3)
        sound("effects/match_strike.ogg")
        wait(0.5)
        appear("background_lit", 1.5)
        appear("lamp_glow", 1.5)
        show("lamp_embers")
        wait(1.6)
        animate_sinealpha("lamp_glow", 0.75, 1.0, 2.2)
        sound("effects/owl_hoot.ogg")
        appear("owl", 1.0)
        idea("#IDEA_OWL_TAPS")
    elseif how_many("matches") > 0 then
        idea("#IDEA_USE_MATCHES")
    else
        idea("#IDEA_TOO_DARK")
    end
end

-- Grandmother's owl: the first time a chain of three lines, later a word of advice.
function bedroom_owl()
    sound("effects/owl_hoot.ogg")
    if not profile_get_boolean("owl_met") then
        dialog("owl", true, "#DLG_OWL_1", "bedroom_owl_2")
    elseif not profile_get_boolean("ho_bedroom_done") then
        dialog("owl", true, "#DLG_OWL_SEARCH", "bedroom_owl_bye")
    elseif not profile_get_boolean("attic_door_unlocked") then
        dialog("owl", true, "#DLG_OWL_DOOR", "bedroom_owl_bye")
    else
        dialog("owl", true, "#DLG_OWL_UP", "bedroom_owl_bye")
    end
end

function bedroom_owl_2()
    dialog("owl", true, "#DLG_OWL_2", "bedroom_owl_3")
end

function bedroom_owl_3()
    dialog("owl", true, "#DLG_OWL_3", "bedroom_owl_done")
end

function bedroom_owl_done()
    dialog_end()
    if not profile_get_boolean("owl_met") then
        diary_show(4)
        profile_set_boolean("owl_met", true)
        show("to_search")
        task("#TASK_SEARCH")
    end
end

-- A close look at the cluttered corner: the hidden-object scene.
function bedroom_search_corner()
    open("locations/02_bedroom_search/bedroom_search")
end

function bedroom_owl_bye()
    dialog_end()
end

function bedroom_door()
    if profile_get_boolean("attic_door_unlocked") then return end
    if taken("brass_key") then
        profile_set_boolean("attic_door_unlocked", true)
        remove("brass_key", 1)
        sound("effects/door_creak.ogg")
        hide("door")
        appear("door_open", 1.2)
        show("to_grandmothers_room")
        diary_hide(6)
        diary_show(7)
        idea("#IDEA_DOOR_OPEN")
    elseif how_many("brass_key") > 0 then
        idea("#IDEA_USE_KEY")
    else
        idea("#IDEA_DOOR_LOCKED")
    end
end

-- A sparkle on whatever the story needs next.
function on_spark()
    if not profile_get_boolean("matches_taken") then
        spark("matches_spot")
    elseif not profile_get_boolean("bedroom_lamp_on") then
        spark("lamp")
    elseif not profile_get_boolean("owl_met") then
        spark("owl")
    elseif not profile_get_boolean("ho_bedroom_done") then
        spark("to_search")
    elseif not profile_get_boolean("attic_door_unlocked") then
        spark("door")
    end
end

function hint()
    on_spark()
end
