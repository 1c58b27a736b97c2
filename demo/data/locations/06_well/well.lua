-- The old well at the end of the lane, where the map's cross was: five frost crystals to gather. The
-- square's pictures are heavy, so they are loaded here behind the loading screen, and the well's story
-- goes on in on_load once they are in.

local function well_has_crystal(i)
    return math.floor(profile_get_integer("crystals_found") / 2 ^ (i - 1)) % 2 == 1
end

local function well_crystals_found()
    local count = 0
    for i = 1, 5 do
        if well_has_crystal(i) then count = count + 1 end
    end
    return count
end

function location_init()
    set_mode(1)
    for i = 1, 5 do
        if well_has_crystal(i) then
            hide("crystal_" .. i)
            hide("crystal_spot_" .. i)
        end
    end
    if well_crystals_found() < 5 then
        hide("lane_glow")
        hide("to_square")
    end
    preloader_begin(0)
    preloader_add("locations/07_village_square")
    preloader_end()
end

function on_load()
    sound("effects/wind.ogg")
    if not profile_get_boolean("well_seen") then
        profile_set_boolean("well_seen", true)
        diary_show(17)
        diary_show(18)
        idea("#IDEA_WELL")
        task("#TASK_CRYSTALS")
    end
end

function well_take_crystal(i)
    if well_has_crystal(i) then return end
    hide("crystal_spot_" .. i)
    inventory_object_take("crystal_" .. i)
    add("frost_crystal", 1)
    profile_set_integer("crystals_found", profile_get_integer("crystals_found") + 2 ^ (i - 1))
    sound("effects/crystal.ogg")
    if well_crystals_found() == 5 then
        diary_hide(18)
        diary_show(19)
        diary_show(20)
        idea("#IDEA_CRYSTALS_DONE")
        task("#TASK_RELIGHT")
        appear("lane_glow", 1.5)
        show("to_square")
    elseif well_crystals_found() == 1 then
        idea("#IDEA_CRYSTAL")
    end
end

function well_take_crystal_1() well_take_crystal(1) end
function well_take_crystal_2() well_take_crystal(2) end
function well_take_crystal_3() well_take_crystal(3) end
function well_take_crystal_4() well_take_crystal(4) end
function well_take_crystal_5() well_take_crystal(5) end

function on_spark()
    for i = 1, 5 do
        if not well_has_crystal(i) then
            spark("crystal_spot_" .. i)
            return
        end
    end
    spark("to_square")
end

function hint()
    on_spark()
end
