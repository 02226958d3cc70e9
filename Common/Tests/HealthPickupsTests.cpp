// The health pickups' logics in a host world: a touch reaches the pickup's
// logic with the toucher first and the pickup second; the spawn lock, the
// stored amount and its flyout, the end-of-room heal with its lockout, two
// heroes on one pickup, a pickup without an amount and a stale toucher.
#include "Common/Behaviors/PickupValue.h"
#include "Common/Behaviors/Upgrades/HealthPickups.h"
#include "Common/Components/CPickup.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionShowFlyoutText.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MatchSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Testing::LifeCycleWorld;

constexpr const char* kLockout = "Buff_Enhancement_PickupLockout";
constexpr const char* kSpawnLock = "Buff_Pickup_SpawnLock";

struct Text {
    CActor* mpActor;
    int32_t mKind;
    int32_t mValue;
    bool operator==(const Text&) const = default;
};

std::vector<Text>& texts()
{
    static std::vector<Text> list;
    return list;
}

Kiv::Testing::TestActor walker()
{
    Kiv::Testing::TestActor actor;
    actor.name = "Walker";
    return actor;
}

bool linkContent()
{
    HealthPickups::linkDefinitions();
    Kiv::Gameplay::LevelLogicDefinitionRegistry::registerAll();
    return true;
}

class HealthPickupWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpHero = hero({0.0f, 0.0f, 0.0f});
        mpOther = hero({0.0f, 2.0f, 0.0f});
        ASSERT_TRUE(mpHero && mpOther);
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
        texts().clear();
        Kiv::Base::gGameEventBus.subscribe(&mSubscriber, Kiv::Gameplay::kEventOnShowFlyoutText,
                                           +[](void*, CActor* actor, int32_t kind, int32_t value) {
                                               texts().push_back({actor, kind, value});
                                           });
    }
    void TearDown() override { Kiv::Base::gGameEventBus.unsubscribeAll(&mSubscriber); }

    // A hero at 10 of 500 health.
    CActor* hero(const Kiv::Math::Vector3& at)
    {
        CActor* actor = mWorld.spawn("Walker", at, 1);
        if (actor)
            Kiv::Gameplay::changeWorldFlags(actor, CPickup::kTouchFlag, true);
        if (Kiv::Gameplay::CAttributeSet* set = actor ? Kiv::Testing::equipFighter(actor) : nullptr) {
            set->setBase(1, 500.0f);
            set->setBase(0, 10.0f);
        }
        return actor;
    }
    static float health(CActor* actor)
    {
        const auto* set = actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(actor) : nullptr;
        return set ? set->getValue(0) : -1.0f;
    }
    // A pickup running the logic, holding the amount (none: no variable).
    CPickup* pickup(const char* logic, int32_t amount = -1, float x = 5.0f)
    {
        CActor* actor = mWorld.spawn("Walker", {x, 0.0f, 0.0f}, 3);
        auto* component = actor ? static_cast<CPickup*>(Kiv::Gameplay::createComponent(actor, CPickup::sTypeIndex))
                                : nullptr;
        if (component)
            component->init(logic, actor, 1.0f);
        if (Kiv::Gameplay::BehaviorMemory* memory =
                actor && amount >= 0 ? Kiv::Gameplay::getOrAddScriptMemory(actor) : nullptr)
            std::memcpy(memory->find(PickupValue::kScriptVar_PickupValue, true), &amount, sizeof amount);
        return component && component->mpLevelLogic ? component : nullptr;
    }
    static uint64_t idOf(CPickup* pickup)
    {
        Kiv::Gameplay::ActorReference reference{Kiv::Gameplay::componentAs<CActor>(pickup->parent())};
        return Kiv::Gameplay::actorGuidOf(reference);
    }
    // The touches as the pickup's volume reports them, then one frame.
    void touch(CPickup* pickup, std::vector<CActor*> by, uint64_t id)
    {
        for (CActor* actor : by) {
            if (!Kiv::Gameplay::findActorByGuid(id))
                break;
            Kiv::Gameplay::WeakHandle occupant;
            occupant.set(actor);
            CPickup::onTouch(nullptr, &occupant, pickup);
        }
        mWorld.frame();
    }
    static bool exists(uint64_t id) { return Kiv::Gameplay::findActorByGuid(id) != nullptr; }

    bool mLinked = linkContent();
    LifeCycleWorld mWorld{{walker()}, {kLockout, kSpawnLock, "Buff_PickupFX_Health"}, true};
    CActor* mpHero = nullptr;
    CActor* mpOther = nullptr;
    int mSubscriber = 0;
};

