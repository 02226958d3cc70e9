// The blocks that empty, extend and trim a run's selection, and the level's
// tracked-actor sets.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/Tests/ActingScene.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Gameplay {
namespace {

using Kiv::Base::hashFnv1a;
using Names = std::vector<std::string>;

// Runs the small selection blocks against a scene with one foe and one mate besides the hero. Buff
// blocks go through applyAndActivate, which runs both of their phases on one EvalContext, and
// level logic blocks with a name filter go through runLevel. Ability and shot blocks are built in
// the tests themselves. Each block changes the selection of the context it is given, or the list
// in mpStrike, and namesIn or abilityNames reads that back in order. Tracked sets are found by
// name hash and outlast a single run context.
class SelectionBlocksTest : public Kiv::Testing::ActingSceneTest {
protected:
    void SetUp() override
    {
        ActingSceneTest::SetUp();
        mpFoe = spawn("foe", {3.0f, 0.0f, 0.0f}, kFoeTeam);
        mpMate = spawn("mate", {0.0f, 0.0f, 3.0f}, kHeroTeam);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // actors without checking them.
        ASSERT_TRUE(mpFoe && mpMate);
        mTimeline.init(mpStrike, 0.016f);
    }

    // A buff on the hero applied by the actor with that world id.
    CBuff* buffFrom(uint64_t instigator)
    {
        // The buff is created under the hero's buff set, then initialised, then appended. The
        // result is null if the hero has no set or the creation fails.
        CBuffSet* set = findChild<CBuffSet>(mpHero);
        auto* buff = set ? static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex)) : nullptr;
        if (!buff)
            return nullptr;
        buff->init(instigator, "Mark", nullptr, 0, 1, 5.0f);
        set->appendBuff(buff);
        return buff;
    }

    // Order and duplicates are kept, which the tests on removal and on repeated adding depend on.
    Names namesIn(ActorSelection& selection)
    {
        Names names;
        for (uint32_t i = 0; i < selection.count(); ++i)
            names.push_back(nameOf(getWorldId(selection.actorAt(i))));
        return names;
    }
    Names abilityNames()
    {
        Names names;
        for (uint32_t i = 0; i < mpStrike->getSelectedActorCount(); ++i)
            names.push_back(nameOf(getWorldId(mpStrike->getSelectedActor(i))));
        return names;
    }

    // Applies (execute) and then activates (apply) a buff block.
    template <class Block>
    void applyAndActivate(EvalContext& context)
    {
        BuildingBlock* block = makeBuffBlock<Block>(nullptr);
        // A fatal check here leaves this helper but not the calling test, which goes on with the
        // context unchanged.
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->execute(context), 1);
        // Both phases run on the same context, so a block's effect comes twice per call. Blocks
        // tested through here have to give the same selection after the second phase as after the
        // first.
        block->apply(context);
        block->~BuildingBlock();
    }
    template <class Block>
    uint32_t runLevel(LevelLogicRunContext& context, ActorNameFilter filter)
    {
        // The filter comes in by value, so the factory gets a local copy to take from and a test
        // can pass one const filter to several runs.
        LevelLogicBlock* block = makeLevelLogicBlock<Block, ActorNameFilter>(&filter);
        EXPECT_NE(block, nullptr);
        // The function returns a value and so cannot use a fatal ASSERT; a block that was not
        // built is reported above and answers 0.
        const uint32_t result = block ? block->execute(context) : 0;
        if (block)
            block->~LevelLogicBlock();
        return result;
    }

    CActor* mpFoe = nullptr;
    CActor* mpMate = nullptr;
    TimelineContext mTimeline;
};

// Two blocks with two phases each try to add the hero four times, and the buff's selection still
// holds one entry. The ability's list has no such check: two updates leave the hero in it twice.
TEST_F(SelectionBlocksTest, TheBuffSelectionHoldsEachActorOnceTheAbilityListKeepsDuplicates)
{
    EvalContext context;
    context.init(buffFrom(getWorldId(mpFoe)));
    applyAndActivate<BB_SelectBearer>(context); // apply and activate both add
    applyAndActivate<BB_SelectBearer>(context);
    EXPECT_EQ(namesIn(context.mSelection), (Names{"hero"}));

    for (int i = 0; i < 2; ++i) {
        TimelineElement* element = makeTimelineElement<AB_SelectMyself>(nullptr);
        ASSERT_NE(element, nullptr);
        element->update(mTimeline);
        element->~TimelineElement();
    }
    EXPECT_EQ(abilityNames(), (Names{"hero", "hero"}));
    TimelineElement* clear = makeTimelineElement<AB_ClearSelection>(nullptr);
    ASSERT_NE(clear, nullptr);
    clear->update(mTimeline);
    clear->~TimelineElement();
    EXPECT_EQ(mpStrike->getSelectedActorCount(), 0u);
}

