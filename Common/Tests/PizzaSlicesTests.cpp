// The pizza slices' logics on the shipped heroes and pizzas in a host world:
// a hurt hero takes a slice and is healed, a hero at full health leaves it,
// the lockout holds touches off until it ends, a touch by an actor that is
// no hero (or one that is gone) does nothing; a large pizza heals every hero
// and names its taker's event; at a chapter's end it flies to the heroes,
// or stays with no hero about.
#include "Common/Behaviors/Upgrades/CombatUpgrades.h"
#include "Common/Behaviors/Upgrades/PizzaSlices.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Components/CPickup.h"
#include "Common/Components/ComponentTriggers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/Scenarios/HeroStepScene.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MatchSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Testing::LifeCycleWorld;

constexpr const char* kLockout = "Buff_PizzaSliceActor_Lockout";

bool linkContent()
{
    CombatUpgrades::linkDefinitions();
    Kiv::Gameplay::LevelLogicDefinitionRegistry::registerAll();
    return true;
}

Kiv::Testing::TestActor walker()
{
    Kiv::Testing::TestActor actor;
    actor.name = "Walker";
    return actor;
}

class PizzaWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpHero = hero("*Zevrakin*", {0.0f, 0.0f, 0.0f});
        mpOther = hero("*Praxton*", {0.0f, 2.0f, 0.0f});
        ASSERT_TRUE(mpHero && mpOther);
        mBase = PizzaSlices::healFor(nullptr);
        ASSERT_GT(mBase, 0.0f);
    }

    // A hero at 10 of 1000 health.
    CActor* hero(const char* definition, const Kiv::Math::Vector3& at)
    {
        CActor* actor = Kiv::Testing::HeroStep::spawnHero(definition, at, {0.0f, 0.0f, 1.0f});
        if (actor) {
            actor->mTeam = 1;
            // Placed as the run's respawn places a hero: its spawn buffs come.
            Kiv::Gameplay::ActionActorSpawn(Kiv::Gameplay::ActorReference(actor), at, {0.0f, 0.0f, 1.0f},
                                            Kiv::Gameplay::ActionActorSpawn::kSpawnFlagRevive)
                .execute(false);
            Kiv::Gameplay::changeWorldFlags(actor, CPickup::kTouchFlag, true);
            // What the hero queries find a hero by.
            LifeCycleWorld::apply(actor, "Buff_Vonnel");
        }
        if (Kiv::Gameplay::CAttributeSet* set = actor ? Kiv::Testing::equipFighter(actor) : nullptr) {
            set->setBase(1, 1000.0f);
            set->setBase(0, 10.0f);
        }
        return actor;
    }
    static void setHealth(CActor* actor, float value)
    {
        if (auto* set = Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(actor))
            set->setBase(0, value);
    }
    static float health(CActor* actor)
    {
        const auto* set = actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(actor) : nullptr;
        return set ? set->getValue(0) : -1.0f;
    }
    // The pizza's own record plays no part in its logic: a plain actor.
    CPickup* pizza(const char* logic, float x = 5.0f)
    {
        CActor* actor = mWorld.spawn("Walker", {x, 0.0f, 0.0f}, 3);
        auto* component = actor ? static_cast<CPickup*>(Kiv::Gameplay::createComponent(actor, CPickup::sTypeIndex))
                                : nullptr;
        if (component)
            component->init(logic, actor, 1.0f);
        return component && component->mpLevelLogic ? component : nullptr;
    }
    static uint64_t idOf(CPickup* pickup)
    {
        Kiv::Gameplay::ActorReference reference{Kiv::Gameplay::componentAs<CActor>(pickup->parent())};
        return Kiv::Gameplay::actorGuidOf(reference);
    }
    void touch(CPickup* pickup, CActor* by, uint64_t id)
    {
        if (Kiv::Gameplay::findActorByGuid(id)) {
            Kiv::Gameplay::WeakHandle occupant;
            occupant.set(by);
            CPickup::onTouch(nullptr, &occupant, pickup);
        }
        mWorld.frame();
        mWorld.frame();
    }
    static bool exists(uint64_t id) { return Kiv::Gameplay::findActorByGuid(id) != nullptr; }

    bool mLinked = linkContent();
    LifeCycleWorld mWorld{{walker()}, {kLockout, "Buff_Vonnel", "Buff_ShootPizzaSlice"}, true, {}, true};
    CActor* mpHero = nullptr;
    CActor* mpOther = nullptr;
    float mBase = 0.0f;
};

TEST_F(PizzaWorld, ASliceGoesToAHurtHeroOnlyOutsideItsLockout)
{
    struct Case {
        const char* what;
        float health;     // the hero's before the touch
        bool locked;      // the slice wears its lockout
        bool taken;
    };
    const Case cases[] = {
        {"hurt", 10.0f, false, true},
        {"full health", 1000.0f, false, false},
        {"locked out", 10.0f, true, false},
    };
    float x = 5.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPickup* slice = pizza("PizzaSliceActor", x += 3.0f);
        ASSERT_NE(slice, nullptr);
        const uint64_t id = idOf(slice);
        if (c.locked) {
            ASSERT_NE(LifeCycleWorld::apply(Kiv::Gameplay::componentAs<CActor>(slice->parent()), kLockout), nullptr);
        }
        setHealth(mpHero, c.health);
        touch(slice, mpHero, id);
        EXPECT_EQ(exists(id), !c.taken);
        mWorld.run(0.5f);
        EXPECT_FLOAT_EQ(health(mpHero), c.taken ? c.health + mBase : c.health);
        EXPECT_FLOAT_EQ(health(mpOther), 10.0f);
    }
}

