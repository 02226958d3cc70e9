// The ability behaviours: charges in each context (once per projectile for
// shots), limits that last as long as a buff, key swaps, grants and queued
// abilities with their search for the nearest enemy.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/Tests/BehaviorWorld.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Kiv::Gameplay;
using BehaviorWorld::BehaviorWorldTest;
using BehaviorWorld::hashOf;

namespace {

// Most tests follow one path: fill a params record, let a factory make the block from it, run the
// block on a context and read the result off the hero's Bolt and Nova. The hero carries both
// abilities, with Bolt under the key Primary and Nova under Secondary. Blocks are made by hand, so
// each test also ends them by hand.
class AbilityBehaviorTest : public BehaviorWorldTest {
protected:
    // Gives the hero a marker buff and builds the context on it, so that a buff block finds the
    // hero as the bearer. It changes the world, so call it before taking a baseline of the
    // packets.
    EvalContext heroBuffContext()
    {
        EvalContext context;
        context.init(give(mpHero, BehaviorWorld::kMark));
        return context;
    }
    TimelineContext boltContext()
    {
        TimelineContext context;
        context.init(mpBolt, 0.0f);
        return context;
    }
    // The hero's requests, those being destroyed left out.
    std::vector<CQueuedAbility*> requests()
    {
        // A cancelled request can still hang among the hero's children. Without the pending check,
        // a loop that cancels and queues again would count the old request with the new one.
        std::vector<CQueuedAbility*> found;
        for (Component* child = mpHero->firstChild(); child; child = child->nextSibling()) {
            if (isOfType(child, CQueuedAbility::sTypeIndex) && !child->isPendingDestroy())
                found.push_back(static_cast<CQueuedAbility*>(child));
        }
        return found;
    }
    void removeRequests()
    {
        // The loop runs over the vector that requests() returned, so cancelling can't disturb a
        // walk along the sibling links.
        for (CQueuedAbility* request : requests())
            request->cancel();
    }
    // An ability-form queue block: search (flag 5) with the fallback, a long
    // delay so that the request stays pending.
    void queueFromBolt(uint32_t fallback, bool search = true)
    {
        QueueAbilityBlockParams record;
        record.mAbility = hashOf("Nova");
        record.mFlags[5] = search ? 1 : 0;
        record.mFallback = fallback;
        record.mDelay = makeFloatValue(5.0f);
        TimelineElement* block = makeTimelineElement<AB_QueueAbility, QueueAbilityBlockParams>(&record);
        // A failed ASSERT returns from this helper alone; the calling test goes on and then fails
        // on its count of requests.
        ASSERT_NE(block, nullptr);
        TimelineContext context = boltContext();
        block->update(context);
        // Only the destructor runs here. The block came from a factory and not from a plain new in
        // this test, so there is no delete to go with it.
        block->~TimelineElement();
    }
};

} // namespace

TEST_F(AbilityBehaviorTest, ChargesChangeOnTheOwnerTheBearerAndTheSelection)
{
    // Bolt's charges go 3, 2, 1 and back to 3 through the three forms, each starting from what the
    // one before left. The order of the steps therefore matters to the expected numbers.
    ModifyAbilityChargeParams record;
    record.setAbility(hashOf("Primary")); // by key
    record.setAdd(-1.0f);
    ASSERT_FLOAT_EQ(mpBolt->getCharges(), 3.0f);

    TimelineElement* ability = makeTimelineElement<AB_ModifyAbilityCharge, ModifyAbilityChargeParams>(&record);
    TimelineContext timeline = boltContext();
    ability->update(timeline);
    EXPECT_FLOAT_EQ(mpBolt->getCharges(), 2.0f);

    record.setAbility(hashOf("Bolt")); // by id
    record.setAdd(-1.0f);
    BuildingBlock* buff = makeBuffBlock<BB_ModifyAbilityCharge, ModifyAbilityChargeParams>(&record);
    EvalContext buffContext = heroBuffContext();
    buff->execute(buffContext);
    EXPECT_FLOAT_EQ(mpBolt->getCharges(), 1.0f);

    // The record is filled again before each factory call, so no step depends on what the previous
    // call left in it.
    record.setAbility(hashOf("Bolt"));
    // A count replaces the charges where an add moves them: from 1 it gives 3, while adding would
    // give 4.
    record.setCount(makeFloatValue(3.0f));
    LevelLogicBlock* level = makeLevelLogicBlock<LB_ModifyAbilityCharge, ModifyAbilityChargeParams>(&record);
    auto run = std::make_unique<LevelLogicRunContext>();
    run->mSelection.add(mpHero);
    run->mSelection.add(mpFoe); // no such ability: nothing
    // An actor without the ability is passed over; the block still reports that it is done.
    EXPECT_EQ(level->execute(*run), kBlockDone);
    EXPECT_FLOAT_EQ(mpBolt->getCharges(), 3.0f);

    ability->~TimelineElement();
    buff->~BuildingBlock();
    level->~LevelLogicBlock();
}

