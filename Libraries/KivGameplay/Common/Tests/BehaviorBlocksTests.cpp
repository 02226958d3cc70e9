// The contracts every behaviour block relies on: how the list drivers step
// the four shapes, the target selectors per context, the may-act gate and
// typed values whose table is missing.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Blocks/BlockList.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/Tests/BehaviorWorld.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/ValueSource.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Kiv::Gameplay;
using BehaviorWorld::BehaviorWorldTest;

namespace {

// Counts what a buff list does to it.
class CountingBuffBlock : public BuffBlock {
public:
    // The block counts its calls and answers 1, so a test can read from the counters which hooks a
    // script reached.
    int32_t execute(EvalContext&) override
    {
        ++mExecuted;
        return 1;
    }
    void apply(EvalContext&) override { ++mStarted; }
    void remove(EvalContext&) override { ++mStopped; }

    int mExecuted = 0;
    int mStarted = 0;
    int mStopped = 0;
};

// Gives the same answer on every run and counts the runs, so a test can tell whether the list got
// as far as this block.
class FixedLevelBlock : public LevelLogicBlock {
public:
    explicit FixedLevelBlock(uint32_t result) : mResult(result) {}
    uint32_t execute(LevelLogicRunContext&) override
    {
        ++mRuns;
        return mResult;
    }

    uint32_t mResult;
    int mRuns = 0;
};

// The world ids of the live actors of a selection, in order.
std::vector<CActor*> actorsOf(ActorSelection* targets)
{
    // Keeps the order in which forEachTarget visits the actors. The selector test compares whole
    // vectors, so a changed order fails it as much as a missing actor.
    std::vector<CActor*> actors;
    forEachTarget(targets, [&](CActor* actor) { actors.push_back(actor); });
    return actors;
}

class BehaviorContractTest : public BehaviorWorldTest {
protected:
    // The factory is registered under the same hash that the tests pass to createTimelineElement,
    // so it has to be in place before a test body builds its wait.
    BehaviorContractTest() { registerTimelineElement(Kiv::Base::hashFnv1a("AB_Time"), &createTimeElement); }
    ~BehaviorContractTest() override
    {
        // A destructor body runs before the members and the base fixture are destroyed, so the
        // elements go while the test world still exists, and before the factories are cleared.
        mTimeline.clear();
        clearTimelineElementFactories();
    }

    // The frame of the reset: restart, then the first step.
    bool startTimeline(float delta)
    {
        // The scene moves once, and restart and the first run then share one context and one world
        // frame. The wait test relies on this: the run that follows a restart in the same frame
        // consumes no time.
        mScene.advance(delta);
        TimelineContext context;
        context.init(mpBolt, delta);
        mTimeline.restart(context);
        return mTimeline.run(context);
    }
    // With newTick false the scene stays where it is, so the run is a second one within the same
    // world frame although it still carries a full delta.
    bool stepTimeline(float delta, bool newTick = true)
    {
        if (newTick)
            mScene.advance(delta);
        TimelineContext context;
        context.init(mpBolt, delta);
        return mTimeline.run(context);
    }
    // Only reads the total time through a context with a zero delta. It never runs the timeline,
    // so calling it between steps does not disturb the sequence under test.
    float remaining()
    {
        TimelineContext context;
        context.init(mpBolt, 0.0f);
        return mTimeline.totalTime(context);
    }

    Timeline mTimeline;
};

} // namespace

// Four runs of 0.4 are needed for a wait of 1.0 because the first one only arms it: the elapsed
// time goes 0, 0.4, 0.8, and then 1.2, which is cut to 1.0.
TEST_F(BehaviorContractTest, AWaitOfOneSecondSteppedAtFourTenthsCompletesOnTheFourthStep)
{
    mpBolt->changeState(CAbility::kStateRunning);
    ValueSource second;
    second.setValue(makeFloatValue(1.0f));
    mTimeline.append(createTimelineElement(Kiv::Base::hashFnv1a("AB_Time"), &second));
    ASSERT_EQ(mTimeline.count(), 1u);

    EXPECT_FALSE(startTimeline(0.4f));
    EXPECT_FLOAT_EQ(remaining(), 1.0f); // the first update after the reset does not advance
    EXPECT_FALSE(stepTimeline(0.4f));
    EXPECT_FLOAT_EQ(remaining(), 0.6f);
    EXPECT_FALSE(stepTimeline(0.4f));
    // The remainder comes from float arithmetic on 0.4, which has no exact binary form, so it is
    // compared with an absolute tolerance.
    EXPECT_NEAR(remaining(), 0.2f, 1e-5f);
    EXPECT_TRUE(stepTimeline(0.4f)); // 1.2 clamped to 1.0
    // Without the clamp the remainder would be 1.0 - 1.2 = -0.2.
    EXPECT_FLOAT_EQ(remaining(), 0.0f);
}

