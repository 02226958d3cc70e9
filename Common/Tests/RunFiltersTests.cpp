// The run flow's hero and hostile filters, as a selection sees them.
#include "Common/Behaviors/LevelLogic/RunFilters.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/LifeCycleWorld.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::ActorQuery;
using Kiv::Gameplay::CActor;
using Testing::LifeCycleWorld;

Kiv::Testing::TestActor plain(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

TEST(RunFilters, HeroesAreTheLiveBearersOfTheHeroMarker)
{
    LifeCycleWorld world({plain("Hero"), plain("Other"), plain("Down")});
    ASSERT_TRUE(world.ready());
    // Live, targetable actors carry state flags 0, 5 and 17.
    constexpr uint64_t kLive = 0x1 | 0x20 | 0x20000;
    CActor* hero = world.spawn("Hero");
    CActor* other = world.spawn("Other");
    CActor* down = world.spawn("Down");
    for (CActor* actor : {hero, other, down})
        Kiv::Gameplay::changeWorldFlags(actor, kLive, true);
    world.apply(hero, "Buff_Vonnel");
    world.apply(down, "Buff_Vonnel");
    Kiv::Gameplay::changeWorldFlags(down, 0x800, true);
    Kiv::Gameplay::EvalContext context;
    context.init(nullptr);
    ActorQuery query;
    heroFilter(Kiv::Gameplay::BlockContextRef(context), query);
    EXPECT_TRUE(query.hasOption(ActorQuery::kRequireStateFlag0));
    EXPECT_TRUE(query.hasOption(ActorQuery::kIncludeStateFlag14));
    EXPECT_FALSE(query.hasOption(ActorQuery::kExcludeStateFlag11));
    EXPECT_TRUE(query.matches(hero));
    EXPECT_FALSE(query.matches(other)) << "no hero marker";
    EXPECT_TRUE(query.matches(down)) << "a downed hero is still a hero (flag 11 is let through)";
    Kiv::Gameplay::changeWorldFlags(hero, 0x1, false);
    EXPECT_FALSE(query.matches(hero)) << "state flag 0 is required";
}

TEST(RunFilters, HostilesAreOnAnotherTeamThanTheOwner)
{
    LifeCycleWorld world({plain("A"), plain("B"), plain("C")});
    ASSERT_TRUE(world.ready());
    CActor* mine = world.spawn("A", {0.0f, 0.0f, 0.0f}, 1);
    CActor* friendOfMine = world.spawn("B", {1.0f, 0.0f, 0.0f}, 1);
    CActor* foe = world.spawn("C", {2.0f, 0.0f, 0.0f}, 2);
    for (CActor* actor : {mine, friendOfMine, foe})
        Kiv::Gameplay::changeWorldFlags(actor, 0x20 | 0x20000, true);
    Kiv::Gameplay::CBuff* buff = world.apply(mine, "Buff_EnemyActor");
    ASSERT_NE(buff, nullptr);
    Kiv::Gameplay::EvalContext context;
    context.init(buff);
    ActorQuery query;
    hostileFilter(Kiv::Gameplay::BlockContextRef(context), query);
    EXPECT_TRUE(query.matches(foe));
    EXPECT_FALSE(query.matches(friendOfMine));
    EXPECT_FALSE(query.matches(mine));
}

} // namespace
} // namespace Kiv::Solvane
