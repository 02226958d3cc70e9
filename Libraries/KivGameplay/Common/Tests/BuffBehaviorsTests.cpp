// The buff application behaviours: applying in each context, topping up,
// cancelling by instance or by hash, tracked applications undone at stop,
// durations, stacks and custom events.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/LocalEventTable.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Tests/BehaviorWorld.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/BuffRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Kiv::Gameplay;
using BehaviorWorld::BehaviorWorldTest;
using BehaviorWorld::kDoNotTarget;
using BehaviorWorld::kEach;
using BehaviorWorld::kMark;

namespace {

// The payloads of the custom events the buffs received.
std::vector<CustomEventRecord> gPings;

// The argument points at a machine word that holds the record's address, not at the record, so
// there are two steps to reach it.
void notePing(LocalEventHandler*, Component*, uint32_t*, void* argument)
{
    uint64_t word = 0;
    // Copying the word out avoids assuming anything about the alignment or type behind the void
    // pointer.
    std::memcpy(&word, argument, sizeof word);
    // Stores a copy, so the tests can look at the payload after the event's dispatch has returned.
    gPings.push_back(*reinterpret_cast<const CustomEventRecord*>(static_cast<uintptr_t>(word)));
}

// Supplies the contexts that blocks run in: a buff on the hero, or the ability mpBolt. The tests
// then add the selected actors themselves.
class BuffBehaviorTest : public BehaviorWorldTest {
protected:
    // A context of a buff the hero carries (applied by the foe).
    EvalContext heroBuffContext()
    {
        // In this context the owner is the hero, who bears the buff, and the source is the foe,
        // who applied it. Each call gives the buff again, so the stacks or instances of
        // kDoNotTarget can grow within a test.
        EvalContext context;
        context.init(give(mpHero, kDoNotTarget, 1, mpFoe));
        return context;
    }
    TimelineContext boltContext()
    {
        // Each call gives a fresh context at time 0. The selection belongs to mpBolt instead, so
        // it lasts from one context to the next until clearSelection().
        TimelineContext context;
        context.init(mpBolt, 0.0f);
        return context;
    }
    std::vector<CActor*> foes(int count)
    {
        // The actors stand one unit apart from 3.0 on, and the vector keeps the order in which
        // they were spawned.
        std::vector<CActor*> actors;
        for (int i = 0; i < count; ++i)
            actors.push_back(spawnFoe(2, {3.0f + float(i), 0.0f, 0.0f}));
        return actors;
    }
};

} // namespace

TEST_F(BuffBehaviorTest, TopUpAppliesTheDifferenceToTheStacksAlreadyThere)
{
    struct Case {
        int32_t existing;
        uint32_t after;
    };
    // The action gets 3 - existing: 0 at 3 stacks, -2 at 5.
    for (const Case& entry : {Case{3, 3}, Case{5, 3}, Case{0, 3}}) {
        CActor* target = spawnFoe(2, {5.0f, 0.0f, 0.0f});
        ASSERT_NE(target, nullptr);
        // Zero means that the target has no such buff at all, not a buff with no stacks. The
        // top-up must then create it.
        if (entry.existing) {
            ASSERT_NE(give(target, kMark, entry.existing), nullptr);
        }
        ApplyBuffParams params(kMark);
        params.mStacks = makeIntValue(3);
        // With this flag off, mStacks is the number to reach and not the number to add. Adding
        // would leave 6 and 8 stacks in the first two cases.
        params.mbAddStacks = 0;
        TimelineContext context = boltContext();
        // A difference of zero still counts as an application, so the answer is true at three
        // stacks too.
        EXPECT_TRUE(params.applyTo(context, target, 0, 0, nullptr, true, 0));
        EXPECT_EQ(stacksOf(target, kMark), entry.after) << "from " << entry.existing;
    }
}