TEST_F(BehaviorContractTest, TwoStepsInOneTickChangeNothing)
{
    // The start consumes nothing and the next step takes 0.4, so 0.6 is left. The third run passes
    // 0.4 again but in an unchanged world frame, and 0.6 must remain. The frame therefore decides
    // whether time advances, not the delta.
    mpBolt->changeState(CAbility::kStateRunning);
    ValueSource second;
    second.setValue(makeFloatValue(1.0f));
    mTimeline.append(createTimelineElement(Kiv::Base::hashFnv1a("AB_Time"), &second));
    EXPECT_FALSE(startTimeline(0.4f));
    EXPECT_FALSE(stepTimeline(0.4f));
    const float before = remaining();
    EXPECT_FALSE(stepTimeline(0.4f, false));
    EXPECT_FLOAT_EQ(remaining(), before);
}

TEST_F(BehaviorContractTest, ABuffListStoppedWithoutHavingStartedCallsNoStop)
{
    CBuff* buff = give(mpHero, BehaviorWorld::kDoNotTarget);
    ASSERT_NE(buff, nullptr);
    BuffScript script(buff);
    // The block is built in place in scratch memory. The raw pointer is kept because the list is
    // moved into the script below, and the counters are read through it afterwards.
    auto* block = new (ScratchArena::allocate(ScratchArena::current(), sizeof(CountingBuffBlock), 8))
        CountingBuffBlock();
    BuildingBlockList blocks;
    blocks.append(block);
    script.addBlocks(std::move(blocks));
    EvalContext context;
    context.init(buff);

    // Nothing has been applied yet, so the script must not pass this call on to the block.
    script.removeBlocks(context);
    EXPECT_EQ(block->mStopped, 0);
    script.applyBlocks(context);
    script.removeBlocks(context);
    // The second removal in a row finds the script already stopped, so mStopped stays at 1. One
    // apply pairs with at most one remove.
    script.removeBlocks(context);
    EXPECT_EQ(block->mStarted, 1);
    EXPECT_EQ(block->mStopped, 1);
}

TEST_F(BehaviorContractTest, ALevelLogicBlockAnsweringTwoEndsItsList)
{
    FixedLevelBlock first(kBlockDone);
    FixedLevelBlock aborting(kBlockAbort);
    FixedLevelBlock behind(kBlockDone);
    BuildingBlockList list;
    list.append(&first);
    list.append(&aborting);
    list.append(&behind);
    auto context = std::make_unique<LevelLogicRunContext>();
    context->prepareFresh();
    // The list returns the aborting block's own answer, not a general failure, and leaves at once:
    // the first two blocks run once each and the third is never entered.
    EXPECT_EQ(BlockList::run(list, *context), kBlockAbort);
    EXPECT_EQ(first.mRuns, 1);
    EXPECT_EQ(aborting.mRuns, 1);
    EXPECT_EQ(behind.mRuns, 0);
    // The three checks above are EXPECTs, which do not return on failure, so this detaching is
    // reached either way. An ASSERT placed between the appends and here could leave the function
    // with stack blocks still linked.
    list.mpFirst = list.mpLast = nullptr; // the blocks live on this stack
    list.mCount = 0;
}

TEST_F(BehaviorContractTest, AVariableWhoseTableIsMissingEvaluatesToZeroInEveryContext)
{
    TypedValue32 value;
    // The name is the same in both values. What differs is the scope: 99 is unknown everywhere,
    // while the owner scope is a real one that lacks its owner in the level context below.
    value.setVariable(Kiv::Base::hashFnv1a("missing"), 99); // no context knows scope 99
    TypedValue32 levelValue;
    levelValue.setVariable(Kiv::Base::hashFnv1a("missing"), kScopeOwnerVariables); // no level logic

    TimelineContext ability;
    ability.init(mpBolt, 0.0f);
    EvalContext buff;
    buff.init(give(mpHero, BehaviorWorld::kDoNotTarget));
    // This context gets no mpOwner, so the owner scope has no variable table to look in and the
    // lookup must end in zero.
    auto level = std::make_unique<LevelLogicRunContext>();
    CShot* shot = makeShot(mpHero, mpHero);
    ASSERT_NE(shot, nullptr);
    ShotContext shotContext;
    shotContext.init(shot, 0.0f);

    EXPECT_EQ(evaluateId(value, ability, mpFoe), 0u);
    EXPECT_EQ(evaluateFloat(value, ability, mpFoe), 0.0f);
    EXPECT_EQ(evaluateId(value, buff, mpFoe), 0u);
    EXPECT_EQ(evaluateInt(value, buff, mpFoe), 0);
    EXPECT_EQ(evaluateId(levelValue, *level, mpFoe), 0u);
    // For a shot, the id is evaluated by a member of the context, while float and int go through
    // the free functions. Both routes have to give the same zero.
    EXPECT_EQ(shotContext.evaluateId(value, mpFoe), 0u);
    EXPECT_EQ(evaluateFloat(value, shotContext, mpFoe), 0.0f);
}

