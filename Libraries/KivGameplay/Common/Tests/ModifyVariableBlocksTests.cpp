// The script-variable blocks: the value an operation carries (clamps by
// kind, no evaluation for a removal), the authority gate, and the scopes
// each context reaches.
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/Tests/ActorBlockWorld.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include "KivBase/Components/ComponentPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Gameplay::ActorBlockTests;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
using Lines = std::vector<std::string>;

namespace {

// The recorded lines carry the operation and then the value, not this name. In "level-var 2 5" the
// 2 is an addition of 5; a 1 there is a set and a 0 a removal. Team lines put the team number in
// front of the operation.
const uint32_t kScore = hashOf("Score");

TypedVec2 vec2(float x, float y)
{
    TypedVec2 value;
    value.setConstant({x, y});
    return value;
}

TypedVector vec3(float x, float y, float z)
{
    TypedVector value;
    value.setConstant({x, y, z});
    return value;
}

// Counts evaluations of countedValue. It is a global because the callback is a plain function
// without state of its own, and SetUp sets it back to zero so tests don't see each other's calls.
int gCalls = 0;
ValueWord countedValue(EvalContext&)
{
    ++gCalls;
    return ValueWord::ofInt(1);
}

// Supplies a buff context bound to the hero and a level-logic run that starts with no owner and no
// selection; tests that need those fill them in. The checks compare the whole list from actions(),
// and several tests call it repeatedly, so each call has to yield just the lines recorded since
// the one before.
class ModifyTest : public ActorBlockWorld {
protected:
    void SetUp() override
    {
        ActorBlockWorld::SetUp();
        gCalls = 0;
        mBuff.init(mpHero);
    }
    EvalContext mBuff;
    LevelLogicRunContext mRun;
};

} // namespace

TEST_F(ModifyTest, IntegerAdditionIsClampedFirst)
{
    // With bounds 0 and 5, an addition of 10 goes out as 5, -3 as 0 and 4 unchanged. The clamp
    // works on the amount being added, before it is sent, and not on the variable's resulting
    // total.
    struct Case {
        int32_t value;
        const char* sent;
    };
    for (const Case& c : {Case{10, "level-var 2 5"}, Case{-3, "level-var 2 0"}, Case{4, "level-var 2 4"}}) {
        SCOPED_TRACE(c.value);
        LB_ModifyInt block;
        block.mParams = ModifyVariableParams(kScore);
        // targetLevel() picks the scope and hands the record back, so the operation and its value
        // can be chained on. The bounds are separate fields and may be filled in afterwards.
        block.mParams.targetLevel().add(makeIntValue(c.value));
        block.mParams.mMinimum = toModifyValue(makeIntValue(0));
        block.mParams.mMaximum = toModifyValue(makeIntValue(5));
        EXPECT_EQ(block.execute(mRun), kBlockDone);
        EXPECT_EQ(actions(), (Lines{c.sent}));
    }
}

