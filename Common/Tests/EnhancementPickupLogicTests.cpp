// The enhancement pickups' level logics in a host world: a touch reaches
// the pickup's logic with the toucher first and the pickup second; the
// spawn lock, the pickup lockout, the three-stack limit, the texts and
// their lockout, and the pickups whose enhancement has no definition.
#include "Common/Behaviors/EnhancementPickups.h"
#include "Common/Components/CPickup.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionShowFlyoutText.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "Testing/Scenarios/LifeCycleWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Testing::LifeCycleWorld;

// These names are used twice: to declare the buffs to the world in the fixture and to look up
// stacks in the tests.
constexpr const char* kDamage = "Buff_Enhancement_DamageBoost";
constexpr const char* kSpeed = "Buff_Enhancement_MovespeedBoost";
constexpr const char* kPickupLockout = "Buff_Enhancement_PickupLockout";
constexpr const char* kTextLockout = "Buff_Enhancement_TextLockout";

// One flyout text as it was sent. In these tests kind 2 reports a damage stack and 3 a speed
// stack, with the new stack count as the value; kind 1 says the hero is locked out and kind 0 that
// the stacks are full, both with value 0.
struct Text {
    CActor* mpActor;
    int32_t mKind;
    int32_t mValue;
    bool operator==(const Text&) const = default;
};

// The bus callback is a plain function and cannot capture the fixture, so the list has to be
// reachable without it. It outlives a single test, which is why SetUp empties it.
std::vector<Text>& texts()
{
    static std::vector<Text> list;
    return list;
}

// The one actor definition of this world. Heroes and pickups are both spawned from it.
Kiv::Testing::TestActor walker()
{
    Kiv::Testing::TestActor actor;
    actor.name = "Walker";
    return actor;
}

// Returns a value just so that it can initialise a member, which lets it run before the world is
// constructed.
bool linkContent()
{
    EnhancementPickups::linkDefinitions();
    Kiv::Gameplay::LevelLogicDefinitionRegistry::registerAll();
    return true;
}

// Sets up two heroes, of whom the first is the local player, and records the flyout texts sent on
// the game's event bus. Tests make pickups with pickup and report touches with touch, keeping the
// pickup's id from before the first touch because the pickup may be gone afterwards.
class PickupWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpHero = mWorld.spawn("Walker", {0.0f, 0.0f, 0.0f}, 1);
        mpOther = mWorld.spawn("Walker", {0.0f, 2.0f, 0.0f}, 1);
        ASSERT_TRUE(mpHero && mpOther);
        // Texts are sent for the local player alone, so mpHero's pickups are heard and mpOther's
        // are not.
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
        texts().clear();
        // The member's address serves as the subscriber's key; its value is never read. The plus
        // sign turns the lambda into a function pointer.
        Kiv::Base::gGameEventBus.subscribe(&mSubscriber, Kiv::Gameplay::kEventOnShowFlyoutText,
                                           +[](void*, CActor* actor, int32_t kind, int32_t value) {
                                               texts().push_back({actor, kind, value});
                                           });
    }
    // Must happen before the fixture is destroyed, as the bus still holds the address of one of
    // its members.
    void TearDown() override { Kiv::Base::gGameEventBus.unsubscribeAll(&mSubscriber); }

    // Spawns an actor and hangs a pickup component on it. It returns null when a step fails or
    // when no level logic was found for the name, so one check in the test covers all of these.
    CPickup* pickup(const char* logic, float x = 5.0f)
    {
        CActor* actor = mWorld.spawn("Walker", {x, 0.0f, 0.0f}, 3);
        auto* component = actor ? static_cast<CPickup*>(Kiv::Gameplay::createComponent(actor, CPickup::sTypeIndex))
                                : nullptr;
        if (component)
            component->init(logic, actor, 1.0f);
        return component && component->mpLevelLogic ? component : nullptr;
    }
    // An id can still be looked up after the actor is gone, which the component's pointer does not
    // allow.
    static uint64_t idOf(CPickup* pickup)
    {
        Kiv::Gameplay::ActorReference reference{Kiv::Gameplay::componentAs<CActor>(pickup->parent())};
        return Kiv::Gameplay::actorGuidOf(reference);
    }
    // A touch as the pickup's volume reports it, then one frame.
    void touch(CPickup* pickup, CActor* by, uint64_t id)
    {
        // A taken pickup leaves its pointer dangling, so the id is checked before the pointer is
        // used. If the actor is gone, the call just runs a frame.
        if (Kiv::Gameplay::findActorByGuid(id)) {
            Kiv::Gameplay::LevelEventArgs args;
            // The toucher goes first and the pickup second, the order the logics read them in. The
            // toucher may be null.
            args.mActorA.set(by);
            args.mActorB.set(Kiv::Gameplay::componentAs<CActor>(pickup->parent()));
            pickup->mpLevelLogic->fire(CPickup::kPickupTouched, &args);
        }
        mWorld.frame();
    }
    static bool exists(uint64_t id) { return Kiv::Gameplay::findActorByGuid(id) != nullptr; }
    // Does nothing when the actor lacks the buff, so a loop can call it in its first round as
    // well.
    static void cancel(CActor* actor, const char* buff)
    {
        if (Kiv::Gameplay::CBuff* found = LifeCycleWorld::buffOf(actor, buff))
            found->cancel();
    }

    // Members are initialised in the order they are declared, so this must stay above mWorld for
    // the definitions to be linked before the world is built.
    bool mLinked = linkContent();
    LifeCycleWorld mWorld{{walker()},
                          {kDamage, kSpeed, kPickupLockout, kTextLockout, "Buff_Pickup_SpawnLock"},
                          true,
                          {{kDamage, 0, 3, true}, {kSpeed, 0, 3, true}}};
    CActor* mpHero = nullptr;
    CActor* mpOther = nullptr;
    int mSubscriber = 0;
};