TEST_F(BehaviorContractTest, ConstantsAndVariablesKeepTheirBitsInEveryContext)
{
    CShot* shot = makeShot(mpHero, mpHero);
    ASSERT_NE(shot, nullptr);
    // The lookup with true must yield a writable slot. The raw word is stored through it, so no
    // typed conversion touches the bits on the way in.
    uint32_t* stored = static_cast<uint32_t*>(shot->mVariables.find(0x1234, true));
    ASSERT_NE(stored, nullptr);
    *stored = 0xdeadbeef;
    TypedValue32 variable;
    variable.setVariable(0x1234, kScopeOwnerVariables);
    ShotContext context;
    context.init(shot, 0.0f);
    // No target actor is passed, since neither an owner variable nor a constant depends on one.
    EXPECT_EQ(context.evaluateId(variable, nullptr), 0xdeadbeefu);
    EXPECT_EQ(evaluateInt(makeIntValue(-7), context, nullptr), -7);

    TimelineContext ability;
    ability.init(mpBolt, 0.0f);
    EXPECT_EQ(evaluateId(makeIntValue(0x7fc00001), ability, nullptr), 0x7fc00001u); // a NaN's bits survive
    EXPECT_EQ(evaluateInt(makeIntValue(-3), ability, nullptr), -3);
    EXPECT_FLOAT_EQ(evaluateFloat(makeFloatValue(2.5f), ability, nullptr), 2.5f);
}

TEST_F(BehaviorContractTest, SelectorsNameTheActorsOfEachContext)
{
    CActor* other = spawnFoe(2, {3.0f, 0.0f, 0.0f});
    ASSERT_NE(other, nullptr);
    // One scratch selection serves every call. actorsOf copies the result out before the next
    // call, and a selector that names nothing must come back empty even after one that filled it,
    // as ability selector 4 does after 3.
    ActorSelection scratch;

    // Ability: 1 its selection, 2 the owner, 3 its target, others nothing.
    mpBolt->addSelectedActor(mpFoe);
    mpBolt->addSelectedActor(other);
    mpBolt->setTargetActor(WeakHandle(other));
    TimelineContext ability;
    ability.init(mpBolt, 0.0f);
    // The row index is the selector, from 0 to 5. The two foes in row 1 stand in the order they
    // were added.
    const std::vector<std::vector<CActor*>> abilityExpected = {{}, {mpFoe, other}, {mpHero}, {other}, {}, {}};
    for (uint8_t selector = 0; selector < abilityExpected.size(); ++selector)
        EXPECT_EQ(actorsOf(selectTargets(ability, selector, scratch)), abilityExpected[selector])
            << "ability selector " << int(selector);

    // Buff: 0 empty, 1 the selection, 2 the bearer, 3 the instigator.
    CBuff* buff = give(mpHero, BehaviorWorld::kDoNotTarget, 1, mpFoe);
    ASSERT_NE(buff, nullptr);
    EvalContext buffContext;
    buffContext.init(buff);
    // Added to the context after init, so selector 1 reads the context's own selection and not
    // something held by the buff.
    buffContext.mSelection.add(other);
    const std::vector<std::vector<CActor*>> buffExpected = {{}, {other}, {mpHero}, {mpFoe}, {}, {}};
    for (uint8_t selector = 0; selector < buffExpected.size(); ++selector)
        EXPECT_EQ(actorsOf(selectTargets(buffContext, selector, scratch)), buffExpected[selector])
            << "buff selector " << int(selector);

    // Level logic: 1 the run's selection, 2 actor A, 4 the delegate (none
    // here).
    auto level = std::make_unique<LevelLogicRunContext>();
    // Only actor A is set, so selectors 3 and 4 have nothing to resolve and are expected to be
    // empty.
    level->mArgs.mActorA.set(mpFoe);
    level->mSelection.add(other);
    const std::vector<std::vector<CActor*>> levelExpected = {{}, {other}, {mpFoe}, {}, {}, {}};
    for (uint8_t selector = 0; selector < levelExpected.size(); ++selector)
        EXPECT_EQ(actorsOf(selectTargets(*level, selector, scratch)), levelExpected[selector])
            << "level selector " << int(selector);

    // Shot: 1 the actor hit, 2 the owner, 3 the launcher, 4 the target, 5
    // the context's selection.
    CShot* shot = makeShot(mpHero, mpFoe);
    ASSERT_NE(shot, nullptr);
    ShotContext shotContext;
    shotContext.init(shot, 0.0f);
    // The actor hit, the owner and the launcher are three different actors here, so a mix-up of
    // selectors 1, 2 and 3 shows. The shot was given no target, which leaves row 4 empty.
    shotContext.mpContextActor = other;
    shotContext.mSelection.add(mpFoe);
    shotContext.mSelection.add(other);
    const std::vector<std::vector<CActor*>> shotExpected = {{}, {other}, {mpHero}, {mpFoe}, {}, {mpFoe, other}};
    for (uint8_t selector = 0; selector < shotExpected.size(); ++selector)
        EXPECT_EQ(actorsOf(selectTargets(shotContext, selector, scratch)), shotExpected[selector])
            << "shot selector " << int(selector);
}

