// The ability set: its table limits, keys, linked sets, plays, cancels and
// the modifier messages.
#include "AbilityTestSupport.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Testing::AbilityWorld;
using Kiv::Testing::TestAbility;
using Kiv::Testing::abilityWithCharge;

namespace {

// The abilities are named Skill0 onwards in table order, which lets a test name the one that falls
// past a limit. Each has its own charge with a maximum of 2.
std::vector<TestAbility> numbered(int count)
{
    std::vector<TestAbility> abilities;
    for (int i = 0; i < count; ++i)
        abilities.push_back(abilityWithCharge("Skill" + std::to_string(i), 2.0f));
    return abilities;
}

// An ability's id is the hash of its name, and its key is the hash of the name with "Key"
// appended. The two never stand in for each other here, so a test can show which of them a lookup
// accepts.
uint32_t keyOf(const std::string& name) { return hashFnv1a((name + "Key").c_str()); }

} // namespace

TEST(AbilitySetTest, TheTablesHoldFortyEightAbilitiesAndKeys)
{
    // The capture has to exist before the world is built, because the refusal is logged while the
    // set is being filled.
    Kiv::Testing::LogCapture log;
    AbilityWorld world(numbered(49));
    ASSERT_TRUE(world.ready());
    CAbilitySet* set = world.mpSet;
    EXPECT_EQ(set->mAbilityCount, 48u);
    EXPECT_EQ(set->mBindingCount, 48u);
    EXPECT_TRUE(log.contains("not added"));
    // Abilities are added in order, so the 49th, Skill48, is the one left out. The 48 before it
    // stay intact.
    EXPECT_EQ(set->findChildAbility(hashFnv1a("Skill48")), nullptr);
    // Every stored key still works, and moving one keeps the count.
    for (int i = 0; i < 48; ++i) {
        const std::string name = "Skill" + std::to_string(i);
        ASSERT_EQ(set->findAbility(keyOf(name)), set->findChildAbility(hashFnv1a(name.c_str()))) << name;
    }
    // The key table is full at this point. Binding works because an ability has one key at a time:
    // the new key takes over the entry of the old one, which is why the old key finds nothing
    // afterwards.
    EXPECT_TRUE(set->bindKey(0x1234, hashFnv1a("Skill0")));
    EXPECT_EQ(set->mBindingCount, 48u);
    EXPECT_EQ(set->findAbility(keyOf("Skill0")), nullptr);
    EXPECT_EQ(set->getKeyOfAbility(hashFnv1a("Skill0")), 0x1234u);
}

TEST(AbilitySetTest, KeysMoveAndSwap)
{
    AbilityWorld world(numbered(3));
    ASSERT_TRUE(world.ready());
    CAbilitySet* set = world.mpSet;
    CAbility* zero = world.ability("Skill0");
    CAbility* one = world.ability("Skill1");
    // A key bound to another ability moves to it.
    EXPECT_TRUE(set->bindKey(keyOf("Skill0"), one->getId()));
    // The key now leads to Skill1, whose own former key is given up. Skill0 is left with no key,
    // which reads as 0.
    EXPECT_EQ(set->findOwnAbility(keyOf("Skill0")), one);
    EXPECT_EQ(set->getKeyOfAbility(one->getId()), keyOf("Skill0"));
    EXPECT_EQ(set->getKeyOfAbility(zero->getId()), 0u);
    EXPECT_FALSE(set->bindKey(7, 0xdead)); // no such ability

    // Before the swap Skill0's key leads to Skill1 and Skill2's key to Skill2. Afterwards the two
    // are exchanged, without a moment in which either ability is keyless for the caller.
    EXPECT_TRUE(set->swapKeys(keyOf("Skill0"), keyOf("Skill2")));
    EXPECT_EQ(set->findOwnAbility(keyOf("Skill0")), world.ability("Skill2"));
    EXPECT_EQ(set->findOwnAbility(keyOf("Skill2")), one);
    // A swap needs both keys to be bound. With an unknown second key it returns false and leaves
    // the first where it was.
    EXPECT_FALSE(set->swapKeys(keyOf("Skill0"), 0xbeef));
    EXPECT_EQ(set->findOwnAbility(keyOf("Skill0")), world.ability("Skill2"));

    // The message takes the same two keys as swapKeys() and undoes the swap above, so Skill0's key
    // leads to Skill1 again.
    sendMessage(set, CAbilitySet::kMsgSwapAbilityKeys, keyOf("Skill0"), keyOf("Skill2"));
    EXPECT_EQ(set->findOwnAbility(keyOf("Skill0")), one);
}

