// The hero combat perks and trackers on a hero of a content world with the
// game's blocks and a fixed random draw: criticals once per hit, extra hits
// that start nothing further, the interception amounts and its spending of
// revive tokens, the acid window, the delayed spectator camera and the hero
// filter.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/HeroCore/PerkBuffs.h"
#include "Common/Behaviors/HeroCore/TrackerBuffs.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Kiv::Gameplay::DamageRecord;
using Kiv::Solvane::Testing::ContentWorld;

namespace {

namespace A = HeroCore::PerkAttribute;

// Every draw is half way: a chance of at least 0.5 succeeds.
int halfDraw() { return 1 << 30; }

// The hits an actor received, with their flags and amounts.
struct Received {
    uint64_t flags;
    float amount;
};
// Shared by the recorder callback and the tests, since a plain function pointer carries no state
// of its own. It outlives each test, so the fixture empties it and the cases that count hits clear
// it again.
std::vector<Received> gReceived;
// Runs on the actor that carries the recorder whenever it receives damage. Flags and amount are
// copied out, so the tests can read them after the record is gone; a context without a damage
// record adds nothing.
void recordHit(Kiv::Gameplay::EvalContext& context)
{
    const auto* damage = static_cast<const DamageRecord*>(context.mpDamageRecord);
    if (damage)
        gReceived.push_back({damage->mFlags, damage->amount()});
}
// Gives the recorder buff one script: receiving damage is the trigger, and the callback block that
// calls recordHit is what runs.
void buildHitRecorder(CBuff* buff)
{
    Kiv::Gameplay::BuffScript* script = buff->appendOperation();
    script->addTrigger(Kiv::Gameplay::ReceiveDamageTrigger());
    Kiv::Gameplay::CallbackBlockParams params{&recordHit};
    script->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_Callback"), &params));
}
// Ties the builder to its name during static initialisation. The fixture still has to load a
// descriptor of the same name and fold the definitions before the recorder can be applied.
Kiv::Gameplay::BuffDefinitionLink gHitRecorder("PerkTest_HitRecorder", &buildHitRecorder);

// The names that get a descriptor in the fixture; apply() reports a failure for a name it cannot
// find. The upgrade buffs of the interception case are not listed, as they go through the world's
// grant() instead.
const char* const kNames[] = {
    "Buff_Vonnel_CriticalHitter",  "Buff_Vonnel_InterceptDeath", "Buff_Vonnel_Hit_Reaction",
    "Buff_Vonnel_AcidResist",      "Buff_SpectatorCamera",       "Buff_ApplySpectatorCameraAfterDelay",
    "Buff_Stagger_Power",          "Buff_Undying",               "PerkTest_HitRecorder",
    "Buff_Mastery_Praxton_001",    "Buff_Vonnel",
};

// Builds the bytes of a tuning row: 28 floats, all zero except those given. The index counts
// floats and not bytes, so {20, 1.0f} fills bytes 80 to 83, and it must stay below 28.
std::string floats(std::initializer_list<std::pair<uint32_t, float>> values)
{
    std::string bytes(112, '\0');
    for (const auto& [index, value] : values)
        std::memcpy(&bytes[index * 4], &value, sizeof value);
    return bytes;
}

// Fixture with one hero on team 1 and one foe on team 2, both with the same attributes. No frames
// are run: the tests call the damage stages and end buffs by hand, so timing plays no part.
class PerkBuffsTest : public ::testing::Test {
protected:
    PerkBuffsTest()
    {
        std::vector<Kiv::Testing::TestBuff> descriptors;
        for (const char* name : kNames)
            descriptors.push_back({name, 0, 9, true});
        // A check that does not abort, because gtest's fatal assertions return from the function
        // and cannot be used in a constructor. The descriptors are loaded first, then the game's
        // definitions are linked, and the fold comes last, when both are there.
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors(descriptors));
        HeroCore::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        Kiv::Gameplay::setServer(true);
        // With every draw at 0.5 the chances become fixed answers: 0.6 succeeds, 0.4 fails, 1.0
        // succeeds and 0 fails.
        Kiv::Base::setRandomSource(&halfDraw);
        mpHero = withAttributes(mWorld.addPlayer(&mpInfo));
        Kiv::Gameplay::createComponent(mpHero, Kiv::Gameplay::CBuffSet::sTypeIndex);
        mpHero->mTeam = 1;
        mpFoe = withAttributes(mWorld.addActor(0, {2.0f, 0.0f, 0.0f}, 2));
        gReceived.clear();
    }
    ~PerkBuffsTest() override
    {
        // The random source and the server role are set for the whole process, so they are put
        // back here and do not carry over into the next test.
        Kiv::Base::setRandomSource(nullptr);
        Kiv::Gameplay::setServer(false);
    }

