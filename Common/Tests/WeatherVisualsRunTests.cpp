// The weather presentation buff run on the fake clock: its first run comes
// 1.2 s after it is applied, then one every 0.2 s, and every run sends the
// weather sound command of the room's state (clear in break rooms).
#include "Common/Behaviors/LevelLogic/WeatherVisuals.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/LifeCycleWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Testing::LifeCycleWorld;

TEST(WeatherVisualsRun, FirstRunAfterApplicationThenFiveTimesASecondWithTheStatesSound)
{
    struct Case {
        const char* name;
        int32_t weather;
        int32_t roomType;
        const char* sound;
    };
    // Weather 2 and 3 share one sound. The break room row keeps weather 3, so its clear sound can
    // only come from room type 4 overriding the storm.
    const Case cases[] = {
        {"clear", 0, 3, RogueWeather::kSoundClear},  {"light rain", 1, 3, RogueWeather::kSoundLight},
        {"rain", 2, 3, RogueWeather::kSoundHeavy},   {"storm", 3, 3, RogueWeather::kSoundHeavy},
        {"break room", 3, 4, RogueWeather::kSoundClear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kiv::Testing::TestActor carrier;
        carrier.name = "Carrier";
        // Made anew for each case: the empty check at 1.1 s and the exact count of five both need
        // a start without sounds from the case before.
        LifeCycleWorld world({carrier}, {"Buff_WeatherVisualsController"});
        ASSERT_TRUE(world.ready());
        auto* level = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevel>(
            Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr));
        ASSERT_NE(level, nullptr);
        PlannedRoom room;
        room.mRoomType = c.roomType;
        // The plan holds a single room, and the sequence index 0 set below points at it, which is
        // how the case's room type becomes the current one.
        GameStatics::chapterPlan().mRooms = {room};
        Kiv::Gameplay::ScriptVariables::applyToTable(&level->mVariables, 1, kRogueVar_CurrentRoomSequenceIndex, 0);
        Kiv::Gameplay::ScriptVariables::applyToTable(&level->mVariables, 1, kRogueVar_CurrentRoomWeather, c.weather);
        CActor* actor = world.spawn("Carrier", {0.0f, 0.0f, 0.0f}, 0);
        ASSERT_NE(actor, nullptr);
        // Taken before the buff is applied, so the run times below are measured from the
        // application and not from the world's start.
        const float begin = Kiv::Gameplay::getWorldTime();
        ASSERT_NE(world.apply(actor, "Buff_WeatherVisualsController"), nullptr);
        world.run(1.1f);
        EXPECT_TRUE(LifeCycleWorld::shownOf("BB_Sound3D").empty());
        // Brings the total to 2.02 s, just past the fifth run at 2.0 s and well short of a sixth
        // at 2.2 s.
        world.run(0.92f);
        const std::vector<Testing::Shown> runs = LifeCycleWorld::shownOf("BB_Sound3D");
        // At 1.2, 1.4, 1.6, 1.8 and 2.0 s.
        ASSERT_EQ(runs.size(), 5u);
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].mDetail, c.sound) << i;
            EXPECT_NEAR(runs[i].mTime - begin, 1.2f + 0.2f * float(i), 0.026f) << i;
        }
        // The plan is reached through a static accessor, so the room is taken out before the next
        // case or test.
        GameStatics::chapterPlan().mRooms.clear();
    }
}

} // namespace
} // namespace Kiv::Solvane