TEST_F(BuffBehaviorTest, ApplyToPassesTheEvaluatedRecordAndAnswersTheBuffId)
{
    ApplyBuffParams params("Behavior_Mark");
    params.mStacks = makeIntValue(2);
    params.mDuration = makeFloatValue(4.0f);
    params.mDurationScale = makeFloatValue(0.5f);
    params.mFloatParam2 = makeFloatValue(1.5f);
    params.mIntParam3 = makeIntValue(9);
    params.mDataKey = 77;
    // The hook runs on the evaluated values and may overwrite them before the buff is applied. It
    // checks that the ability is reachable from the context it gets.
    params.mpfnAdjustValues = [](const BlockContextRef& context, CActor*, float (&floats)[3], int32_t (&integers)[2],
                                 uint32_t (&)[2]) {
        EXPECT_NE(context.ability(), nullptr);
        floats[0] = 0.25f;
        integers[1] = -4;
    };
    // Leaves the source as it is, so the 0x99 given to applyTo() must arrive unchanged in
    // mUserValue2.
    params.mpfnAdjustSource = [](const BlockContextRef&, CActor*, uint64_t& source) { source += 0; };
    TimelineContext context = boltContext();
    uint64_t buffId = 0;
    // The arguments after the target are the instigator's id, the user value and the place for the
    // new buff's id; the last one is the source.
    ASSERT_TRUE(params.applyTo(context, mpFoe, getWorldId(mpHero), 0x55, &buffId, true, 0x99));
    CBuff* buff = buffsOf(mpFoe)->findByNetId(buffId);
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->getStackCount(), 2u);
    // The duration of 4 is multiplied by the scale of 0.5, giving 2 seconds. No frame has run yet,
    // so none of it has been used up.
    EXPECT_FLOAT_EQ(buff->getRemaining(), 2.0f);
    EXPECT_EQ(buff->getInstigatorId(), getWorldId(mpHero));
    EXPECT_EQ(buff->getUserValue(), 0x55u);
    EXPECT_EQ(buff->mUserValue2, 0x99u);
    // The non-zero parameters call for the full packet form. Taking the packets also empties the
    // list, so the check at the end sees nothing but the two refused calls.
    EXPECT_EQ(takePackets(), std::vector<std::string>{"PktApplyBuff"});

    // Refused before anything is evaluated: a required buff missing, or the
    // filter saying no.
    ApplyBuffParams empty(TypedValue32{}, 2);
    empty.mbRequireBuff = 1;
    EXPECT_FALSE(empty.applyTo(context, mpFoe, 0, 0, nullptr, true, 0));
    // The same record was accepted a moment ago, so the filter is the reason for this refusal.
    params.mpfnFilter = [](const BlockContextRef&, CActor*) { return false; };
    EXPECT_FALSE(params.applyTo(context, mpFoe, 0, 0, nullptr, true, 0));
    EXPECT_TRUE(takePackets().empty());
}

TEST_F(BuffBehaviorTest, CancelActsOnlyInModeOneByInstanceOrByHash)
{
    struct Case {
        const char* buff;
        int instances;
        uint8_t mode;
        uint32_t left;
        std::vector<std::string> packets;
    };
    const Case cases[] = {
        {kMark, 1, 0, 1, {}},                      // mode 0 cancels nothing
        {kMark, 1, 1, 0, {"PktCancelBuff"}},       // one instance: by its id
        {kEach, 2, 1, 0, {"PktCancelBuffByName"}}, // two: every instance by hash
        {kEach, 3, 1, 0, {"PktCancelBuffByName"}},
        {kEach, 0, 1, 0, {}},
    };
    for (const Case& entry : cases) {
        CActor* target = spawnFoe(2, {5.0f, 0.0f, 0.0f});
        ASSERT_NE(target, nullptr);
        for (int i = 0; i < entry.instances; ++i)
            ASSERT_NE(give(target, entry.buff), nullptr);
        // The context's own buff sits on the hero and is not the one being cancelled; the record's
        // target sends the block to the selected actor.
        EvalContext context = heroBuffContext();
        context.mSelection.add(target);
        CancelBuffParams record;
        record.mBuff = BehaviorWorld::hashOf(entry.buff);
        record.mMode = entry.mode;
        record.mTarget = kTargetsSelection;
        BuildingBlock* block = makeBuffBlock<BB_CancelBuff, CancelBuffParams>(&record);
        ASSERT_NE(block, nullptr);
        // Drops whatever giving the buffs sent, leaving only the cancel to compare. However many
        // instances there are, a cancel by hash takes one packet.
        takePackets();
        block->execute(context);
        EXPECT_EQ(countOf(target, entry.buff), entry.left) << entry.instances << " instances, mode " << int(entry.mode);
        EXPECT_EQ(takePackets(), entry.packets) << entry.instances << " instances, mode " << int(entry.mode);
        // The block is ended by a direct destructor call and not by delete, as are the other
        // blocks in these tests.
        block->~BuildingBlock();
    }
}

