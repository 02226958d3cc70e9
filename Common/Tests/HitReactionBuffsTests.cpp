// The hit-reaction buffs and the boss's damage filters in a host world:
// which hits give feedback, which make a standard enemy flinch, the blocker
// ejection, and the share of damage a boss takes and deals.
#include "Common/Behaviors/AttributeCompareCondition.h"
#include "Common/Behaviors/SharedBuffs/HitReactions.h"
#include "Common/Components/CActorDelegate.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::DamageRecord;
using Kiv::Testing::TestAbility;
using Kiv::Testing::TestActor;
using Testing::LifeCycleWorld;

// Each row fixes a = 10 and b = 20 and varies the operator and the tested value. The equality rows
// bracket a tolerance: 10.00005 still equals 10, while 10.001 does not, and kDifferent gives the
// mirrored answers. kInside accepts its upper bound (20 passes, 20.5 fails). Operator 8 lies past
// the named ones and has to compare as false.
TEST(AttributeCompare, EveryOperator)
{
    using C = AttributeCompareCondition;
    struct Case {
        uint8_t op;
        float value;
        bool expected;
    };
    // a = 10, b = 20.
    const Case cases[] = {
        {C::kAbove, 10.0f, false},    {C::kAbove, 10.5f, true},     {C::kAtLeast, 10.0f, true},
        {C::kBelow, 10.0f, false},    {C::kBelow, 9.0f, true},      {C::kAtMost, 10.0f, true},
        {C::kEqual, 10.00005f, true}, {C::kEqual, 10.001f, false},  {C::kDifferent, 10.00005f, false},
        {C::kDifferent, 10.001f, true}, {C::kInside, 20.0f, true},  {C::kInside, 20.5f, false},
        {C::kOutside, 9.5f, true},    {C::kOutside, 15.0f, false},  {8, 15.0f, false},
    };
    // The operator is cast to int for the message because a uint8_t would be streamed as a
    // character.
    for (const Case& c : cases)
        EXPECT_EQ(C::compare(c.op, c.value, 10.0f, 20.0f), c.expected) << int(c.op) << " " << c.value;
    // A default condition in a context set up with a null actor has no attribute to read, so it
    // must answer false instead of reaching through the null.
    AttributeCompareCondition condition;
    Kiv::Gameplay::EvalContext nobody;
    nobody.init(nullptr);
    EXPECT_FALSE(condition.evaluate(nobody)) << "no bearer";
}

// Builds an actor definition that carries both abilities the reaction buffs can queue. Since all
// fighters have both, a test that finds one of them not queued is looking at the buff's decision
// and not at an actor that lacks the ability.
TestActor fighter(const char* name)
{
    TestActor actor;
    actor.name = name;
    for (const char* ability : {"Standard_HitReaction", "Standard_BlockerEjection"}) {
        TestAbility entry(ability);
        entry.maxCharges = 100.0f;
        actor.abilities.push_back(entry);
    }
    return actor;
}

// A world with the two definitions the hit tests need. The grunt is spawned on team 2 and the
// hitter on team 1. Hits made here skip the damage pipeline, so the health and barrier given to
// the grunt are what the reaction sees as the outcome of the hit.
class HitWorld {
public:
    HitWorld() : mWorld({fighter("Grunt"), fighter("Hitter")}) {}

    CActor* grunt(float health, float barrier)
    {
        // Health may be given as 0 to stand for an actor the hit has already killed. No combat
        // component is created here, so there is no pending damage to take into account.
        CActor* actor = mWorld.spawn("Grunt", {0.0f, 0.0f, 0.0f}, 2);
        Kiv::Testing::giveAttributes(actor, {{kAttributeHealth, health}, {kAttributeBarrier, barrier}});
        return actor;
    }
    void hit(CActor* victim, uint64_t flags)
    {
        // The hitter is spawned on the first hit and kept, so several hits in one test come from
        // the same actor and a test without hits has no second actor in its world.
        CActor* hitter = mHitter ? mHitter : (mHitter = mWorld.spawn("Hitter", {2.0f, 0.0f, 0.0f}, 1));
        DamageRecord record;
        record.mSource.set(hitter);
        record.mTarget.set(victim);
        record.mFlags = flags;
        // Both the base and the resulting amount are filled in by hand, because no pipeline stage
        // runs to derive the result before the post-damage action executes.
        record.mBaseAmount[0] = 10.0f;
        record.mResult[0] = 10.0f;
        Kiv::Gameplay::ActionPostReceiveDamage(record).execute(false);
    }
    static bool queued(CActor* actor, const char* ability)
    {
        // Abilities are looked up by the FNV-1a hash of their name as a signed 32-bit value, hence
        // the cast.
        return Kiv::Gameplay::CQueuedAbility::isQueuedOrRunning(actor, int32_t(hashFnv1a(ability)));
    }