TEST_F(AbilityBehaviorTest, AProjectileHittingThreeActorsChangesItsLauncherOncePerShot)
{
    struct Case {
        uint8_t oncePerShot;
        int fillOtherVariables; // the shot's store holds five
        float charges;
    };
    // Each row starts at 3 charges and hits three times with -1. With the mark, the first hit
    // gives 2 and the other two are skipped. Without it, 3 - 3 = 0. Four other variables leave one
    // of the five places free for the mark, while five leave none.
    const Case cases[] = {
        {1, 0, 2.0f},
        {0, 0, 0.0f},
        {1, 5, 0.0f}, // a full store cannot take the mark: every hit counts
        {1, 4, 2.0f},
    };
    for (const Case& entry : cases) {
        // The rows share one hero, so the charges must be put back to 3 before each of them. This
        // goes through a second block of the same kind, run on the same shot.
        ModifyAbilityChargeParams reset;
        reset.setAbility(hashOf("Bolt"));
        reset.setCount(makeFloatValue(3.0f));
        ShotBlock* refill = makeShotBlock<SB_ModifyAbilityCharge, ModifyAbilityChargeParams>(&reset);

        ModifyAbilityChargeParams record;
        record.setAbility(hashOf("Bolt"));
        record.setAdd(-1.0f);
        record.mbOncePerShot = entry.oncePerShot;
        ShotBlock* block = makeShotBlock<SB_ModifyAbilityCharge, ModifyAbilityChargeParams>(&record);
        ASSERT_TRUE(block && refill);
        // The second argument is the launcher, whose Bolt the block changes.
        CShot* shot = makeShot(mpFoe, mpHero);
        ASSERT_NE(shot, nullptr);
        ShotContext context;
        context.init(shot, 0.0f);
        EXPECT_EQ(refill->execute(context), kBlockDone);
        // The refill may itself have marked the shot. A mark left here would block every hit of
        // the first row, which would then end at 3 instead of 2, and it would take up one of the
        // five places.
        shot->mVariables.remove(kChargeChangedShotVariable);
        // With true, find adds the variable when it is absent, and a null result would mean that
        // the store has no room. The ids differ from each other so that each one takes a place of
        // its own.
        for (int i = 0; i < entry.fillOtherVariables; ++i)
            ASSERT_NE(shot->mVariables.find(0x100u + uint32_t(i), true), nullptr);
        ASSERT_FLOAT_EQ(mpBolt->getCharges(), 3.0f);
        for (int hit = 0; hit < 3; ++hit) {
            // Each hit is on a newly spawned foe, so a skipped change can't come from hitting the
            // same actor twice. The limit has to belong to the shot.
            context.mpContextActor = spawnFoe(2, {5.0f, 0.0f, float(hit)});
            EXPECT_EQ(block->execute(context), kBlockDone);
        }
        EXPECT_FLOAT_EQ(mpBolt->getCharges(), entry.charges)
            << "once " << int(entry.oncePerShot) << ", " << entry.fillOtherVariables << " other variables";
        block->~ShotBlock();
        refill->~ShotBlock();
    }
}

TEST_F(AbilityBehaviorTest, AShotWithoutALauncherChangesNothingAndStaysUnmarked)
{
    ModifyAbilityChargeParams record;
    record.setAbility(hashOf("Bolt"));
    record.setAdd(-1.0f);
    ShotBlock* block = makeShotBlock<SB_ModifyAbilityCharge, ModifyAbilityChargeParams>(&record);
    // The hero is passed as the first argument but there is no launcher, so his Bolt must keep its
    // 3 charges.
    CShot* shot = makeShot(mpHero, nullptr);
    ASSERT_NE(shot, nullptr);
    ShotContext context;
    context.init(shot, 0.0f);
    EXPECT_EQ(block->execute(context), kBlockDone);
    EXPECT_FLOAT_EQ(mpBolt->getCharges(), 3.0f);
    // With false, find only looks. Passing true would create the very variable whose absence is
    // checked.
    EXPECT_EQ(shot->mVariables.find(kChargeChangedShotVariable, false), nullptr);
    block->~ShotBlock();
}