namespace {

// A further set below the actor with one ability of the id.
CAbilitySet* looseSet(CActor* actor, const AbilityDefinition* definition, uint32_t id)
{
    auto* set = static_cast<CAbilitySet*>(createComponent(actor, CAbilitySet::sTypeIndex));
    auto* ability = static_cast<CAbility*>(createComponent(set, CAbility::sTypeIndex));
    ability->initFromDefinition(definition, id);
    // The ability is put into the table by hand and gets no key, so until the caller binds one it
    // can be found by its id alone.
    set->mAbilities[set->mAbilityCount++] = ability;
    return set;
}

} // namespace

TEST(AbilitySetTest, LinkedSetsAreSearchedButKeysOnlyOneLevelDeep)
{
    AbilityWorld world(numbered(1));
    ASSERT_TRUE(world.ready());
    AbilityDefinition definition{};
    definition.mpName = "Loose";
    definition.mCharge.mMaxCharges = 1.0f;
    CAbilitySet* setA = world.mpSet;
    CAbilitySet* setB = looseSet(world.mpActor, &definition, 0xb);
    CAbilitySet* setC = looseSet(world.mpActor, &definition, 0xc);
    CAbility* deep = setC->mAbilities[0];
    ASSERT_TRUE(setC->bindKey(0x5150, 0xc));
    // The links form a chain from A over B to C. The ability in C is therefore two steps from A
    // but only one from B, which is what the lookups below tell apart.
    setA->addLinkedSet(WeakHandle(setB));
    setB->addLinkedSet(WeakHandle(setC));
    // A search by key or by id follows links of links and reaches C from A. Asking for the key of
    // an ability looks in the set itself and its direct links, so B answers 0x5150 while A answers
    // 0.
    EXPECT_EQ(setA->findOwnAbility(0x5150), deep);
    EXPECT_EQ(setA->findAbility(0xc), deep);
    EXPECT_EQ(setB->getKeyOfAbility(0xc), 0x5150u);
    EXPECT_EQ(setA->getKeyOfAbility(0xc), 0u);
    // Binding through a link reaches the set that holds the ability.
    EXPECT_TRUE(setA->bindKey(0x6160, 0xb));
    EXPECT_EQ(setB->findOwnAbility(0x6160), setB->mAbilities[0]);

    // Rings end.
    setC->addLinkedSet(WeakHandle(setA));
    // C now links back to A, so an id that nobody holds would send the search around for ever if
    // it did not stop at the ring.
    EXPECT_EQ(setA->findAbility(0x9999), nullptr);

    // Eight live links fill the table; a ninth is not stored.
    for (int i = 0; i < 8; ++i)
        setB->addLinkedSet(WeakHandle(setA));
    // Only entries that resolve to C are counted. Exactly one must be left, which shows that
    // adding links past the limit pushed no older link out.
    int live = 0;
    for (WeakHandle& handle : setB->mLinkedSets)
        live += handle.resolve() == setC ? 1 : 0;
    EXPECT_EQ(live, 1);
    // B was the only way from A to C, so cutting this one link makes the key unknown to A although
    // C still holds it.
    setB->removeLinkedSet(WeakHandle(setC));
    EXPECT_EQ(setA->findOwnAbility(0x5150), nullptr);
}

TEST(AbilitySetTest, CancelAllSparesPersistentAbilitiesOnlyHereWithoutForce)
{
    TestAbility persistent = abilityWithCharge("Aura", 3.0f);
    // Being usable while disabled is what makes Aura persistent for cancelAll(). Swing differs
    // from it in nothing else.
    persistent.usableWhileDisabled = true;
    AbilityWorld world({persistent, abilityWithCharge("Swing", 3.0f)});
    ASSERT_TRUE(world.ready());
    CActor* ally = world.mScene.spawnStandard("AbilityTestsActor");
    ASSERT_NE(ally, nullptr);
    CAbilitySet* linked = findChild<CAbilitySet>(ally);
    // The linked set belongs to another actor with the same two abilities, so the same call can be
    // compared in both sets.
    world.mpSet->addLinkedSet(WeakHandle(linked));
    for (CAbilitySet* set : {world.mpSet, linked}) {
        set->findChildAbility(hashFnv1a("Aura"))->activate(0);
        set->findChildAbility(hashFnv1a("Swing"))->activate(0);
    }
    // Without force the called set keeps its persistent abilities, but that exception is not
    // passed on: in the linked set Aura ends as well. The result says whether anything was
    // cancelled.
    EXPECT_TRUE(world.mpSet->cancelAll(nullptr, false));
    EXPECT_TRUE(world.mpSet->findChildAbility(hashFnv1a("Aura"))->isRunning());
    EXPECT_FALSE(world.mpSet->findChildAbility(hashFnv1a("Swing"))->isRunning());
    EXPECT_FALSE(linked->findChildAbility(hashFnv1a("Aura"))->isRunning());

    world.mpSet->cancelPersistent();
    EXPECT_FALSE(world.mpSet->findChildAbility(hashFnv1a("Aura"))->isRunning());
    // cancelPersistent() ended the last running ability, so there is nothing left to cancel and
    // the answer is false even with force.
    EXPECT_FALSE(world.mpSet->cancelAll(nullptr, true));
}