TEST_F(BehaviorContractTest, TheGateClosesOnlyOnANetworkedPeerThatIsNotTheHostAndDoesNotSimulate)
{
    // One row of the truth table. The gate is open when the session is not networked, or this peer
    // is the server, or the context simulates, and only the last row fails all three.
    struct Case {
        bool networked;
        bool server;
        uint8_t simulates;
        bool open;
    };
    const Case cases[] = {
        {false, false, 0, true}, // not networked
        {true, true, 0, true},   // the host
        {true, false, 1, true},  // a peer that simulates the context
        {true, false, 0, false},
    };
    for (const Case& entry : cases) {
        setNetworkedSession(entry.networked);
        setServer(entry.server);
        // Every row is a client, the host row too, so being a client must not close the gate by
        // itself.
        setClient(true);
        TimelineContext ability;
        ability.init(mpBolt, 0.0f);
        // Written after init, so the row's value counts whatever init chose.
        ability.mbSimulates = entry.simulates;
        EvalContext buff;
        buff.init(mpHero);
        buff.mbSimulates = entry.simulates;
        // This context is never given a shot. The gate has to answer from the flag and the session
        // roles alone.
        ShotContext shot;
        shot.mbSimulate = entry.simulates;
        EXPECT_EQ(mayAct(ability), entry.open);
        EXPECT_EQ(mayAct(buff), entry.open);
        EXPECT_EQ(mayAct(shot), entry.open);
    }
    // The last row leaves a networked session without the server role, so the host role is taken
    // back before the fixture is torn down.
    becomeHost();
}

TEST_F(BehaviorContractTest, SourceGuidsFollowTheContext)
{
    mpBolt->setSourceActorGuid(0x1234);
    TimelineContext ability;
    ability.init(mpBolt, 0.0f);
    EXPECT_EQ(sourceGuidOf(ability), 0x1234u);
    EvalContext buff;
    buff.init(mpHero);
    // This context was initialised from an actor and has no buff, so the authority actor is the
    // answer.
    buff.setAuthorityActor(0x777);
    EXPECT_EQ(sourceGuidOf(buff), 0x777u);
    // A buff's blocks act for the actor that applied the buff.
    CBuff* owned = give(mpHero, BehaviorWorld::kDoNotTarget);
    ASSERT_NE(owned, nullptr);
    // Both ids are set on purpose: 0x888 on the buff and 0x777 as authority. With a buff in the
    // context, the buff's value wins.
    owned->mUserValue2 = 0x888;
    EvalContext buffBlocks;
    buffBlocks.init(owned);
    buffBlocks.setAuthorityActor(0x777);
    EXPECT_EQ(sourceGuidOf(buffBlocks), 0x888u);
    CShot* shot = makeShot(mpHero, mpHero);
    ASSERT_NE(shot, nullptr);
    ShotContext shotContext;
    shotContext.init(shot, 0.0f);
    // A shot answers with its own world id, not with that of the hero who owns it.
    EXPECT_EQ(sourceGuidOf(shotContext), getWorldId(shot));
}