TEST_F(PickupWorld, TheSpawnLockHoldsOffTouchesForOneSecondThenThePickupIsTaken)
{
    CPickup* damage = pickup("Enhancement_DamageBoost_T1_OnPickup");
    ASSERT_NE(damage, nullptr);
    const uint64_t id = idOf(damage);
    // The lock sits on the pickup's actor, not on the hero. The 5.0f given here does not stretch
    // it: a touch after about 0.8 s is refused and one after about 1.1 s goes through.
    ASSERT_NE(LifeCycleWorld::apply(Kiv::Gameplay::componentAs<CActor>(damage->parent()), "Buff_Pickup_SpawnLock",
                                    5.0f),
              nullptr);
    touch(damage, mpHero, id);
    mWorld.run(0.8f);
    touch(damage, mpHero, id);
    // A refused touch leaves no trace: the pickup stays, and there is neither a stack nor a text.
    EXPECT_TRUE(exists(id));
    EXPECT_EQ(LifeCycleWorld::stacks(mpHero, kDamage), 0);
    EXPECT_TRUE(texts().empty());
    mWorld.run(0.3f);
    touch(damage, mpHero, id);
    mWorld.frame();
    EXPECT_FALSE(exists(id));
    EXPECT_EQ(LifeCycleWorld::stacks(mpHero, kDamage), 1);
    EXPECT_EQ(LifeCycleWorld::stacks(mpHero, kPickupLockout), 1);
    EXPECT_EQ(texts(), (std::vector<Text>{{mpHero, 2, 1}}));
}