// The hero sits between the other two, so the result shows that removal closes the gap without
// reordering. The second phase then finds no bearer to remove and changes nothing.
TEST_F(SelectionBlocksTest, DeselectingTheBearerKeepsTheOthersInOrder)
{
    EvalContext context;
    context.init(buffFrom(0));
    context.mSelection.add(mpFoe);
    context.mSelection.add(mpHero);
    context.mSelection.add(mpMate);
    applyAndActivate<BB_DeselectBearer>(context);
    EXPECT_EQ(namesIn(context.mSelection), (Names{"foe", "mate"}));
    applyAndActivate<BB_ClearSelection>(context);
    EXPECT_EQ(context.mSelection.count(), 0u);
}

TEST_F(SelectionBlocksTest, TheBestowerAndTheActorsOfInterestAreAddedWhenFound)
{
    struct Case {
        const char* name;
        uint64_t instigator;
        Names expected;
    };
    // The bestower is looked up by world id, so an id of 0 and an id that belongs to no actor both
    // end in an empty selection. A bearer who bestowed the buff counts as a normal hit.
    const std::vector<Case> cases = {
        {"another actor", getWorldId(mpFoe), {"foe"}},
        {"the bearer itself", getWorldId(mpHero), {"hero"}},
        {"nobody", 0, {}},
        {"an unknown id", 0xfffff1ull, {}},
    };
    for (const Case& c : cases) {
        EvalContext context;
        context.init(buffFrom(c.instigator));
        applyAndActivate<BB_SelectBestower>(context);
        EXPECT_EQ(namesIn(context.mSelection), c.expected) << c.name;
    }

    EvalContext event;
    event.init(buffFrom(0));
    event.mpSecondActor = mpMate;
    // The parameter picks the actor by index: 1 takes the context's second actor, 0 the first.
    ActorOfInterestParams second{1};
    BuildingBlock* block = makeBuffBlock<BB_SelectActorOfInterest, ActorOfInterestParams>(&second);
    ASSERT_NE(block, nullptr);
    block->execute(event);
    EXPECT_EQ(namesIn(event.mSelection), (Names{"mate"}));
    block->~BuildingBlock();
    ActorOfInterestParams first{0};
    block = makeBuffBlock<BB_SelectActorOfInterest, ActorOfInterestParams>(&first);
    ASSERT_NE(block, nullptr);
    block->execute(event); // no first actor: nothing
    // The selection still holds mate from the block before, so an unchanged list means that the
    // missing first actor added nothing.
    EXPECT_EQ(namesIn(event.mSelection), (Names{"mate"}));
    block->~BuildingBlock();
}

// Index 0 reads mActorA, which still refers to a living foe, and index 1 reads mActorB, whose
// actor is gone. Both blocks finish normally, so a lost actor does not hold up the run.
TEST_F(SelectionBlocksTest, ALevelActorOfInterestThatIsGoneIsResetAndAddsNothing)
{
    CActor* doomed = spawn("doomed", {5.0f, 0.0f, 5.0f}, kFoeTeam);
    LevelLogicRunContext run;
    run.mArgs.mActorA.set(mpFoe);
    run.mArgs.mActorB.set(doomed);
    // The actor is freed after its handle was stored and before the blocks run, so the block meets
    // a handle that once was valid rather than one that was never set.
    freeComponentNow(doomed);
    for (const uint8_t which : {uint8_t(0), uint8_t(1)}) {
        ActorOfInterestParams params{which};
        LevelLogicBlock* block = makeLevelLogicBlock<LB_SelectActorOfInterest, ActorOfInterestParams>(&params);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->execute(run), kBlockDone);
        block->~LevelLogicBlock();
    }
    EXPECT_EQ(namesIn(run.mSelection), (Names{"foe"}));
    EXPECT_EQ(run.mArgs.mActorB.resolve(), nullptr);
    LevelLogicBlock* clear = makeLevelLogicBlock<LB_ClearSelection>(nullptr);
    ASSERT_NE(clear, nullptr);
    clear->execute(run);
    EXPECT_EQ(run.mSelection.count(), 0u);
    clear->~LevelLogicBlock();
}

