// The enhancement pickups' buffs on a hero: exact stack tests, the tiered
// enhancements replacing their modifier tier by tier from the design record,
// the lockouts keeping the longer time, the spawn lock's one second, and the
// ten definitions.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/EnhancementPickups.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;

namespace {

// Applies the enhancement buffs to one hero through its buff set and checks what they do to
// stacks, durations and attribute modifiers. The fixture loads bare descriptors, swaps the
// attribute-changing block for a recorder that writes to a shared log, and adds the hero; a test
// then loads the tier records it wants, calls link() and applies buffs by name. The order matters,
// since linking comes after the records are in. Results are read from the log, from the stack
// tests or from the buff's remaining time.
constexpr const char* kDamage = "Buff_Enhancement_DamageBoost";
constexpr const char* kMoveSpeed = "Buff_Enhancement_MovespeedBoost";
const char* const kNames[] = {
    "Buff_Enhancement_TextLockout",
    "Buff_Enhancement_PickupLockout",
    "Buff_Pickup_SpawnLock",
    kDamage,
    kMoveSpeed,
    "Buff_PickupFX_SurgeDamage",
    "Buff_Enhancement_DamageBoost_T1_Effect",
    "Buff_Enhancement_MovespeedBoost_T1_Effect",
    "Buff_Enhancement_DamageBlockChance_T1_Effect",
    "Buff_PickupFX_SpecialExtractHealth",
};

// The modifiers put on and taken off, in order.
std::vector<std::string>& modifierLog()
{
    // A function static outlives a test, so lines from one test would show up in the next one's
    // comparison. The fixture's constructor empties the list, and a test clears it again before
    // checking a second buff.
    static std::vector<std::string> lines;
    return lines;
}

// Takes the place of the attribute-changing block: it leaves the hero's attributes alone and
// writes one line per apply and remove. Tests can so check the order of the swaps between tiers,
// which a final attribute value would not show.
class RecordedModifier : public Kiv::Gameplay::BuildingBlock {
public:
    void apply(Kiv::Gameplay::EvalContext&) override { note("on"); }
    void remove(Kiv::Gameplay::EvalContext&) override { note("off"); }
    void note(const char* what) const
    {
        float value = 0.0f;
        // The constant arrives as raw 32-bit data, so its bits are copied into the float; a
        // numeric conversion would turn the pattern of 0.1 into a number above a billion. Two
        // decimals are printed, so tiers less than 0.01 apart could look alike in the log.
        const uint32_t bits = mParams.mValue.constant();
        std::memcpy(&value, &bits, sizeof value);
        char line[96];
        std::snprintf(line, sizeof line, "%s attribute %u slot %u %.2f", what, unsigned(mParams.mAttributeIndex),
                      unsigned(mParams.mSlot), double(value));
        modifierLog().push_back(line);
    }
    Kiv::Gameplay::ModifyAttributeParams mParams;
};

class EnhancementPickupsTest : public ::testing::Test {
protected:
    EnhancementPickupsTest()
    {
        std::vector<Kiv::Testing::TestBuff> descriptors;
        // The two tiered buffs get 3 where the others get 1, matching the three stacks the tests
        // build up on the damage boost.
        for (const char* name : kNames)
            descriptors.push_back(
                {name, 0, std::string(name) == kDamage || std::string(name) == kMoveSpeed ? 3u : 1u, true});
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors(descriptors));
        // The recorder stands alone under its key (a key's factories all build
        // from one record, the first taking it over).
        Kiv::Gameplay::clearBuildingBlockFactories();
        // Clearing the factories removed the game's own ones too, so the three blocks these buffs
        // still need are put back from the game's table. Rows without a buff factory are passed
        // over.
        for (const GameBlockRow& row : gameBlockTable())
            for (const char* name : {"BB_If", "BB_ExpandDuration", "BB_SetDuration"})
                if (row.mKey == hashFnv1a(name) && row.mpBuff)
                    Kiv::Gameplay::registerBuildingBlock(row.mKey, row.mpBuff);
        Kiv::Gameplay::registerBuildingBlock(
            hashFnv1a("BB_ModifyAttribute"),
            &Kiv::Gameplay::makeBuffBlock<RecordedModifier, Kiv::Gameplay::ModifyAttributeParams>);
        modifierLog().clear();
        mpHero = mWorld.addActor();
    }
    // Descriptors and factories are registered through free functions and not held by the fixture,
    // so they have to be dropped here before another test registers its own.
    ~EnhancementPickupsTest() override { Kiv::Solvane::Testing::clearRegistries(); }