TEST_F(ModifyTest, ClampsByValueKind)
{
    // A set is never clamped.
    LB_ModifyInt set;
    set.mParams = ModifyVariableParams(kScore);
    set.mParams.targetLevel().set(makeIntValue(10));
    // The maximum of 5 is present but has no effect, so 10 goes out whole. Only the additions in
    // this test are held to their bounds.
    set.mParams.mMaximum = toModifyValue(makeIntValue(5));
    set.execute(mRun);
    EXPECT_EQ(actions(), (Lines{"level-var 1 10"}));

    // Vectors: one component below the minimum puts the whole minimum in.
    LB_ModifyVector2 pair;
    pair.mParams = ModifyVariableParams(kScore);
    // Only y is out of range here, yet x = 3 is lost too: the result is (0, 0) and not (3, 0).
    pair.mParams.targetLevel().add(vec2(3.0f, -1.0f));
    pair.mParams.mMinimum = toModifyValue(vec2(0.0f, 0.0f));
    pair.execute(mRun);
    EXPECT_EQ(actions(), (Lines{"level-var 2 (0.0 0.0)"}));

    LB_ModifyVector3 triple;
    triple.mParams.mNameHash = kScore;
    // The same rule from above: z = 9 exceeds 5, so x = 1 and y = 2 are replaced as well and (5,
    // 5, 5) is sent.
    triple.mParams.targetLevel().add(vec3(1.0f, 2.0f, 9.0f));
    triple.mParams.mMaximum = vec3(5.0f, 5.0f, 5.0f);
    triple.execute(mRun);
    EXPECT_EQ(actions(), (Lines{"level-var 2 (5.0 5.0 5.0)"}));

    // Unsigned: a large value stays above a small maximum's bound.
    LB_ModifyUint64 wide;
    wide.mParams = ModifyVariableParams(kScore);
    TypedValue64 big;
    // The top bit alone. Read as a signed number this would be negative, hence below 7, and would
    // pass the maximum unclamped; the expected 7 therefore needs an unsigned comparison.
    big.setConstant(0x8000000000000000ull);
    TypedValue64 small;
    small.setConstant(7);
    wide.mParams.targetLevel().add(big);
    wide.mParams.mMaximum = small;
    wide.execute(mRun);
    EXPECT_EQ(actions(), (Lines{"level-var 2 7"}));
}

TEST_F(ModifyTest, AFloatNaNBoundIsIgnored)
{
    BB_ModifyFloat block;
    block.mParams = BuffModifyVariableParams(kScore);
    block.mParams.targetLevel().add(makeFloatValue(2.5f));
    // A comparison with NaN is false, so this maximum can't be exceeded and must not replace the
    // value either. The minimum of 1.0 is met, which leaves 2.5 as it was.
    block.mParams.mMaximum = toModifyValue(makeFloatValue(std::numeric_limits<float>::quiet_NaN()));
    block.mParams.mMinimum = toModifyValue(makeFloatValue(1.0f));
    block.apply(mBuff);
    EXPECT_EQ(actions(), (Lines{"level-var 2 2.5"}));
}

TEST_F(ModifyTest, ARemovalNeverEvaluatesTheValue)
{
    BB_ModifyInt block;
    block.mParams = BuffModifyVariableParams(kScore);
    // Only the scope is chosen, so the operation keeps its default, which is removal. The value is
    // still given a counting callback to show that it stays untouched; the recorded line has 0 in
    // the value's place.
    block.mParams.targetLevel();
    TypedValue32 value;
    value.setCallback(&countedValue);
    block.mParams.mValue = toModifyValue(value);
    block.apply(mBuff);
    EXPECT_EQ(gCalls, 0);
    EXPECT_EQ(actions(), (Lines{"level-var 0 0"}));
    // The same block turned into a set evaluates the callback exactly once. This shows that the
    // zero count before came from the operation and not from a callback that was never connected.
    block.mParams.mOperation = kModifySet;
    block.apply(mBuff);
    EXPECT_EQ(gCalls, 1);
}

// Buff scripts run one-shot operations (events, timers, branches) through
// execute: the block changes its variable there as at a lasting start.
TEST_F(ModifyTest, ABuffBlockChangesItsVariableInAOneShotRunToo)
{
    BB_ModifyInt block;
    block.mParams = BuffModifyVariableParams(kScore);
    block.mParams.targetLevel().set(makeIntValue(4));
    // execute reports 1 and changes the variable at once. The apply that follows changes it a
    // second time and remove adds no line, hence two equal lines and not three.
    EXPECT_EQ(block.execute(mBuff), 1);
    block.apply(mBuff);
    block.remove(mBuff);
    EXPECT_EQ(actions(), (Lines{"level-var 1 4", "level-var 1 4"})) << "the end undoes nothing";
}