TEST_F(HealthPickupWorld, TheSpawnLockHoldsOffTouchesThenTheStoredAmountHealsAndShows)
{
    CPickup* heal = pickup("TriggerEvent_Pickup_Health", 37);
    ASSERT_NE(heal, nullptr);
    const uint64_t id = idOf(heal);
    ASSERT_NE(LifeCycleWorld::apply(Kiv::Gameplay::componentAs<CActor>(heal->parent()), kSpawnLock, 1.0f), nullptr);
    touch(heal, {mpHero}, id);
    EXPECT_TRUE(exists(id));
    EXPECT_FLOAT_EQ(health(mpHero), 10.0f);
    mWorld.run(1.1f);
    touch(heal, {mpHero}, id);
    mWorld.frame();
    EXPECT_FALSE(exists(id));
    EXPECT_FLOAT_EQ(health(mpHero), 47.0f);
    EXPECT_EQ(texts(), (std::vector<Text>{{mpHero, 9, 37}}));
}

TEST_F(HealthPickupWorld, TwoHeroesOnOnePickupInOneTickHealOnce)
{
    CPickup* heal = pickup("TriggerEvent_Pickup_Health", 20);
    ASSERT_NE(heal, nullptr);
    const uint64_t id = idOf(heal);
    touch(heal, {mpHero, mpOther}, id);
    mWorld.frame();
    EXPECT_FLOAT_EQ(health(mpHero) + health(mpOther), 10.0f + 10.0f + 20.0f);
    EXPECT_FALSE(exists(id));
}

TEST_F(HealthPickupWorld, APickupWithoutAnAmountHealsNothingAndShowsZero)
{
    CPickup* heal = pickup("TriggerEvent_Pickup_Health");
    ASSERT_NE(heal, nullptr);
    touch(heal, {mpHero}, idOf(heal));
    EXPECT_FLOAT_EQ(health(mpHero), 10.0f);
    EXPECT_EQ(texts(), (std::vector<Text>{{mpHero, 9, 0}}));
}

TEST_F(HealthPickupWorld, TheEndOfRoomPickupHealsItsFixedAmountAndLocksItsCollectorOut)
{
    CPickup* first = pickup("TriggerEvent_Pickup_EndOfRoomHealth", 3, 5.0f);
    CPickup* second = pickup("TriggerEvent_Pickup_EndOfRoomHealth", 3, 8.0f);
    ASSERT_TRUE(first && second);
    const uint64_t firstId = idOf(first);
    const uint64_t secondId = idOf(second);
    touch(first, {mpHero}, firstId);
    mWorld.frame();
    EXPECT_FALSE(exists(firstId));
    EXPECT_FLOAT_EQ(health(mpHero), 135.0f);
    EXPECT_EQ(LifeCycleWorld::stacks(mpHero, kLockout), 1);
    EXPECT_EQ(texts(), (std::vector<Text>{{mpHero, 9, 125}}));
    // The locked-out hero leaves the second pickup for another.
    touch(second, {mpHero}, secondId);
    EXPECT_TRUE(exists(secondId));
    EXPECT_FLOAT_EQ(health(mpHero), 135.0f);
    touch(second, {mpOther}, secondId);
    mWorld.frame();
    EXPECT_FALSE(exists(secondId));
    EXPECT_FLOAT_EQ(health(mpOther), 135.0f);
    EXPECT_EQ(LifeCycleWorld::stacks(mpOther, kLockout), 1);
}

TEST_F(HealthPickupWorld, AGoneToucherChangesNothing)
{
    CPickup* heal = pickup("TriggerEvent_Pickup_EndOfRoomHealth");
    ASSERT_NE(heal, nullptr);
    const uint64_t id = idOf(heal);
    Kiv::Gameplay::LevelEventArgs args;
    args.mActorB.set(Kiv::Gameplay::componentAs<CActor>(heal->parent()));
    heal->mpLevelLogic->fire(CPickup::kPickupTouched, &args);
    mWorld.frame();
    EXPECT_FLOAT_EQ(health(mpHero), 10.0f);
    EXPECT_EQ(LifeCycleWorld::stacks(mpHero, kLockout), 0);
    static_cast<void>(id);
}

TEST_F(HealthPickupWorld, TheGlowPlaysYellowAtTheCentreWhileTheBuffLasts)
{
    CActor* glowing = mWorld.spawn("Walker", {3.0f, 0.0f, 0.0f}, 3);
    ASSERT_NE(glowing, nullptr);
    Testing::shown().clear();
    ASSERT_NE(LifeCycleWorld::apply(glowing, "Buff_PickupFX_Health", 0.5f), nullptr);
    mWorld.frame();
    EXPECT_FALSE(LifeCycleWorld::shownOf("BB_PlayPfx",
                                         "build://Effects/Prototyping/FromEmberwake/Fireball/Fireball.pfx start")
                     .empty());
    mWorld.run(1.0f);
    EXPECT_FALSE(LifeCycleWorld::shownOf("BB_PlayPfx",
                                         "build://Effects/Prototyping/FromEmberwake/Fireball/Fireball.pfx stop")
                     .empty());
}

} // namespace
} // namespace Kiv::Solvane
