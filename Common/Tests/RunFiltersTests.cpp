// The run flow's hostile filter, as a selection sees it.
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

// Tests the hostile filter by running three actors through one query: the owner and a teammate on
// team 1, and a foe on team 2. The context comes from a buff on the owner, hostileFilter fills the
// query from it, and only the foe may match.
Kiv::Testing::TestActor plain(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

TEST(RunFilters, HostilesAreOnAnotherTeamThanTheOwner)
{
    LifeCycleWorld world({plain("A"), plain("B"), plain("C")});
    ASSERT_TRUE(world.ready());
    CActor* mine = world.spawn("A", {0.0f, 0.0f, 0.0f}, 1);
    CActor* friendOfMine = world.spawn("B", {1.0f, 0.0f, 0.0f}, 1);
    CActor* foe = world.spawn("C", {2.0f, 0.0f, 0.0f}, 2);
    // All three get the same flags, so these cannot account for a different answer between the
    // teammate and the foe.
    for (CActor* actor : {mine, friendOfMine, foe})
        Kiv::Gameplay::changeWorldFlags(actor, 0x20 | 0x20000, true);
    Kiv::Gameplay::CBuff* buff = world.apply(mine, "Buff_EnemyActor");
    ASSERT_NE(buff, nullptr);
    Kiv::Gameplay::EvalContext context;
    // The context must be initialised from the buff before hostileFilter reads it.
    context.init(buff);
    ActorQuery query;
    hostileFilter(Kiv::Gameplay::BlockContextRef(context), query);
    EXPECT_TRUE(query.matches(foe));
    EXPECT_FALSE(query.matches(friendOfMine));
    EXPECT_FALSE(query.matches(mine));
}

} // namespace
} // namespace Kiv::Solvane
