-- The village square and its great lantern, cold and dark: set the five frost crystals in its crown, bring
-- Grandmother's burning lantern, and the film shows the light running over Glimmerhollow. The owl says
-- goodbye and the game ends in the credits.
--
-- The lantern counts as relit from the moment the player says yes: a game left during the film or the
-- owl's goodbye comes back to the lit square, where the owl waits to be clicked for its goodbye.

local square_goodbye_begun = false -- the owl's last line was asked for in this visit

-- The square with its lights back: the lit picture, embers over the lantern, the owl on the roof.
function square_show_lit()
    show("background_lit")
    show("embers")
    hide("crystals")
    cursor("great_lantern", 0) -- it burns: nothing more to do there
end

function location_init()
    set_mode(1)
    square_goodbye_begun = false
    hide("film")
    if profile_get_boolean("lantern_relit") then
        square_show_lit()
        show("owl")
        return
    end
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
    elseif taken("burning_lantern") then
        confirm("#CONFIRM_RELIGHT", "square_relight")
    elseif taken("lantern") then
        idea("#IDEA_LANTERN_EMPTY")
    else
        idea("#IDEA_NEEDS_FLAME")
    end
end

-- The answer "yes" (run while the click is handled): the story is done, then the film plays with the
-- panel in its video mode.
function square_relight()
    diary_hide(20)
    diary_show(21)
    profile_set_boolean("lantern_relit", true)
    remove("burning_lantern", 1)
    set_mode(4)
    show("film")
    play("videos/lanterns.ogg", "square_film_end")
end

function square_film_end()
    set_mode(1)
    hide("film")
    square_show_lit()
    sound("effects/lantern_roar.ogg")
    wait(1.0)
    appear("owl", 1.0)
    wait(1.0)
    square_owl()
end

-- The owl's goodbye: after the film by itself, or when the owl is clicked in the lit square.
function square_owl()
    if square_goodbye_begun or not profile_get_boolean("lantern_relit") then return end
    square_goodbye_begun = true
    dialog("owl", true, "#DLG_OWL_END", "square_goodbye")
end

function square_goodbye()
    dialog_end()
    wait(1.0)
    game_over()
end

function on_spark()
    if profile_get_boolean("lantern_relit") then
        spark("owl")
    else
        spark("great_lantern")
    end
end

function hint()
    on_spark()
end