    LifeCycleWorld mWorld;
    CActor* mHitter = nullptr;
};

TEST(StandardHitReaction, FeedbackAndFlinchByHitHealthAndStanding)
{
    struct Case {
        const char* name;
        uint64_t flags;
        float health;
        float barrier;
        const char* marker; // a buff the grunt bears, or null
        bool feedback;
        bool flinch;
    };
    // The first four rows probe the flag mask: 0x1 and 0x4 pass, 0x2 does not, and 0x8 together
    // with bit 31 does not. The barrier rows place the limit for holding the flinch above 0.5 and
    // at or below 1. The marker rows keep the feedback but drop the flinch, so the two outcomes
    // are decided separately.
    const Case cases[] = {
        {"qualifying hit", 0x1, 50.0f, 0.0f, nullptr, true, true},
        {"bit 2 alone", 0x4, 50.0f, 0.0f, nullptr, true, true},
        {"outside the mask", 0x2, 50.0f, 0.0f, nullptr, false, false},
        {"bit 31", 0x80000008, 50.0f, 0.0f, nullptr, false, false},
        {"killing blow", 0x1, 0.0f, 0.0f, nullptr, false, false},
        {"barrier 0.5 still flinches", 0x1, 50.0f, 0.5f, nullptr, true, true},
        {"barrier 1 holds", 0x1, 50.0f, 1.0f, nullptr, true, false},
        {"boss", 0x1, 50.0f, 0.0f, "Buff_Boss", true, false},
        {"arena miniboss", 0x1, 50.0f, 0.0f, "Buff_Arena_Miniboss_Mod", true, false},
    };
    for (const Case& c : cases) {
        // A fresh world per row keeps an ability queued by one case from being found by the next.
        HitWorld world;
        ASSERT_TRUE(world.mWorld.ready());
        CActor* grunt = world.grunt(c.health, c.barrier);
        ASSERT_NE(grunt, nullptr);
        world.mWorld.frame();
        ASSERT_NE(world.mWorld.apply(grunt, "Buff_Standard_HitReaction"), nullptr) << c.name;
        // The marker comes after the reaction buff and before the hit. The reaction therefore has
        // to look for it when the hit lands; a look taken only when the reaction buff was applied
        // would miss it.
        if (c.marker)
            world.mWorld.apply(grunt, c.marker);
        // The record of shown sounds and effects is emptied here so that whatever applying the
        // buffs produced is not counted as feedback for the hit.
        Testing::shown().clear();
        world.hit(grunt, c.flags);
        const auto sounds = LifeCycleWorld::shownOf("BB_Sound3D", "event:/Combat/ENEMIES/Combat_Enemy_OnHit");
        const auto effects = LifeCycleWorld::shownOf("BB_PlayPfx", HitReactions::kImpactEffect);
        EXPECT_EQ(sounds.size(), c.feedback ? 1u : 0u) << c.name;
        EXPECT_EQ(effects.size(), c.feedback ? 1u : 0u) << c.name;
        EXPECT_EQ(HitWorld::queued(grunt, "Standard_HitReaction"), c.flinch) << c.name;
    }
}

TEST(HeavyHitReaction, FeedbackOnEveryQualifyingHitAndNeverAFlinch)
{
    // Health 50 and health 0 must give the same result: unlike the standard reaction, the heavy
    // one does not go silent on a killing blow.
    for (float health : {50.0f, 0.0f}) {
        HitWorld world;
        ASSERT_TRUE(world.mWorld.ready());
        CActor* brute = world.grunt(health, 0.0f);
        world.mWorld.frame();
        ASSERT_NE(world.mWorld.apply(brute, "Buff_Miniboss_HitReaction"), nullptr);
        Testing::shown().clear();
        world.hit(brute, 0x8);
        // The second hit lies outside the mask, so the counts below stay at 1. They would be 2 if
        // the heavy reaction ignored the flags.
        world.hit(brute, 0x2);
        EXPECT_EQ(LifeCycleWorld::shownOf("BB_Sound3D").size(), 1u) << health;
        EXPECT_EQ(LifeCycleWorld::shownOf("BB_PlayPfx").size(), 1u) << health;
        EXPECT_FALSE(HitWorld::queued(brute, "Standard_HitReaction")) << health;
        // The brute does have the ejection ability, so finding it not queued shows that this buff
        // does not answer the event that the standard buff answers.
        world.mWorld.buffOf(brute, "Buff_Miniboss_HitReaction")->raiseEvent(HitReactions::kBlockerEjectionEvent, 0, true);
        EXPECT_FALSE(HitWorld::queued(brute, "Standard_BlockerEjection")) << health;
    }
}

