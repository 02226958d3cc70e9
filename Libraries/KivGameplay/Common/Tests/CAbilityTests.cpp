// The ability component with its charge and timeline: activation, finish
// and cancel, the charge's state changes, sharing a charge, the checks of
// canActivate, status flags and range.
#include "AbilityTestSupport.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentQuery.h"
#include "KivBase/World/TypeHandlerMap.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <set>

using namespace Kiv::Gameplay;
using Kiv::Testing::AbilityWorld;
using Kiv::Testing::TestAbility;
using Kiv::Testing::abilityWithCharge;

namespace {

using Hashes = std::vector<uint32_t>;

// The event bus takes a plain function, which can capture nothing, so the calls are collected in a
// global. It outlives a test and has to be cleared before it is used.
std::vector<std::pair<CActor*, CAbility*>> gActivated;
void recordActivate(void*, CActor* actor, CAbility* ability) { gActivated.emplace_back(actor, ability); }

// Two abilities sharing a charge of two, and one with a private charge.
std::vector<TestAbility> sharedPair()
{
    // The third argument names the charge. Equal names within one actor lead to one charge object,
    // and without a name the ability gets a charge of its own under its own id.
    return {abilityWithCharge(Kiv::Testing::kWaitAbility, 2.0f, "Shared"),
            abilityWithCharge("Partner", 2.0f, "Shared"), abilityWithCharge("Loner", 1.0f)};
}

} // namespace

TEST(AbilityComponentTest, ActivationAnnouncesItselfAndRunsTheTimelineToItsEnd)
{
    AbilityWorld world({abilityWithCharge(Kiv::Testing::kWaitAbility, 2.0f)});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    CAbility* ability = world.ability(Kiv::Testing::kWaitAbility);
    gActivated.clear();
    // Only the address of this variable matters: it identifies the subscription so that
    // unsubscribeAll() can find it again.
    int subscriber = 0;
    Kiv::Base::gGameEventBus.subscribe(&subscriber, CAbility::kEventOnAbilityActivate, &recordActivate);
    world.frame(0.1f);
    ability->activate(77);
    // The subscription is removed before the first check that can leave the test, so the bus never
    // keeps the address of a local that is gone.
    Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
    EXPECT_EQ(ability->mSourceActorGuid, 77u);
    EXPECT_TRUE(ability->isRunning());
    // No charge message appears yet, because the charge is spent when the ability finishes and not
    // when it starts.
    EXPECT_EQ(world.hashes(), (Hashes{CAbility::kMsgAbilityPreActivate, CAbility::kMsgAbilityActivate}));
    ASSERT_EQ(gActivated.size(), 1u);
    EXPECT_EQ(gActivated[0].first, world.mpActor);
    EXPECT_EQ(gActivated[0].second, ability);

    // 0.5 s of waiting; the frame of the activation does not count.
    world.clearMessages();
    int frames = 0;
    // The limit of 20 frames ends the loop if the timeline never finishes, and the check on the
    // frame count then fails instead of the test hanging.
    while (ability->isRunning() && frames < 20) {
        world.frame(0.25f);
        ++frames;
    }
    // Two frames of 0.25 s cover the wait of 0.5 s.
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(ability->getStateId(), uint32_t(CAbility::kStateReady));
    // The count went from 2 to 1 without a word of its own: the charge is still available, nothing
    // was gained, and no notification was asked for.
    EXPECT_EQ(world.hashes(), (Hashes{CAbility::kMsgAbilityFinished}));
    EXPECT_FLOAT_EQ(ability->getCharges(), 1.0f);
}

TEST(AbilityComponentTest, ATimelineDoneInItsFirstStepFinishesBeforeTheActivateMessage)
{
    AbilityWorld world({abilityWithCharge(Kiv::Testing::kInstantAbility, 1.0f)});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    CAbility* ability = world.ability(Kiv::Testing::kInstantAbility);
    world.frame(0.1f);
    ability->activate(0);
    // Everything happens inside the one activate() call. The ability finishes, spends its only
    // charge and turns unavailable before the activate message goes out, so a listener to that
    // message can't assume that the ability is still running.
    EXPECT_EQ(world.hashes(),
              (Hashes{CAbility::kMsgAbilityPreActivate, CAbility::kMsgAbilityFinished,
                      CAbilityCharge::kMsgChargeUnavailable, CAbility::kMsgAbilityChargeUnavailable,
                      CAbilityCharge::kMsgChargeDepleted, CAbility::kMsgAbilityZeroCharge,
                      CAbility::kMsgAbilityActivate}));
    EXPECT_EQ(ability->getStateId(), uint32_t(CAbility::kStateUnavailable));
}

