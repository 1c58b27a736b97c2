-- The village square and its great lantern, cold and dark: set the five frost crystals in its crown, bring
-- Grandmother's burning lantern, and the film shows the light running over Glimmerhollow. The owl says
-- goodbye and the game ends in the credits.

function location_init()
    set_mode(1)
    hide("film")
    hide("background_lit")
    hide("embers")
    hide("owl")
    if not profile_get_boolean("crystals_placed") then
        hide("crystals")
    end
end

function square_lantern()
    if profile_get_boolean("lantern_relit") then return end
    if not profile_get_boolean("crystals_placed") then
        if taken("frost_crystal") and how_many("frost_crystal") >= 5 then
            profile_set_boolean("crystals_placed", true)
            remove("frost_crystal", 5)
            sound("effects/crystal.ogg")
            appear("crystals", 1.0)
            idea("#IDEA_NEEDS_FLAME")
        elseif how_many("frost_crystal") >= 5 then
            idea("#IDEA_USE_CRYSTALS")
        else
            idea("#IDEA_NEEDS_CRYSTALS")
        end
    elseif taken("lantern") then
        if profile_get_float("lantern_oil") > 0.5 then
            confirm("#CONFIRM_RELIGHT", "square_relight")
        else
            idea("#IDEA_LANTERN_EMPTY")
        end
    else
        idea("#IDEA_NEEDS_FLAME")
    end
end

-- The answer "yes" (run while the click is handled): the film, with the panel in its video mode.
function square_relight()
    profile_set_boolean("lantern_relit", true)
    remove("lantern", 1)
    set_mode(4)
    show("film")
    play("videos/lanterns.ogg", "square_film_end")
end

function square_film_end()
    set_mode(1)
    hide("film")
    hide("crystals")
    show("background_lit")
    show("embers")
    sound("effects/lantern_roar.ogg")
    diary_hide(20)
    diary_show(21)
    wait(1.0)
    appear("owl", 1.0)
    wait(1.0)
    dialog("owl", true, "#DLG_OWL_END", "square_goodbye")
end

function square_goodbye()
    dialog_end()
    wait(1.0)
    game_over()
end

function on_spark()
    if not profile_get_boolean("lantern_relit") then
        spark("great_lantern")
    end
end

function hint()
    on_spark()
end