    // Links the definitions once the tier records are in place.
    void link()
    {
        EnhancementPickups::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
    }

    // Applies the buff through the hero's set, then looks the instance up by the net id of its
    // name, so a repeated call returns the buff that took the stack. A duration of -1 means no
    // end. The missing descriptor is handled with EXPECT and a plain return because ASSERT works
    // only in functions returning void.
    CBuff* apply(const char* name, float duration = -1.0f)
    {
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        EXPECT_NE(descriptor, nullptr) << name;
        if (!descriptor)
            return nullptr;
        auto* set = Kiv::Gameplay::findBuffSet(mpHero);
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = descriptor;
        args.mDuration = duration;
        bool created = false;
        set->applyBuff(created, args);
        const uint64_t id = set->getNetId(hashFnv1a(name));
        return id ? set->findByNetId(id) : nullptr;
    }

    Kiv::Solvane::Testing::ContentWorld mWorld;
    CActor* mpHero = nullptr;
};

// Only the first 12 of the 112 bytes carry data, the three floats in tier order; the rest stays
// zero.
std::string tierRecord(float t1, float t2, float t3)
{
    std::string bytes(112, '\0'); // a power-stats record: its values first
    const float values[3] = {t1, t2, t3};
    std::memcpy(bytes.data(), values, sizeof values);
    return bytes;
}

} // namespace

TEST_F(EnhancementPickupsTest, ExactStacksHoldOnlyAtTheirCount)
{
    // The conditions are built while a scratch scope on this arena is open, so the arena must not
    // be reset before the last evaluate().
    Kiv::Base::LinearArena arena{&Kiv::Base::LinearArena::growHeap, 4096};
    Kiv::Gameplay::ScratchArena scope{};
    Kiv::Gameplay::ScratchArena::open(&scope, &arena);
    const uint32_t marker = hashFnv1a("Buff_PickupFX_SurgeDamage");
    Kiv::Gameplay::BlockCondition* exact[4] = {};
    for (int32_t n = 0; n <= 3; ++n) // 0 too: a hero without the buff
        exact[n] = EnhancementPickups::exactStacks(hashFnv1a(kDamage), n);
    Kiv::Gameplay::BlockCondition* markerOnce = EnhancementPickups::exactStacks(marker, 1);
    Kiv::Gameplay::ScratchArena::close(&scope);
    link();
    Kiv::Gameplay::EvalContext context;
    context.init(mpHero);
    // Each round after the first adds one stack, so the four tests run against 0, 1, 2 and 3
    // stacks. At 2 stacks exact[1] has to fail, which shows that the condition asks for equality
    // and not for a minimum.
    for (int32_t stacks = 0; stacks <= 3; ++stacks) {
        if (stacks > 0)
            apply(kDamage);
        for (int32_t n = 0; n <= 3; ++n) {
            ASSERT_NE(exact[n], nullptr);
            EXPECT_EQ(exact[n]->evaluate(context), n == stacks) << stacks << " stacks, test " << n;
        }
    }
    EXPECT_FALSE(markerOnce->evaluate(context)) << "a hero without the buff counts 0";
    arena.reset(false);
}