TEST_F(PickupWorld, LockoutTextsAreHeldBackAndTheThirdStackIsTheLast)
{
    CPickup* first = pickup("Enhancement_DamageBoost_T1_OnPickup", 5.0f);
    CPickup* second = pickup("Enhancement_DamageBoost_T1_OnPickup", 8.0f);
    ASSERT_TRUE(first && second);
    const uint64_t firstId = idOf(first);
    const uint64_t secondId = idOf(second);
    touch(first, mpHero, firstId);
    // Has to hold before going on, since the rest depends on the first pickup having locked the
    // hero out.
    ASSERT_FALSE(exists(firstId));
    texts().clear();

    // Locked out: one text, then silence while the text lockout is renewed.
    touch(second, mpHero, secondId);
    EXPECT_EQ(texts(), (std::vector<Text>{{mpHero, 1, 0}}));
    // The gaps of 0.2 s are shorter than the text lockout's 0.3 s, but the four together last
    // longer. If touches did not renew it, a second text would come through.
    for (int i = 0; i < 4; ++i) {
        mWorld.run(0.2f);
        touch(second, mpHero, secondId);
    }
    EXPECT_EQ(texts().size(), 1u) << "each touch renews the text lockout";
    Kiv::Gameplay::CBuff* text = LifeCycleWorld::buffOf(mpHero, kTextLockout);
    ASSERT_NE(text, nullptr);
    // Measured just after the last touch, so nearly the full 0.3 s is left; the tolerance allows
    // for the frames run.
    EXPECT_NEAR(text->getRemaining(), 0.3f, 0.06f);
    Kiv::Gameplay::CBuff* lockout = LifeCycleWorld::buffOf(mpHero, kPickupLockout);
    ASSERT_NE(lockout, nullptr);
    // A negative duration stands for a buff without an end. That is why the tests cancel this
    // lockout by hand instead of waiting for it.
    EXPECT_LT(lockout->getDuration(), 0.0f) << "the pickup lockout keeps no end";
    EXPECT_TRUE(exists(secondId));
    EXPECT_EQ(LifeCycleWorld::stacks(mpHero, kDamage), 1);

    // Lockout cancelled, text lockout run out: tiers two and three.
    mWorld.run(0.4f);
    texts().clear();
    // Each round ends the lockout left by the pickup before it, runs a frame so that the cancel
    // takes effect, and takes a new pickup. The stack count must then equal the tier.
    for (int32_t tier = 2; tier <= 3; ++tier) {
        cancel(mpHero, kPickupLockout);
        mWorld.frame();
        CPickup* next = pickup("Enhancement_DamageBoost_T1_OnPickup", 10.0f + float(tier));
        ASSERT_NE(next, nullptr);
        touch(next, mpHero, idOf(next));
        EXPECT_EQ(LifeCycleWorld::stacks(mpHero, kDamage), tier);
    }
    EXPECT_EQ(texts(), (std::vector<Text>{{mpHero, 2, 2}, {mpHero, 2, 3}}));

    // At three stacks: kind 0, the pickup stays for another hero.
    cancel(mpHero, kPickupLockout);
    mWorld.frame();
    texts().clear();
    touch(second, mpHero, secondId);
    EXPECT_EQ(texts(), (std::vector<Text>{{mpHero, 0, 0}}));
    EXPECT_TRUE(exists(secondId));
    // A refusal at full stacks adds no lockout, whereas taking a pickup does.
    EXPECT_EQ(LifeCycleWorld::stacks(mpHero, kPickupLockout), 0);
    // The second pickup was refused for lockout and for full stacks and is still usable: the other
    // hero has stacks and a lockout of his own, so he can take it.
    touch(second, mpOther, secondId);
    EXPECT_FALSE(exists(secondId));
    EXPECT_EQ(LifeCycleWorld::stacks(mpOther, kDamage), 1);
    EXPECT_EQ(texts().size(), 1u) << "the other hero is no local player";
}

TEST_F(PickupWorld, EachKindAddsItsOwnEnhancementOrOnlyTheLockout)
{
    const struct {
        const char* logic;
        const char* buff; // null: no definition, no stack
        int32_t kind;
    } cases[] = {
        {"Enhancement_MovespeedBoost_T1_OnPickup", kSpeed, 3},
        {"TriggerEvent_Pickup_SurgeDamage", nullptr, 10},
        {"Enhancement_DamageBlockChance_T1_OnPickup", nullptr, 4},
        {"TriggerEvent_Pickup_SpecialExtractHealth", nullptr, 6},
    };
    float x = 5.0f;
    for (const auto& c : cases) {
        cancel(mpHero, kPickupLockout);
        mWorld.frame();
        texts().clear();
        // Adding 3 before each use puts the pickups at 8, 11, 14 and 17, apart from one another.
        CPickup* found = pickup(c.logic, x += 3.0f);
        ASSERT_NE(found, nullptr) << c.logic;
        const uint64_t id = idOf(found);
        touch(found, mpHero, id);
        // The pickup is used up and the lockout given even when there is no enhancement to add.
        EXPECT_FALSE(exists(id)) << c.logic;
        EXPECT_EQ(LifeCycleWorld::stacks(mpHero, kPickupLockout), 1) << c.logic;
        if (c.buff) {
            EXPECT_EQ(LifeCycleWorld::stacks(mpHero, c.buff), 1) << c.logic;
            EXPECT_EQ(texts(), (std::vector<Text>{{mpHero, c.kind, 1}})) << c.logic;
        } else {
            // No stack was gained, so there is no count to show and no text is sent.
            EXPECT_TRUE(texts().empty()) << c.logic;
        }
    }
    // A touch reported for an actor that is gone: no stack for anyone.
    cancel(mpHero, kPickupLockout);
    CPickup* last = pickup("Enhancement_DamageBoost_T1_OnPickup", 30.0f);
    ASSERT_NE(last, nullptr);
    texts().clear();
    // Without a toucher the logic has nobody to give the stack to. The hero took no damage pickup
    // earlier in this test, so his count must still be 0.
    touch(last, nullptr, idOf(last));
    mWorld.frame();
    EXPECT_EQ(LifeCycleWorld::stacks(mpHero, kDamage), 0);
    EXPECT_TRUE(texts().empty());
}

