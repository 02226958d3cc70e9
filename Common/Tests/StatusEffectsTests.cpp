// The status effects on actors of a content world with the game's blocks:
// the file's order, the immunity test and the value callbacks over their
// design records, the heal and its artifacts, the stuns' locks (released
// exactly as raised), the disables, frost and slow amounts, and the light
// bolt's damage.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/StatusEffects.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Kiv::Solvane::Testing::ContentWorld;

namespace {

// Applies status effects to a target, mostly from a source actor, and checks what they do to
// health, move speed, ability locks and remaining time. The fixture gives both actors known
// attributes and loads a descriptor for each buff that is applied or granted. Some tests observe
// the effect on the actor after the buff is applied or cancelled, others call a value callback
// directly with a context built from a buff or a shot. Tests that depend on design values load the
// records first, and their expected numbers come from those records.
constexpr const char* kOtherBuffs[] = {
    "Buff_Boss",
    "Buff_StunImmunity",
    "Buff_Mixed_012_Zhelk_Water_Shatter",
    "Buff_Mixed_012_Zhelk_Water_Shatter_Payload",
    "Buff_PermaUpgrade_Artifact_030_MarrowinCup",
    "Buff_PermaUpgrade_Artifact_031_GiantTuskFragment",
    "Buff_Water_009_Frost",
    "Buff_Water_011_FlashFreeze",
    "Buff_Zevrakin_LifetimeBuff",
    "Buff_Astral_023_LingeringDarkness",
    "Buff_Astral_016_DarkAbilities",
    "Buff_Astral_021_EternalDarkness",
    "Buff_PermaUpgrade_Combat_015_StickySubstances",
    "Buff_Astral_012_Illumination",
};


// Builds the bytes of a design record as 28 floats of 4 bytes, all zero except the given ones.
// Index 17 lands at byte 68, and the highest index that fits is 27, since 27 x 4 + 4 = 112.
// Nothing checks the index. Values are copied with memcpy because the string's storage holds
// chars, not floats.
std::string floats(std::initializer_list<std::pair<uint32_t, float>> values)
{
    std::string bytes(112, '\0');
    for (const auto& [index, value] : values)
        std::memcpy(&bytes[index * 4], &value, sizeof value);
    return bytes;
}

class StatusEffectsTest : public ::testing::Test {
protected:
    StatusEffectsTest()
    {
        std::vector<Kiv::Testing::TestBuff> descriptors;
        for (const char* name : StatusEffects::definitionNames())
            descriptors.push_back({name, 0, 9, true});
        // These are powers and marks that the effects look for or apply, and they are not among
        // the file's own names. Granting or applying one by name needs its descriptor, so a new
        // buff used in a test has to be added to the list.
        for (const char* name : kOtherBuffs)
            descriptors.push_back({name, 0, 9, true});
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors(descriptors));
        StatusEffects::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        mpTarget = withAttributes(mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2));
        mpSource = withAttributes(mWorld.addActor(0, {3.0f, 0.0f, 0.0f}, 1));
    }
    // Health starts at 50 of 200, so a heal of 25 has room and a fraction of maximum health cannot
    // be mistaken for a fraction of current health. Move speed 10 makes a slow of 0.2 read as 8.
    // The tests read health at index 0 and move speed at index 2.
    CActor* withAttributes(CActor* actor)
    {
        Kiv::Testing::giveAttributes(
            actor, {{kAttributeHealth, 50.0f}, {kAttributeHealthMax, 200.0f}, {kAttributeMoveSpeed, 10.0f}});
        return actor;
    }

    // Goes through the buff set with full arguments, where the tests use grant for buffs that need
    // no duration, source or amount. The result is looked up by name after applying, so null also
    // means that the buff ended itself at once, which the stun test relies on. Without a source
    // the instigator id is 0.
    CBuff* apply(CActor* target, const char* name, float duration = 5.0f, CActor* source = nullptr,
                 float floatA = 0.0f, int32_t stacks = 1)
    {
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        EXPECT_NE(descriptor, nullptr) << name;
        auto* set = Kiv::Gameplay::findBuffSet(target);
        if (!descriptor || !set)
            return nullptr;
        // floatA travels as mFloatParam1; the heal takes its amount from there and the slow its
        // fraction.
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = descriptor;
        args.mStacks = stacks;
        args.mDuration = duration;
        args.mFloatParam1 = floatA;
        args.mInstigatorId = source ? Kiv::Gameplay::getWorldId(source) : 0;
        bool created = false;
        set->applyBuff(created, args);
        return present(target, name);
    }
    CBuff* present(CActor* actor, const char* name)
    {
        auto* set = Kiv::Gameplay::findBuffSet(actor);
        // A net id of 0 means that no buff of that name is on the actor, and a missing buff set is
        // treated the same way.
        const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
        return id ? set->findByNetId(id) : nullptr;
    }
    static float attribute(CActor* actor, uint32_t index) { return Kiv::Gameplay::getAttributeVector(actor, index).x; }
    static Kiv::Gameplay::CAbilitySet* abilitiesOf(CActor* actor)
    {
        return Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(actor);
    }

    // Called only by tests that need design values. Neighbouring floats differ within a record, so
    // reading the slot for the wrong number of stacks gives a wrong result instead of passing by
    // luck.
    bool loadRecords()
    {
        return mWorld.loadRecords({
            {"*Buff_Water_009_Frost*", "PowerStats", floats({{17, 0.1f}, {18, 0.2f}, {19, 0.3f}})},
            {"*Buff_Water_011_FlashFreeze*", "PowerStats", floats({{13, 0.5f}, {14, 1.5f}, {15, 2.5f}})},
            {"*Buff_Astral_023_LingeringDarkness*", "PowerStats", floats({{9, 4.7f}, {10, 6.9f}, {11, 9.5f}})},
            {"*Buff_Astral_DarkShell*", "PowerStats", floats({{9, 1.0f}, {10, 2.0f}, {11, 3.0f}, {12, 4.0f}})},
            {"*PermaUpgrade_Combat_015_StickySubstances*", "PowerStats", floats({{18, 0.25f}})},
            {"*Buff_Astral_021_EternalDarkness*", "PowerStats", floats({{17, 0.5f}, {18, 1.0f}, {19, 1.5f}})},
            {"*Buff_Astral_012_Illumination*", "PowerStats", floats({{17, 0.1f}, {18, 0.2f}, {19, 0.3f}})},
        });
    }

    ContentWorld mWorld;
    CActor* mpTarget = nullptr;
    CActor* mpSource = nullptr;
};

} // namespace