TEST_F(ModifyTest, OnlyLevelBlocksActOnANetworkedPeerWithoutAuthority)
{
    setNetworkedSession(true);
    setServer(false);
    setClient(true);
    // The rest of the test depends on this role: networked, a client and not the server. If the
    // flags combined differently, the empty list below would say nothing about the gate.
    ASSERT_TRUE(isNetworkedNonHost());
    // The buff context also has to be marked as not simulating. The ability below runs with a
    // default timeline context instead.
    mBuff.mbSimulates = 0;

    BB_ModifyInt buff;
    buff.mParams = BuffModifyVariableParams(kScore);
    buff.mParams.targetLevel().set(makeIntValue(1));
    buff.apply(mBuff);
    AB_ModifyInt ability;
    ability.mParams = AbilityModifyVariableParams(kScore);
    ability.mParams.targetLevel().set(makeIntValue(1));
    TimelineContext timeline;
    ability.update(timeline);
    EXPECT_TRUE(actions().empty());

    // The level block runs under the very same roles and still records its change, so the gate
    // belongs to the buff and ability blocks and not to the operation itself.
    LB_ModifyInt level;
    level.mParams = ModifyVariableParams(kScore);
    level.mParams.targetLevel().set(makeIntValue(1));
    level.execute(mRun);
    EXPECT_EQ(actions(), (Lines{"level-var 1 1"}));
}

TEST_F(ModifyTest, SelectedTeamsChangeOnceEach)
{
    // Five actors are selected but only two lines come out. Team 1 occurs more than once and is
    // changed once, and the actor on team 255 contributes no line.
    CActor* extra[3] = {mScene.spawnStandard("Grunt"), mScene.spawnStandard("Grunt"), mScene.spawnStandard("Grunt")};
    extra[0]->mTeam = 1;
    extra[1]->mTeam = 255;
    extra[2]->mTeam = 1;
    for (CActor* actor : {mpGruntA, extra[0], mpGruntB, extra[1], extra[2]})
        mRun.mSelection.add(actor);
    LB_ModifyInt block;
    block.mParams = ModifyVariableParams(kScore);
    // Scope 10 stands for the teams of the selected actors. It is written as a number directly
    // into the record.
    block.mParams.mScope = 10;
    block.mParams.add(makeIntValue(1));
    block.execute(mRun);
    EXPECT_EQ(actions(), (Lines{"team-var 1 2 1", "team-var 2 2 1"}));
}

TEST_F(ModifyTest, ScopesEachContextReaches)
{
    // An empty expected list means that the context doesn't reach that scope, or that the scope
    // has nobody to act on, as with a record's team of -1. Selection scopes give one line per
    // selected actor, so two grunts give two equal lines.
    struct Case {
        const char* name;
        char context; // 'L' level logic, 'B' buff
        uint8_t scope;
        int8_t team;
        Lines expected;
    };
    for (const Case& c : {Case{"buff: scope 1 belongs to abilities", 'B', 1, -1, {}},
                          Case{"buff: the bearer's team", 'B', 8, -1, {"team-var 3 1 4"}},
                          Case{"buff: the record's team", 'B', 9, 6, {"team-var 6 1 4"}},
                          Case{"buff: the record's team -1", 'B', 9, -1, {}},
                          Case{"buff: the bearer", 'B', 12, -1, {"actor-var 1 4"}},
                          Case{"buff: no second event actor", 'B', 14, -1, {}},
                          Case{"buff: the selection", 'B', 15, -1, {"actor-var 1 4", "actor-var 1 4"}},
                          Case{"level: scope 2 belongs to buffs", 'L', 2, -1, {}},
                          Case{"level: the first event actor", 'L', 13, -1, {"actor-var 1 4"}},
                          Case{"level: the selection", 'L', 15, -1, {"actor-var 1 4", "actor-var 1 4"}}}) {
        SCOPED_TRACE(c.name);
        if (c.context == 'B') {
            // Contexts are built anew for each case; a shared one would gather the selected grunts
            // again on every pass.
            EvalContext context;
            context.init(mpHero);
            context.mSelection.add(mpGruntA);
            context.mSelection.add(mpGruntB);
            BB_ModifyInt block;
            block.mParams = BuffModifyVariableParams(kScore);
            block.mParams.set(makeIntValue(4));
            // The scope is overwritten after the constructor has put in the buff default, which
            // lets a case use a number that belongs to another kind of block.
            block.mParams.mScope = c.scope;
            block.mParams.mTeam = c.team;
            block.apply(context);
        } else {
            LevelLogicRunContext run;
            // Only the first event actor is filled in, and scope 13 resolves to it.
            run.mArgs.mActorA.set(mpGruntA);
            run.mSelection.add(mpGruntA);
            run.mSelection.add(mpGruntB);
            LB_ModifyInt block;
            block.mParams = ModifyVariableParams(kScore);
            block.mParams.set(makeIntValue(4));
            block.mParams.mScope = c.scope;
            block.mParams.mTeam = c.team;
            block.execute(run);
        }
        EXPECT_EQ(actions(), c.expected);
    }
}

