// The respawn and destroy blocks: revive then spawn, at a position, a level
// locator or the nearest locator of a group; the actors each destroy
// selector removes.
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/Tests/ActorBlockWorld.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Gameplay::ActorBlockTests;
using Lines = std::vector<std::string>;

namespace {

// Holds one context for each family of blocks: mBuff for the buff blocks, bound to the hero, and
// mRun for the level blocks.
class RespawnTest : public ActorBlockWorld {
protected:
    void SetUp() override
    {
        // Must come first, because the base fixture sets up the hero that mBuff is then bound to.
        ActorBlockWorld::SetUp();
        mBuff.init(mpHero);
    }
    EvalContext mBuff;
    LevelLogicRunContext mRun;
};

TypedVec3 vec(float x, float y, float z)
{
    TypedVec3 value;
    value.setConstant({x, y, z});
    return value;
}

} // namespace

TEST_F(RespawnTest, WhereTheActorRespawns)
{
    struct Case {
        const char* name;
        void (*configure)(RespawnParams& params);
        Lines expected;
    };
    // A spawn line shows position, facing and a final number. That number is 2 by default; with
    // the kind bit and revive flag set it is 9, which is bit 3 (8) plus 1. A locator that cannot
    // be found still lets the revive happen but suppresses the spawn.
    const Case cases[] = {
        {"in place", [](RespawnParams&) {}, {"revive 0", "spawn (1.0 0.0 1.0) (1.0 0.0 0.0) 2"}},
        {"revive flag and kind bit",
         [](RespawnParams& p) {
             p.setReviveFlag();
             p.mbSpawnKindBit3 = 1;
         },
         {"revive 1", "spawn (1.0 0.0 1.0) (1.0 0.0 0.0) 9"}},
        {"a position and facing",
         [](RespawnParams& p) { p.setTransform(vec(4.0f, 0.0f, -4.0f), vec(0.0f, 0.0f, -1.0f)); },
         {"revive 0", "spawn (4.0 0.0 -4.0) (0.0 0.0 -1.0) 2"}},
        {"a single level locator",
         [](RespawnParams& p) { p.atLevelLocator(makeIntValue(int32_t(hashOf("Gate")))); },
         {"revive 0", "spawn (5.0 0.0 5.0) (0.0 0.0 1.0) 2"}},
        {"a group: its nearest locator",
         [](RespawnParams& p) { p.atLevelLocator(makeIntValue(int32_t(hashOf("Pack")))); },
         {"revive 0", "spawn (2.0 0.0 2.0) (0.0 0.0 1.0) 2"}},
        {"an unknown name only revives",
         [](RespawnParams& p) { p.atLevelLocator(makeIntValue(int32_t(hashOf("Nowhere")))); },
         {"revive 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BB_RespawnActor block;
        c.configure(block.mParams);
        block.apply(mBuff);
        // Each row expects only its own lines, so actions() has to hand over what was recorded
        // since the last call and start afresh.
        EXPECT_EQ(actions(), c.expected);
    }
}

TEST_F(RespawnTest, LevelBlockRespawnsOnlyTheDead)
{
    mRun.mSelection.add(mpHero);
    mRun.mSelection.add(mpGruntA);
    mRun.mSelection.add(mpGruntB);
    // Only this grunt is marked dead, so one of the three selected actors is respawned, in place
    // at (-3, 0, 0). The buff block above respawns the hero without any such mark.
    changeWorldFlags(mpGruntA, kActorFlagDead, true);
    LB_RespawnActor block;
    EXPECT_EQ(block.execute(mRun), kBlockDone);
    EXPECT_EQ(actions(), (Lines{"revive 0", "spawn (-3.0 0.0 0.0) (1.0 0.0 0.0) 2"}));
}

TEST_F(RespawnTest, DestroySelectors)
{
    // The hero is logged as "destroy 0" and either grunt as "destroy 1", so the full selection
    // gives the same line twice.
    struct Case {
        const char* name;
        int32_t selector;
        bool selection;
        Lines expected;
    };
    for (const Case& c : {Case{"buff 0: the bearer", 0, false, {"destroy 0"}},
                          Case{"buff 1: no instigator", 1, false, {}},
                          Case{"buff 2: an empty selection", 2, false, {}},
                          Case{"buff 2: the selection", 2, true, {"destroy 1", "destroy 1"}},
                          Case{"buff 7: nothing", 7, true, {}}}) {
        // A lasting operation applies the block, a one-shot one executes it:
        // both destroy alike.
        for (bool oneShot : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (oneShot ? ", one-shot" : ", applied"));
            // A new context for each pass keeps the grunts selected in one pass out of the next.
            EvalContext context;
            context.init(mpHero);
            if (c.selection) {
                context.mSelection.add(mpGruntA);
                context.mSelection.add(mpGruntB);
            }
            BB_DestroyActor block;
            // The block's whole parameter is the selector number; 7 matches no selector and
            // destroys nobody, even with actors selected.
            block.mParams = c.selector;
            if (oneShot)
                EXPECT_EQ(block.execute(context), 1);
            else
                block.apply(context);
            EXPECT_EQ(actions(), c.expected);
        }
    }
}

TEST_F(RespawnTest, LevelDestroyWithoutADelegateDoesNothing)
{
    LB_DestroyActor block;
    // With default parameters and an empty selection the block still reports that it is done and
    // records nothing.
    EXPECT_EQ(block.execute(mRun), kBlockDone);
    EXPECT_TRUE(actions().empty());
    mRun.mSelection.add(mpGruntA);
    // Selector 1 reaches the selected grunt here, whereas in the buff block the selection is 2, so
    // the numbers of the two blocks cannot be interchanged.
    block.mParams = 1;
    block.execute(mRun);
    EXPECT_EQ(actions(), (Lines{"destroy 1"}));
}