TEST_F(AbilityBehaviorTest, RangeChangesLastFromTheBuffsStartToItsEnd)
{
    // From the base of 4, kind 1 adds (4 + 2 = 6), kind 2 adds a share of the base (4 + 4 * 0.5 =
    // 6) and kind 3 puts the value in its place (5).
    struct Case {
        uint8_t kind;
        float value;
        float during;
    };
    // Bolt's base range is 4.
    for (const Case& entry : {Case{1, 2.0f, 6.0f}, Case{3, 5.0f, 5.0f}, Case{2, 0.5f, 6.0f}}) {
        ModifyAbilityLimitParams record;
        record.setAbility(hashOf("Bolt"));
        record.setAmount(entry.kind, makeFloatValue(entry.value));
        BuildingBlock* block = makeBuffBlock<BB_ModifyAbilityRange, ModifyAbilityLimitParams>(&record);
        EvalContext context = heroBuffContext();
        block->apply(context);
        EXPECT_FLOAT_EQ(mpBolt->getRange(), entry.during) << "kind " << int(entry.kind);
        // Nova is not named in the record and keeps its own range of 6.
        EXPECT_FLOAT_EQ(mpNova->getRange(), 6.0f);
        block->execute(context); // neither repeats nor undoes
        block->update(context);
        EXPECT_FLOAT_EQ(mpBolt->getRange(), entry.during);
        // The end must bring back exactly 4, for the next kind starts from whatever is left here.
        block->remove(context);
        EXPECT_FLOAT_EQ(mpBolt->getRange(), 4.0f) << "kind " << int(entry.kind);
        block->~BuildingBlock();
    }
}

TEST_F(AbilityBehaviorTest, TheCooldownFormChangesTheRechargeDurationAndTheRefillCooldownOnly)
{
    ModifyAbilityLimitParams record = ModifyAbilityLimitParams::cooldowns();
    // 0x0a has bits 1 and 3 set, one for each of the two durations that change below.
    EXPECT_EQ(record.mFlags, 0x0a);
    record.setAbilityName("Bolt");
    record.setAdd(0.5f);
    BuildingBlock* block = makeBuffBlock<BB_ModifyAbilityMaxCooldowns, ModifyAbilityLimitParams>(&record);
    EvalContext context = heroBuffContext();
    block->apply(context);
    // Half a second is added to two values, 2.0 to 2.5 and 3.0 to 3.5, while the cooldown between
    // uses stays at 1.0.
    EXPECT_FLOAT_EQ(mpBolt->getRechargeDuration(), 2.5f);
    EXPECT_FLOAT_EQ(mpBolt->getUseCooldown(), 1.0f);
    EXPECT_FLOAT_EQ(mpBolt->getRefillCooldown(), 3.5f);
    block->remove(context);
    EXPECT_FLOAT_EQ(mpBolt->getRechargeDuration(), 2.0f);
    EXPECT_FLOAT_EQ(mpBolt->getRefillCooldown(), 3.0f);
    block->~BuildingBlock();
}

TEST_F(AbilityBehaviorTest, MaximumChargesForEveryAbilityWhenFlagged)
{
    ModifyAbilityLimitParams record;
    // With this flag the record needs no ability name: the add of 2 goes to Bolt (3 to 5) and to
    // Nova alike.
    record.mFlags = 1;
    record.setAdd(2.0f);
    BuildingBlock* block = makeBuffBlock<BB_ModifyAbilityMaxCharges, ModifyAbilityLimitParams>(&record);
    EvalContext context = heroBuffContext();
    // Nova's maximum is read before the block is applied, so the checks hold whatever number the
    // world gives it.
    const float novaBefore = mpNova->getMaxCharges();
    block->apply(context);
    EXPECT_FLOAT_EQ(mpBolt->getMaxCharges(), 5.0f);
    EXPECT_FLOAT_EQ(mpNova->getMaxCharges(), novaBefore + 2.0f);
    block->remove(context);
    EXPECT_FLOAT_EQ(mpBolt->getMaxCharges(), 3.0f);
    EXPECT_FLOAT_EQ(mpNova->getMaxCharges(), novaBefore);
    block->~BuildingBlock();
}

