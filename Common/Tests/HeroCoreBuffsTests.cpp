// The hero core definitions built on a hero with the game's blocks: the
// lifetime buffs' identity bits, base and power buffs, tags and their end;
// the base buff's companions, flourish, hero tag, revive-token interception
// and story-mode and dodge handling of a hit.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Kiv::Solvane::Testing::ContentWorld;

namespace {

// The fixture loads a descriptor for each of these names, and apply finds a buff only through its
// descriptor. A test that applies another buff has to add its name here, as was done for the
// listener at the end.
const char* const kHeroBuffs[] = {
    "Buff_Vonnel",
    "Buff_Yuskavarin_LifetimeBuff",
    "Buff_Jexamunde_LifetimeBuff",
    "Buff_Praxton_LifetimeBuff",
    "Buff_Zevrakin_LifetimeBuff",
    "Buff_UlveyDorsk_LifetimeBuff",
    "Buff_Kettlejaw_LifetimeBuff",
    "Buff_BroPower_Zevrakin_001",
    "Buff_BroPower_Zevrakin_002",
    "Buff_BroPower_Praxton_001",
    "Buff_BroPower_Praxton_002",
    "Buff_Vonnel_Hit_Reaction",
    "Buff_Vonnel_CriticalHitter",
    "Buff_FailsafeTransition_Controller",
    "Buff_Zhelk_OnHit_Effect_Control",
    "Buff_Flame_OnHit_Effect_Control",
    "Buff_Ooze_OnHit_Effect_Control",
    "Buff_Vonnel_PowerUpGained_Effect",
    "Buff_Vonnel_InterceptDeath",
    "Buff_HideHeroIndicator",
    "Buff_PermaUpgrade_Artifact_011_HeartOfOskel",
    "HeroCoreTest_DodgeListener",
};

// A listener on the hero that counts the dodge event.
int gDodgeEvents = 0;
void countDodge(Kiv::Gameplay::EvalContext&) { ++gDodgeEvents; }
// One operation: the custom event the base buff raises on a dodge triggers a callback block, which
// adds one to gDodgeEvents. It works only on an actor that holds this buff.
void buildDodgeListener(CBuff* buff)
{
    Kiv::Gameplay::BuffScript* script = buff->appendOperation();
    script->addTrigger(Kiv::Gameplay::CustomEventTrigger("Buff_Vonnel_DodgedDamage"));
    Kiv::Gameplay::CallbackBlockParams params{&countDodge};
    script->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_Callback"), &params));
}
// A static object, so name and builder are linked before any fixture folds the definitions.
Kiv::Gameplay::BuffDefinitionLink gDodgeListener("HeroCoreTest_DodgeListener", &buildDodgeListener);

// Callers test an absent buff with "at most 0" rather than "equal to 0", so they do not depend on
// which non-positive value is returned.
int32_t stacksOf(CActor* actor, const char* buff) { return Kiv::Gameplay::getBuffStacks(actor, hashFnv1a(buff)); }

class HeroCoreBuffsTest : public ::testing::Test {
protected:
    HeroCoreBuffsTest()
    {
        std::vector<Kiv::Testing::TestBuff> descriptors;
        for (const char* name : kHeroBuffs)
            descriptors.push_back({name, 0, 3, true});
        // EXPECT rather than ASSERT, since the ASSERT macros return from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors(descriptors));
        // Linking comes before folding, so that the hero core definitions are among those folded,
        // and both come before the hero gets its first buff.
        HeroCore::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        mpHero = mWorld.addPlayer(&mpInfo);
        // The hero needs its buff set and tag manager before a buff is applied: the buffs are
        // looked up in the one and the tags counted in the other.
        Kiv::Gameplay::createComponent(mpHero, Kiv::Gameplay::CBuffSet::sTypeIndex);
        mpTags = static_cast<CSolvaneTagManager*>(
            Kiv::Gameplay::createComponent(mpHero, CSolvaneTagManager::sTypeIndex));
        // The enemies in these tests are added with team 2, so they are on the other side from the
        // hero.
        mpHero->mTeam = 1;
    }

    // Applies the definition by its descriptor in "*AllBuffs*".
    CBuff* apply(const char* name)
    {
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        // The function returns a value, so ASSERT cannot be used. The expectation reports the
        // missing name, and the early return keeps the null descriptor from being dereferenced
        // below.
        EXPECT_NE(descriptor, nullptr) << name;
        if (!descriptor)
            return nullptr;
        mWorld.addBuff(mpHero, *descriptor, 1);
        auto* set = Kiv::Gameplay::findBuffSet(mpHero);
        // The instance is found again by name: hash to net id, net id to buff. An id of 0 means
        // the hero does not hold the buff, and the caller gets null.
        const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
        return id ? set->findByNetId(id) : nullptr;
    }

