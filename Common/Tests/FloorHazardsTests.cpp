// The floor traps' buffs and the delayed explosion in a host world: when
// the spike and the pool strike, how long the spike's buff stays, the
// slow's hold on the speed channel, the explosion's moment.
#include "Common/Behaviors/FloorHazards.h"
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

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Testing::LifeCycleWorld;

constexpr const char* kBeep = "event:/DEBUG/BEEPS/DEBUG_EVENT";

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
        ASSERT_TRUE(mWorld.ready());
        mpWalker = mWorld.spawn("Walker", {0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(mpWalker, nullptr);
        Testing::shown().clear();
    }
    size_t beeps() const { return LifeCycleWorld::shownOf("BB_Sound3D", kBeep).size(); }

    LifeCycleWorld mWorld{{walker()},
                          {"SpikeTrap_Damage_Buff", "DamagePool_Damage_Buff", "SlowTrap_Debuff_Buff",
                           "RootTrap_Debuff_Buff", "Buff_Currency_Gained_FromDestructible",
                           "Buff_Kettlejaw_Special_RandomLocator_DestroyAfterDelay"}};
    CActor* mpWalker = nullptr;
};

TEST_F(HazardWorld, SpikeStrikesOnceAtOneAndAHalfSecondsAndGoesAFifthLater)
{
    ASSERT_NE(mWorld.apply(mpWalker, "SpikeTrap_Damage_Buff"), nullptr);
    mWorld.run(1.4f);
    EXPECT_EQ(beeps(), 0u);
    mWorld.run(0.15f);
    EXPECT_EQ(beeps(), 1u);
    EXPECT_EQ(LifeCycleWorld::stacks(mpWalker, "SpikeTrap_Damage_Buff"), 1);
    mWorld.run(0.15f);
    EXPECT_EQ(LifeCycleWorld::stacks(mpWalker, "SpikeTrap_Damage_Buff"), 0);
    EXPECT_EQ(beeps(), 1u);
}

TEST_F(HazardWorld, PoolStrikesEveryHalfSecondFromOneAndAHalf)
{
    ASSERT_NE(mWorld.apply(mpWalker, "DamagePool_Damage_Buff"), nullptr);
    mWorld.run(1.4f);
    EXPECT_EQ(beeps(), 0u);
    mWorld.run(0.8f);
    EXPECT_EQ(beeps(), 2u) << "at 1.5 s and 2.0 s";
}

TEST_F(HazardWorld, SlowHalvesTheSpeedChannelAndExpandsOnReentry)
{
    CBuff* slow = mWorld.apply(mpWalker, "SlowTrap_Debuff_Buff", 5.0f);
    ASSERT_NE(slow, nullptr);
    auto* op = slow->mpFirstOperation;
    ASSERT_NE(op, nullptr);
    Kiv::Gameplay::BB_ModifyAttribute* modify = nullptr;
    for (auto* block = op->mBlocks.mpFirst; block; block = block->mpNext)
        if (auto* found = dynamic_cast<Kiv::Gameplay::BB_ModifyAttribute*>(block))
            modify = found;
    ASSERT_NE(modify, nullptr);
    EXPECT_EQ(modify->mParams.mAttributeIndex, 2);
    EXPECT_EQ(modify->mParams.mSlot, 1u);
    float value = 0.0f;
    const uint32_t bits = modify->mParams.mValue.constant();
    std::memcpy(&value, &bits, sizeof value);
    EXPECT_FLOAT_EQ(value, -0.5f);
    ASSERT_NE(op->mpNext, nullptr) << "the expand on reapply";
}

TEST_F(HazardWorld, DelayedExplosionDestroysItsOwnerAtThreeSeconds)
{
    Kiv::Gameplay::ActorReference reference{mpWalker};
    const uint64_t id = Kiv::Gameplay::actorGuidOf(reference);
    ASSERT_TRUE(LifeCycleWorld::play(mpWalker, "Delayed_Explosion"));
    mWorld.run(2.9f);
    EXPECT_NE(Kiv::Gameplay::findActorByGuid(id), nullptr);
    mWorld.run(0.2f);
    EXPECT_EQ(Kiv::Gameplay::findActorByGuid(id), nullptr);
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_PlayPfx", "build://Effects/CombatCommon/Explosions/nibbot_explosion.pfx")
                  .size(),
              1u);
}

// The hero unit's locator buff shares this world.
TEST_F(HazardWorld, TheLocatorGoesWithItsBuff)
{
    CActor* locator = mWorld.spawn("Walker", {5.0f, 0.0f, 0.0f}, 2);
    Kiv::Gameplay::ActorReference reference{locator};
    const uint64_t id = Kiv::Gameplay::actorGuidOf(reference);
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
    TrapVolume(CActor* trap, const char* logic)
    {
        Kiv::Gameplay::LevelLogicDefinitionRegistry::registerAll();
        mpVolume = static_cast<Kiv::Gameplay::CLevelLogicTriggerVolume*>(
            Kiv::Gameplay::createComponent(trap, Kiv::Gameplay::CLevelLogicTriggerVolume::sTypeIndex));
        if (mpVolume)
            mpVolume->initForActor(logic, trap, 1.0f);
        mpTrap = trap;
    }
    bool ready() const { return mpVolume && mpVolume->mpLevelLogic; }
    void enter(CActor* actor) { fire(Kiv::Gameplay::CLevelLogicTriggerVolume::kOnTriggerVolumeEnter, actor); }
    void exit(CActor* actor) { fire(Kiv::Gameplay::CLevelLogicTriggerVolume::kOnTriggerVolumeExit, actor); }

private:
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
    volume.enter(second);
    mWorld.frame();
    EXPECT_EQ(LifeCycleWorld::stacks(second, "RootTrap_Debuff_Buff"), 0);
    mWorld.run(5.1f);
    EXPECT_EQ(LifeCycleWorld::stacks(mpWalker, "RootTrap_Debuff_Buff"), 0) << "rooted for 5 s";
    volume.exit(mpWalker);
    volume.enter(mpWalker);
    mWorld.frame();
    EXPECT_EQ(LifeCycleWorld::stacks(mpWalker, "RootTrap_Debuff_Buff"), 0) << "caught once per logic";
}

} // namespace
} // namespace Kiv::Solvane