TEST_F(BuffBehaviorTest, APassiveNetworkedPeerSkipsTheGatedBuffBlocks)
{
    CActor* target = spawnFoe(2, {5.0f, 0.0f, 0.0f});
    ASSERT_NE(give(target, kMark, 2), nullptr);
    CBuff* own = give(mpHero, kDoNotTarget);
    ASSERT_NE(own, nullptr);
    mpBolt->addSelectedActor(target);

    // Each block has its own record, and the records live until the end of the test, past the
    // blocks made from them.
    ApplyBuffParams abilityApply(kMark);
    abilityApply.mTarget = kTargetsSelection;
    ApplyBuffParams buffApply(kMark);
    buffApply.mTarget = kTargetsSelection;
    ApplyBuffParams lastingApply(kMark);
    lastingApply.mTarget = kTargetsSelection;
    ApplyBuffParams shotApply(kMark);
    shotApply.mTarget = kShotTargetContextActor;
    CancelBuffParams abilityCancel{BehaviorWorld::hashOf(kMark), 1, kTargetsSelection};
    CancelBuffParams buffCancel = abilityCancel;
    ModifyBuffDurationParams abilityDuration;
    abilityDuration.mBuff = BehaviorWorld::hashOf(kMark);
    // Had this block run, the unlimited mark would have been set to one second. The check for a
    // negative remaining time below would notice.
    abilityDuration.mbAbsolute = 1;
    abilityDuration.mTime = makeFloatValue(1.0f);
    abilityDuration.mTarget = kTargetsSelection;
    ModifyBuffDurationParams buffDuration = abilityDuration;
    std::vector<TimelineElement*> abilityBlocks = {
        makeTimelineElement<AB_ApplyBuff, ApplyBuffParams>(&abilityApply),
        makeTimelineElement<AB_CancelBuff, CancelBuffParams>(&abilityCancel),
        makeTimelineElement<AB_ModifyBuffDuration, ModifyBuffDurationParams>(&abilityDuration),
    };
    std::vector<BuildingBlock*> buffBlocks = {
        makeBuffBlock<BB_ApplyBuff, ApplyBuffParams>(&buffApply),
        makeBuffBlock<BB_CancelBuff, CancelBuffParams>(&buffCancel),
        makeBuffBlock<BB_ModifyBuffDuration, ModifyBuffDurationParams>(&buffDuration),
        makeBuffBlock<BB_CancelThisBuff>(nullptr),
    };
    BuildingBlock* lasting = makeBuffBlock<BB_ApplyBuff, ApplyBuffParams>(&lastingApply);
    ShotBlock* shotBlock = makeShotBlock<SB_ApplyBuff, ApplyBuffParams>(&shotApply);
    CShot* shot = makeShot(mpHero, mpHero);
    ASSERT_NE(shot, nullptr);
    // Giving the buffs and making the shot may have sent packets, so the list is emptied before
    // the part under test.
    takePackets();

    becomeNetworkedClient();
    TimelineContext ability = boltContext();
    // The contexts are marked as not simulating in addition to the peer being a networked client.
    // The ability, buff and shot contexts each carry their own flag.
    ability.mbSimulates = 0;
    EvalContext buff;
    buff.init(own);
    buff.mbSimulates = 0;
    buff.mSelection.add(target);
    ShotContext shotContext;
    shotContext.init(shot, 0.0f);
    shotContext.mbSimulate = 0;
    shotContext.mpContextActor = target;
    for (TimelineElement* block : abilityBlocks)
        block->update(ability);
    for (BuildingBlock* block : buffBlocks)
        block->execute(buff);
    // apply() is the entry for a lasting application, separate from the execute() used above, and
    // has to respect the same gate.
    lasting->apply(buff);
    shotBlock->execute(shotContext);
    becomeHost();

    // Two stacks means that neither an application added to them nor a cancel removed them. The
    // own buff still being there shows that BB_CancelThisBuff was skipped as well.
    EXPECT_EQ(stacksOf(target, kMark), 2u);
    EXPECT_LT(buffsOf(target)->getRemainingByNetId(buffsOf(target)->getNetId(BehaviorWorld::hashOf(kMark))), 0.0f);
    EXPECT_EQ(countOf(mpHero, kDoNotTarget), 1u);
    EXPECT_EQ(countOf(mpHero, kMark), 0u);
    EXPECT_TRUE(takePackets().empty());
    for (TimelineElement* block : abilityBlocks)
        block->~TimelineElement();
    for (BuildingBlock* block : buffBlocks)
        block->~BuildingBlock();
    lasting->~BuildingBlock();
    shotBlock->~ShotBlock();
}