    ContentWorld mWorld;
    CActor* mpHero = nullptr;
    CPlayerInfo* mpInfo = nullptr;
    CSolvaneTagManager* mpTags = nullptr;
};

} // namespace

TEST_F(HeroCoreBuffsTest, ALifetimeBuffMarksTheHeroAndKeepsItsBuffsWhileItLasts)
{
    ASSERT_NE(mpTags, nullptr);
    CBuff* lifetime = apply("Buff_Praxton_LifetimeBuff");
    ASSERT_NE(lifetime, nullptr);
    // Bit 46 is this hero's own flag and bit 33 the one the heroes share. Comparing the masked
    // flags with the whole mask demands both bits and ignores any others that are set.
    const uint64_t praxton = (1ull << 46) | (1ull << 33);
    EXPECT_EQ(Kiv::Gameplay::getWorldFlags(mpHero) & praxton, praxton);
    // Only the lifetime buff was applied, so the base buff and the two power buffs must have come
    // from it.
    EXPECT_EQ(stacksOf(mpHero, "Buff_Vonnel"), 1);
    EXPECT_EQ(stacksOf(mpHero, "Buff_BroPower_Praxton_001"), 1);
    EXPECT_EQ(stacksOf(mpHero, "Buff_BroPower_Praxton_002"), 1);
    for (int32_t tag : {97, 70, 83, 68})
        EXPECT_EQ(mpTags->count(tag), 1) << tag;
    // The power buffs find their design records under their keys.
    auto* set = Kiv::Gameplay::findBuffSet(mpHero);
    CBuff* power = set->findByNetId(set->getNetId(hashFnv1a("Buff_BroPower_Praxton_002")));
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->getId(), 0x18f21528u);
    EXPECT_LT(power->getRemaining(), 0.0f); // without end

    // The base buff keeps its companions without end.
    for (const char* companion : {"Buff_Vonnel_Hit_Reaction", "Buff_Vonnel_CriticalHitter",
                                  "Buff_FailsafeTransition_Controller", "Buff_Zhelk_OnHit_Effect_Control",
                                  "Buff_Flame_OnHit_Effect_Control", "Buff_Ooze_OnHit_Effect_Control"})
        EXPECT_EQ(stacksOf(mpHero, companion), 1) << companion;

    lifetime->cancel();
    // Zero demands that both bits are gone, where a mere inequality with the mask would pass with
    // one of them left.
    EXPECT_EQ(Kiv::Gameplay::getWorldFlags(mpHero) & praxton, 0u);
    EXPECT_LE(stacksOf(mpHero, "Buff_Vonnel"), 0);
    EXPECT_LE(stacksOf(mpHero, "Buff_BroPower_Praxton_001"), 0);
    EXPECT_LE(stacksOf(mpHero, "Buff_Flame_OnHit_Effect_Control"), 0); // the base buff's end took its companions
    for (int32_t tag : {97, 70, 83, 68})
        EXPECT_EQ(mpTags->count(tag), 1) << tag; // kept

    // Applied again: the tags rise once more.
    ASSERT_NE(apply("Buff_Praxton_LifetimeBuff"), nullptr);
    // The end of the first buff left the tags at 1, so the second application brings this one to
    // 2. The base buff had ended with the first, so it is back at a single stack.
    EXPECT_EQ(mpTags->count(97), 2);
    EXPECT_EQ(stacksOf(mpHero, "Buff_Vonnel"), 1);
}

TEST_F(HeroCoreBuffsTest, TheHeroTagRisesOnlyWhenLightCoinsAreOpen)
{
    // With no run counted yet the light coins are closed, and the base buff leaves tag 36 alone.
    ASSERT_NE(apply("Buff_Vonnel"), nullptr);
    EXPECT_EQ(mpTags->count(36), 0);

    // Five runs is the lowest number that opens the light coins; four do not.
    mpInfo->mLifetimeStats.setValue(10, 0, 5.0f); // "runs_started"
    CBuff* base = Kiv::Gameplay::findBuffSet(mpHero)->findByNetId(
        Kiv::Gameplay::findBuffSet(mpHero)->getNetId(hashFnv1a("Buff_Vonnel")));
    ASSERT_NE(base, nullptr);
    // The base buff is ended and applied anew so that its start runs again with the new statistic
    // in place.
    base->cancel();
    ASSERT_NE(apply("Buff_Vonnel"), nullptr);
    EXPECT_EQ(mpTags->count(36), 1);
    // The instance found earlier has been cancelled, so the new one is looked up by name.
    base = Kiv::Gameplay::findBuffSet(mpHero)->findByNetId(
        Kiv::Gameplay::findBuffSet(mpHero)->getNetId(hashFnv1a("Buff_Vonnel")));
    ASSERT_NE(base, nullptr);
    base->cancel();
    EXPECT_EQ(mpTags->count(36), 1); // nothing undone at the end
}