TEST(StatusEffectDefinitions, TheFileLinksItsRecordsInOrderWithTheShotInTheShotList)
{
    // The order is part of the check: the shot sits at index 14 among the buffs, and the loops
    // below rely on that position.
    const auto names = StatusEffects::definitionNames();
    ASSERT_EQ(names.size(), 24u);
    EXPECT_STREQ(names.front(), "Buff_PizzaSliceActor_Lockout");
    EXPECT_STREQ(names[14], "Buff_PlayerFacing_LightShell_Shot");
    EXPECT_STREQ(names.back(), "Buff_PlayerFacing_MovementSpeedBuff");
    StatusEffects::linkDefinitions(); // linked once; a second call links nothing
    bool shotFound = false;
    for (auto* r = Kiv::Gameplay::getShotDefinitionList(); r; r = r->mpNext)
        shotFound = shotFound || std::string(r->mpName) == names[14];
    EXPECT_TRUE(shotFound);
    // The file's own records carry its name texts; records that other units
    // or tests link under the same names are not the file's.
    size_t buffs = 0;
    for (auto* r = Kiv::Gameplay::getBuffDefinitionList(); r; r = r->mpNext) {
        // The names are plain char pointers, so == compares addresses here, unlike the shot loop
        // above, which compares text. Leaving out the shot gives 24 - 1 = 23, and a record that
        // was linked twice would push the count higher.
        for (size_t i = 0; i < names.size(); ++i)
            buffs += i != 14 && r->mpName == names[i];
    }
    EXPECT_EQ(buffs, 23u);
}