TEST(AbilitySetTest, AnExclusiveAbilityEndsTheRunningExclusiveOnes)
{
    TestAbility first = abilityWithCharge("First", 3.0f);
    first.exclusive = true;
    TestAbility second = abilityWithCharge("Second", 3.0f);
    second.exclusive = true;
    AbilityWorld world({first, second, abilityWithCharge("Plain", 3.0f)});
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(world.mpSet->play(hashFnv1a("First"), 0));
    ASSERT_TRUE(world.mpSet->play(hashFnv1a("Plain"), 0));
    EXPECT_NE(world.ability("First")->mFlags & CAbility::kFlagExclusive, 0u);
    // Starting an exclusive ability ends the running ones that carry the same flag. Plain does not
    // carry it, so it neither ended First when it started nor ends now.
    ASSERT_TRUE(world.mpSet->play(hashFnv1a("Second"), 0));
    EXPECT_FALSE(world.ability("First")->isRunning());
    EXPECT_TRUE(world.ability("Plain")->isRunning());
    EXPECT_TRUE(world.ability("Second")->isRunning());
}

TEST(AbilitySetTest, PlaysAimAndReportWhetherTheyFoundTheAbility)
{
    AbilityWorld world(numbered(1));
    ASSERT_TRUE(world.ready());
    CAbilitySet* set = world.mpSet;
    CAbility* skill = world.ability("Skill0");
    const Kiv::Math::Vector3 point{2.0f, 0.0f, 3.0f};
    EXPECT_FALSE(set->play(0xdead, 0));
    // playOwn() takes keys only, so the ability's id fails here although play() would accept it.
    EXPECT_FALSE(set->playOwn(skill->getId(), 0)); // by key only

    // After the position come the position flag, the source actor's guid and the target time, each
    // of which can be read back from the ability afterwards.
    ASSERT_TRUE(set->playAtPosition(keyOf("Skill0"), point, true, 9, 4.5f));
    EXPECT_EQ(skill->getTargetMode(), 2u);
    EXPECT_TRUE(skill->isPositionFlagSet());
    EXPECT_EQ(skill->mTargetTime, 4.5f);
    EXPECT_EQ(skill->mSourceActorGuid, 9u);

    // The actor is remembered along with the position, but the mode stays that of a position. The
    // flag was true from the play before, so reading false shows that each play sets it anew.
    ASSERT_TRUE(set->playAtActorAndPosition(skill->getId(), world.mpActor, point, false, 0, 0.0f));
    EXPECT_EQ(skill->getTargetMode(), 2u); // the position decides
    EXPECT_EQ(skill->getTargetActor(), world.mpActor);
    EXPECT_FALSE(skill->isPositionFlagSet());

    ASSERT_TRUE(set->playOwn(keyOf("Skill0"), 0));
    EXPECT_TRUE(set->isAbilityRunning(keyOf("Skill0")));
    EXPECT_FALSE(set->isAbilityRunning(0xdead));
}

TEST(AbilitySetTest, RemoveBlockGoesBelowZero)
{
    AbilityWorld world(numbered(1));
    ASSERT_TRUE(world.ready());
    // The counter is signed and not held at zero. From -1 a single addBlock() would only reach 0,
    // which does not block, so two are needed to get to 1.
    world.mpSet->removeBlock();
    EXPECT_EQ(world.mpSet->mBlockCount, -1);
    EXPECT_FALSE(world.mpSet->isBlocked());
    world.mpSet->addBlock();
    world.mpSet->addBlock();
    EXPECT_TRUE(world.mpSet->isBlocked());
}