TEST(AbilityComponentTest, ACancelledAbilityStillConsumes)
{
    AbilityWorld world({abilityWithCharge("Channel", 2.0f)}); // empty timeline: runs until cancelled
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    CAbility* ability = world.ability("Channel");
    ability->activate(0);
    // 1.25 s of frames show that an empty timeline does not end by itself.
    for (int i = 0; i < 5; ++i)
        world.frame(0.25f);
    EXPECT_TRUE(ability->isRunning());
    world.clearMessages();
    // Cancelling ends in the same finish as a normal run, so the finished message follows the
    // cancel message and the charge is spent, from 2 to 1. As a host it also sends the peers one
    // packet about it.
    EXPECT_TRUE(ability->cancel());
    EXPECT_EQ(world.hashes(), (Hashes{CAbility::kMsgAbilityCancel, CAbility::kMsgAbilityFinished}));
    EXPECT_FLOAT_EQ(ability->getCharges(), 1.0f);
    EXPECT_EQ(ability->getStateId(), uint32_t(CAbility::kStateReady));
    EXPECT_EQ(world.mSink.names(), (std::vector<std::string>{"PktModifyAbilityCharge"}));
}

TEST(AbilityComponentTest, SiblingsOfASharedChargeAreBlockedAndStaySo)
{
    AbilityWorld world(sharedPair());
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    CAbility* a = world.ability(Kiv::Testing::kWaitAbility);
    CAbility* b = world.ability("Partner");
    CAbility* loner = world.ability("Loner");
    // Both abilities must hold the very same object. Equal counts alone would not show that a use
    // of one is felt by the other.
    ASSERT_EQ(a->getCharge(), b->getCharge());
    EXPECT_NE(a->getCharge(), loner->getCharge());
    // A named charge is known by the hash of its name, a private one by the id of its ability.
    EXPECT_EQ(a->getChargeId(), Kiv::Base::hashFnv1a("Shared"));
    EXPECT_EQ(loner->getChargeId(), loner->getId());

    ASSERT_TRUE(world.mpSet->play(a->getId(), 0));
    // The sibling is blocked as soon as the other starts, while an ability with a charge of its
    // own is not touched.
    EXPECT_EQ(b->getStateId(), uint32_t(CAbility::kStateBlocked));
    EXPECT_EQ(loner->getStateId(), uint32_t(CAbility::kStateReady));
    for (int i = 0; i < 4; ++i)
        world.frame(0.25f);
    // One second of frames outlasts the wait of 0.5 s, so the first ability has finished and spent
    // one of the two shared charges. Its end does not release the sibling, which stays blocked
    // with a charge still left.
    EXPECT_EQ(a->getStateId(), uint32_t(CAbility::kStateReady));
    EXPECT_FLOAT_EQ(b->getCharges(), 1.0f);
    EXPECT_EQ(b->getStateId(), uint32_t(CAbility::kStateBlocked));
    EXPECT_FALSE(b->canActivate(0));
    // Played again (forced past its own checks), it runs.
    ASSERT_TRUE(world.mpSet->play(b->getId(), 0));
    EXPECT_TRUE(b->isRunning());
    // The blocking works both ways: the ability that was ready is now the blocked one.
    EXPECT_EQ(a->getStateId(), uint32_t(CAbility::kStateBlocked));
    // The last charge goes: both become unavailable.
    b->cancel();
    // Losing the last charge overrides the blocked state as well as ending the run, so neither
    // ability is left in a state that suggests a charge.
    EXPECT_EQ(a->getStateId(), uint32_t(CAbility::kStateUnavailable));
    EXPECT_EQ(b->getStateId(), uint32_t(CAbility::kStateUnavailable));
}

