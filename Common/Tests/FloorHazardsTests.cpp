// The floor traps' buffs and the delayed explosion in a host world: when
// the spike and the pool strike, how long the spike's buff stays, the
// slow's hold on the speed channel, the explosion's moment.
#include "Common/Behaviors/FloorHazards.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CBuff.h"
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

// The hero unit's least currency and locator buffs share this world.
TEST_F(HazardWorld, CurrencyBuffKeepsItsAmountAndTheLocatorGoesWithItsBuff)
{
    CBuff* gained = mWorld.apply(mpWalker, "Buff_Currency_Gained_FromDestructible", 1.0f, 0.0f, 7);
    ASSERT_NE(gained, nullptr);
    EXPECT_EQ(gained->getIntParam1(), 7);
    CActor* locator = mWorld.spawn("Walker", {5.0f, 0.0f, 0.0f}, 2);
    Kiv::Gameplay::ActorReference reference{locator};
    const uint64_t id = Kiv::Gameplay::actorGuidOf(reference);
    ASSERT_NE(mWorld.apply(locator, "Buff_Kettlejaw_Special_RandomLocator_DestroyAfterDelay", 0.5f), nullptr);
    mWorld.run(0.3f);
    EXPECT_NE(Kiv::Gameplay::findActorByGuid(id), nullptr);
    mWorld.run(0.4f);
    EXPECT_EQ(Kiv::Gameplay::findActorByGuid(id), nullptr);
}

} // namespace
} // namespace Kiv::Solvane
