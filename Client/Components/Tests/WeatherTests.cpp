// The client's weather component and the weather intensity the game pushes
// to the level's presentation.
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CWeather.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueWeather.h"
#include "Common/Behaviors/LevelLogic/WeatherVisuals.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "Common/Tests/SolvaneWorld.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Kiv::Solvane;
using Kiv::Gameplay::CLevelRep;
using Kiv::Gameplay::CWeather;
using Kiv::Gameplay::componentAs;
using Kiv::Gameplay::createComponent;

// A ramped value moves to its clamped target; a value without a ramp is
// taken as it stands, outside 0..1 too.
TEST(Weather, MovesToTheClampedTargetOverTheDuration)
{
    Testing::SolvaneWorld world;
    ASSERT_TRUE(world.ready());
    auto* made = componentAs<CWeather>(Kiv::Gameplay::spawnComponent(CWeather::sTypeIndex, nullptr));
    ASSERT_NE(made, nullptr);
    CWeather& weather = *made;
    // 1.7 is clamped to 1.0, and 2 seconds from 0 make a rate of 0.5 per second. One second
    // therefore gives 0.5, and a further 1.5 seconds would give 1.25 without the stop at the
    // target.
    weather.setWeatherIntensity(1.7, 2.0);
    EXPECT_DOUBLE_EQ(weather.mWeather.mTarget, 1.0);
    weather.mWeather.advance(1.0);
    EXPECT_DOUBLE_EQ(weather.mWeather.mCurrent, 0.5);
    weather.mWeather.advance(1.5); // never past the target
    EXPECT_DOUBLE_EQ(weather.mWeather.mCurrent, 1.0);
    // Without a duration the two fields part: the current value takes -0.2 as given, while the
    // target still holds the clamped 0.0.
    weather.setWeatherIntensity(-0.2, 0.0); // at once, unclamped
    EXPECT_DOUBLE_EQ(weather.mWeather.mCurrent, -0.2);
    EXPECT_DOUBLE_EQ(weather.mWeather.mTarget, 0.0);
    // A negative duration acts like zero, so the value is there without any advance.
    weather.setWeatherIntensity(0.33, -1.0);
    EXPECT_DOUBLE_EQ(weather.mWeather.mCurrent, 0.33);
    // A falling ramp from 0.33 to 0 in half a second, so half the time leaves 0.165. The tolerance
    // covers rounding in the step.
    weather.setWeatherIntensity(0.0, 0.5);
    weather.mWeather.advance(0.25);
    EXPECT_NEAR(weather.mWeather.mCurrent, 0.165, 1e-12);
    weather.mWeather.advance(0.25);
    EXPECT_DOUBLE_EQ(weather.mWeather.mCurrent, 0.0);
}

// Sets an intensity level through the game's call and reads what arrived at two weather
// components, one nested in the other. Levels 1, 2 and 3 map to 0.1, 0.33 and 1.0, and the unknown
// level 7 maps to 0.
TEST(Weather, IntensityReachesTheWeatherBelowTheLevelPresentation)
{
    struct Case {
        const char* name;
        bool client;
        bool levelRep;
        int32_t level;
        double target;
    };
    const Case cases[] = {
        {"level 2 on a client", true, true, 2, 0.33},
        {"level 1", true, true, 1, 0.1},
        {"level 3", true, true, 3, 1.0},
        {"level 7", true, true, 7, 0.0},
        {"a pure server", false, true, 2, -1.0},
        {"no level presentation", true, false, 2, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::SolvaneWorld world;
        ASSERT_TRUE(world.ready());
        // The roles are set for each case, with the server as the opposite of the client, so no
        // case runs with both or neither.
        Kiv::Gameplay::setClient(c.client);
        Kiv::Gameplay::setServer(!c.client);
        auto* level = componentAs<Kiv::Gameplay::CLevel>(
            Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr));
        ASSERT_NE(level, nullptr);
        // Without a level presentation the weather hangs directly on the level, where the call
        // must not find it.
        Kiv::Gameplay::Component* parent = level;
        if (c.levelRep)
            parent = createComponent(level, CLevelRep::sTypeIndex);
        ASSERT_NE(parent, nullptr);
        auto* weather = componentAs<CWeather>(createComponent(parent, CWeather::sTypeIndex));
        // A weather below another weather shows that the search goes on after its first hit.
        auto* nested = componentAs<CWeather>(createComponent(weather, CWeather::sTypeIndex));
        ASSERT_NE(nested, nullptr);
        // Marks both targets as untouched. A sent target is clamped to 0..1, so -1 can remain only
        // when nothing arrived.
        weather->mWeather.mTarget = -1.0;
        nested->mWeather.mTarget = -1.0;
        RogueWeather::setWeatherIntensity(c.level, 1.5);
        EXPECT_DOUBLE_EQ(weather->mWeather.mTarget, c.target);
        EXPECT_DOUBLE_EQ(nested->mWeather.mTarget, c.target);
        // Leaves out the untouched -1 and the zero target, which have no ramp to check. For level
        // 2 the rate is 0.33 / 1.5 = 0.22 per second, and after the full 1.5 seconds the value
        // stands on its target.
        if (c.target > 0.0) {
            EXPECT_DOUBLE_EQ(weather->mWeather.mRate, c.target / 1.5);
            weather->mWeather.advance(1.5);
            EXPECT_DOUBLE_EQ(weather->mWeather.mCurrent, c.target);
        }
    }
}