TEST_F(PizzaWorld, TheLockoutEndsItselfAfterOneSecondAndTheSameTouchThenTakesTheSlice)
{
    CPickup* slice = pizza("PizzaSliceActor");
    ASSERT_NE(slice, nullptr);
    const uint64_t id = idOf(slice);
    CActor* pizzaActor = Kiv::Gameplay::componentAs<CActor>(slice->parent());
    // The lockout's own definition ends it, whatever the applier's time.
    ASSERT_NE(LifeCycleWorld::apply(pizzaActor, kLockout), nullptr);
    touch(slice, mpHero, id);
    EXPECT_TRUE(exists(id));
    mWorld.run(1.0f);
    EXPECT_EQ(LifeCycleWorld::stacks(pizzaActor, kLockout), 0);
    touch(slice, mpHero, id);
    EXPECT_FALSE(exists(id));
}

TEST_F(PizzaWorld, ATouchByAnActorThatIsNoHeroOrIsGoneDoesNothing)
{
    CPickup* slice = pizza("PizzaSliceActor");
    ASSERT_NE(slice, nullptr);
    const uint64_t id = idOf(slice);
    CActor* grunt = mWorld.spawn("Walker", {1.0f, 0.0f, 0.0f}, 1);
    ASSERT_NE(grunt, nullptr);
    Kiv::Gameplay::changeWorldFlags(grunt, CPickup::kTouchFlag, true);
    if (Kiv::Gameplay::CAttributeSet* set = Kiv::Testing::equipFighter(grunt)) {
        set->setBase(1, 1000.0f);
        set->setBase(0, 10.0f);
    }
    touch(slice, grunt, id);
    EXPECT_TRUE(exists(id));
    EXPECT_FLOAT_EQ(health(grunt), 10.0f);
    // A touch whose toucher is no more: the event carries a stale actor.
    Kiv::Gameplay::LevelEventArgs args;
    args.mActorB.set(Kiv::Gameplay::componentAs<CActor>(slice->parent()));
    slice->mpLevelLogic->fire(CPickup::kPickupTouched, &args);
    mWorld.frame();
    EXPECT_TRUE(exists(id));
}

TEST_F(PizzaWorld, ALargePizzaHealsEveryHeroEvenWhenItsTakerIsAtFullHealth)
{
    CPickup* large = pizza("PizzaSliceActor_Large");
    ASSERT_NE(large, nullptr);
    const uint64_t id = idOf(large);
    setHealth(mpHero, 1000.0f);
    touch(large, mpHero, id);
    mWorld.run(0.5f);
    EXPECT_FALSE(exists(id));
    EXPECT_FLOAT_EQ(health(mpOther), std::min(1000.0f, 10.0f + PizzaSlices::largeHealFor(mpOther)));
    EXPECT_FLOAT_EQ(health(mpHero), 1000.0f);
}

TEST_F(PizzaWorld, AtAChaptersEndALargePizzaFliesToTheHeroesOrStaysWithNoHeroAbout)
{
    CPickup* large = pizza("PizzaSliceActor_Large");
    ASSERT_NE(large, nullptr);
    const uint64_t id = idOf(large);
    large->mpLevelLogic->fire(BossEvents::LogicEvent_OnChapterComplete, nullptr);
    mWorld.run(0.5f);
    EXPECT_FALSE(exists(id));
    EXPECT_FLOAT_EQ(health(mpHero), 10.0f + PizzaSlices::largeHealFor(mpHero));
    // With no hero about (nothing carries the hero buff) the next one stays.
    CPickup* left = pizza("PizzaSliceActor_Large", 9.0f);
    ASSERT_NE(left, nullptr);
    const uint64_t leftId = idOf(left);
    for (int pass = 0; pass < 3; ++pass) {
        for (CActor* hero : {mpHero, mpOther})
            if (Kiv::Gameplay::CBuff* buff = LifeCycleWorld::buffOf(hero, "Buff_Vonnel"))
                buff->cancel();
        mWorld.frame();
    }
    ASSERT_EQ(LifeCycleWorld::stacks(mpHero, "Buff_Vonnel") + LifeCycleWorld::stacks(mpOther, "Buff_Vonnel"), 0);
    const float before = health(mpOther);
    left->mpLevelLogic->fire(BossEvents::LogicEvent_OnChapterComplete, nullptr);
    mWorld.run(0.5f);
    EXPECT_TRUE(exists(leftId));
    EXPECT_FLOAT_EQ(health(mpOther), before);
}

} // namespace
} // namespace Kiv::Solvane