TEST(StandardHitReaction, BlockerEjectionQueuesTheEjection)
{
    HitWorld world;
    ASSERT_TRUE(world.mWorld.ready());
    CActor* grunt = world.grunt(50.0f, 0.0f);
    world.mWorld.frame();
    Kiv::Gameplay::CBuff* buff = world.mWorld.apply(grunt, "Buff_Standard_HitReaction");
    ASSERT_NE(buff, nullptr);
    // The event is raised on the buff itself with no hit before it, so the ejection must be queued
    // without also starting a flinch.
    buff->raiseEvent(HitReactions::kBlockerEjectionEvent, 0, true);
    EXPECT_TRUE(HitWorld::queued(grunt, "Standard_BlockerEjection"));
    EXPECT_FALSE(HitWorld::queued(grunt, "Standard_HitReaction"));
}

// A hit dealt through the damage pipeline is reported (by the actor's
// delegate) while the victim's combat component still holds it as pending:
// phase 6 writes it into barrier and health only later in the frame. The
// reaction reads the outcome of the hit: a killing blow is silent and
// queues nothing, and a barrier the hit breaks no longer holds the flinch.
TEST(StandardHitReaction, APipelineHitCountsAsTakenWhenItIsReported)
{
    struct Case {
        const char* name;
        float health;
        float barrier;
        uint64_t flags; // on the grunt
        bool feedback;
        bool flinch;
        bool dies;
    };
    // Each blow is worth 10. With 8 health and no barrier it kills. A barrier of 15 is left at 5,
    // still 1 or more, so the flinch is held. A barrier of 5 is used up, so the grunt flinches
    // although the barrier attribute still reads 5 at that moment. The undying grunt would fall to
    // -2 but stays at 1, which counts as surviving.
    const Case cases[] = {
        {"the grunt survives", 50.0f, 0.0f, 0, true, true, false},
        {"killing blow", 8.0f, 0.0f, 0, false, false, true},
        {"the barrier takes the blow", 8.0f, 15.0f, 0, true, false, false},
        {"the blow breaks the barrier", 50.0f, 5.0f, 0, true, true, false},
        {"undying keeps 1 health", 8.0f, 0.0f, Kiv::Gameplay::kActorFlagKeepsOneHealth, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HitWorld world;
        ASSERT_TRUE(world.mWorld.ready());
        CActor* grunt = world.mWorld.spawn("Grunt", {0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(grunt, nullptr);
        auto* attributes = Kiv::Testing::giveAttributes(grunt, {{kAttributeHealth, c.health},
                                                                {kAttributeHealthMax, 100.0f},
                                                                {kAttributeBarrier, c.barrier},
                                                                {kAttributeBarrierMax, 100.0f}});
        ASSERT_NE(attributes, nullptr);
        // As the game builds an actor: the delegate with the actor, the combat
        // component after it.
        ASSERT_NE(Kiv::Gameplay::createComponent(grunt, CActorDelegate::sTypeIndex), nullptr);
        auto* combat = Kiv::Gameplay::componentAs<Kiv::Gameplay::CCombatable>(
            Kiv::Gameplay::createComponent(grunt, Kiv::Gameplay::CCombatable::sTypeIndex));
        ASSERT_NE(combat, nullptr);
        // The attributes were given to the grunt earlier, so the link finds them; the check below
        // makes sure the combat component works on that same set and not on another.
        combat->linkAttributeSet();
        ASSERT_EQ(combat->getAttributeSet(), attributes);
        if (c.flags)
            Kiv::Gameplay::changeWorldFlags(grunt, c.flags, true);
        world.mWorld.frame();
        ASSERT_NE(world.mWorld.apply(grunt, "Buff_Standard_HitReaction"), nullptr);
        Testing::shown().clear();

        CActor* hitter = world.mWorld.spawn("Hitter", {2.0f, 0.0f, 0.0f}, 1);
        DamageRecord record;
        record.mSource.set(hitter);
        record.mTarget.set(grunt);
        record.mFlags = 0x1;
        // Both amounts are set to 10, and the pending damage is expected to be 10, not their sum
        // of 20.
        record.mBaseAmount[0] = record.mBaseAmount[1] = 10.0f;
        // No frame runs between this call and the checks on sounds, effects and queue, so they see
        // the hit while health and barrier still hold their old values.
        ASSERT_NE(Kiv::Gameplay::dispatchDamage(record), nullptr);
        EXPECT_FLOAT_EQ(combat->mPendingDamage, 10.0f) << "taken, not yet written";
        EXPECT_FLOAT_EQ(combat->getHealth(), c.health);

        const auto sounds = LifeCycleWorld::shownOf("BB_Sound3D", "event:/Combat/ENEMIES/Combat_Enemy_OnHit");
        const auto effects = LifeCycleWorld::shownOf("BB_PlayPfx", HitReactions::kImpactEffect);
        EXPECT_EQ(sounds.size(), c.feedback ? 1u : 0u);
        EXPECT_EQ(effects.size(), c.feedback ? 1u : 0u);
        EXPECT_EQ(HitWorld::queued(grunt, "Standard_HitReaction"), c.flinch);
        // This frame lets the pending damage be written, after which the combat state can show
        // whether the reaction's forecast of the death was right.
        world.mWorld.frame();
        EXPECT_EQ(combat->getState() == Kiv::Gameplay::CombatStateMachine::Dead, c.dies);
    }
}

// ---- the boss's damage filters

float damageDealt(CActor* source, CActor* target, float amount)
{
    // Calls the prepare and resolve stages by hand and returns the first resolved amount, leaving
    // out the second. The record is never dispatched here, so the cases can share the same three
    // actors.
    DamageRecord record;
    record.mSource.set(source);
    record.mTarget.set(target);
    record.mBaseAmount[0] = amount;
    Kiv::Gameplay::prepareStage(record);
    float laneA = 0.0f;
    float laneB = 0.0f;
    Kiv::Gameplay::resolveAmounts(record, laneA, laneB);
    return laneA;
}

TEST(BossDamageFilters, TeamOneIsTheOnlyFairFight)
{
    LifeCycleWorld world({fighter("Boss"), fighter("Hero"), fighter("Stranger")});
    ASSERT_TRUE(world.ready());
    CActor* boss = world.spawn("Boss", {0.0f, 0.0f, 0.0f}, 3);
    CActor* hero = world.spawn("Hero", {1.0f, 0.0f, 0.0f}, 1);
    CActor* stranger = world.spawn("Stranger", {2.0f, 0.0f, 0.0f}, 2);
    world.frame();
    // Applying this one buff must bring in the five others checked below, each with exactly one
    // stack.
    ASSERT_NE(world.apply(boss, "Buff_Boss"), nullptr);
    for (const char* held : {"Buff_Immovable", "Buff_ActorScaling_BossRadar", "Buff_ActorScaling_PortalsOfPower",
                             "Buff_HandleActorStatsOnDeath", "Buff_EnemyActor"})
        EXPECT_EQ(world.stacks(boss, held), 1) << held;

    struct Case {
        const char* name;
        CActor* source;
        CActor* target;
        float amount;
        float dealt;
    };
    // Against the boss, team 2 keeps a twentieth of its damage: 100 becomes 5. From the boss, team
    // 2 takes eleven times the amount: 10 becomes 110. Team 1 is dealt and deals the plain amount
    // in both directions.
    const Case cases[] = {
        {"team 2 hits the boss", stranger, boss, 100.0f, 5.0f},
        {"team 1 hits the boss", hero, boss, 100.0f, 100.0f},
        {"the boss hits team 2", boss, stranger, 10.0f, 110.0f},
        {"the boss hits team 1", boss, hero, 10.0f, 10.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(damageDealt(c.source, c.target, c.amount), c.dealt, 1e-3f) << c.name;

    // Cancelling must undo both halves of the boss buff: the buffs it brought, checked after a
    // frame has run, and the filter, so that the stranger's 100 arrives as 100 again instead of 5.
    Kiv::Gameplay::CBuff* standing = world.buffOf(boss, "Buff_Boss");
    standing->cancel();
    world.frame();
    for (const char* held : {"Buff_Immovable", "Buff_EnemyActor"})
        EXPECT_EQ(world.stacks(boss, held), 0) << held << " is taken back with the boss buff";
    EXPECT_NEAR(damageDealt(stranger, boss, 100.0f), 100.0f, 1e-3f);
}

} // namespace
} // namespace Kiv::Solvane