namespace {
// The amount's callback is a plain function and can carry no state of its own, so it reads this
// variable at the moment it is called. Set it before applying a block that uses it.
float gLimitAmount = 0.0f;
ValueWord limitAmount(EvalContext&) { return ValueWord::ofFloat(gLimitAmount); }
} // namespace

TEST_F(AbilityBehaviorTest, AnAmountChangedBeforeTheEndTakesBackWhatWasApplied)
{
    struct Case {
        const char* name;
        bool cooldowns;
    };
    // Both forms go through the same steps, because each must remember the amount it applied by
    // itself.
    for (const Case& c : {Case{"maximum charges", false}, Case{"cooldowns", true}}) {
        SCOPED_TRACE(c.name);
        ModifyAbilityLimitParams record = c.cooldowns ? ModifyAbilityLimitParams::cooldowns() : ModifyAbilityLimitParams();
        record.setAbilityName("Bolt");
        TypedValue32 amount;
        amount.setCallback(&limitAmount);
        record.setAdd(amount);
        BuildingBlock* block =
            c.cooldowns ? makeBuffBlock<BB_ModifyAbilityMaxCooldowns, ModifyAbilityLimitParams>(&record)
                        : makeBuffBlock<BB_ModifyAbilityMaxCharges, ModifyAbilityLimitParams>(&record);
        // All three values are compared in both cases, so a form that changed a limit it shouldn't
        // touch and failed to restore it would show up too.
        const float chargesBefore = mpBolt->getMaxCharges();
        const float rechargeBefore = mpBolt->getRechargeDuration();
        const float refillBefore = mpBolt->getRefillCooldown();
        EvalContext context = heroBuffContext();
        gLimitAmount = 1.0f;
        block->apply(context);
        gLimitAmount = 4.0f; // the callback's value moves while the buff lasts
        // The maximum went from 3 to 4. Asking the callback again here would take off 4 and leave
        // 0; the block has to take off the 1 it added. The recharge duration works the same way, 2
        // to 3 and back to 2.
        block->remove(context);
        EXPECT_FLOAT_EQ(mpBolt->getMaxCharges(), chargesBefore);
        EXPECT_FLOAT_EQ(mpBolt->getRechargeDuration(), rechargeBefore);
        EXPECT_FLOAT_EQ(mpBolt->getRefillCooldown(), refillBefore);
        // A second end takes nothing back.
        block->remove(context);
        // Taking the 1 away a second time would leave a maximum of 2, so the first end must also
        // clear what the block remembers.
        EXPECT_FLOAT_EQ(mpBolt->getMaxCharges(), chargesBefore);
        EXPECT_FLOAT_EQ(mpBolt->getRechargeDuration(), rechargeBefore);
        block->~BuildingBlock();
    }
}

TEST_F(AbilityBehaviorTest, KeySwapsAreLocalAndStopSwapsBack)
{
    AbilityKeyPairParams record("Primary", "Secondary");
    BuildingBlock* block = makeBuffBlock<BB_SwapAbilityAlias, AbilityKeyPairParams>(&record);
    EvalContext context = heroBuffContext();
    // Drops the packets sent so far, including any from giving the marker buff just above. The
    // empty check at the end then speaks for the swap and the swap back alone.
    takePackets();
    block->apply(context);
    EXPECT_EQ(mpSet->findAbility(hashOf("Primary")), mpNova);
    // The end of the buff undoes the change by swapping the same two keys again.
    block->remove(context);
    EXPECT_EQ(mpSet->findAbility(hashOf("Primary")), mpBolt);
    EXPECT_TRUE(takePackets().empty());
    block->~BuildingBlock();
}

TEST_F(AbilityBehaviorTest, GrantingAnAbilityTheActorHasBindsNoKey)
{
    // Bolt is the ability whose timeline runs the block and Nova is another one in the set. The
    // hero has both, so neither may appear under the new key.
    struct Case {
        const char* ability;
        bool bound;
    };
    for (const Case& entry : {Case{"Bolt", false}, Case{"Nova", false}}) {
        AddAbilityParams record;
        record.mAbility = hashOf(entry.ability);
        record.mKey = hashOf("Tertiary");
        TimelineElement* block = makeTimelineElement<AB_AddAbility, AddAbilityParams>(&record);
        TimelineContext context = boltContext();
        block->update(context);
        EXPECT_EQ(mpSet->findOwnAbility(hashOf("Tertiary")) != nullptr, entry.bound) << entry.ability;
        block->~TimelineElement();
    }
}