namespace {

// A hit from the attacker on the victim, raised as the damage-modify event
// on the buff.
Kiv::Gameplay::DamageRecord hit(CActor* attacker, CActor* victim, uint64_t flags = 0x2001)
{
    Kiv::Gameplay::DamageRecord damage;
    damage.mSource.set(attacker);
    damage.mTarget.set(victim);
    damage.mBaseAmount[0] = damage.mBaseAmount[1] = 100.0f;
    // The default flags leave bit 0x200 clear, so a dodge mark shows as 0x2201 against 0x2001.
    damage.mFlags = flags;
    damage.mSourceGuid = Kiv::Gameplay::getWorldId(attacker);
    return damage;
}

void modify(CBuff* buff, Kiv::Gameplay::DamageRecord& damage)
{
    // The event carries the address of the record as an integer, and the handlers write their
    // changes into the caller's record. The tests read it straight after this call, so they rely
    // on the handlers having run by then.
    buff->raiseEvent(Kiv::Gameplay::BuffEvents::kOnPreCalculateDamage, reinterpret_cast<uint64_t>(&damage), true);
}

} // namespace

TEST_F(HeroCoreBuffsTest, StoryModeScalesTheHerosHitsByModeKind)
{
    // One base buff serves both directions: a hit the hero deals gains mPower, a hit the hero
    // takes gains mReduction, and the other field must stay at zero.
    CBuff* base = apply("Buff_Vonnel");
    ASSERT_NE(base, nullptr);
    CActor* enemy = mWorld.addActor(0, {3.0f, 0.0f, 0.0f}, 2);
    mWorld.addLevel();
    mWorld.addMode();
    struct Case {
        int32_t kind;
        int32_t story;
        float bonus;
        float reduction;
    };
    // For kind 3 a dealt hit gains 0.45 and a taken one is reduced by 0.5. The last two rows give
    // zero for different reasons: kind 5 has no fraction, and in the final row story mode is off
    // although the kind would have one.
    const Case cases[] = {
        {1, 1, 0.2f, 0.2f}, {2, 1, 0.35f, 0.3f}, {3, 1, 0.45f, 0.5f},
        {4, 1, 0.5f, 0.6f}, {5, 1, 0.0f, 0.0f},  {3, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Kind and story flag as one number, so 31 and 30 tell the two rows of kind 3 apart in a
        // failure message.
        SCOPED_TRACE(c.kind * 10 + c.story);
        mWorld.setModeI32(GameModeLayout::kModeKind, c.kind);
        mWorld.setLevelInt(hashFnv1a("kScriptVar_StoryMode_IsActive"), c.story);
        // A new record for each direction, so that nothing written for the dealt hit can show in
        // the taken one.
        Kiv::Gameplay::DamageRecord dealt = hit(mpHero, enemy);
        modify(base, dealt);
        EXPECT_FLOAT_EQ(dealt.mPower, c.bonus);
        EXPECT_EQ(dealt.mReduction, 0.0f);
        Kiv::Gameplay::DamageRecord taken = hit(enemy, mpHero);
        modify(base, taken);
        EXPECT_FLOAT_EQ(taken.mReduction, c.reduction);
        EXPECT_EQ(taken.mPower, 0.0f);
        // The hero holds no dodge perk here, so the dodge mark must stay clear and the reduction
        // is story mode's alone.
        EXPECT_EQ(taken.mFlags & 0x200, 0u);
    }
}

TEST_F(HeroCoreBuffsTest, ADodgedHitIsCancelledMarkedAndNotAlsoReduced)
{
    // The two floats lie at bytes 80 and 84: the chance of the first stack and the gain for each
    // further one. Two stacks give 0.5 + 0.5 = 1.
    ASSERT_TRUE(mWorld.loadRecords({{"*PermaUpgrade_Artifact_011_HeartOfOskel*", "PowerStats", [] {
                                         std::string bytes(112, '\0');
                                         const float half = 0.5f;
                                         std::memcpy(&bytes[80], &half, 4);
                                         std::memcpy(&bytes[84], &half, 4);
                                         return bytes;
                                     }(),
                                     ArtifactSymbols::kHeartOfOskel}}));
    CBuff* base = apply("Buff_Vonnel");
    ASSERT_NE(base, nullptr);
    CBuff* artifact = apply("Buff_PermaUpgrade_Artifact_011_HeartOfOskel");
    ASSERT_NE(artifact, nullptr);
    artifact->addStacks(1); // two stacks: a chance of 1
    CActor* enemy = mWorld.addActor(0, {3.0f, 0.0f, 0.0f}, 2);
    mWorld.addLevel();
    mWorld.addMode();
    // Kind 3 with story mode on would reduce this hit by 0.5, so the zero expected below shows
    // that the dodge keeps the reduction out.
    mWorld.setModeI32(GameModeLayout::kModeKind, 3);
    mWorld.setLevelInt(hashFnv1a("kScriptVar_StoryMode_IsActive"), 1);
    const Kiv::Base::RandomSource previous = Kiv::Base::getRandomSource();
    // The least favourable draw, so the hit is dodged only because the chance is a full 1.
    Kiv::Base::setRandomSource([] { return 0x7fffffff; }); // the highest draw

    ASSERT_NE(apply("HeroCoreTest_DodgeListener"), nullptr);
    // The counter is a global that keeps its value between tests.
    gDodgeEvents = 0;
    Kiv::Gameplay::DamageRecord taken = hit(enemy, mpHero);
    modify(base, taken);
    EXPECT_EQ(gDodgeEvents, 1);
    // Far above the base amount of 100, which is how a dodge cancels the hit.
    EXPECT_EQ(taken.mFlatReduction, 9999.0f);
    EXPECT_EQ(taken.mFlags, 0x2201u);
    EXPECT_EQ(taken.mReduction, 0.0f); // no story reduction on a dodged hit

    // An invulnerable hero is neither dodged nor reduced.
    Kiv::Gameplay::changeWorldFlags(mpHero, 0x2000, true);
    // The chance is still 1, story mode is still on and the draw is unchanged, so only the flag
    // just set on the hero can explain the zeros. The event count staying at 1 shows that no
    // second dodge was announced.
    Kiv::Gameplay::DamageRecord shielded = hit(enemy, mpHero);
    modify(base, shielded);
    EXPECT_EQ(shielded.mFlatReduction, 0.0f);
    EXPECT_EQ(shielded.mReduction, 0.0f);
    EXPECT_EQ(shielded.mFlags, 0x2001u);
    EXPECT_EQ(gDodgeEvents, 1);
    Kiv::Base::setRandomSource(previous);
}

TEST_F(HeroCoreBuffsTest, EnteringARoomGrantsEndlessRevivesOnlyUnderTheVariable)
{
    CBuff* base = apply("Buff_Vonnel");
    ASSERT_NE(base, nullptr);
    mWorld.addLevel();
    const uint32_t entered = hashFnv1a("HeroCustomEvent_NewRoomEntered");
    // Raised before the variable is set: the buff hears the event but must not grant anything.
    base->raiseEvent(entered, 0, true);
    EXPECT_EQ(mpInfo->mRunStats.getValue(229, 0), 0.0f);
    mWorld.setLevelInt(0x84aeb4de, 1);
    base->raiseEvent(entered, 0, true);
    base->raiseEvent(entered, 0, true);
    // Two entries under the variable add 999 each; the entry before it added nothing.
    EXPECT_EQ(mpInfo->mRunStats.getValue(229, 0), 1998.0f);
    EXPECT_EQ(mpInfo->mLifetimeStats.getValue(229, 0), 0.0f); // the run's statistic only
}

TEST_F(HeroCoreBuffsTest, ABlockerClosingOnTheHeroQueuesTheEjection)
{
    CBuff* lifetime = apply("Buff_Zevrakin_LifetimeBuff");
    ASSERT_NE(lifetime, nullptr);
    // Raised on the lifetime buff itself, not on the base buff it brings. The queued ability then
    // appears as a child of the hero, not of the buff.
    lifetime->raiseEvent(0xde76a1d3, 0, true);
    auto* queued = Kiv::Gameplay::findChild<Kiv::Gameplay::CQueuedAbility>(mpHero);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(uint32_t(queued->mAbilityId), hashFnv1a("Standard_BlockerEjection"));
    EXPECT_EQ(queued->mFlags & 1, 1); // forced
}