TEST_F(StatusEffectsTest, StunImmunityNeedsALiveSource)
{
    // The buff only carries the context: it sits on mpTarget and names mpSource as its source, the
    // two actors that the immunity test looks at.
    CBuff* carrier = apply(mpTarget, "Buff_PlayerFacing_OffensiveBuff", 5.0f, mpSource);
    ASSERT_NE(carrier, nullptr);
    Kiv::Gameplay::EvalContext context;
    context.init(carrier);
    EXPECT_FALSE(StatusEffects::isStunImmune(context));

    struct Case {
        const char* name;
        CActor* on;
    };
    // Two of the marks count on the bearer, while the shatter power counts on the source.
    for (const Case& c : {Case{"Buff_Boss", mpTarget}, Case{"Buff_StunImmunity", mpTarget},
                          Case{"Buff_Mixed_012_Zhelk_Water_Shatter", mpSource}}) {
        SCOPED_TRACE(c.name);
        mWorld.grant(c.on, c.name);
        EXPECT_TRUE(StatusEffects::isStunImmune(context));
        Kiv::Gameplay::findBuffSet(c.on)->cancelByTag(hashFnv1a(c.name));
        // Each mark is removed and the answer checked again, so that the next case cannot pass
        // because of a mark left behind.
        EXPECT_FALSE(StatusEffects::isStunImmune(context));
    }
    auto* attributes = Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(mpTarget);
    attributes->setBase(0, 0.0f);
    EXPECT_TRUE(StatusEffects::isStunImmune(context)); // no health left

    // Applied by nobody: never immune, whatever the bearer carries.
    mWorld.grant(mpTarget, "Buff_Boss");
    // A different buff from the carrier, because apply looks its result up by name and the sourced
    // one is still on the target. The bearer now has no health and the boss mark, and either would
    // make it immune if there were a source.
    CBuff* unsourced = apply(mpTarget, "Buff_PlayerFacing_DefensiveDebuff");
    Kiv::Gameplay::EvalContext alone;
    alone.init(unsourced);
    EXPECT_FALSE(StatusEffects::isStunImmune(alone));
}

TEST_F(StatusEffectsTest, TheHealAddsTheAppliedAmountUnlessAnArtifactHoldsIt)
{
    struct Case {
        const char* artifact;
        float amount;
        float added;
    };
    // With no artifact, 50 health plus 25 gives 75. Either artifact keeps the health at 50, and an
    // amount of 0 changes nothing.
    const Case cases[] = {
        {nullptr, 25.0f, 25.0f},
        {nullptr, 0.0f, 0.0f},
        {"Buff_PermaUpgrade_Artifact_030_MarrowinCup", 25.0f, 0.0f},
        {"Buff_PermaUpgrade_Artifact_031_GiantTuskFragment", 25.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.artifact ? c.artifact : "no artifact");
        // A new hero for each case, so neither an artifact nor healed health carries over.
        CActor* hero = withAttributes(mWorld.addActor(0, {}, 1));
        if (c.artifact)
            mWorld.grant(hero, c.artifact);
        const float before = attribute(hero, 0);
        apply(hero, "Buff_BaseHeal", 0.2f, nullptr, c.amount);
        // Read straight after applying, with no time passed in the world, so the whole amount must
        // arrive on application.
        EXPECT_FLOAT_EQ(attribute(hero, 0), before + c.added);
    }
}

TEST_F(StatusEffectsTest, AStunLocksAnOrdinaryActorAndReleasesExactlyWhatItRaised)
{
    mWorld.addAbility(mpTarget, hashFnv1a("primary"));
    Kiv::Gameplay::CAbilitySet* abilities = abilitiesOf(mpTarget);
    ASSERT_NE(abilities, nullptr);
    CBuff* stun = apply(mpTarget, "Buff_PlayerFacing_Stun", 2.0f, mpSource);
    ASSERT_NE(stun, nullptr);
    // The lock is a count, not a flag, so each stun has to lower exactly what it raised.
    EXPECT_EQ(abilities->mBlockCount, 1);
    // The bearer turns immune while stunned: the end still lowers the lock.
    mWorld.grant(mpTarget, "Buff_Boss");
    // If the end asked about immunity again instead of remembering that it had locked, the new
    // boss mark would make it skip the release and the count would stay at 1.
    stun->cancel();
    EXPECT_EQ(present(mpTarget, "Buff_PlayerFacing_Stun"), nullptr);
    EXPECT_EQ(abilities->mBlockCount, 0);

    // A boss is spared by a stun whose source lacks the shatter power: the
    // stun ends at once and raises nothing.
    EXPECT_EQ(apply(mpTarget, "Buff_PlayerFacing_Stun", 2.0f, mpSource), nullptr);
    EXPECT_EQ(abilities->mBlockCount, 0);
    // With the shatter power it applies the payload and stays, locking nothing.
    mWorld.grant(mpSource, "Buff_Mixed_012_Zhelk_Water_Shatter");
    CBuff* shattered = apply(mpTarget, "Buff_PlayerFacing_Stun", 2.0f, mpSource);
    ASSERT_NE(shattered, nullptr);
    EXPECT_NE(present(mpTarget, "Buff_Mixed_012_Zhelk_Water_Shatter_Payload"), nullptr);
    EXPECT_EQ(abilities->mBlockCount, 0);
    // This stun raised nothing, so ending it must not lower the count below 0.
    shattered->cancel();
    EXPECT_EQ(abilities->mBlockCount, 0);
    // A stun from nobody takes hold even on the boss.
    ASSERT_NE(apply(mpTarget, "Buff_PlayerFacing_Stun", 2.0f), nullptr);
    EXPECT_EQ(abilities->mBlockCount, 1);
}