TEST_F(AbilityBehaviorTest, TheQueueSearchPicksTheNearestAcceptableEnemy)
{
    // The foes stand 3.0 and 1.5 from the hero, both inside the default range of 4. The team mate
    // is nearest of all at 0.5 and must lose on team alone.
    struct Case {
        bool markNear;
        int expected; // index into {far, near}
    };
    for (const Case& entry : {Case{false, 1}, Case{true, 0}}) {
        CActor* far = spawnFoe(2, {3.0f, 0.0f, 0.0f});
        CActor* near = spawnFoe(2, {0.0f, 0.0f, 1.5f});
        CActor* mate = spawnFoe(1, {0.5f, 0.0f, 0.0f}); // the hero's own team
        ASSERT_TRUE(far && near && mate);
        // The marked foe is still nearer, but the search must pass over it and take the one at
        // 3.0.
        if (entry.markNear) {
            ASSERT_NE(give(near, BehaviorWorld::kDoNotTarget), nullptr);
        }
        queueFromBolt(0);
        const std::vector<CQueuedAbility*> queued = requests();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0]->mTarget.resolve(), entry.expected ? near : far);
        // Type 0 goes with a target actor; the fallbacks that aim at a place use other types.
        EXPECT_EQ(queued[0]->mTargetType, 0);
        EXPECT_EQ(queued[0]->mAbilityId, int32_t(hashOf("Nova")));
        EXPECT_FLOAT_EQ(queued[0]->mDelay, 5.0f);
        removeRequests();
        // The actors stay in the world after their case. Left on team 2, the unmarked near foe of
        // the first case would win the second search at 1.5, where the far one is expected.
        for (CActor* actor : {far, near, mate})
            actor->mTeam = 1; // out of the next search
    }
}

TEST_F(AbilityBehaviorTest, WithoutAnAcceptableEnemyTheFallbackDecides)
{
    struct Case {
        uint32_t fallback;
        bool queued;
        uint8_t type;
        Kiv::Math::Vector3 position;
    };
    // Fallbacks 0 and 2 drop the request when the search finds nobody. Fallback 1 aims at a point
    // ahead of the hero, and 7 queues with type 3 and a zero position.
    const Case cases[] = {
        {0, false, 0, {}},
        {2, false, 0, {}},
        {1, true, 1, {0.0f, 0.0f, 4.0f}}, // 4.0 ahead: the range the record leaves out
        {7, true, 3, {}},
    };
    for (const Case& entry : cases) {
        // This test spawns no enemy, so the search has to come back empty although the world holds
        // mpFoe.
        queueFromBolt(entry.fallback);
        const std::vector<CQueuedAbility*> queued = requests();
        ASSERT_EQ(queued.size(), entry.queued ? 1u : 0u) << "fallback " << entry.fallback;
        if (!entry.queued)
            continue;
        EXPECT_EQ(queued[0]->mTargetType, entry.type);
        // The point ahead is worked out from where the hero stands and faces, so a small rounding
        // error is allowed.
        EXPECT_NEAR(queued[0]->mTargetPosition.x, entry.position.x, 1e-5f);
        EXPECT_NEAR(queued[0]->mTargetPosition.z, entry.position.z, 1e-5f);
        removeRequests();
    }
}

TEST_F(AbilityBehaviorTest, WithoutASearchFallbackZeroAimsAtTheActorItself)
{
    // The same fallback 0 that drops the request after a failed search queues it when no search
    // was asked for.
    queueFromBolt(0, false);
    const std::vector<CQueuedAbility*> queued = requests();
    ASSERT_EQ(queued.size(), 1u);
    // Type 1 is a position, here the hero's own place at the origin.
    EXPECT_EQ(queued[0]->mTargetType, 1);
    EXPECT_FLOAT_EQ(queued[0]->mTargetPosition.z, 0.0f);
}

