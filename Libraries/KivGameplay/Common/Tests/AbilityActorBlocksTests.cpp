// The ability timeline forms of the spawn, destroy, flyout and
// script-variable blocks, on an ability of the hero with two grunts
// selected and the first one targeted.
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/GameplayBehaviors/FlyoutText.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/Tests/ActorBlockWorld.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Gameplay::ActorBlockTests;
using Lines = std::vector<std::string>;

namespace {

// The ability sits on the hero, so the hero is caster and owner in each test. A test fills a
// block's params, runs one update on mContext and compares the text lines that the world recorded.
class AbilityBlockTest : public ActorBlockWorld {
protected:
    void SetUp() override
    {
        ActorBlockWorld::SetUp();
        mpAbility = static_cast<CAbility*>(createComponent(mpHero, CAbility::sTypeIndex));
        ASSERT_NE(mpAbility, nullptr);
        mpAbility->addSelectedActor(mpGruntA);
        mpAbility->addSelectedActor(mpGruntB);
        mpAbility->setTargetActor(WeakHandle(mpGruntA));
        mpAbility->setTargetPosition({-6.0f, 0.0f, 2.0f});
        mContext.init(mpAbility, 0.0f);
        // Reading the actions also empties the record, so lines left by the setup can't reach the
        // first check of a test.
        actions();
    }
    // Keeps just the lines that begin with "spawn ": rfind with position 0 can match nowhere but
    // at the start. The other lines taken from the record are dropped, so a test can't ask for
    // them afterwards.
    Lines spawns()
    {
        Lines found;
        for (const std::string& line : actions())
            if (line.rfind("spawn ", 0) == 0)
                found.push_back(line);
        return found;
    }

    CAbility* mpAbility = nullptr;
    TimelineContext mContext;
};

} // namespace

TEST_F(AbilityBlockTest, SpawnPlacements)
{
    struct Case {
        const char* name;
        uint8_t placement;
        const char* spawn;
    };
    // The caster stands at (1, 0, 1), so an offset of 1 along x gives (2, 0, 1). The third case
    // expects the target position stored by SetUp, (-6, 0, 2).
    for (const Case& c : {Case{"the caster", 0, "spawn (1.0 0.0 1.0) (1.0 0.0 0.0) 1"},
                          Case{"caster plus offset", AbilitySpawnActorParams::kAtCasterOffset,
                               "spawn (2.0 0.0 1.0) (1.0 0.0 0.0) 1"},
                          Case{"the ability's target", AbilitySpawnActorParams::kAtAbilityTarget,
                               "spawn (-6.0 0.0 2.0) (1.0 0.0 0.0) 1"}}) {
        SCOPED_TRACE(c.name);
        AB_SpawnActor block;
        block.mParams.setActor(StandardActorArchetype, "Minion");
        if (c.placement == AbilitySpawnActorParams::kAtCasterOffset)
            block.mParams.setCasterOffset(1.0f, 0.0f, 0.0f);
        else if (c.placement == AbilitySpawnActorParams::kAtAbilityTarget)
            block.mParams.atAbilityTarget();
        block.update(mContext);
        // One update has to be enough for the block to count as finished.
        EXPECT_TRUE(block.isFinished(mContext));
        EXPECT_EQ(spawns(), (Lines{c.spawn}));
    }
}

TEST_F(AbilityBlockTest, SpawnedActorsJoinTheAbilitysActorSet)
{
    AB_SpawnActor block;
    block.mParams.setActor(StandardActorArchetype, "Minion");
    block.mParams.addToActorSet();
    block.mParams.mCount = makeIntValue(2);
    block.update(mContext);
    // A count of 2 gives two spawn lines, and the new actors join the two grunts that SetUp
    // selected: 2 + 2 = 4.
    EXPECT_EQ(spawns().size(), 2u);
    EXPECT_EQ(mpAbility->getSelectedActorCount(), 4u);
}

TEST_F(AbilityBlockTest, DestroySelectors)
{
    struct Case {
        int32_t selector;
        size_t destroyed;
    };
    // Lines(n, text) holds n copies, so selector 3 expects an empty record. Selector 2 must still
    // reach two actors after the earlier cases have each recorded a destroy.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 0}}) {
        SCOPED_TRACE(c.selector);
        AB_DestroyActor block;
        block.mParams = c.selector;
        block.update(mContext);
        EXPECT_EQ(actions(), Lines(c.destroyed, "destroy 1"));
    }
}

TEST_F(AbilityBlockTest, FlyoutOverTheSelectedActors)
{
    AB_ShowFlyoutText block;
    block.mParams.setKind(2);
    block.mParams.mAmount = 3;
    block.update(mContext);
    // One line for each selected grunt, with the kind first and then the amount.
    EXPECT_EQ(actions(), (Lines{"flyout 2 3", "flyout 2 3"}));
}

TEST_F(AbilityBlockTest, VariableScopes)
{
    struct Case {
        const char* name;
        uint8_t scope;
        Lines expected;
    };
    // The first number of a team line is the team: 3 for the hero, 1 and 2 for the grunts. The
    // last number is the value set below. Scope 2 must write nothing at all.
    for (const Case& c : {Case{"the owner's team", 7, {"team-var 3 1 4"}},
                          Case{"the target's team", 8, {"team-var 1 1 4"}},
                          Case{"selected teams", 10, {"team-var 1 1 4", "team-var 2 1 4"}},
                          Case{"the owner actor", 11, {"actor-var 1 4"}},
                          Case{"the target actor", 12, {"actor-var 1 4"}},
                          Case{"every selected actor", 15, {"actor-var 1 4", "actor-var 1 4"}},
                          Case{"scope 2 belongs to buffs", 2, {}}}) {
        SCOPED_TRACE(c.name);
        AB_ModifyInt block;
        block.mParams = AbilityModifyVariableParams(hashOf("Score"));
        block.mParams.set(makeIntValue(4));
        block.mParams.mScope = c.scope;
        block.update(mContext);
        EXPECT_EQ(actions(), c.expected);
    }
}