TEST_F(StatusEffectsTest, TheFreezeAndTheMirefangStunCombineTheirLocks)
{
    mWorld.addAbility(mpTarget, hashFnv1a("primary"));
    Kiv::Gameplay::CAbilitySet* abilities = abilitiesOf(mpTarget);
    CBuff* frozen = apply(mpTarget, "Buff_PlayerFacing_Frozen", 3.0f, mpSource);
    CBuff* held = apply(mpTarget, "Buff_BossFacing_Stun_Mirefang", 3.0f, mpSource);
    ASSERT_NE(frozen, nullptr);
    ASSERT_NE(held, nullptr);
    // Two different effects each raise the lock by one. Ending the freeze leaves 1, so the
    // abilities stay blocked until the second effect ends as well.
    EXPECT_EQ(abilities->mBlockCount, 2);
    frozen->cancel();
    EXPECT_EQ(abilities->mBlockCount, 1);
    held->cancel();
    EXPECT_EQ(abilities->mBlockCount, 0);
}

TEST_F(StatusEffectsTest, ReapplyingNeverShortensAStun)
{
    CBuff* stun = apply(mpTarget, "Buff_BossFacing_Stun", 4.0f, mpSource);
    ASSERT_NE(stun, nullptr);
    apply(mpTarget, "Buff_BossFacing_Stun", 1.0f, mpSource);
    // The first pointer is read again after each new application, so a reapplied stun has to
    // refresh the same buff object. A duration of 1 leaves the 4 in place, and 6 replaces it.
    EXPECT_FLOAT_EQ(stun->getRemaining(), 4.0f);
    apply(mpTarget, "Buff_BossFacing_Stun", 6.0f, mpSource);
    EXPECT_FLOAT_EQ(stun->getRemaining(), 6.0f);
    apply(mpTarget, "Buff_BossFacing_Stun", -1.0f, mpSource);
    // A negative duration is not treated as shorter: it replaces the 6, so the rule is more than
    // taking the larger number.
    EXPECT_LT(stun->getRemaining(), 0.0f);
}

TEST_F(StatusEffectsTest, FrostAndSlowLowerMoveSpeedWhileTheyLast)
{
    ASSERT_TRUE(loadRecords());
    // The source's stacks choose the strength: 2 stacks take float 18, which is 0.2, and the speed
    // drops from 10 to 8.
    mWorld.grant(mpSource, "Buff_Water_009_Frost", 2);
    CBuff* frost = apply(mpTarget, "Buff_PlayerFacing_Frost", 3.0f, mpSource);
    ASSERT_NE(frost, nullptr);
    // Slot 1 scales the base: 10 x (1 - float 18).
    EXPECT_FLOAT_EQ(attribute(mpTarget, 2), 10.0f * (1.0f - 0.2f));
    // The source has no flash-freeze power yet, so frost alone must not stun. This is the
    // counterpart of the last step of the test.
    EXPECT_EQ(present(mpTarget, "Buff_PlayerFacing_Stun"), nullptr);
    frost->cancel();
    EXPECT_FLOAT_EQ(attribute(mpTarget, 2), 10.0f);

    // The slow takes its fraction from the applied amount and not from a record: 0.3 brings the
    // speed from 10 to 7.
    CBuff* slow = apply(mpTarget, "Buff_PlayerFacing_Slow", 3.0f, mpSource, 0.3f);
    ASSERT_NE(slow, nullptr);
    EXPECT_FLOAT_EQ(attribute(mpTarget, 2), 10.0f * (1.0f - 0.3f));
    slow->cancel();
    EXPECT_FLOAT_EQ(attribute(mpTarget, 2), 10.0f);

    // Three flash-freeze stacks stun for float 15 of its record.
    mWorld.grant(mpSource, "Buff_Water_011_FlashFreeze", 3);
    ASSERT_NE(apply(mpTarget, "Buff_PlayerFacing_Frost", 3.0f, mpSource), nullptr);
    CBuff* stun = present(mpTarget, "Buff_PlayerFacing_Stun");
    ASSERT_NE(stun, nullptr);
    // The frost was applied for 3 and the stun has 2.5 left, so its length comes from the record
    // and not from the frost.
    EXPECT_FLOAT_EQ(stun->getRemaining(), 2.5f);
}