TEST_F(BuffBehaviorTest, LevelLogicApplicationsFollowTheirSelector)
{
    struct Case {
        uint8_t selector;
        bool actorALive;
        int applications;
    };
    // Selector 2 adds actor A to the selection, 1 takes the selection alone, and 3 and 4 reach
    // nobody here. With three selected that gives 4, 3 or 0 applications.
    const Case cases[] = {
        {2, true, 4},  // actor A, then the three selected
        {2, false, 3}, // only the selection when actor A is gone
        {1, true, 3},
        {4, true, 0},  // no delegate
        {3, true, 0},
    };
    for (const Case& entry : cases) {
        std::vector<CActor*> selected = foes(3);
        CActor* actorA = spawnFoe(2, {9.0f, 0.0f, 0.0f});
        auto context = std::make_unique<LevelLogicRunContext>();
        // Actor A is spawned in every case, but the argument is left unset here to stand for an
        // actor that is gone.
        if (entry.actorALive)
            context->mArgs.mActorA.set(actorA);
        for (CActor* actor : selected)
            context->mSelection.add(actor);
        ApplyBuffParams record(kMark);
        record.mTarget = entry.selector;
        LevelLogicBlock* block = makeLevelLogicBlock<LB_ApplyBuff, ApplyBuffParams>(&record);
        ASSERT_NE(block, nullptr);
        takePackets();
        EXPECT_EQ(block->execute(*context), kBlockDone);
        // Each application on the host sends one packet, so the packets count the targets reached.
        EXPECT_EQ(takePackets().size(), size_t(entry.applications)) << "selector " << int(entry.selector);
        block->~LevelLogicBlock();
        for (CActor* actor : selected)
            actor->destroy(0);
    }
}

TEST_F(BuffBehaviorTest, ATrackedAbilityApplicationLosesOnlyTheLastTargetsStacksAtStop)
{
    std::vector<CActor*> targets = foes(2);
    // The order of selection decides the outcome: the second target is handled last, so its
    // application is the one the block remembers.
    for (CActor* target : targets)
        mpBolt->addSelectedActor(target);
    ApplyBuffParams record(kMark);
    record.mStacks = makeIntValue(2);
    record.mTarget = kTargetsSelection;
    record.mbTrackApplied = 1;
    TimelineElement* block = makeTimelineElement<AB_ApplyBuff, ApplyBuffParams>(&record);
    ASSERT_NE(block, nullptr);
    TimelineContext context = boltContext();
    block->update(context);
    EXPECT_EQ(stacksOf(targets[0], kMark), 2u);
    EXPECT_EQ(stacksOf(targets[1], kMark), 2u);
    // The block's memory holds one application. The two stacks it gave the last target are taken
    // back, and the first target keeps its two.
    block->reset(context); // the ability stops
    EXPECT_EQ(stacksOf(targets[0], kMark), 2u);
    EXPECT_EQ(stacksOf(targets[1], kMark), 0u);
    // The first reset forgot the application, so this one finds nothing to undo and no further
    // stacks are lost.
    block->reset(context); // the memory was cleared
    EXPECT_EQ(stacksOf(targets[0], kMark), 2u);
    block->~TimelineElement();
}

