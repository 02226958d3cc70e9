// The floor traps' buffs and the delayed explosion in a host world: what
// the spike and the pool deal and when, how long the spike's buff stays,
// the slow's hold on the speed channel and on a walk, the root's hold on a
// walk, whom the explosion hurts and when.
#include "Common/Behaviors/FloorHazards.h"
#include "Common/Helpers/ActorSetup.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/Scenarios/MatchSetup.h"
#include "Testing/Scenarios/MovableActor.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Common/Helpers/Archetypes.h"
#include "KivGameplay/Common/Actions/ActionMoveTo.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Testing::LifeCycleWorld;

// Builds the one actor template both worlds spawn from. Walkers, bystanders and trap actors are
// all "Walker", and the ability it carries is the one the explosion test plays by name.
Kiv::Testing::TestActor walker()
{
    Kiv::Testing::TestActor actor;
    actor.name = "Walker";
    actor.abilities.push_back(Kiv::Testing::TestAbility("Delayed_Explosion"));
    return actor;
}

class HazardWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so the tests can use mpWalker
        // without checking it again.
        ASSERT_TRUE(mWorld.ready());
        mpWalker = fighter({0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(mpWalker, nullptr);
        // Empties the record of shown effects last, after the spawning, because the explosion test
        // expects exactly one entry in it.
        Testing::shown().clear();
    }
    // Runs even when SetUp stopped early, so the hook does not outlast the test that went through
    // ActorSetup::setUp.
    void TearDown() override { ActorSetup::removeReleaseHook(); }

    // A combatable actor with 100 health that the explosion's selection
    // admits.
    CActor* fighter(const Kiv::Math::Vector3& at, uint8_t team)
    {
        CActor* actor = mWorld.spawn("Walker", at, team);
        if (!actor)
            return nullptr;
        ActorSetup::setUp(actor, ActorSetupDefinition());
        // Attribute 0 is the one health() reads back, so each damage figure in the tests is a
        // distance from 100.
        if (Kiv::Gameplay::CAttributeSet* set = Kiv::Testing::equipFighter(actor)) {
            set->setBase(1, 100.0f);
            set->setBase(0, 100.0f);
        }
        Kiv::Gameplay::changeWorldFlags(actor, (1ull << 5) | (1ull << 17), true);
        return actor;
    }
    // Returns -1 for a null actor or one without an attribute set. No test expects that value, so
    // a lost actor fails the comparison instead of crashing it.
    static float health(CActor* actor)
    {
        const auto* set = actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(actor) : nullptr;
        return set ? set->getValue(0) : -1.0f;
    }
    // Takes the named buff off the walker directly, without a trigger volume. The tests that fire
    // real enter and exit events use TrapVolume instead.
    void stepOut(const char* buff)
    {
        Kiv::Gameplay::CancelBuffParams cancel;
        cancel.mBuff = Kiv::Base::hashFnv1a(buff);
        cancel.mMode = 1;
        cancel.cancelOn(mpWalker, true, Kiv::Gameplay::getWorldId(mpWalker));
    }

    // The traps' buffs as the game's packed data describes them.
    LifeCycleWorld mWorld{{walker()},
                          {"SpikeTrap_Damage_Buff", "DamagePool_Damage_Buff", "SlowTrap_Debuff_Buff",
                           "RootTrap_Debuff_Buff", "Buff_Currency_Gained_FromDestructible",
                           "Buff_Kettlejaw_Special_RandomLocator_DestroyAfterDelay"},
                          true,
                          Kiv::Testing::shippedBuffs({"SpikeTrap_Damage_Buff", "DamagePool_Damage_Buff",
                                                      "SlowTrap_Debuff_Buff", "RootTrap_Debuff_Buff"})};
    // The world owns this actor. After the delayed explosion has gone off the pointer is dangling,
    // which is why that test looks its owner up by id.
    CActor* mpWalker = nullptr;
};