TEST(AbilityComponentTest, ARunningAbilityYieldsToChargeLossOnlyWhenAllowed)
{
    AbilityWorld world({abilityWithCharge("Channel", 2.0f)});
    ASSERT_TRUE(world.ready());
    CAbility* ability = world.ability("Channel");
    ability->activate(0);
    // A running ability normally carries on when its charge is emptied under it.
    ability->getCharge()->setCharges(false, 0.0f);
    EXPECT_TRUE(ability->isRunning());
    // The count has to go back up first. Setting 0 over 0 would be ignored as no change, and the
    // second loss would never reach the ability.
    ability->getCharge()->setCharges(false, 1.0f);
    ability->allowStopOnChargeLoss();
    ability->addSelectedActor(world.mpActor);
    ability->getCharge()->setCharges(false, 0.0f);
    EXPECT_EQ(ability->getStateId(), uint32_t(CAbility::kStateUnavailable));
    // The forced stop also drops the actors selected during the run, so the next run does not
    // start with stale ones.
    EXPECT_EQ(ability->getSelectedActorCount(), 0u);
    // Flag bits stay in Unavailable.
    EXPECT_NE(ability->mFlags & CAbility::kFlagYieldsToChargeLoss, 0u);
}

TEST(AbilityComponentTest, ResetToReadyFromEveryState)
{
    struct Case {
        const char* name;
        uint32_t state;
    };
    const Case cases[] = {{"blocked", CAbility::kStateBlocked},
                          {"unavailable", CAbility::kStateUnavailable},
                          {"running", CAbility::kStateRunning},
                          {"ready", CAbility::kStateReady}};
    for (const Case& c : cases) {
        AbilityWorld world({abilityWithCharge("Channel", 3.0f)});
        ASSERT_TRUE(world.ready());
        AbilityWorld::becomeHost();
        CAbility* ability = world.ability("Channel");
        // The running state is entered through activate(), so that there is a real run for
        // resetToReady() to cancel. The other states can be set directly.
        if (c.state == CAbility::kStateRunning)
            ability->activate(0);
        else
            ability->changeState(c.state);
        ASSERT_EQ(ability->getStateId(), c.state) << c.name;
        ability->resetToReady();
        EXPECT_EQ(ability->getStateId(), uint32_t(CAbility::kStateReady)) << c.name;
        // Only the running one was cancelled and used a charge.
        EXPECT_FLOAT_EQ(ability->getCharges(), c.state == CAbility::kStateRunning ? 2.0f : 3.0f) << c.name;
    }
}

TEST(AbilityComponentTest, CanActivateChecksInOrder)
{
    // Most rows put a single obstacle in the way, so a wrong answer points to the one check behind
    // it. The last row puts up several at once and shows that force passes them all.
    struct Case {
        const char* name;
        uint64_t actorFlags;
        bool usableWhileDisabled;
        bool ignoresSetBlock;
        int32_t setBlocks;
        bool disabled;
        uint32_t state;
        uint32_t force;
        bool expected;
    };
    // The ability's permission to work while disabled covers a dead actor too, as the row "usable
    // while disabled" sets the dead flag and still expects true.
    const uint64_t dead = CAbility::kActorDead;
    const uint64_t off = CAbility::kActorDisabled;
    const Case cases[] = {
        {"ready", 0, false, false, 0, false, CAbility::kStateReady, 0, true},
        {"dead", dead, false, false, 0, false, CAbility::kStateReady, 0, false},
        {"disabled actor", off, false, false, 0, false, CAbility::kStateReady, 0, false},
        {"usable while disabled", dead, true, false, 0, false, CAbility::kStateReady, 0, true},
        {"set blocked", 0, false, false, 1, false, CAbility::kStateReady, 0, false},
        {"ignores the set block", 0, false, true, 1, false, CAbility::kStateReady, 0, true},
        {"set block below 0", 0, false, false, -1, false, CAbility::kStateReady, 0, true},
        {"disable counter", 0, false, false, 0, true, CAbility::kStateReady, 0, false},
        {"blocked", 0, false, false, 0, false, CAbility::kStateBlocked, 0, false},
        {"forced", dead, false, false, 1, true, CAbility::kStateBlocked, 1, true},
    };
    for (const Case& c : cases) {
        TestAbility entry = abilityWithCharge("Channel", 1.0f);
        entry.usableWhileDisabled = c.usableWhileDisabled;
        entry.ignoresSetBlock = c.ignoresSetBlock;
        AbilityWorld world({entry});
        ASSERT_TRUE(world.ready());
        CAbility* ability = world.ability("Channel");
        changeWorldFlags(world.mpActor, c.actorFlags, true);
        // The counter is written directly because one row needs it below zero. Only a count above
        // zero blocks, so -1 must still allow the ability.
        world.mpSet->mBlockCount = c.setBlocks;
        if (c.disabled)
            ability->addDisable(true);
        ability->changeState(c.state);
        // canActivate() is only a question: it starts nothing and spends nothing.
        EXPECT_EQ(ability->canActivate(c.force), c.expected) << c.name;
    }
}