    // The values are chosen to work with the fixed draw and with each other. Primary, final strike
    // and special criticals succeed at 0.6, tool and dash ones cannot at 0, and an extra hit is
    // certain at 1.0. Health 30 of 200 with a barrier of 5 makes 35 the lethal amount.
    CActor* withAttributes(CActor* actor)
    {
        Kiv::Testing::giveAttributes(actor, {{A::kHealth, 30.0f},
                                             {A::kHealthMax, 200.0f},
                                             {A::kBarrier, 5.0f},
                                             {A::kCritDamageModifier, 0.5f},
                                             {A::kCritChanceDefense, 0.0f},
                                             {A::kMultiHitChance, 1.0f},
                                             {A::kPrimaryCritChance, 0.6f},
                                             {A::kFinalStrikeCritChance, 0.6f},
                                             {A::kSpecialCritChance, 0.6f},
                                             {A::kToolCritChance, 0.0f},
                                             {A::kDashCritChance, 0.0f}});
        return actor;
    }
    static Kiv::Gameplay::CAttributeSet* attributesOf(CActor* actor)
    {
        return Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(actor);
    }
    // Applies a buff through the actor's buff set and returns the instance found under its name,
    // or null if the descriptor or the set is absent or nothing was applied. Callers therefore
    // assert on the result before using it. The instance is looked up by net id, where 0 means
    // there is none.
    CBuff* apply(CActor* actor, const char* name, float duration = -1.0f)
    {
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        EXPECT_NE(descriptor, nullptr) << name;
        auto* set = Kiv::Gameplay::findBuffSet(actor);
        if (!descriptor || !set)
            return nullptr;
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = descriptor;
        args.mDuration = duration;
        bool created = false;
        set->applyBuff(created, args);
        const uint64_t id = set->getNetId(hashFnv1a(name));
        return id ? set->findByNetId(id) : nullptr;
    }
    // Fills in only the base amounts. A test that goes straight to applyStage also has to set
    // mResult, because the stages that would work it out from the base have not run.
    static DamageRecord hit(CActor* from, CActor* to, uint64_t flags, float amount)
    {
        DamageRecord record;
        record.mSource.set(from);
        record.mTarget.set(to);
        record.mFlags = flags;
        record.mBaseAmount[0] = record.mBaseAmount[1] = amount;
        return record;
    }

    ContentWorld mWorld;
    CActor* mpHero = nullptr;
    CActor* mpFoe = nullptr;
    CPlayerInfo* mpInfo = nullptr;
};

} // namespace

TEST_F(PerkBuffsTest, AHitBecomesCriticalOnceWhateverKindBitsItCarries)
{
    ASSERT_NE(apply(mpHero, "Buff_Vonnel_CriticalHitter"), nullptr);
    struct Case {
        uint64_t flags;
        float defence;
        bool critical;
    };
    const Case cases[] = {
        {0x1, 0.0f, true},          // a chain hit
        {0x1 | 0x4, 0.0f, true},    // primary and special: still one bonus
        {0x80 | 0x1, 0.0f, true},   // a final strike through its own handler
        {0x8, 0.0f, false},         // the tool chance is 0
        {0x1, 0.2f, false},         // 0.6 - 0.2 is below the draw
        {0x1 | 0x100, 0.0f, false}, // already critical
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << " defence " << c.defence);
        // Set again for every case, since the foe is shared and the 0.2 of one case would
        // otherwise carry over into the next.
        attributesOf(mpFoe)->setBase(A::kCritChanceDefense, c.defence);
        DamageRecord record = hit(mpHero, mpFoe, c.flags, 10.0f);
        Kiv::Gameplay::prepareStage(record);
        // The bonus is the 0.5 of kCritDamageModifier, added once. If each kind bit drew for
        // itself, the hit with both primary and special would end at 1.0. A hit that arrives
        // critical keeps its bit but gains no power.
        EXPECT_FLOAT_EQ(record.mPower, c.critical ? 0.5f : 0.0f);
        EXPECT_EQ((record.mFlags & 0x100) != 0, c.critical || (c.flags & 0x100) != 0);
        EXPECT_EQ(record.mFlags & 0x400, 0u); // no mastery
    }
}