TEST_F(BuffBehaviorTest, TheAbilityVariantsDifferInGateReplicationAndSourceGuid)
{
    struct Case {
        TimelineElementFactory factory;
        bool appliesOnAPassivePeer;
        uint64_t userValue2;
    };
    // AB_ApplyBuff hands this GUID on to the buff's mUserValue2. The local and ungated variants
    // leave 0 there.
    mpBolt->setSourceActorGuid(0x4242);
    const Case cases[] = {
        {&makeTimelineElement<AB_ApplyBuff, ApplyBuffParams>, false, 0x4242},
        {&makeTimelineElement<AB_ApplyBuffLocal, ApplyBuffParams>, true, 0},
        {&makeTimelineElement<AB_ApplyBuffUngated, ApplyBuffParams>, true, 0},
    };
    for (const Case& entry : cases) {
        CActor* target = spawnFoe(2, {5.0f, 0.0f, 0.0f});
        // Without this the targets of earlier cases would still be selected and would receive the
        // buff too.
        mpBolt->clearSelection();
        mpBolt->addSelectedActor(target);
        ApplyBuffParams record(kMark);
        record.mTarget = kTargetsSelection;
        TimelineElement* block = entry.factory(&record);
        ASSERT_NE(block, nullptr);
        becomeNetworkedClient();
        TimelineContext passive = boltContext();
        passive.mbSimulates = 0;
        block->update(passive);
        becomeHost();
        EXPECT_EQ(stacksOf(target, kMark) != 0, entry.appliesOnAPassivePeer);
        // As host all three variants apply. The gated one thereby gets its first buff, so there is
        // one to read the source from in every case.
        TimelineContext context = boltContext();
        block->update(context);
        CBuffSet* set = buffsOf(target);
        // An actor may have no buff set, so the set is tested before the lookup; the assertion
        // below then reports the missing buff.
        CBuff* buff = set ? set->findByTag(BehaviorWorld::hashOf(kMark), 0) : nullptr;
        ASSERT_NE(buff, nullptr);
        EXPECT_EQ(buff->mUserValue2, entry.userValue2);
        block->~TimelineElement();
    }
}

TEST_F(BuffBehaviorTest, ALastingBuffApplicationIsUnlimitedAndUndoneOnlyForTheBearerOrInstigator)
{
    struct Case {
        uint8_t selector;
        bool undone;
    };
    for (const Case& entry : {Case{kTargetsOwner, true}, Case{kTargetsSource, true}, Case{kTargetsSelection, false}}) {
        CActor* selected = spawnFoe(2, {5.0f, 0.0f, 0.0f});
        EvalContext context = heroBuffContext();
        context.mSelection.add(selected);
        // Follows the roles from heroBuffContext(): the owner is the bearer, the hero, and the
        // source is the instigator, the foe. The third case uses neither of them.
        CActor* target = entry.selector == kTargetsOwner ? mpHero : entry.selector == kTargetsSource ? mpFoe : selected;
        // The hero and the foe live through the whole loop, so the expectations are relative to
        // the stacks found at the start of the case.
        const uint32_t before = stacksOf(target, kMark);
        ApplyBuffParams record(kMark);
        // The three seconds are given to show that they are ignored: apply() makes the buff
        // unlimited, to be ended by remove().
        record.mDuration = makeFloatValue(3.0f);
        record.mTarget = entry.selector;
        // The cast gives access to mAppliedBuffId, the link between the two calls: apply() stores
        // the buff's id and remove() uses it for the undoing.
        auto* block = static_cast<BB_ApplyBuff*>(makeBuffBlock<BB_ApplyBuff, ApplyBuffParams>(&record));
        ASSERT_NE(block, nullptr);
        block->apply(context);
        EXPECT_EQ(stacksOf(target, kMark), before + 1);
        ASSERT_NE(block->mAppliedBuffId, 0u);
        EXPECT_LT(buffsOf(target)->getRemainingByNetId(block->mAppliedBuffId), 0.0f); // unlimited
        const uint64_t remembered = block->mAppliedBuffId;
        block->remove(context);
        EXPECT_EQ(stacksOf(target, kMark), entry.undone ? before : before + 1) << int(entry.selector);
        // A successful undo sets the id back to 0. For a selected actor remove() leaves both the
        // buff and the remembered id as they were.
        EXPECT_EQ(block->mAppliedBuffId, entry.undone ? 0u : remembered);
        block->~BB_ApplyBuff();
    }
}

TEST_F(BuffBehaviorTest, ShotApplicationsCreditTheOwnerWithTheFiringAbility)
{
    CShot* shot = makeShot(mpHero, mpHero);
    ASSERT_NE(shot, nullptr);
    shot->setSourceAbilityId(0x31);
    ShotContext context;
    context.init(shot, 0.0f);
    context.mpContextActor = mpFoe;
    // forShot() builds the record with the shot form's defaults; the target is then set to the
    // context actor, which is the foe here.
    ApplyBuffParams record = ApplyBuffParams::forShot(BehaviorWorld::hashOf(kMark));
    record.mTarget = kShotTargetContextActor;
    ShotBlock* block = makeShotBlock<SB_ApplyBuff, ApplyBuffParams>(&record);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->execute(context), kBlockDone);
    CBuff* buff = buffsOf(mpFoe)->findByTag(BehaviorWorld::hashOf(kMark), 0);
    ASSERT_NE(buff, nullptr);
    // The credit is split over three fields: the hero as instigator, the ability id 0x31 as user
    // value, and the shot itself as the source in mUserValue2.
    EXPECT_EQ(buff->getInstigatorId(), getWorldId(mpHero));
    EXPECT_EQ(buff->getUserValue(), 0x31u);
    EXPECT_EQ(buff->mUserValue2, getWorldId(shot));
    block->~ShotBlock();
}