namespace {
bool refuse(CAbility*, uint32_t) { return false; }
bool allow(CAbility*, uint32_t) { return true; }
// The two numbers are the ability's mConditionA and mConditionB, handed over at the time of the
// check. The test can thus turn the answer around by changing a field and leaving the function in
// place.
bool conditionAbove(CAbility*, CActor*, float a, float b, int32_t) { return a > b; }
} // namespace

TEST(AbilityComponentTest, HooksOverrideOrExtendTheChecks)
{
    AbilityWorld world({abilityWithCharge("Channel", 1.0f)});
    ASSERT_TRUE(world.ready());
    CAbility* ability = world.ability("Channel");
    // Without the deciding flag the function is an extra check after the built-in ones, so its
    // refusal is enough to stop a ready ability.
    ability->mpfnCanActivateOverride = &refuse;
    EXPECT_FALSE(ability->canActivate(0));
    EXPECT_TRUE(ability->canActivate(1)); // force comes before the extra check
    ability->mFlags |= CAbility::kFlagOverrideDecides;
    EXPECT_FALSE(ability->canActivate(1)); // deciding alone, even over force
    // The deciding flag works in both directions: with it an approval lets even a blocked ability
    // through, since the built-in checks are not asked.
    ability->mpfnCanActivateOverride = &allow;
    ability->changeState(CAbility::kStateBlocked);
    EXPECT_TRUE(ability->canActivate(0));

    // The override, its flag and the blocked state are all undone first, so that the condition is
    // the only thing left that can refuse.
    ability->mFlags &= ~CAbility::kFlagOverrideDecides;
    ability->mpfnCanActivateOverride = nullptr;
    ability->changeState(CAbility::kStateReady);
    ability->mpfnCondition = &conditionAbove;
    ability->mConditionA = 1.0f;
    ability->mConditionB = 2.0f;
    // 1 is not above 2, so the ability is refused. With 3 in the first field the same function
    // allows it.
    EXPECT_FALSE(ability->canActivate(0));
    ability->mConditionA = 3.0f;
    EXPECT_TRUE(ability->canActivate(0));
}

TEST(AbilityComponentTest, TheDisableCounterWrapsAtSixteen)
{
    AbilityWorld world({abilityWithCharge("Channel", 1.0f)});
    ASSERT_TRUE(world.ready());
    CAbility* ability = world.ability("Channel");
    for (int i = 0; i < 15; ++i)
        ability->addDisable(true);
    // The counter has four bits and 15 is the highest value it holds. The sixteenth disable takes
    // it back to 0, and the ability reads as enabled.
    EXPECT_TRUE(ability->isDisabled());
    ability->addDisable(true);
    EXPECT_FALSE(ability->isDisabled());
    // Removing a disable at 0 has no effect. Stepping below would wrap to 15 and disable the
    // ability again.
    ability->addDisable(false); // not below 0
    EXPECT_FALSE(ability->isDisabled());
    EXPECT_TRUE(ability->canActivate(0));
}

TEST(AbilityComponentTest, StatusFlagsByStateAndCharge)
{
    // The bits are independent and are joined: 0x2 for running, 0x4 for a count below one, 0x10
    // for the status flag and 0x400 for blocked. A blocked and flagged ability with half a charge
    // gives 0x400 + 0x10 + 0x4 = 0x414.
    struct Case {
        const char* name;
        uint32_t state;
        float charges;
        bool flagged;
        uint32_t expected;
    };
    const Case cases[] = {
        {"ready", CAbility::kStateReady, 1.0f, false, 0x0},
        {"ready flagged", CAbility::kStateReady, 1.0f, true, 0x10},
        {"running without charge", CAbility::kStateRunning, 0.0f, false, 0x6},
        {"unavailable", CAbility::kStateUnavailable, 0.0f, false, 0x4},
        {"blocked", CAbility::kStateBlocked, 1.0f, false, 0x400},
        {"blocked without charge", CAbility::kStateBlocked, 0.5f, true, 0x414},
    };
    for (const Case& c : cases) {
        AbilityWorld world({abilityWithCharge("Channel", 1.0f)});
        ASSERT_TRUE(world.ready());
        CAbility* ability = world.ability("Channel");
        ability->changeState(c.state);
        // The count is written after the state and past setCharges(). The setter's messages would
        // move the ability to another state, and a row such as ready or running would no longer be
        // what it says.
        ability->mpCharge->mCharges = c.charges; // no messages: the state stays
        if (c.flagged)
            ability->mFlags |= CAbility::kFlagStatus;
        EXPECT_EQ(ability->getStatusFlags(), c.expected) << c.name;
    }
}