// The recorder sits on the foe and sees the hit itself first and the extra one second. The extra
// hit keeps the original flags and gains 0x800, so 0x2001 arrives as 0x2801.
TEST_F(PerkBuffsTest, AnExtraHitCarriesItsFlagsAndStartsNothingFurther)
{
    ASSERT_NE(apply(mpHero, "Buff_Vonnel_CriticalHitter"), nullptr);
    ASSERT_NE(apply(mpFoe, "PerkTest_HitRecorder"), nullptr);
    struct Case {
        uint64_t flags;
        uint64_t extra;
    };
    for (const Case& c : {Case{0x2001, 0x2801}, Case{0x2081, 0x2881}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags);
        gReceived.clear();
        DamageRecord record = hit(mpHero, mpFoe, c.flags, 12.0f);
        // applyStage is entered directly, so the finished amount is written here in place of the
        // stages before it.
        record.mResult[0] = record.mResult[1] = 12.0f;
        Kiv::Gameplay::applyStage(record);
        // The chance for an extra hit is 1.0, so an extra hit that could start another would never
        // stop. Exactly two records show that the chain ends after one.
        ASSERT_EQ(gReceived.size(), 2u);
        // The critical bit is masked out, since this comparison is about the flags carried over
        // and not about whether the extra hit turned critical.
        EXPECT_EQ(gReceived[1].flags & ~uint64_t(0x100), c.extra);
        EXPECT_FLOAT_EQ(gReceived[1].amount, 12.0f);
    }
    // An excluded hit gets no extra hit.
    gReceived.clear();
    // Bit 0x40000000 alone makes the difference: the chance is still 1.0 and the primary bit is
    // set, yet only the hit itself is recorded.
    DamageRecord excluded = hit(mpHero, mpFoe, 0x40000001, 12.0f);
    excluded.mResult[0] = 12.0f;
    Kiv::Gameplay::applyStage(excluded);
    EXPECT_EQ(gReceived.size(), 1u);
}