TEST_F(BuffBehaviorTest, DurationChangesAddToOrSetTheRemainingTime)
{
    struct Case {
        uint8_t absolute;
        float expected;
    };
    // Starting from 4 seconds, adding 2 leaves 6, while the absolute form replaces the time and
    // leaves 2.
    for (const Case& entry : {Case{0, 6.0f}, Case{1, 2.0f}}) {
        CActor* target = spawnFoe(2, {5.0f, 0.0f, 0.0f});
        CBuffSet* set = buffsOf(target);
        BuffApplyArgs args;
        bool created = false;
        args.mpDescriptor =
            static_cast<const BuffDescriptor*>(findNamedDefinition(BehaviorWorld::hashOf(kMark), "*AllBuffs*"));
        args.mDuration = 4.0f;
        // Goes straight to the set, without an action, so that the buff starts with a known 4
        // seconds.
        CBuff* buff = set->applyBuff(created, args);
        ASSERT_NE(buff, nullptr);
        mpBolt->clearSelection();
        mpBolt->addSelectedActor(target);
        // The foe comes after the real target in the selection, and the block has to pass over it
        // without disturbing the change already made.
        mpBolt->addSelectedActor(mpFoe); // without the buff: skipped
        ModifyBuffDurationParams record;
        record.mBuff = BehaviorWorld::hashOf(kMark);
        record.mbAbsolute = entry.absolute;
        record.mTime = makeFloatValue(2.0f);
        record.mTarget = kTargetsSelection;
        TimelineElement* block = makeTimelineElement<AB_ModifyBuffDuration, ModifyBuffDurationParams>(&record);
        TimelineContext context = boltContext();
        block->update(context);
        EXPECT_FLOAT_EQ(set->getRemainingByNetId(getWorldId(buff)), entry.expected);
        block->~TimelineElement();
    }
}

TEST_F(BuffBehaviorTest, StackChangesAddOrSetByHashOrOnTheContextsOwnBuff)
{
    struct Case {
        uint8_t set;
        uint8_t thisBuff;
        int32_t amount;
        uint32_t expected;
    };
    // Every case starts at 2 stacks: adding 2 gives 4, setting 4 or 1 gives just that, and adding
    // -1 through the context's own buff gives 1.
    const Case cases[] = {
        {0, 0, 2, 4},
        {1, 0, 4, 4},
        {1, 0, 1, 1},
        {0, 1, -1, 1},
    };
    for (const Case& entry : cases) {
        CActor* target = spawnFoe(2, {5.0f, 0.0f, 0.0f});
        // The same buff serves as the context's own and as the one the hash finds on the owner, so
        // both ways of naming it lead here.
        CBuff* own = give(target, kMark, 2);
        ASSERT_NE(own, nullptr);
        EvalContext context;
        context.init(own);
        ModifyBuffStacksParams record;
        record.mBuff = BehaviorWorld::hashOf(kMark);
        record.mAmount = makeIntValue(entry.amount);
        record.mbSet = entry.set;
        record.mbThisBuff = entry.thisBuff;
        record.mTarget = kTargetsOwner;
        BuildingBlock* block = makeBuffBlock<BB_ModifyBuffStacks, ModifyBuffStacksParams>(&record);
        block->execute(context);
        EXPECT_EQ(stacksOf(target, kMark), entry.expected) << "set " << int(entry.set) << " amount " << entry.amount;
        block->~BuildingBlock();
    }
}