TEST(AbilityComponentTest, RangeTerms)
{
    TestAbility entry = abilityWithCharge("Channel", 1.0f);
    entry.baseRange = 4.0f;
    AbilityWorld world({entry});
    ASSERT_TRUE(world.ready());
    CAbility* ability = world.ability("Channel");
    EXPECT_FLOAT_EQ(ability->getRange(), 4.0f);
    ability->addRangeBonus(2.0f);
    ability->addRangeMultiplier(0.5f);
    // The bonus is added before the multiplier applies: (4 + 2) * (1 + 0.5) = 9. Multiplying first
    // would give 8.
    EXPECT_FLOAT_EQ(ability->getRange(), 9.0f);
    ability->setRangeOverride(1.0f);
    EXPECT_FLOAT_EQ(ability->getRange(), 1.0f);
    ability->clearRangeOverride();
    // The override of 1 only hid the other terms. They were kept, so clearing it brings back 9
    // without setting them again.
    EXPECT_FLOAT_EQ(ability->getRange(), 9.0f);
}

TEST(AbilityComponentTest, WithoutAChargeAccessAnswersZero)
{
    // Room for one charge: the second ability gets none.
    Kiv::Testing::LogCapture log;
    // The second argument limits the room for charges, and the abilities are made in order, so
    // First gets the only one.
    AbilityWorld world({abilityWithCharge("First", 2.0f), abilityWithCharge("Second", 2.0f)}, 1);
    ASSERT_TRUE(world.ready());
    CAbility* first = world.ability("First");
    CAbility* second = world.ability("Second");
    ASSERT_NE(first->getCharge(), nullptr);
    EXPECT_EQ(second->getCharge(), nullptr);
    EXPECT_TRUE(log.contains("no ability charge could be made"));
    // Without a charge the id falls back to the default key, so callers get a fixed value and need
    // not test the pointer.
    EXPECT_EQ(second->getChargeId(), CAbilityCharge::kDefaultChargeKey);
    EXPECT_EQ(second->getCharges(), 0.0f);
    EXPECT_EQ(second->getMaxCharges(), 0.0f);
    EXPECT_EQ(second->getUseCooldownRemaining(), 0.0f);
    // These calls have no result to check. They must simply return without using the missing
    // charge.
    second->modifyCharges(true, true, 3.0f);
    second->modifyMaxCharges(CAbilityCharge::kAddTerm, 1.0f);
    second->modifyCooldowns(CAbilityCharge::kAddTerm, true, true, true, 1.0f);
    // It still plays and finishes, without consuming anything.
    EXPECT_EQ(second->getStateId(), uint32_t(CAbility::kStateReady));
    second->activate(0);
    second->cancel();
    EXPECT_EQ(second->getStateId(), uint32_t(CAbility::kStateReady));
    // The finish of the second ability must not spend from the charge that does exist.
    EXPECT_FLOAT_EQ(first->getCharges(), 2.0f);
}

TEST(AbilityComponentTest, AChargeThatStartsEmptyMakesTheAbilityUnavailable)
{
    TestAbility entry = abilityWithCharge("Channel", 1.0f);
    entry.startsEmpty = true;
    AbilityWorld world({entry});
    ASSERT_TRUE(world.ready());
    // The ability is told of the empty charge while the world is being set up, so it is
    // unavailable before any frame or message of the test.
    EXPECT_EQ(world.ability("Channel")->getStateId(), uint32_t(CAbility::kStateUnavailable));
}