TEST_F(StatusEffectsTest, DarknessValuesFollowTheirPowers)
{
    ASSERT_TRUE(loadRecords());
    CBuff* darkness = apply(mpTarget, "Buff_PlayerFacing_DefensiveDebuff", 5.0f, mpSource);
    ASSERT_NE(darkness, nullptr);
    Kiv::Gameplay::EvalContext context;
    context.init(darkness);
    struct Case {
        int32_t stacks;
        float damage;
    };
    // The fraction is cut off, not rounded: 4.7 gives 4, 6.9 gives 6 and 9.5 gives 9. With no
    // stacks, or more than the three that have a value, the damage is 0.
    for (const Case& c : {Case{0, 0.0f}, Case{1, 4.0f}, Case{2, 6.0f}, Case{3, 9.0f}, Case{4, 0.0f}}) {
        SCOPED_TRACE(c.stacks);
        // Stacks from the previous pass are removed first, so that each case has exactly its own
        // number.
        Kiv::Gameplay::findBuffSet(mpSource)->cancelByTag(hashFnv1a("Buff_Astral_023_LingeringDarkness"));
        if (c.stacks)
            mWorld.grant(mpSource, "Buff_Astral_023_LingeringDarkness", c.stacks);
        EXPECT_FLOAT_EQ(StatusEffects::lingeringDarknessDamage(context).asFloat(), c.damage);
    }

    // The shell's burn and the darkness it applies read the bearer.
    EXPECT_FLOAT_EQ(StatusEffects::darkShellDamage(context).asFloat(), 0.0f);
    mWorld.grant(mpTarget, "Buff_Astral_016_DarkAbilities", 2);
    // Two stacks take float 10 of the shell's record, while the duration below is its float 12,
    // with nothing added yet.
    EXPECT_FLOAT_EQ(StatusEffects::darkShellDamage(context).asFloat(), 2.0f);
    EXPECT_FLOAT_EQ(StatusEffects::darknessDuration(context).asFloat(), 4.0f);
    mWorld.grant(mpTarget, "Buff_PermaUpgrade_Combat_015_StickySubstances", 2);
    mWorld.grant(mpTarget, "Buff_Astral_021_EternalDarkness", 1);
    // The bonuses are summed before they are applied: 2 x 0.25 and 0.5 give a factor of 2, so 4
    // becomes 8. Multiplying them one after the other would give 9.
    EXPECT_FLOAT_EQ(StatusEffects::darknessDuration(context).asFloat(), 4.0f * (1.0f + 2 * 0.25f + 0.5f));

    // Without a source the pulse is float 9 as it stands.
    CBuff* unsourced = apply(mpSource, "Buff_PlayerFacing_DefensiveDebuff");
    Kiv::Gameplay::EvalContext alone;
    alone.init(unsourced);
    EXPECT_FLOAT_EQ(StatusEffects::lingeringDarknessDamage(alone).asFloat(), 4.7f);
}

TEST_F(StatusEffectsTest, TheLightBoltDealsAFractionOfItsOwnersMaximumHealth)
{
    ASSERT_TRUE(loadRecords());
    auto* shot = Kiv::Gameplay::componentAs<Kiv::Gameplay::CShot>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CShot::sTypeIndex, nullptr));
    ASSERT_NE(shot, nullptr);
    Kiv::Gameplay::ShotContext context;
    context.init(shot, 0.0f);
    // With no owner there are no stacks and no maximum health to read, so the result is float 17
    // unscaled.
    EXPECT_FLOAT_EQ(StatusEffects::lightShellShotDamage(context).asFloat(), 0.1f); // no owner
    // The owner is set after the context was initialised and the same context is used below, so
    // the callback has to read the owner from the shot on each call.
    shot->mOwner.set(mpSource);
    struct Case {
        int32_t stacks;
        float damage;
    };
    // Two stacks give 0.2 x 200 = 40 and three give 60; taking the current health of 50 would give
    // 10 and 15. Zero stacks and a fourth stack both give 0.
    for (const Case& c : {Case{0, 0.0f}, Case{2, 0.2f * 200.0f}, Case{3, 0.3f * 200.0f}, Case{4, 0.0f}}) {
        SCOPED_TRACE(c.stacks);
        Kiv::Gameplay::findBuffSet(mpSource)->cancelByTag(hashFnv1a("Buff_Astral_012_Illumination"));
        if (c.stacks)
            mWorld.grant(mpSource, "Buff_Astral_012_Illumination", c.stacks);
        EXPECT_FLOAT_EQ(StatusEffects::lightShellShotDamage(context).asFloat(), c.damage);
    }
}