// Goes through the pickup's own touch callback instead of the fixture's touch, and reports both
// heroes before a frame runs, so the second report arrives while the pickup still exists.
TEST_F(PickupWorld, TwoHeroesTouchingInOneFrameTakeThePickupOnce)
{
    CPickup* damage = pickup("Enhancement_DamageBoost_T1_OnPickup");
    ASSERT_NE(damage, nullptr);
    const uint64_t id = idOf(damage);
    // Both stand in the volume: its stay callback reports each of them.
    for (CActor* hero : {mpHero, mpOther}) {
        // The flag is set on each hero before the report, so that the callback sees him as an
        // actor able to touch pickups.
        Kiv::Gameplay::changeWorldFlags(hero, CPickup::kTouchFlag, true);
        Kiv::Gameplay::WeakHandle occupant;
        occupant.set(hero);
        CPickup::onTouch(nullptr, &occupant, damage);
    }
    mWorld.frame();
    EXPECT_FALSE(exists(id));
    // One stack in total means that the pickup was not given twice. The other hero's missing
    // lockout shows that the first report won.
    EXPECT_EQ(LifeCycleWorld::stacks(mpHero, kDamage) + LifeCycleWorld::stacks(mpOther, kDamage), 1);
    EXPECT_EQ(LifeCycleWorld::stacks(mpOther, kPickupLockout), 0);
}

// Each table is linked in its order at the head of its list, so the lists
// hold the names as one run from the last back to the first.
TEST(EnhancementPickupLinks, TheBuffsAndLogicsAreLinkedInTableOrder)
{
    EnhancementPickups::linkDefinitions();
    const std::vector<std::string> logics = {
        "TriggerEvent_Pickup_SpecialExtractHealth", "Enhancement_DamageBlockChance_T1_OnPickup",
        "Enhancement_MovespeedBoost_T1_OnPickup", "Enhancement_DamageBoost_T1_OnPickup",
        "TriggerEvent_Pickup_SurgeDamage"};
    std::vector<std::string> found;
    // Looks for the first expected name and copies names from there until it has as many as
    // expected. Other definitions may stand before or after the run, but one in its middle makes
    // the comparison fail. A null name is copied as an empty string.
    for (const auto* node = Kiv::Gameplay::LevelLogicDefinitionRegistry::list(); node; node = node->mpNext)
        if (node->mpName && std::string(node->mpName) == logics[0])
            for (const auto* run = node; run && found.size() < logics.size(); run = run->mpNext)
                found.push_back(run->mpName ? run->mpName : "");
    EXPECT_EQ(found, logics);

    const std::vector<std::string> buffs = {"Buff_PickupFX_SpecialExtractHealth",
                                            "Buff_Enhancement_DamageBlockChance_T1_Effect",
                                            "Buff_Enhancement_MovespeedBoost_T1_Effect",
                                            "Buff_Enhancement_DamageBoost_T1_Effect",
                                            "Buff_PickupFX_SurgeDamage",
                                            kSpeed,
                                            kDamage,
                                            "Buff_Pickup_SpawnLock",
                                            kPickupLockout,
                                            kTextLockout};
    // The list is used again, and its size limits the copying below, so names left over from the
    // first half would spoil the result.
    found.clear();
    for (const auto* record = Kiv::Gameplay::getBuffDefinitionList(); record; record = record->mpNext)
        if (record->mpName && std::string(record->mpName) == buffs[0])
            for (const auto* run = record; run && found.size() < buffs.size(); run = run->mpNext)
                found.push_back(run->mpName ? run->mpName : "");
    EXPECT_EQ(found, buffs);
}

} // namespace
} // namespace Kiv::Solvane