// Calls the two amount functions directly on heroes with different upgrades. The records hold
// round numbers, so each expected value can be followed by hand.
TEST_F(PerkBuffsTest, InterceptionAmountsFollowTheHerosUpgrades)
{
    ASSERT_TRUE(mWorld.loadRecords({
        {"*PermaUpgrade_Artifact_012_AstralCharm*", "PowerStats", floats({{20, 1.0f}, {21, 0.5f}})},
        {"*PermaUpgrade_Artifact_027_ClanTarvikSeal*", "PowerStats", floats({{20, 0.1f}, {21, 0.05f}}), ArtifactSymbols::kClanTarvikSeal},
        {"*PermaUpgrade_Combat_005_AstralRejuvenation*", "PowerStats", floats({{18, 0.02f}})},
        {"*Buff_Metal_007_SpareBot*", "PowerStats", floats({{17, 4.0f}, {18, 6.0f}, {19, 8.0f}})},
        {"*PermaUpgrade_Combat_002_SavorTheFlavor*", "PowerStats", floats({{18, 0.5f}})},
    }));
    struct Charm {
        int32_t level;
        float seconds;
    };
    // Without the charm the hero gets 2 s. The first level adds word 20 and each further one word
    // 21, so level 1 gives 2 + 1 = 3 and level 3 gives 2 + 1 + 2 * 0.5 = 4.
    for (const Charm& c : {Charm{0, 2.0f}, Charm{1, 3.0f}, Charm{3, 4.0f}}) {
        CActor* hero = withAttributes(mWorld.addActor(0, {}, 1));
        if (c.level)
            mWorld.grant(hero, "Buff_PermaUpgrade_Artifact_012_AstralCharm", c.level);
        EXPECT_FLOAT_EQ(HeroCore::interceptInvulnerabilityDuration(hero), c.seconds) << c.level;
    }
    struct Heal {
        int32_t seal, rejuvenation, bots, savor;
        float amount; // with health 30 of 200
    };
    // The heal lifts the hero to a share of the maximum, so current health is subtracted: 0.25 *
    // 200 - 30 = 20. Seal and rejuvenation raise the share, and two seals give 0.4 * 200 - 30 =
    // 50. The bots add a flat amount from words 17 to 19, where a fourth bot still gets the third
    // value, 8. Savor multiplies only the bots' part: 6 + 0.5 * 2 * 6 = 12 on top of 20.
    const Heal heals[] = {
        {0, 0, 0, 0, 0.25f * 200 - 30},
        {2, 0, 0, 0, (0.25f + 0.1f + 0.05f) * 200 - 30},
        {0, 3, 0, 0, (0.25f + 0.06f) * 200 - 30},
        {0, 0, 4, 0, 0.25f * 200 - 30 + 8.0f},
        {0, 0, 2, 2, 0.25f * 200 - 30 + 6.0f + 0.5f * 2 * 6.0f},
    };
    for (const Heal& h : heals) {
        // A new hero for every row, because grants add up and would mix the upgrades of one row
        // into the next.
        CActor* hero = withAttributes(mWorld.addActor(0, {}, 1));
        if (h.seal)
            mWorld.grant(hero, "Buff_PermaUpgrade_Artifact_027_ClanTarvikSeal", h.seal);
        if (h.rejuvenation)
            mWorld.grant(hero, "Buff_PermaUpgrade_Combat_005_AstralRejuvenation", h.rejuvenation);
        if (h.bots)
            mWorld.grant(hero, "Buff_Metal_007_SpareBot", h.bots);
        if (h.savor)
            mWorld.grant(hero, "Buff_PermaUpgrade_Combat_002_SavorTheFlavor", h.savor);
        EXPECT_NEAR(HeroCore::interceptHealAmount(hero), h.amount, 1e-4f)
            << h.seal << " " << h.rejuvenation << " " << h.bots << " " << h.savor;
    }
}

TEST_F(PerkBuffsTest, EachReviveTokenInterceptsOneLethalHit)
{
    // Two tokens for three rounds: the first two lethal hits are intercepted, and the third finds
    // none left.
    mpInfo->mRunStats.setValue(229, 0, 2.0f); // "revive_tokens"
    ASSERT_NE(apply(mpHero, "Buff_Vonnel_InterceptDeath"), nullptr);
    auto* attributes = attributesOf(mpHero);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Every round starts from 30 health again, whatever the round before left behind.
        attributes->setBase(A::kHealth, 30.0f);
        // Not lethal: 30 health plus 5 barrier stand above it.
        DamageRecord light = hit(mpFoe, mpHero, 0x1, 34.0f);
        light.mResult[0] = 34.0f;
        Kiv::Gameplay::applyStage(light);
        // 35 equals 30 health plus 5 barrier, so a hit that only just uses up both already counts
        // as lethal.
        DamageRecord lethal = hit(mpFoe, mpHero, 0x1, 35.0f);
        lethal.mResult[0] = 35.0f;
        const float before = float(PlayerInfo::reviveTokens(*mpInfo));
        Kiv::Gameplay::applyStage(lethal);
        if (before > 0) {
            EXPECT_EQ(float(PlayerInfo::reviveTokens(*mpInfo)), before - 1);
            // The result is 50 however much health was left, because the heal amount subtracts the
            // current health from the share it restores.
            EXPECT_FLOAT_EQ(attributes->getValue(A::kHealth), 0.25f * 200.0f); // F x max
        } else {
            // With nothing to spend the count stays at 0 and does not go below it.
            EXPECT_EQ(PlayerInfo::reviveTokens(*mpInfo), 0);
        }
    }
    EXPECT_EQ(PlayerInfo::reviveTokens(*mpInfo), 0);
}