TEST_F(EnhancementPickupsTest, EachTierReplacesThePreviousOneAndTheEndTakesItOff)
{
    ASSERT_TRUE(mWorld.loadRecords({{"*Enhancement_DamageBoost*", "PowerStats", tierRecord(0.1f, 0.25f, 0.45f)}}));
    float tiers[3];
    EnhancementPickups::readTiers(hashFnv1a("*Enhancement_DamageBoost*"), tiers);
    EXPECT_FLOAT_EQ(tiers[0], 0.1f);
    EXPECT_FLOAT_EQ(tiers[2], 0.45f);
    link();
    CBuff* damage = apply(kDamage);
    ASSERT_NE(damage, nullptr);
    apply(kDamage);
    apply(kDamage);
    // The pointer from the first application is still good here, as the later two add stacks to
    // the same buff. The first apply logs "on 0.10", the second "off 0.10" and "on 0.25", the
    // third "off 0.25" and "on 0.45", and this cancel the last "off 0.45".
    damage->cancel();
    const std::vector<std::string> expected = {
        "on attribute 12 slot 0 0.10",  "off attribute 12 slot 0 0.10", "on attribute 12 slot 0 0.25",
        "off attribute 12 slot 0 0.25", "on attribute 12 slot 0 0.45",  "off attribute 12 slot 0 0.45",
    };
    EXPECT_EQ(modifierLog(), expected);

    // The move-speed record is missing: its tiers read 0, on the multiplying slot.
    modifierLog().clear();
    CBuff* speed = apply(kMoveSpeed);
    ASSERT_NE(speed, nullptr);
    speed->cancel();
    EXPECT_EQ(modifierLog(), (std::vector<std::string>{"on attribute 2 slot 1 0.00", "off attribute 2 slot 1 0.00"}));
}

TEST_F(EnhancementPickupsTest, LockoutsKeepTheLongerTimeAndTheSpawnLockLastsOneSecond)
{
    link();
    struct Case {
        float first;
        float again;
        float left;
    };
    // The third case renews a timed lockout with -1, which counts as longer than any time. The
    // stage does not advance between the calls, so the remaining time can be compared with the
    // given one directly. The cancel at the end gives the next case a fresh buff.
    for (const Case& c : {Case{0.3f, 0.2f, 0.3f}, Case{0.3f, 0.5f, 0.5f}, Case{0.3f, -1.0f, -1.0f}}) {
        CBuff* text = apply("Buff_Enhancement_TextLockout", c.first);
        ASSERT_NE(text, nullptr);
        apply("Buff_Enhancement_TextLockout", c.again);
        if (c.left < 0.0f)
            EXPECT_LT(text->getDuration(), 0.0f) << "no end";
        else
            EXPECT_NEAR(text->getRemaining(), c.left, 1e-5f) << c.first << " then " << c.again;
        text->cancel();
    }
    // A longer, a shorter and an endless request all come out at one second, so the duration
    // passed in has no say.
    for (float given : {5.0f, 0.2f, -1.0f}) {
        CBuff* lock = apply("Buff_Pickup_SpawnLock", given);
        ASSERT_NE(lock, nullptr);
        EXPECT_NEAR(lock->getRemaining(), 1.0f, 1e-5f) << given;
        lock->cancel();
    }
}

TEST_F(EnhancementPickupsTest, TheTenBuffsAreDefinedAndMarkersDoNothingButStay)
{
    // No tier records are loaded in this test, so it also covers linking the definitions without
    // them.
    link();
    for (const char* name : kNames)
        EXPECT_TRUE(Kiv::Gameplay::hasBuffDefinition(hashFnv1a(name))) << name;
    CBuff* marker = apply("Buff_PickupFX_SpecialExtractHealth");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(Kiv::Gameplay::getBuffStacks(mpHero, hashFnv1a("Buff_PickupFX_SpecialExtractHealth")), 1);
    EXPECT_TRUE(modifierLog().empty());
}