TEST(AbilitySetTest, ModifierMessagesReachTheAbilities)
{
    AbilityWorld world(numbered(2));
    ASSERT_TRUE(world.ready());
    CAbilitySet* set = world.mpSet;
    CAbility* zero = world.ability("Skill0");
    CAbility* one = world.ability("Skill1");

    // Kind 1 adds its amount to the base, so 2 becomes 3 in both abilities. The higher bits of the
    // first argument do not change that.
    sendMessage(set, CAbilitySet::kMsgModifyAllAbilitiesMaxCharges, 0x101u, 1.0); // kind 1 in the low byte
    EXPECT_FLOAT_EQ(zero->getMaxCharges(), 3.0f);
    EXPECT_FLOAT_EQ(one->getMaxCharges(), 3.0f);
    // Kind 3 is an override and hides the term added before: 5, not 6. The ability is named by its
    // key here and by its id in the cooldown message, and both forms work.
    sendMessage(set, CAbilitySet::kMsgModifyAbilityMaxCharges, 3u, keyOf("Skill1"), 5.0);
    EXPECT_FLOAT_EQ(one->getMaxCharges(), 5.0f);
    EXPECT_FLOAT_EQ(zero->getMaxCharges(), 3.0f);

    // The last three arguments choose recharge duration, use cooldown and refill cooldown, in that
    // order. With 0, 1, 0 only the use cooldown becomes 2, and 1, 0, 1 below reaches the other
    // two.
    sendMessage(set, CAbilitySet::kMsgModifyAllAbilitiesMaxCooldowns, 3u, 2.0, 0, 1, 0);
    EXPECT_FLOAT_EQ(zero->getUseCooldown(), 2.0f);
    EXPECT_FLOAT_EQ(zero->getRefillCooldown(), 0.0f);
    sendMessage(set, CAbilitySet::kMsgModifyAbilityMaxCooldowns, 3u, zero->getId(), 1.5, 1, 0, 1);
    EXPECT_FLOAT_EQ(zero->getRechargeDuration(), 1.5f);
    EXPECT_FLOAT_EQ(zero->getRefillCooldown(), 1.5f);
    EXPECT_FLOAT_EQ(one->getRefillCooldown(), 0.0f);

    sendMessage(set, CAbilitySet::kMsgModifyAllAbilitiesRange, 1u, 2.0);
    sendMessage(set, CAbilitySet::kMsgModifyAbilityRange, 3u, zero->getId(), 7.0);
    EXPECT_FLOAT_EQ(zero->getRange(), 7.0f);
    EXPECT_FLOAT_EQ(one->getRange(), 2.0f);
    // Kind 4 removes the override of 7. The bonus of 2 given to all abilities was kept underneath
    // and shows again.
    sendMessage(set, CAbilitySet::kMsgModifyAbilityRange, 4u, zero->getId(), 0.0);
    EXPECT_FLOAT_EQ(zero->getRange(), 2.0f);

    sendMessage(set, CAbilitySet::kMsgSetAbilityDisabled, one->getId(), 1);
    EXPECT_TRUE(one->isDisabled());
    sendMessage(set, CAbilitySet::kMsgSetAbilityDisabled, one->getId(), 0);
    EXPECT_FALSE(one->isDisabled());
    // An unknown ability: nothing.
    sendMessage(set, CAbilitySet::kMsgSetAbilityDisabled, 0xdeadu, 1);
    sendMessage(set, CAbilitySet::kMsgModifyAbilityMaxCharges, 1u, 0xdeadu, 5.0);
}

TEST(AbilitySetTest, AddingAnUnknownAbilityIsRefused)
{
    AbilityWorld world(numbered(1));
    ASSERT_TRUE(world.ready());
    // The capture starts after the world is built, so the text found below can only come from the
    // addAbility() call.
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(world.mpSet->addAbility(0xfeedu), nullptr);
    EXPECT_TRUE(log.contains("no ability definition"));
    EXPECT_EQ(world.mpSet->mAbilityCount, 1u);
}

TEST(AbilitySetTest, FindAbilityInSlotGoesByTheSlotKeyOnly)
{
    AbilityWorld world(numbered(2));
    ASSERT_TRUE(world.ready());
    CAbility* first = world.ability("Skill0");
    // The slot is looked up as a key. An ability's id finds nothing even though the ability
    // exists, and a slot of 0 or a missing actor gives null instead of failing.
    struct Case {
        const char* name;
        uint32_t slotHash;
        bool withActor;
        CAbility* expected;
    };
    const Case cases[] = {
        {"the slot's key", keyOf("Skill0"), true, first},
        {"an ability id is not a slot", hashFnv1a("Skill0"), true, nullptr},
        {"an unknown key", hashFnv1a("nobody"), true, nullptr},
        {"no slot", 0, true, nullptr},
        {"no actor", keyOf("Skill0"), false, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findAbilityInSlot(c.slotHash, c.withActor ? world.mpActor : nullptr), c.expected) << c.name;
    // A key moved to another ability moves the slot with it.
    ASSERT_TRUE(world.mpSet->bindKey(keyOf("Skill0"), hashFnv1a("Skill1")));
    EXPECT_EQ(findAbilityInSlot(keyOf("Skill0"), world.mpActor), world.ability("Skill1"));
}