// The weather buff's presentation step over the room's weather variables:
// a change is sent once with its transition time, a break room is cleared
// at once every run without changing the remembered state, and a pure
// server sends nothing.
TEST(Weather, PresentationFollowsTheRoomsWeather)
{
    // One run of the presentation step: the three room variables going in, then the target, rate
    // and remembered state expected afterwards.
    struct Step {
        int32_t weather;
        int32_t forced;
        int32_t roomType;
        double target;   // -1: nothing sent
        double rate;     // per second, when sent
        int32_t presented;
    };
    struct Case {
        const char* name;
        bool client;
        std::vector<Step> steps;
    };
    // The rates show the transition times: rain takes 2 seconds and a storm 1. In "rain, storm,
    // rain" the storm climbs from 0.33 to 1.0, which is 0.67 per second, and the way back is -0.67
    // / 2. In the break room case room type 4 clears to 0 and leaves the state at 2, so the storm
    // after it counts as a change and climbs from 0 at 1.0 per second.
    const Case cases[] = {
        {"rain, storm, rain", true, {{2, 0, 3, 0.33, 0.33 / 2.0, 2}, {3, 0, 3, 1.0, 0.67, 3}, {2, 0, 3, 0.33, -0.67 / 2.0, 2}}},
        {"no change sends nothing", true, {{2, 0, 3, 0.33, 0.33 / 2.0, 2}, {2, 0, 3, -1.0, 0.0, 2}}},
        {"first clear room sends nothing", true, {{0, 0, 3, -1.0, 0.0, 0}}},
        {"debug override shows the storm", true, {{1, 1, 3, 1.0, 1.0, 3}}},
        {"break room clears and keeps the state",
         true,
         {{2, 0, 3, 0.33, 0.33 / 2.0, 2}, {3, 0, 4, 0.0, 0.0, 2}, {3, 0, 4, 0.0, 0.0, 2}, {3, 0, 3, 1.0, 1.0, 3}}},
        {"unknown state is remembered, not sent", true, {{5, 0, 3, -1.0, 0.0, 5}}},
        {"a pure server", false, {{3, 0, 3, -1.0, 0.0, 0}, {3, 0, 4, -1.0, 0.0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::SolvaneWorld world;
        ASSERT_TRUE(world.ready());
        Kiv::Gameplay::setClient(c.client);
        Kiv::Gameplay::setServer(!c.client);
        auto* level = componentAs<Kiv::Gameplay::CLevel>(
            Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr));
        ASSERT_NE(level, nullptr);
        auto* weather = componentAs<CWeather>(createComponent(createComponent(level, CLevelRep::sTypeIndex),
                                                               CWeather::sTypeIndex));
        ASSERT_NE(weather, nullptr);
        // Lives across the steps of a case, since presentWeather takes it as the last state shown
        // and updates it. It starts at 0, so a first step with weather 0 is no change.
        int32_t presented = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE(i);
            // Writes the variables straight into the level's table, so each step sets all three
            // inputs and inherits none from the step before.
            Kiv::Gameplay::ScriptVariables::applyToTable(&level->mVariables, 1, kRogueVar_CurrentRoomWeather,
                                                         step.weather);
            Kiv::Gameplay::ScriptVariables::applyToTable(&level->mVariables, 1, RogueWeather::kDebugForceStorms,
                                                         step.forced);
            Kiv::Gameplay::ScriptVariables::applyToTable(&level->mVariables, 1, kRogueVar_RoomType, step.roomType);
            // Reset before every step: the target of an earlier step would otherwise look like a
            // new send. This is also how the second break room step proves that the clearing is
            // sent again.
            weather->mWeather.mTarget = -1.0;
            RogueWeather::presentWeather(presented);
            EXPECT_DOUBLE_EQ(weather->mWeather.mTarget, step.target);
            // The rate has a meaning only for a ramp that was sent. A target of 0 here comes from
            // the immediate clearing, and -1 means no send.
            if (step.target > 0.0) {
                EXPECT_NEAR(weather->mWeather.mRate, step.rate, 1e-12);
            }
            EXPECT_EQ(presented, step.presented);
            // The step may only read the room's weather. With the debug override the storm is
            // shown and remembered as 3 while the variable still holds 1.
            EXPECT_EQ(LevelVariables::getInt(kRogueVar_CurrentRoomWeather, -1), step.weather);
            // Ten seconds outlast every transition, so the next step's rate is measured from the
            // finished value. A step that sent nothing is not advanced, because its target is
            // still the -1 marker.
            if (step.target >= 0.0)
                weather->mWeather.advance(10.0);
        }
    }
}
