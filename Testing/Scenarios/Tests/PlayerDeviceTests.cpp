// The player device's floor-watching habit on the enemy stage: a hero in an
// enemy's warning, around it or along its line, is sent out of it with the
// habit and keeps striking without it; short of the warning it waits.
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/PlayerDevice.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Testing::PlayerDevice;
using Kiv::Testing::ScenarioTrace;

constexpr float kDelta = 1.0f / 60.0f;

// The stage's roles and draws for one case; the local player reset after.
struct World {
    World()
    {
        Kiv::Solvane::registerStartupTypes();
        setServer(true);
        setClient(true);
    }
    ~World()
    {
        Kiv::Solvane::LocalActorHandle::reset();
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    Kiv::Testing::ScopedTimebase timebase{1, 1, true};
    SeededDraws draws{7};
};

// The warning a telegraphed strike shows on its bearer for two seconds: its
// first value the radius or the line's length, its third the line's half
// width.
void warn(CActor* bearer, const char* buff, float reach, float halfWidth)
{
    ActionApplyBuff(ActorReference(bearer), ActorReference(bearer), Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, 2.0f, 1,
                    reach, 0.6f, halfWidth, 0, 0)
        .execute(false);
    ActionQueue::flush();
}

// What the device sends its hero in the first second of an enemy's
// warning: the move out of it (to a spot it names, clear of the warning),
// a stop short of it, or the walk and the strikes it makes without the habit.
TEST(PlayerDeviceTest, AHeroWhoWatchesTheFloorKeepsOutOfAWarning)
{
    struct Case {
        const char* name;
        const char* buff;
        float reach;
        float halfWidth;
        float heroAt; // the hero's distance behind the enemy's front
        bool watches;
        const char* firstLine; // the device's first line of the second, or ""
    };
    const Case cases[] = {
        {"in a circle, watching", "Buff_AbilityWarningIndicator", 4.0f, 0.0f, 2.0f, true, "  device: dodges to"},
        {"in a circle, not watching", "Buff_AbilityWarningIndicator", 4.0f, 0.0f, 2.0f, false, ""},
        {"on a line, watching", "Buff_AbilityWarningIndicator_Line", 10.0f, 0.5f, 2.0f, true, "  device: dodges to"},
        {"short of a circle, watching", "Buff_AbilityWarningIndicator", 4.0f, 0.0f, 7.0f, true,
         "  device: waits out the danger"},
        {"short of a circle, not watching", "Buff_AbilityWarningIndicator", 4.0f, 0.0f, 7.0f, false,
         "  device: walks to the enemy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        StageOptions options;
        options.mBuffs = {c.buff};
        options.mbMovable = true;
        Stage stage(options);
        ASSERT_TRUE(stage.ready());
        CActor* hero = stage.hero();
        CActor* enemy = stage.enemy(kPlain);
        ASSERT_TRUE(hero && enemy);
        // The enemy ahead of the hero, facing it; the other tiers far off.
        Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(enemy, {0.0f, 0.0f, c.heroAt}, {0.0f, 0.0f, -1.0f});
        for (uint32_t tier = kNonElite; tier < kTierCount; ++tier)
            if (CActor* other = stage.enemy(tier))
                Stage::place(other, {20.0f + 3.0f * float(tier), 0.0f, 20.0f}, {0.0f, 0.0f, -1.0f});
        stage.frame(kDelta);
        Kiv::Solvane::LocalActorHandle::set(hero);
        ScenarioTrace trace;
        PlayerDevice::Habits habits;
        habits.mbDodgesWarnings = c.watches;
        PlayerDevice device(trace, habits);
        warn(enemy, c.buff, c.reach, c.halfWidth);
        for (int frame = 0; frame < 60; ++frame) {
            device.frame();
            ActionQueue::flush();
            stage.frame(kDelta);
        }
        const std::string first = trace.lines().empty() ? std::string() : trace.lines().front();
        EXPECT_EQ(first.substr(0, std::string(c.firstLine).size()), c.firstLine) << first;
        float x = 0.0f;
        float z = 0.0f;
        if (std::sscanf(first.c_str(), "  device: dodges to (%f, %f)", &x, &z) == 2) {
            // Clear of the circle around the enemy, or off the line's side.
            const float clear = c.halfWidth > 0.0f ? std::fabs(x) - c.halfWidth
                                                   : std::hypot(x, z - c.heroAt) - c.reach;
            EXPECT_GT(clear, 0.5f) << first;
        }
    }
}

} // namespace