TEST(AbilityComponentTest, ALevelPlacedAbilityWithANamedChargeGetsItsOwn)
{
    AbilityWorld world({});
    ASSERT_NE(world.mpActor, nullptr);
    // An ability at the top of the world, outside any actor.
    auto* ability = static_cast<CAbility*>(spawnComponent(CAbility::sTypeIndex, nullptr));
    ASSERT_NE(ability, nullptr);
    AbilityDefinition definition{};
    definition.mpName = "Placed";
    // A charge name is shared among the abilities of an actor. This ability has none, so the name
    // is passed over and the charge is known by the ability's id, 42.
    definition.mCharge.mpName = "Shared";
    definition.mCharge.mMaxCharges = 1.0f;
    definition.mCharge.mRechargeDuration = -1.0f;
    ability->initFromDefinition(&definition, 42);
    ASSERT_NE(ability->getCharge(), nullptr);
    EXPECT_EQ(ability->getChargeId(), 42u);
    EXPECT_EQ(ability->getCharge()->mpOwner, ability);
    // Without an actor its charge tells the ability itself.
    ability->getCharge()->setCharges(false, 0.0f);
    EXPECT_EQ(ability->getStateId(), uint32_t(CAbility::kStateUnavailable));
    ability->getCharge()->setCharges(false, 1.0f);
    EXPECT_EQ(ability->getStateId(), uint32_t(CAbility::kStateReady));
    // At the top of the world there is no parent to hold the charge, so it becomes a child of the
    // ability.
    EXPECT_EQ(ability->getCharge()->parent(), ability);
    freeComponentNow(ability);
}

TEST(AbilityComponentTest, AReplacedTargetIsFollowedWhileRunningAtIt)
{
    AbilityWorld world({abilityWithCharge("Channel", 1.0f)});
    ASSERT_TRUE(world.ready());
    CActor* other = world.mScene.spawnStandard("AbilityTestsActor", {3.0f, 0.0f, 4.0f});
    CActor* third = world.mScene.spawnStandard("AbilityTestsActor", {-1.0f, 0.0f, 2.0f});
    ASSERT_TRUE(other && third);
    CAbility* ability = world.ability("Channel");
    ASSERT_TRUE(world.mpSet->playAtActor(ability->getId(), other, 0));
    // The message names the old target and the new one, and the ability acts on it only if the old
    // one is its current target. Otherwise a change meant for other abilities would redirect this
    // one.
    sendMessage(ability, CAbility::kMsgReplaceTarget, world.mpActor, third); // not the target: nothing
    EXPECT_EQ(ability->getTargetActor(), other);
    sendMessage(ability, CAbility::kMsgReplaceTarget, other, third);
    EXPECT_EQ(ability->getTargetActor(), third);
    // The target position moves with the target, from x = 3 to x = -1, so aiming does not stay at
    // the old actor's place.
    EXPECT_FLOAT_EQ(ability->getTargetPosition().x, -1.0f);
}

TEST(AbilityComponentTest, AChargeOutlivingItsActorlessOwnerTellsNobody)
{
    AbilityWorld world({});
    ASSERT_NE(world.mpActor, nullptr);
    // A holder that is no actor: the charge goes next to the ability.
    Component* holder = spawnComponent(CActorSet::sTypeIndex, nullptr);
    ASSERT_NE(holder, nullptr);
    auto* ability = static_cast<CAbility*>(createComponent(holder, CAbility::sTypeIndex));
    ASSERT_NE(ability, nullptr);
    AbilityDefinition definition{};
    definition.mpName = "Placed";
    definition.mCharge.mMaxCharges = 2.0f;
    definition.mCharge.mRechargeDuration = 1.0f;
    ability->initFromDefinition(&definition, 43);
    CAbilityCharge* charge = ability->getCharge();
    ASSERT_NE(charge, nullptr);
    // The charge is a sibling of the ability and not its child, which is how it can outlive it.
    EXPECT_EQ(charge->parent(), holder);
    freeComponentNow(ability);
    // The charge must have let go of its owner by now, since the drop to zero would otherwise call
    // into freed memory.
    charge->setCharges(false, 0.0f); // would have told the freed ability
    for (int i = 0; i < 3; ++i)
        world.frame(0.5f);
    // The recharge goes on without an owner: three frames of 0.5 s at one charge per second give
    // 1.5, still below the maximum of 2.
    EXPECT_FLOAT_EQ(charge->getCharges(), 1.5f);
    freeComponentNow(holder);
}