TEST_F(HazardWorld, SpikeDealsTwelveOnceAtOneAndAHalfSecondsAndGoesATenthLater)
{
    ASSERT_NE(mWorld.apply(mpWalker, "SpikeTrap_Damage_Buff"), nullptr);
    // The three short runs bracket the two moments: 1.45 s is before the strike, 1.55 s lies
    // between strike and removal, 1.65 s is after the removal at 1.6 s.
    mWorld.run(1.45f);
    EXPECT_FLOAT_EQ(health(mpWalker), 100.0f);
    mWorld.run(0.1f);
    EXPECT_FLOAT_EQ(health(mpWalker), 88.0f) << "12 at 1.5 s";
    EXPECT_EQ(LifeCycleWorld::stacks(mpWalker, "SpikeTrap_Damage_Buff"), 1);
    mWorld.run(0.1f);
    EXPECT_EQ(LifeCycleWorld::stacks(mpWalker, "SpikeTrap_Damage_Buff"), 0) << "gone at 1.6 s on the trap";
    // Brings the total to 4.65 s, long enough for a second strike to show if the buff repeated
    // every 1.5 s.
    mWorld.run(3.0f);
    EXPECT_FLOAT_EQ(health(mpWalker), 88.0f) << "once";
}

// Leaving the trap takes its buff: whoever leaves before the first strike
// takes nothing.
TEST_F(HazardWorld, SpikeAndPoolDealByTheTimeSpentOnThem)
{
    const struct {
        const char* buff;
        float stay;
        float damage;
    } cases[] = {
        {"SpikeTrap_Damage_Buff", 1.4f, 0.0f},
        {"SpikeTrap_Damage_Buff", 3.0f, 12.0f},
        {"DamagePool_Damage_Buff", 1.4f, 0.0f},
        {"DamagePool_Damage_Buff", 2.2f, 24.0f},  // at 1.5 s and 2.0 s
        {"DamagePool_Damage_Buff", 2.55f, 36.0f}, // and at 2.5 s
    };
    for (const auto& c : cases) {
        // Damage is measured against the health at the start of the case, not against a fixed 100.
        const float before = health(mpWalker);
        ASSERT_NE(mWorld.apply(mpWalker, c.buff), nullptr);
        mWorld.run(c.stay);
        // For the spike's 3.0 s stay the buff has already ended at 1.6 s, so this cancel finds
        // nothing to take and must leave the result alone.
        stepOut(c.buff);
        // The pool strikes every 0.5 s once it has begun, so one more second would show up to two
        // further strikes if the buff had survived the cancel.
        mWorld.run(1.0f);
        EXPECT_FLOAT_EQ(before - health(mpWalker), c.damage) << c.buff << " for " << c.stay << " s";
        EXPECT_EQ(LifeCycleWorld::stacks(mpWalker, c.buff), 0) << c.buff;
        // Refills the health, since the five cases would otherwise take 72 from the same actor.
        // The call also serves to reach the set the walker already has.
        if (Kiv::Gameplay::CAttributeSet* set = Kiv::Testing::equipFighter(mpWalker))
            set->setBase(0, 100.0f);
    }
}

// Reads the shape of the applied buff rather than any movement. How far a slowed actor really gets
// is measured in WalkingWorld.
TEST_F(HazardWorld, SlowHalvesTheSpeedChannelAndExpandsOnReentry)
{
    CBuff* slow = mWorld.apply(mpWalker, "SlowTrap_Debuff_Buff", 5.0f);
    ASSERT_NE(slow, nullptr);
    auto* op = slow->mpFirstOperation;
    ASSERT_NE(op, nullptr);
    Kiv::Gameplay::BB_ModifyAttribute* modify = nullptr;
    // The blocks form a linked list of mixed types, so the cast picks out the attribute change.
    // Without a break the last match wins.
    for (auto* block = op->mBlocks.mpFirst; block; block = block->mpNext)
        if (auto* found = dynamic_cast<Kiv::Gameplay::BB_ModifyAttribute*>(block))
            modify = found;
    ASSERT_NE(modify, nullptr);
    EXPECT_EQ(modify->mParams.mAttributeIndex, 2);
    EXPECT_EQ(modify->mParams.mSlot, 1u);
    float value = 0.0f;
    // The parameter holds its constant as raw 32 bits. Copying the bytes reads them as a float
    // without converting the integer's value or breaking the aliasing rules.
    const uint32_t bits = modify->mParams.mValue.constant();
    std::memcpy(&value, &bits, sizeof value);
    // A change of -0.5 leaves half the speed: 6 becomes 3, which is the 1.5 covered in 0.5 s that
    // the walking test expects.
    EXPECT_FLOAT_EQ(value, -0.5f);
    ASSERT_NE(op->mpNext, nullptr) << "the expand on reapply";
}