TEST_F(AbilityBehaviorTest, TheBuffFormReadsItsFlagsOneEarlier)
{
    CActor* near = spawnFoe(2, {0.0f, 0.0f, 2.0f});
    ASSERT_NE(near, nullptr);
    QueueAbilityBlockParams record;
    record.mAbility = hashOf("Nova");
    // The ability form reads the search flag at index 5. A buff block that did the same would find
    // 0 there, skip the search and not end up with the foe as its target.
    record.mFlags[4] = 1; // search
    record.mFlags[2] = 1; // requireExisting
    // The foe stands at 2.0, inside this range. Nova is in the hero's set, so the flag that
    // requires an existing ability lets the request through.
    record.mRange = makeFloatValue(3.0f);
    record.mDelay = makeFloatValue(5.0f);
    BuildingBlock* block = makeBuffBlock<BB_QueueAbility, QueueAbilityBlockParams>(&record);
    EvalContext context = heroBuffContext();
    block->execute(context);
    const std::vector<CQueuedAbility*> queued = requests();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->mTarget.resolve(), near);
    block->~BuildingBlock();
}

TEST_F(AbilityBehaviorTest, APassiveNetworkedPeerSkipsEveryGatedBlock)
{
    CActor* near = spawnFoe(2, {0.0f, 0.0f, 2.0f});
    ASSERT_NE(near, nullptr);
    ModifyAbilityChargeParams charge;
    charge.setAbility(hashOf("Bolt"));
    charge.setAdd(-1.0f);
    // Copied before a factory has seen the first record, so each block is made from a record of
    // its own.
    ModifyAbilityChargeParams shotCharge = charge;
    ModifyAbilityLimitParams range;
    range.setAbility(hashOf("Bolt"));
    range.setAdd(2.0f);
    QueueAbilityBlockParams queue;
    queue.mAbility = hashOf("Nova");
    queue.mDelay = makeFloatValue(5.0f);
    QueueAbilityBlockParams buffQueue = queue;
    TimelineElement* abilityCharge = makeTimelineElement<AB_ModifyAbilityCharge, ModifyAbilityChargeParams>(&charge);
    ShotBlock* shotBlock = makeShotBlock<SB_ModifyAbilityCharge, ModifyAbilityChargeParams>(&shotCharge);
    BuildingBlock* rangeBlock = makeBuffBlock<BB_ModifyAbilityRange, ModifyAbilityLimitParams>(&range);
    TimelineElement* queueBlock = makeTimelineElement<AB_QueueAbility, QueueAbilityBlockParams>(&queue);
    BuildingBlock* buffQueueBlock = makeBuffBlock<BB_QueueAbility, QueueAbilityBlockParams>(&buffQueue);
    // The shot and the marker buff are made while this side is still host; only the blocks
    // themselves run as a client.
    CShot* shot = makeShot(mpFoe, mpHero);
    ASSERT_NE(shot, nullptr);
    EvalContext buffContext = heroBuffContext();

    becomeNetworkedClient();
    TimelineContext timeline = boltContext();
    // The contexts carry their own simulate flag, which must be cleared as well as the world's
    // role. The shot context has one of its own under a slightly different name.
    timeline.mbSimulates = 0;
    buffContext.mbSimulates = 0;
    ShotContext shotContext;
    shotContext.init(shot, 0.0f);
    shotContext.mbSimulate = 0;
    abilityCharge->update(timeline);
    shotBlock->execute(shotContext);
    rangeBlock->apply(buffContext);
    queueBlock->update(timeline);
    buffQueueBlock->execute(buffContext);
    // Back to host before the checks, since a failed check goes on and the cleanup should run in
    // the usual role.
    becomeHost();

    // Had the blocks run, the two charge changes would have left 1, the range would be 6, and the
    // ability's queue block would have left a request aimed at the hero himself.
    EXPECT_FLOAT_EQ(mpBolt->getCharges(), 3.0f);
    EXPECT_FLOAT_EQ(mpBolt->getRange(), 4.0f);
    EXPECT_TRUE(requests().empty());
    // A skipped block must not mark the shot either, or a later hit that does count would be
    // ignored.
    EXPECT_EQ(shot->mVariables.find(kChargeChangedShotVariable, false), nullptr);
    EXPECT_TRUE(takePackets().empty());
    abilityCharge->~TimelineElement();
    shotBlock->~ShotBlock();
    rangeBlock->~BuildingBlock();
    queueBlock->~TimelineElement();
    buffQueueBlock->~BuildingBlock();
}