// Follows one named set through its life: absent, created by the first tracking, reused by the
// second, read by another run and emptied. The count stays at 2 after the second tracking because
// both actors are already in it.
TEST_F(SelectionBlocksTest, TrackingCreatesTheSetOnceAndAddsEachActorOnce)
{
    const ActorNameFilter filter("Wave", 0);
    EXPECT_EQ(filter.mNameHash, hashFnv1a("Wave"));
    EXPECT_EQ(filter.mbIncludeDead, 1);
    EXPECT_EQ(findTrackedSet(filter.mNameHash), nullptr);
    LevelLogicRunContext run;
    run.mSelection.add(mpFoe);
    run.mSelection.add(mpMate);
    EXPECT_EQ(runLevel<LB_TrackSelectedActors>(run, filter), kBlockDone);
    CActorSet* set = findTrackedSet(filter.mNameHash);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->getCount(), 2u);
    EXPECT_EQ(runLevel<LB_TrackSelectedActors>(run, filter), kBlockDone);
    // The same pointer shows that the second run found the existing set and did not replace it.
    EXPECT_EQ(findTrackedSet(filter.mNameHash), set);
    EXPECT_EQ(set->getCount(), 2u);

    // Another run selects the tracked actors back.
    LevelLogicRunContext later;
    EXPECT_EQ(runLevel<LB_SelectTrackedActors>(later, filter), kBlockDone);
    EXPECT_EQ(namesIn(later.mSelection), (Names{"foe", "mate"}));

    // Cleared, the set selects nothing; a missing set is skipped either way.
    EXPECT_EQ(runLevel<LB_ClearTrackedActors>(later, filter), kBlockDone);
    // The pointer from before the clear is still read here, so clearing must empty the set and not
    // free it.
    EXPECT_EQ(set->getCount(), 0u);
    EXPECT_EQ(runLevel<LB_ClearTrackedActors>(later, ActorNameFilter("Never", 0)), kBlockDone);
    EXPECT_EQ(runLevel<LB_ClearTrackedActors>(later, ActorNameFilter("Never", 1)), kBlockDone);
    LevelLogicRunContext empty;
    EXPECT_EQ(runLevel<LB_SelectTrackedActors>(empty, ActorNameFilter("Never", 0)), kBlockDone);
    EXPECT_EQ(empty.mSelection.count(), 0u);
}

// The actors are tracked while alive and marked dead afterwards, so the set holds both and the
// flag decides at selection time. With the flag at 0 nothing is selected; with the constructor's
// default of 1 both come back in the order they were tracked.
TEST_F(SelectionBlocksTest, SelectingTrackedActorsThatAreAllDeadDependsOnTheIncludeFlag)
{
    LevelLogicRunContext run;
    run.mSelection.add(mpFoe);
    run.mSelection.add(mpMate);
    const ActorNameFilter filter(hashFnv1a("Fallen"), 0);
    runLevel<LB_TrackSelectedActors>(run, filter);
    changeWorldFlags(mpFoe, kActorFlagDead, true);
    changeWorldFlags(mpMate, kActorFlagDead, true);

    ActorNameFilter living = filter;
    living.mbIncludeDead = 0;
    LevelLogicRunContext withoutDead;
    runLevel<LB_SelectTrackedActors>(withoutDead, living);
    EXPECT_EQ(withoutDead.mSelection.count(), 0u);
    LevelLogicRunContext withDead;
    runLevel<LB_SelectTrackedActors>(withDead, filter);
    EXPECT_EQ(namesIn(withDead.mSelection), (Names{"foe", "mate"}));
}

TEST_F(SelectionBlocksTest, TheShotSelectionIsCleared)
{
    // The context is never given a shot; clearing works on its selection alone.
    ShotContext context;
    context.mSelection.add(mpFoe);
    ShotBlock* block = makeShotBlock<SB_ClearSelection>(nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->execute(context), kBlockDone);
    EXPECT_EQ(context.mSelection.count(), 0u);
    block->~ShotBlock();
}

} // namespace
} // namespace Kiv::Gameplay

namespace Kiv::Gameplay {
namespace {

// Append leaves out null but does not look for an actor already present. The loop relies on that:
// it fills the remaining kCapacity - 2 places with the hero again and again, where add would keep
// one entry.
TEST_F(SelectionBlocksTest, AppendingSkipsTheLookupButKeepsTheCapacity)
{
    ActorSelection selection;
    selection.append(mpFoe);
    selection.append(nullptr);
    selection.append(mpMate);
    EXPECT_EQ(namesIn(selection), (Names{"foe", "mate"}));
    for (uint32_t i = selection.count(); i < ActorSelection::kCapacity; ++i)
        selection.append(mpHero);
    EXPECT_EQ(selection.count(), ActorSelection::kCapacity);
    selection.append(mpFoe); // full: left out
    EXPECT_EQ(selection.count(), ActorSelection::kCapacity);
}

} // namespace
} // namespace Kiv::Gameplay