// 12 to every actor of any team within 4.0 of the owner (0.8 of a body
// counted), in the frame the owner goes at 3.0 s.
TEST_F(HazardWorld, DelayedExplosionHurtsEveryOtherActorWithinFourAndDestroysItsOwnerAtThreeSeconds)
{
    // The distances from the owner at the origin are 3.0, 2.0 and 6.0. The last is out of reach
    // even with the 0.8 of a body added to 4.0.
    const struct {
        Kiv::Math::Vector3 at;
        uint8_t team;
        float damage;
    } cases[] = {
        {{3.0f, 0.0f, 0.0f}, 3, 12.0f}, // another team, inside
        {{0.0f, 0.0f, 2.0f}, 2, 12.0f}, // the owner's team, inside
        {{0.0f, 0.0f, -6.0f}, 3, 0.0f}, // outside
    };
    // Kept in the order of the cases, because the final loop pairs the two by index. The pointers
    // stay good since 12 damage out of 100 kills nobody.
    std::vector<CActor*> others;
    for (const auto& c : cases) {
        others.push_back(fighter(c.at, c.team));
        ASSERT_NE(others.back(), nullptr);
    }
    Kiv::Gameplay::ActorReference reference{mpWalker};
    // The id is taken while the owner still lives. Looking it up later tells whether the actor
    // exists without touching a freed pointer.
    const uint64_t id = Kiv::Gameplay::actorGuidOf(reference);
    ASSERT_TRUE(LifeCycleWorld::play(mpWalker, "Delayed_Explosion"));
    mWorld.run(2.9f);
    EXPECT_NE(Kiv::Gameplay::findActorByGuid(id), nullptr);
    for (CActor* other : others)
        EXPECT_FLOAT_EQ(health(other), 100.0f) << "nothing before 3.0 s";
    // Moves from 2.9 s to 3.1 s, so the damage and the owner's removal both have to fall in this
    // short window.
    mWorld.run(0.2f);
    EXPECT_EQ(Kiv::Gameplay::findActorByGuid(id), nullptr);
    for (size_t i = 0; i < others.size(); ++i)
        EXPECT_FLOAT_EQ(100.0f - health(others[i]), cases[i].damage) << i;
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_PlayPfx", "build://Effects/CombatCommon/Explosions/nibbot_explosion.pfx")
                  .size(),
              1u);
}

// A walker on a floor with a movement speed of 6, as the game's actors
// walk: the slow halves how far it gets, the root keeps it where it is.
class WalkingWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpWalker = mWorld.spawn("Walker", {0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(mpWalker, nullptr);
        // Only these three attributes are given, not the full fighter equipment. The speed of 6 is
        // the base of every distance in the test.
        ASSERT_NE(Kiv::Testing::giveAttributes(mpWalker, {{Kiv::Solvane::kAttributeHealth, 100.0f},
                                                          {Kiv::Solvane::kAttributeHealthMax, 100.0f},
                                                          {Kiv::Solvane::kAttributeMoveSpeed, 6.0f}}),
                  nullptr);
        // Static, because makeMovable is given its address and the walker goes on moving after
        // SetUp has returned.
        static const Kiv::Gameplay::NavAgentDefinition kWalking{Kiv::Testing::kFloorMesh, {6.0f, 0.0f, 0.0f, 0.0f},
                                                                {0, 1, 0}, {}};
        ASSERT_TRUE(Kiv::Testing::makeMovable(mpWalker, &kWalking, &movementCallback));
    }
    // The manager is reached through a global accessor and must go before the next test sets up
    // its own. The check covers a SetUp that failed before one existed.
    void TearDown() override
    {
        if (Kiv::Gameplay::NavigationManager::current())
            Kiv::Gameplay::NavigationManager::destroy();
    }
    // How far the walker gets in the seconds after an order 4 ahead.
    float walk(float seconds)
    {
        const Kiv::Math::Vector3 from = mpWalker->getPosition();
        // The target is 4 away while a free walker covers only 3 in the 0.5 s measured, so speed
        // and not arrival limits the result. Starting from the current position lets the calls
        // follow one another.
        Kiv::Gameplay::ActionMoveTo order(Kiv::Gameplay::ActorReference(mpWalker), from,
                                          {from.x, from.y, from.z + 4.0f}, -1);
        order.execute(false);
        mWorld.run(seconds);
        const Kiv::Math::Vector3 to = mpWalker->getPosition();
        // Distance on the floor plane only; a change of height does not count as walking.
        return std::sqrt((to.x - from.x) * (to.x - from.x) + (to.z - from.z) * (to.z - from.z));
    }

    LifeCycleWorld mWorld{{walker()},
                          {"SlowTrap_Debuff_Buff", "RootTrap_Debuff_Buff"},
                          true,
                          Kiv::Testing::shippedBuffs({"SlowTrap_Debuff_Buff", "RootTrap_Debuff_Buff"})};
    CActor* mpWalker = nullptr;
};