TEST_F(PerkBuffsTest, AcidLandsOnceAndThenMissesForTheWindow)
{
    ASSERT_NE(apply(mpHero, "Buff_Vonnel_Hit_Reaction"), nullptr);
    // Stops before the apply stage: the result shows what the hit would do, while the hero's
    // health stays as it was. The calls can therefore follow each other without resetting
    // anything.
    auto resolve = [&](uint64_t flags) {
        DamageRecord record = hit(mpFoe, mpHero, flags, 20.0f);
        Kiv::Gameplay::prepareStage(record);
        Kiv::Gameplay::resolveStage(record);
        return record.mResult[0];
    };
    EXPECT_FLOAT_EQ(resolve(0x8000000), 20.0f); // lands and opens the window
    // The first acid hit puts this buff on the hero, and it is the window itself: while it is
    // there, further acid resolves to 0.
    CBuff* window = Kiv::Gameplay::findBuffSet(mpHero)->findByNetId(
        Kiv::Gameplay::findBuffSet(mpHero)->getNetId(hashFnv1a("Buff_Vonnel_AcidResist")));
    ASSERT_NE(window, nullptr);
    EXPECT_FLOAT_EQ(window->getRemaining(), 0.5f);
    EXPECT_FLOAT_EQ(resolve(0x8000000), 0.0f);  // inside the window
    EXPECT_FLOAT_EQ(window->getRemaining(), 0.5f); // not renewed
    EXPECT_FLOAT_EQ(resolve(0x1), 20.0f);       // other damage is untouched
    // Stands in for the half second running out, as no time passes in this test. The next acid hit
    // then lands in full, just like the first.
    window->cancel();
    EXPECT_FLOAT_EQ(resolve(0x8000000), 20.0f); // a new window opens
}

// The two ways a buff can end are told apart: cancelling it does nothing further, while running
// out applies the camera. Calling timeOut() ends it at once, without running the 2 s.
TEST_F(PerkBuffsTest, TheDelayedCameraStartsTheCameraWhenItRunsOut)
{
    CBuff* delayed = apply(mpHero, "Buff_ApplySpectatorCameraAfterDelay", 2.0f);
    ASSERT_NE(delayed, nullptr);
    delayed->cancel(); // a spawn cancels it first: no camera
    // -1 is the answer for a buff the hero does not have, as opposed to a stack count.
    EXPECT_EQ(Kiv::Gameplay::getBuffStacks(mpHero, hashFnv1a("Buff_SpectatorCamera")), -1);
    delayed = apply(mpHero, "Buff_ApplySpectatorCameraAfterDelay", 2.0f);
    ASSERT_NE(delayed, nullptr);
    delayed->timeOut();
    EXPECT_EQ(Kiv::Gameplay::getBuffStacks(mpHero, hashFnv1a("Buff_SpectatorCamera")), 1);
}

TEST_F(PerkBuffsTest, TheHeroFilterTakesLiveHeroesOnly)
{
    Kiv::Gameplay::ActorQuery query;
    Kiv::Gameplay::EvalContext context;
    // The filter only fills in the query, and matches() then judges one actor. Each step below
    // changes a single condition, so every answer can be traced to it.
    HeroCore::filterHeroes(context, query);
    // Bits 5 and 17 mark an actor in the world; bit 0 a live one.
    using Q = Kiv::Gameplay::ActorQuery;
    // All the state flags are set before the first check, so the refusal that follows can only
    // come from the absent base buff.
    Kiv::Gameplay::changeWorldFlags(mpHero, Q::kStateFlag0 | Q::kStateFlag5 | Q::kStateFlag17, true);
    EXPECT_FALSE(query.matches(mpHero)); // no base buff yet
    ASSERT_NE(apply(mpHero, "Buff_Vonnel"), nullptr);
    EXPECT_TRUE(query.matches(mpHero));
    Kiv::Gameplay::changeWorldFlags(mpHero, Q::kStateFlag14, true);
    EXPECT_TRUE(query.matches(mpHero)); // state 0x4000 is included
    // The base buff and the other flags are still in place. Clearing the live bit alone is enough
    // to drop the hero.
    Kiv::Gameplay::changeWorldFlags(mpHero, Q::kStateFlag0, false);
    EXPECT_FALSE(query.matches(mpHero));
}