// A buff block changes its variable when its operation fires (execute)
// as when a lasting operation begins (apply); the end takes nothing back.
TEST_F(ModifyTest, ABuffBlockChangesWhenFiredAndWhenBegun)
{
    // Both ways in must leave exactly one line, even though remove runs after either of them. A
    // second line would mean that the end of the operation had changed the variable again.
    for (const bool fired : {true, false}) {
        SCOPED_TRACE(fired ? "fired" : "begun");
        EvalContext context;
        context.init(mpHero);
        BB_ModifyInt block;
        block.mParams = BuffModifyVariableParams(kScore);
        block.mParams.targetBearer().set(makeIntValue(4));
        if (fired)
            EXPECT_EQ(block.execute(context), 1);
        else
            block.apply(context);
        block.remove(context);
        EXPECT_EQ(actions(), (Lines{"actor-var 1 4"}));
    }
}

TEST_F(ModifyTest, TheLogicsOwnVariablesChangeDirectly)
{
    auto* logic = static_cast<CLevelLogic*>(spawnComponent(CLevelLogic::sTypeIndex, mpLevel));
    ASSERT_NE(logic, nullptr);
    // targetOwn() finds its variables through the run's owner, so the owner has to be set before
    // the block runs.
    mRun.mpOwner = logic;
    LB_ModifyInt block;
    block.mParams = ModifyVariableParams(kScore);
    block.mParams.targetOwn().add(makeIntValue(3));
    block.execute(mRun);
    block.execute(mRun);
    // Own variables are written straight into the component, so nothing is recorded. The two
    // additions of 3 add up to 6 in the store itself.
    EXPECT_TRUE(actions().empty());
    const void* stored = logic->mVariables.find(kScore, false);
    ASSERT_NE(stored, nullptr);
    int32_t value = 0;
    // The store hands back an untyped pointer, so the bytes are copied into an integer and not
    // read through a cast.
    std::memcpy(&value, stored, sizeof(value));
    EXPECT_EQ(value, 6);
}

TEST(ModifyRecords, Defaults)
{
    // The default scope differs by kind of record: 0 for level logic, 1 for abilities and 2 for
    // buffs. A record nobody has filled in is a removal without a value, and its team of -1 names
    // no team.
    const ModifyVariableParams level;
    EXPECT_EQ(level.mScope, 0);
    EXPECT_EQ(level.mTeam, -1);
    EXPECT_EQ(level.mOperation, kModifyRemove);
    EXPECT_EQ(level.mValue.kind(), kValueNone);
    EXPECT_EQ(AbilityModifyVariableParams().mScope, 1);
    EXPECT_EQ(AbilityModifyVariableParams(5).targetOwnerActor().mScope, 11);
    EXPECT_EQ(BuffModifyVariableParams().mScope, 2);
    EXPECT_EQ(BuffModifyVectorVariableParams().mScope, 2);
    EXPECT_EQ(BuffModifyVariableParams(5).targetBearer().mNameHash, 5u);
    EXPECT_EQ(ModifyVariableParams(9).targetSelectedActors().mScope, 15);
}