TEST_F(WalkingWorld, TheSlowHalvesTheWalkAndTheRootHoldsTheWalkerUntilItEnds)
{
    // The free distance is 6 x 0.5 = 3.0, the slow halves it to 1.5 and the root leaves 0.
    const struct {
        const char* buff; // null: none
        float distance;   // in 0.5 s
    } cases[] = {{nullptr, 3.0f}, {"SlowTrap_Debuff_Buff", 1.5f}, {"RootTrap_Debuff_Buff", 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buff ? c.buff : "free");
        if (c.buff) {
            ASSERT_NE(mWorld.apply(mpWalker, c.buff, 5.0f), nullptr);
        }
        // The tolerance of 0.1 leaves room for movement advancing in whole frames.
        EXPECT_NEAR(walk(0.5f), c.distance, 0.1f);
        // Together with the walk this makes 5.5 s since the buff was applied with 5.0 s, so no
        // hold carries over into the next case.
        mWorld.run(5.0f);
        EXPECT_EQ(c.buff ? LifeCycleWorld::stacks(mpWalker, c.buff) : 0, 0) << "5.0 s";
    }
    EXPECT_NEAR(walk(0.5f), 3.0f, 0.1f) << "free again";
}

// The hero unit's locator buff shares this world.
TEST_F(HazardWorld, TheLocatorGoesWithItsBuff)
{
    CActor* locator = mWorld.spawn("Walker", {5.0f, 0.0f, 0.0f}, 2);
    Kiv::Gameplay::ActorReference reference{locator};
    const uint64_t id = Kiv::Gameplay::actorGuidOf(reference);
    // Applied for 0.5 s: the locator must still exist at 0.3 s and be gone at 0.7 s. No damage is
    // dealt, so the removal comes from the buff's end.
    ASSERT_NE(mWorld.apply(locator, "Buff_Kettlejaw_Special_RandomLocator_DestroyAfterDelay", 0.5f), nullptr);
    mWorld.run(0.3f);
    EXPECT_NE(Kiv::Gameplay::findActorByGuid(id), nullptr);
    mWorld.run(0.4f);
    EXPECT_EQ(Kiv::Gameplay::findActorByGuid(id), nullptr);
}

// The traps' level logic on a trigger volume around a trap actor: the
// volume's enter and exit events reach the logic with the entering actor.
class TrapVolume {
public:
    // Creates the volume as a component of the trap and binds the named logic to it. A failed
    // creation leaves mpVolume null, which ready() reports.
    TrapVolume(CActor* trap, const char* logic)
    {
        // The definitions have to be registered before initForActor looks for the logic by its
        // name.
        Kiv::Gameplay::LevelLogicDefinitionRegistry::registerAll();
        mpVolume = static_cast<Kiv::Gameplay::CLevelLogicTriggerVolume*>(
            Kiv::Gameplay::createComponent(trap, Kiv::Gameplay::CLevelLogicTriggerVolume::sTypeIndex));
        if (mpVolume)
            mpVolume->initForActor(logic, trap, 1.0f);
        mpTrap = trap;
    }
    // Must hold before enter() or exit() is called, because fire() follows both pointers
    // unchecked.
    bool ready() const { return mpVolume && mpVolume->mpLevelLogic; }
    void enter(CActor* actor) { fire(Kiv::Gameplay::CLevelLogicTriggerVolume::kOnTriggerVolumeEnter, actor); }
    void exit(CActor* actor) { fire(Kiv::Gameplay::CLevelLogicTriggerVolume::kOnTriggerVolumeExit, actor); }

private:
    // Raises the event on the logic by hand, so no actor has to be moved into the volume. The
    // tests' walker stays at the origin while the traps stand 10 and more away.
    void fire(uint32_t event, CActor* actor)
    {
        Kiv::Gameplay::LevelEventArgs args;
        args.mActorA.set(actor);
        args.mActorB.set(mpTrap);
        mpVolume->mpLevelLogic->fire(event, &args);
    }
    Kiv::Gameplay::CLevelLogicTriggerVolume* mpVolume = nullptr;
    CActor* mpTrap = nullptr;
};