TEST_F(BuffBehaviorTest, CustomEventsReachEveryBuffAtOnceOrThroughThePostedSignal)
{
    const uint32_t event = Kiv::Base::hashFnv1a("onBehaviorPing");
    for (const char* name : {kMark, kDoNotTarget}) {
        CBuff* buff = give(mpFoe, name);
        ASSERT_NE(buff, nullptr);
        // The handler needs no object and is subscribed on two different buffs of one actor. One
        // event to the foe must therefore be noted twice.
        buff->mEvents.subscribe(event, LocalEventHandler::make(nullptr, 0, &notePing));
    }
    CustomBuffEventParams record;
    record.mEvent = event;
    record.mFlag = 1;
    // Two 32-bit halves in one value: the high half, 2, is the one that arrives in mWord2.
    record.mValue1 = 0x0000000200000001ull;
    record.mTarget = kTargetsSelection;
    mpBolt->addSelectedActor(mpFoe);
    mpBolt->setSourceActorGuid(0x66);
    // The list is global and keeps its contents between tests, so it is emptied before the event
    // is raised.
    gPings.clear();
    TimelineElement* direct = makeTimelineElement<AB_CustomBuffEvent, CustomBuffEventParams>(&record);
    TimelineContext context = boltContext();
    direct->update(context);
    const size_t seen = gPings.size();
    for (const CustomEventRecord& payload : gPings) {
        EXPECT_EQ(payload.mAuthorityActorId, 0x66u);
        EXPECT_EQ(payload.mbCarriesValues, 1u);
        EXPECT_EQ(payload.mWord2, 2u);
    }
    // The loop above would pass with an empty list; this count makes sure that both buffs were
    // reached.
    EXPECT_EQ(seen, 2u);
    EXPECT_TRUE(takePackets().empty());

    // The level form's target byte is its post flag: one signal action per
    // selected actor, posted.
    CustomBuffEventParams posted = record;
    posted.mTarget = 1;
    LevelLogicBlock* level = makeLevelLogicBlock<LB_CustomBuffEvent, CustomBuffEventParams>(&posted);
    auto run = std::make_unique<LevelLogicRunContext>();
    run->mSelection.add(mpFoe);
    EXPECT_EQ(level->execute(*run), kBlockDone);
    // A posted action waits in the queue, so its packet appears only after the flush. One packet
    // is expected for the actor, although two of its buffs listen.
    ActionQueue::flush();
    EXPECT_EQ(takePackets(), std::vector<std::string>{"PktSignalBuffEvent"});
    direct->~TimelineElement();
    level->~LevelLogicBlock();
}

TEST_F(BuffBehaviorTest, CancelThisBuffEndsTheContextsOwnBuff)
{
    CBuff* own = give(mpHero, kMark);
    ASSERT_NE(own, nullptr);
    EvalContext context;
    context.init(own);
    BuildingBlock* block = makeBuffBlock<BB_CancelThisBuff>(nullptr);
    block->execute(context);
    // The block takes no parameters: the buff it ends is the one the context was initialised with.
    EXPECT_EQ(countOf(mpHero, kMark), 0u);
    block->~BuildingBlock();
}

TEST_F(BuffBehaviorTest, ANamedBuffGoesToTheActorTheSourceObjectNames)
{
    // Answers a fixed actor id whatever context and actor it is asked about, so the recipient can
    // differ from the selected target.
    class ToHero : public BuffRecipientSource {
    public:
        explicit ToHero(uint64_t hero) : mHero(hero) {}
        uint64_t evaluate(EvalContext&, CActor*) override { return mHero; }
        uint64_t mHero;
    };
    // The record holds a plain pointer to this object, so it has to outlive the block's execution.
    ToHero source(getWorldId(mpHero));
    EvalContext context = heroBuffContext();
    context.mSelection.add(mpFoe);
    ApplyNamedBuffParams record;
    record.mName = kMark;
    record.mpSource = &source;
    record.mDuration = makeFloatValue(5.0f);
    record.mTarget = kTargetsSelection;
    BuildingBlock* block = makeBuffBlock<BB_ApplyNamedBuffToSource, ApplyNamedBuffParams>(&record);
    block->execute(context);
    CBuff* buff = buffsOf(mpHero)->findByTag(BehaviorWorld::hashOf(kMark), 0);
    ASSERT_NE(buff, nullptr);
    // The selected foe is not the recipient but becomes the instigator, while the hero named by
    // the source object carries the buff.
    EXPECT_EQ(buff->getInstigatorId(), getWorldId(mpFoe));
    EXPECT_EQ(buff->getStackCount(), 1u);
    block->~BuildingBlock();
}