TEST(AbilityComponentTest, PlacedAbilityRecordsSpawnReadyAbilitiesUnderTheRoot)
{
    AbilityWorld world({abilityWithCharge(Kiv::Testing::kWaitAbility, 1.0f)});
    ASSERT_TRUE(world.ready());
    AbilityDefinition named{};
    named.mpName = "Placed";
    AbilityDefinition unnamed{};
    // The list ends with a null pointer, which stands in place of a count.
    void* records[] = {&named, &unnamed, nullptr};
    dispatchByType(getTypeHandlerMap(), &Kiv::RTTI::Engine::gAbility.list, records);

    // The query collects every ability in the world, including the one that belongs to the test's
    // actor. The check for a missing parent further down leaves only those placed at the top.
    ComponentQuery query;
    query.mFlags = kQueryType;
    query.mTypeIndex = CAbility::sTypeIndex;
    Component* found[16] = {};
    const uint32_t count = query.collect(found, 16);
    std::multiset<uint32_t> placedIds;
    for (uint32_t i = 0; i < count; ++i)
        if (!found[i]->parent())
            placedIds.insert(static_cast<CAbility*>(found[i])->getId());
    // A record without a name still makes an ability, with id 0. The multiset also catches an
    // ability spawned twice, which a plain set would hide.
    EXPECT_EQ(placedIds, (std::multiset<uint32_t>{0u, Kiv::Base::hashFnv1a("Placed")}));
}

TEST(AbilityComponentTest, TheHudReadingsOfLockoutSecondTimerAndRecharge)
{
    // The lockout is what is left of the use cooldown, and the timer is the refill cooldown with
    // its remaining and full time. After half a second, cooldowns of 1 and 4 read 0.5, 3.5 and 4.
    struct Case {
        const char* name;
        float rechargeDuration;
        float useCooldown;
        float refillCooldown;
        float lockout;
        float timerRemaining;
        float timerTotal;
        float rechargeValueOfQuarter;
    };
    // One use, then half a second of frames.
    const Case cases[] = {
        {"nothing timed", -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"use cooldown", -1.0f, 2.0f, 0.0f, 1.5f, 0.0f, 0.0f, 0.0f},
        {"refill cooldown", -1.0f, 0.0f, 3.0f, 0.0f, 2.5f, 3.0f, 0.0f},
        {"both cooldowns", -1.0f, 1.0f, 4.0f, 0.5f, 3.5f, 4.0f, 0.0f},
        {"gradual recharge", 8.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f},
        {"a use cooldown over before the frames end", -1.0f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        TestAbility entry = abilityWithCharge("Channel", 3.0f);
        entry.rechargeDuration = c.rechargeDuration;
        entry.useCooldown = c.useCooldown;
        entry.refillCooldown = c.refillCooldown;
        AbilityWorld world({entry});
        ASSERT_TRUE(world.ready());
        AbilityWorld::becomeHost();
        CAbility* ability = world.ability("Channel");
        // The recharge is paused so that the gradual row's count stays put during the frames. Its
        // length can still be read while paused.
        ability->getCharge()->mbRechargePaused = 1;
        ability->getCharge()->consume();
        world.frame(0.25f);
        world.frame(0.25f);
        // A use cooldown of 0.25 s is over after the first frame, and the second must not take the
        // reading below zero.
        EXPECT_NEAR(ability->getLockoutTime(), c.lockout, 1e-3f) << c.name;
        EXPECT_NEAR(ability->getTimerRemaining(), c.timerRemaining, 1e-3f) << c.name;
        EXPECT_NEAR(ability->getTimerTotal(), c.timerTotal, 1e-3f) << c.name;
        // The share is turned into seconds of the recharge duration: a quarter of 8 s is 2. A
        // duration of -1 means no recharge and gives 0, not a negative time.
        EXPECT_NEAR(ability->getRechargeValue(0.25f), c.rechargeValueOfQuarter, 1e-5f) << c.name;
    }
}

TEST(AbilityComponentTest, TheHudReadingsAreZeroWithoutACharge)
{
    Kiv::Testing::LogCapture log;
    AbilityWorld world({abilityWithCharge("First", 2.0f), abilityWithCharge("Second", 2.0f)}, 1);
    ASSERT_TRUE(world.ready());
    CAbility* second = world.ability("Second");
    // The zeros below mean something only if the charge is really missing, so the test stops here
    // if the second ability got one after all.
    ASSERT_EQ(second->getCharge(), nullptr);
    EXPECT_EQ(second->getLockoutTime(), 0.0f);
    EXPECT_EQ(second->getTimerRemaining(), 0.0f);
    EXPECT_EQ(second->getTimerTotal(), 0.0f);
    EXPECT_EQ(second->getRechargeValue(0.5f), 0.0f);
}