TEST_F(HazardWorld, TrapVolumesApplyTheirBuffsOnEntryAndTheSpikeAndPoolTakeThemOnExit)
{
    const struct {
        const char* logic;
        const char* buff;
        // Tells whether the exit event takes the buff. The slow stays on and has to run out by
        // itself.
        bool leavingCancels;
    } cases[] = {
        {"Hazard_SpikeTrap_OnEnter", "SpikeTrap_Damage_Buff", true},
        {"Hazard_DamagePool_OnEnter", "DamagePool_Damage_Buff", true},
        {"Hazard_SlowTrap_OnEnter", "SlowTrap_Debuff_Buff", false},
    };
    float x = 10.0f;
    for (const auto& c : cases) {
        CActor* trap = mWorld.spawn("Walker", {x, 0.0f, 0.0f}, 3);
        x += 10.0f;
        TrapVolume volume(trap, c.logic);
        ASSERT_TRUE(volume.ready()) << c.logic;
        volume.enter(mpWalker);
        // One frame passes after each event before the stacks are counted.
        mWorld.frame();
        EXPECT_EQ(LifeCycleWorld::stacks(mpWalker, c.buff), 1) << c.logic;
        EXPECT_EQ(LifeCycleWorld::stacks(trap, c.buff), 0) << "only the entering actor";
        volume.exit(mpWalker);
        mWorld.frame();
        EXPECT_EQ(LifeCycleWorld::stacks(mpWalker, c.buff), c.leavingCancels ? 0 : 1) << c.logic;
        // An exit without the buff, and an entry of a stale handle, do nothing.
        volume.exit(mpWalker);
        volume.enter(nullptr);
        mWorld.frame();
        // Outlasts the slow, the one buff still on the walker here. For the spike and the pool it
        // confirms that the second exit and the null entry brought nothing back.
        mWorld.run(6.0f);
        EXPECT_EQ(LifeCycleWorld::stacks(mpWalker, c.buff), 0) << c.logic;
    }
}

TEST_F(HazardWorld, TheRootTrapCatchesOnlyTheFirstActorOnce)
{
    CActor* trap = mWorld.spawn("Walker", {10.0f, 0.0f, 0.0f}, 3);
    CActor* second = mWorld.spawn("Walker", {11.0f, 0.0f, 0.0f}, 2);
    TrapVolume volume(trap, "Hazard_RootTrap_OnEnter");
    ASSERT_TRUE(volume.ready());
    volume.enter(mpWalker);
    mWorld.frame();
    EXPECT_EQ(LifeCycleWorld::stacks(mpWalker, "RootTrap_Debuff_Buff"), 1);
    // The second actor enters while the first is still rooted, so the logic is already used up.
    volume.enter(second);
    mWorld.frame();
    EXPECT_EQ(LifeCycleWorld::stacks(second, "RootTrap_Debuff_Buff"), 0);
    mWorld.run(5.1f);
    EXPECT_EQ(LifeCycleWorld::stacks(mpWalker, "RootTrap_Debuff_Buff"), 0) << "rooted for 5 s";
    volume.exit(mpWalker);
    // The first root has run out by now, so the missing stack comes from the logic having fired
    // once and not from a buff still in place.
    volume.enter(mpWalker);
    mWorld.frame();
    EXPECT_EQ(LifeCycleWorld::stacks(mpWalker, "RootTrap_Debuff_Buff"), 0) << "caught once per logic";
}

} // namespace
} // namespace Kiv::Solvane
