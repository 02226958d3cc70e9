// The callbacks of the hero core buff file: story-mode fractions, the dodge
// chance over fixture design records, light-coin unlocking, the death and
// revive-token tests, the hero identity flags and the call-out filter.
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/RecordingSessionDelegate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::EvalContext;
using Kiv::Solvane::Testing::ContentWorld;
using Kiv::Solvane::Testing::PoolRecord;

namespace {

// The buff whose context the callbacks get; a plain one, so that the test
// links no second record of the hero core file's names.
constexpr const char* kContextBuff = "HeroCoreTest_Context";
// The real base buff, applied by its descriptor.
const Kiv::Gameplay::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 0, {}, 0};

// A "PowerStats"-sized record with the given floats at their indices.
std::string floats(std::initializer_list<std::pair<uint32_t, float>> values)
{
    // The index counts floats, not bytes: index 20 lands at byte 80. The 112 bytes hold indices 0
    // to 27, so a larger one must not be passed. Values not listed stay zero bytes and read as
    // 0.0.
    std::string bytes(112, '\0');
    for (const auto& [index, value] : values)
        std::memcpy(&bytes[index * 4], &value, sizeof value);
    return bytes;
}

class HeroCoreCallbacksTest : public ::testing::Test {
protected:
    // The hero is a plain actor without a CPlayerInfo, and several tests use it for the case where
    // there are no statistics to read. A test that needs them adds a player of its own.
    HeroCoreCallbacksTest()
    {
        mpHero = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 1);
        mpBase = mWorld.grant(mpHero, kContextBuff);
    }

    // Returns a new context each time, so a test can set the damage record, actors or selection on
    // its own copy without affecting another.
    EvalContext contextOfHero()
    {
        EvalContext context;
        context.init(mpBase);
        return context;
    }

    ContentWorld mWorld;
    CActor* mpHero = nullptr;
    Kiv::Gameplay::CBuff* mpBase = nullptr;
};

} // namespace

TEST(HeroCoreModeScaling, FractionsByGameModeKind)
{
    struct Case {
        uint32_t kind;
        float reduction; // A
        float bonus;     // B
    };
    // The two fractions are not interchangeable: kind 2 has the larger value in B (0.35 against
    // 0.3), kind 3 in A (0.5 against 0.45). Kind 0 and the kinds above 4 give zero. The comparison
    // is exact, so the functions must return these very constants.
    const Case cases[] = {{0, 0.0f, 0.0f},  {1, 0.2f, 0.2f},  {2, 0.3f, 0.35f}, {3, 0.5f, 0.45f},
                          {4, 0.6f, 0.5f}, {5, 0.0f, 0.0f}, {6, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(HeroCore::modeScaledA(c.kind), c.reduction);
        EXPECT_EQ(HeroCore::modeScaledB(c.kind), c.bonus);
    }
}

TEST_F(HeroCoreCallbacksTest, ModeScaledValuesReadTheCurrentMode)
{
    EvalContext context = contextOfHero();
    // Without a mode in the world the value falls back to zero instead of failing.
    EXPECT_EQ(HeroCore::modeScaledValueA(context).asFloat(), 0.0f); // no mode
    mWorld.setModeI32(GameModeLayout::kModeKind, 3);
    mWorld.addMode();
    // These are the kind 3 fractions of the table above, now reached through the context and the
    // current mode instead of a passed kind.
    EXPECT_EQ(HeroCore::modeScaledValueA(context).asFloat(), 0.5f);
    EXPECT_EQ(HeroCore::modeScaledValueB(context).asFloat(), 0.45f);
}

TEST_F(HeroCoreCallbacksTest, DodgeChanceOverFixtureRecords)
{
    // The records are laid out in different ways. The first holds a start value at 20 and a gain
    // per further stack at 21; the next three hold one value for each stack count from 1 to 3; the
    // last holds a single value at 18 that is multiplied by the stacks.
    ASSERT_TRUE(mWorld.loadRecords({
        {"*PermaUpgrade_Artifact_011_HeartOfOskel*", "PowerStats", floats({{20, 0.4f}, {21, 0.1f}}), ArtifactSymbols::kHeartOfOskel},
        {"*Buff_Astral_026_Flashbang*", "PowerStats", floats({{17, 0.11f}, {18, 0.12f}, {19, 0.13f}})},
        {"*Ability_Ninja_001_SmokeBomb*", "PowerStats", floats({{17, 0.21f}, {18, 0.22f}, {19, 0.23f}})},
        {"*Buff_Ninja_002_ShinobiSupremacy*", "PowerStats", floats({{1, 0.31f}, {2, 0.32f}, {3, 0.33f}})},
        {"*PermaUpgrade_Vonnel_007_Hammertime*", "PowerStats", floats({{18, 0.05f}})},
    }));
    struct Grant {
        const char* buff;
        int32_t stacks;
    };
    struct Case {
        const char* name;
        std::vector<Grant> grants;
        float chance;
    };
    const char* kOskel = "Buff_PermaUpgrade_Artifact_011_HeartOfOskel";
    const char* kFlash = "Buff_Astral_026_Flashbang";
    const char* kSmoke = "BuffMarker_Ability_Ninja_001_SmokeBomb";
    const char* kSmokeUp = "BuffMarker_Ability_Ninja_001_SmokeBomb_DodgeChance";
    const char* kShinobi = "Buff_Ninja_002_ShinobiSupremacy";
    const char* kHammer = "Buff_PermaUpgrade_Vonnel_007_Hammertime";
    // "f 3" is 0.4 + 2 * 0.1 = 0.6. Perks add up: the last row is 2 * 0.05 + 0.4 + 0.31 = 0.81.
    // One stack in the "g 1" row gives nothing although its record holds 0.11, because there is no
    // blinded attacker. The "h" rows need the second marker as well, at any stack count.
    const Case cases[] = {
        {"no perk", {}, 0.0f},
        {"f 1", {{kOskel, 1}}, 0.4f},
        {"f 3", {{kOskel, 3}}, 0.6f},
        {"g 1, attacker not blinded", {{kFlash, 1}}, 0.0f},
        {"g 2", {{kFlash, 2}}, 0.12f},
        {"g 3", {{kFlash, 3}}, 0.13f},
        {"h 1 with l", {{kSmoke, 1}, {kSmokeUp, 1}}, 0.21f},
        {"h 2 with l", {{kSmoke, 2}, {kSmokeUp, 1}}, 0.22f},
        {"h 3 with l", {{kSmoke, 3}, {kSmokeUp, 1}}, 0.23f},
        {"h 1 without l", {{kSmoke, 1}}, 0.0f},
        {"h 3 without l", {{kSmoke, 3}}, 0.0f},
        {"m 1", {{kShinobi, 1}}, 0.31f},
        {"m 2", {{kShinobi, 2}}, 0.32f},
        {"m 3", {{kShinobi, 3}}, 0.33f},
        {"o 2", {{kHammer, 2}}, 0.1f},
        {"o 2, f 1, m 1", {{kHammer, 2}, {kOskel, 1}, {kShinobi, 1}}, 0.81f},
    };
    // Raised before use, so the first hero stands at x = 10 and none of them on the fixture's hero
    // at the origin.
    int32_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh hero per case: stacks do not carry over.
        CActor* hero = mWorld.addActor(0, {float(10 * ++index), 0.0f, 0.0f}, 1);
        for (const Grant& grant : c.grants)
            mWorld.grant(hero, grant.buff, grant.stacks);
        // The attacker is null throughout. A tolerance is needed because sums such as 0.4 + 0.1 +
        // 0.1 are not exact in float.
        EXPECT_NEAR(HeroCore::dodgeChance(hero, nullptr), c.chance, 1e-6f);
    }
}

TEST_F(HeroCoreCallbacksTest, TheRollTakesOneDrawAndNeverDodgesWithoutAChance)
{
    // Static so that the lambda can use them without a capture.
    static int sDraws = 0;
    static int sValue = 0;
    const Kiv::Base::RandomSource previous = Kiv::Base::getRandomSource();
    Kiv::Base::setRandomSource([] {
        ++sDraws;
        return sValue;
    });
    EvalContext context = contextOfHero();
    // A draw of 0 would pass a comparison that lets equality through, so it is the draw that
    // proves a chance of 0 never dodges.
    sValue = 0; // the lowest draw
    EXPECT_FALSE(HeroCore::rollDodgeChance(context)); // chance 0
    // The draw is taken even though the chance is 0, so each roll moves the random sequence on by
    // one, with or without a perk.
    EXPECT_EQ(sDraws, 1);

    // The first stack gives 0.5 and the second adds 0.5, so the two stacks granted next make a
    // chance of 1.
    ASSERT_TRUE(mWorld.loadRecords(
        {{"*PermaUpgrade_Artifact_011_HeartOfOskel*", "PowerStats", floats({{20, 0.5f}, {21, 0.5f}}), ArtifactSymbols::kHeartOfOskel}}));
    mWorld.grant(mpHero, "Buff_PermaUpgrade_Artifact_011_HeartOfOskel", 2); // chance 1
    // The highest draw must still dodge at a chance of 1; together with the lowest draw above,
    // this fixes both ends of the range.
    sValue = 0x7fffffff;
    EXPECT_TRUE(HeroCore::rollDodgeChance(context));
    EXPECT_EQ(sDraws, 2);
    Kiv::Base::setRandomSource(previous);
}

TEST_F(HeroCoreCallbacksTest, AMissingRecordReadsZero)
{
    CActor* hero = mWorld.addActor(0, {5.0f, 0.0f, 0.0f}, 1);
    // Two stacks would give 0.32 with the fixture records of the earlier test. No records are
    // loaded here, so the lookup finds nothing and the perk counts as zero.
    mWorld.grant(hero, "Buff_Ninja_002_ShinobiSupremacy", 2);
    EXPECT_EQ(HeroCore::dodgeChance(hero, nullptr), 0.0f);
    // A null hero also gives zero, so a caller need not test for one first.
    EXPECT_EQ(HeroCore::dodgeChance(nullptr, nullptr), 0.0f);
}

TEST_F(HeroCoreCallbacksTest, MarkDamageDodgedSetsTheFlag)
{
    Kiv::Gameplay::DamageRecord damage;
    damage.mFlags = 0x2001;
    EvalContext context = contextOfHero();
    // The context only points at the local record, so the mark is written into the caller's record
    // and can be read there.
    context.mpDamageRecord = &damage;
    HeroCore::markDamageDodged(context);
    // Only bit 0x200 is added: 0x2001 becomes 0x2201 and the bits already set are kept.
    EXPECT_EQ(damage.mFlags, 0x2201u);
    context.mpDamageRecord = nullptr;
    HeroCore::markDamageDodged(context); // nothing to mark
}

TEST_F(HeroCoreCallbacksTest, LightCoinsUnlockFromTheLifetimeStatistics)
{
    struct Case {
        const char* name;
        float runsStarted;
        float lightCoins;
        float spentLightCoins;
        bool unlocked;
    };
    // Any one of three conditions is enough: five runs started, something already spent, or a
    // balance that has reached a whole coin. In "one spent" the balance is 1 - 1 = 0, so the
    // spending alone unlocks. A balance of 0.9 falls short and 1.9 does not.
    const Case cases[] = {
        {"four runs", 4.0f, 0.0f, 0.0f, false},   {"five runs", 5.0f, 0.0f, 0.0f, true},
        {"one spent", 0.0f, 1.0f, 1.0f, true},    {"balance 0.9", 0.0f, 0.9f, 0.0f, false},
        {"balance 1.9", 0.0f, 1.9f, 0.0f, true},
    };
    constexpr uint32_t kRunsStarted = 10, kLightCoins = 4, kSpentLightCoins = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayerInfo* info = nullptr;
        // A new player for each case, so that the statistics of one do not count towards the next.
        CActor* player = mWorld.addPlayer(&info);
        ASSERT_NE(info, nullptr);
        info->mLifetimeStats.setValue(kRunsStarted, 0, c.runsStarted);
        info->mLifetimeStats.setValue(kLightCoins, 0, c.lightCoins);
        info->mLifetimeStats.setValue(kSpentLightCoins, 0, c.spentLightCoins);
        // The set has to exist before the context buff is granted to this player.
        Kiv::Gameplay::createComponent(player, Kiv::Gameplay::CBuffSet::sTypeIndex);
        Kiv::Gameplay::CBuff* base = mWorld.grant(player, kContextBuff);
        ASSERT_NE(base, nullptr);
        EvalContext context;
        context.init(base);
        EXPECT_EQ(HeroCore::lightCoinsUnlockedForBearer(context), c.unlocked);
    }
    EvalContext context = contextOfHero(); // no CPlayerInfo
    // With no statistics to read the answer is false, so coins stay locked for a bearer that is
    // not a player.
    EXPECT_FALSE(HeroCore::lightCoinsUnlockedForBearer(context));
}

TEST_F(HeroCoreCallbacksTest, AllyNonHeroSourceAndReviveTokens)
{
    CActor* nibbot = mWorld.addActor(0, {1.0f, 0.0f, 0.0f}, 1);
    CActor* ally = mWorld.addActor(0, {2.0f, 0.0f, 0.0f}, 1);
    mWorld.addBuff(ally, kVonnel, 1);
    // Checks the setup: without this stack the ally would be the same as the nibbot, and the "a
    // hero" row would fail for the wrong reason.
    ASSERT_TRUE(Kiv::Gameplay::hasBuffStacks(ally, Kiv::Base::hashFnv1a("Buff_Vonnel"), 1));
    CActor* enemy = mWorld.addActor(0, {3.0f, 0.0f, 0.0f}, 2);
    struct Case {
        const char* name;
        CActor* killer;
        bool expected;
    };
    // True needs both conditions: the killer is on the hero's team and does not hold the base
    // buff. The ally fails on the buff, the enemy on the team, and a null killer is simply not an
    // ally.
    const Case cases[] = {
        {"team 1, no hero", nibbot, true},
        {"a hero", ally, false},
        {"an enemy", enemy, false},
        {"no killer", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EvalContext context = contextOfHero();
        context.mpFirstActor = mpHero;
        context.mpSecondActor = c.killer;
        EXPECT_EQ(HeroCore::isAllyNonHeroSource(context), c.expected);
    }

    EvalContext context = contextOfHero();
    EXPECT_FALSE(HeroCore::hasReviveToken(context)); // no CPlayerInfo
    CPlayerInfo* info = nullptr;
    CActor* player = mWorld.addPlayer(&info);
    Kiv::Gameplay::createComponent(player, Kiv::Gameplay::CBuffSet::sTypeIndex);
    // The same context is set up again on the player's buff, so the checks below read the player's
    // statistics instead of the plain hero's missing ones.
    context.init(mWorld.grant(player, kContextBuff));
    EXPECT_FALSE(HeroCore::hasReviveToken(context));
    // The token is counted in the run statistics, in the same entry that room entry raises under
    // its level variable. An untouched entry reads as no token, and 1 is enough.
    info->mRunStats.setValue(229, 0, 1.0f);
    EXPECT_TRUE(HeroCore::hasReviveToken(context));
}

TEST_F(HeroCoreCallbacksTest, LocalCoopOrNoSession)
{
    EvalContext context = contextOfHero();
    // With no session in the world the test holds; adding one below turns the answer round.
    EXPECT_TRUE(HeroCore::isLocalCoopOrNoSession(context));
    Kiv::Gameplay::CGameSession* session = mWorld.addSession();
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(HeroCore::isLocalCoopOrNoSession(context)); // a networked session
}

TEST_F(HeroCoreCallbacksTest, HeroFlagsSetTheHerosBitThenTheSharedOne)
{
    EvalContext context = contextOfHero();
    // The expectations build on the flags the hero already had, so the test also shows that those
    // are left alone.
    const uint64_t before = Kiv::Gameplay::getWorldFlags(mpHero);
    HeroCore::setHeroFlags<HeroColours::kZevrakin>(context);
    EXPECT_EQ(Kiv::Gameplay::getWorldFlags(mpHero), before | (1ull << 44) | (1ull << 33));
    HeroCore::setHeroFlags<HeroColours::kKettlejaw>(context);
    // Clearing one hero's flags takes the shared bit 33 with it, even though the other hero's
    // flags were set after it. That leaves bit 48 alone on top of the starting flags, so the order
    // of set and clear matters.
    HeroCore::clearHeroFlags<HeroColours::kZevrakin>(context);
    EXPECT_EQ(Kiv::Gameplay::getWorldFlags(mpHero), before | (1ull << 48));
    // Listed by hero index, and the bits do not rise with it: index 0 has bit 45, index 1 has 43
    // and index 2 has 44.
    const uint32_t bits[] = {45, 43, 44, 46, 47, 48};
    for (uint32_t hero = 0; hero < HeroColours::kHeroCount; ++hero)
        EXPECT_EQ(HeroCore::heroFlag(hero), 1ull << bits[hero]);
    // An index past the last hero gives no bit at all, so setting it would change nothing.
    EXPECT_EQ(HeroCore::heroFlag(HeroColours::kHeroCount), 0u);
}

TEST_F(HeroCoreCallbacksTest, CallOutFilterTakesRankedEnemiesWithinEleven)
{
    const char* kChampion = "Buff_NarrativeMarker_ChampionEnemy";
    // Each actor differs from a match in one point. With the hero at the origin, near at 10 is
    // inside the limit of 11 and far at 11.5 is outside. The friendly one has the marker but the
    // hero's team, and the unmarked one is an enemy in range without a rank.
    CActor* near = mWorld.addActor(0, {10.0f, 0.0f, 0.0f}, 2);
    CActor* far = mWorld.addActor(0, {11.5f, 0.0f, 0.0f}, 2);
    CActor* friendly = mWorld.addActor(0, {2.0f, 0.0f, 0.0f}, 1);
    CActor* unmarked = mWorld.addActor(0, {3.0f, 0.0f, 0.0f}, 2);
    CActor* veteran = mWorld.addActor(0, {4.0f, 0.0f, 0.0f}, 2);
    for (CActor* actor : {near, far, friendly, unmarked, veteran, mpHero}) // live actors
        Kiv::Gameplay::changeWorldFlags(actor, Kiv::Gameplay::ActorQuery::kStateFlag5 |
                                                   Kiv::Gameplay::ActorQuery::kStateFlag17, true);
    // The hero carries the marker too, which shows that the filter does not pick the bearer
    // itself.
    for (CActor* actor : {near, far, friendly, mpHero})
        mWorld.grant(actor, kChampion);
    mWorld.grant(veteran, "Buff_NarrativeMarker_VeteranEnemy");

    // Runs one filter on a fresh context and query, then collects what the query matches. The
    // array takes at most 16 actors, well above the six flagged here, and only the filled part is
    // copied out.
    auto select = [&](void (*filter)(Kiv::Gameplay::BlockContextRef, Kiv::Gameplay::ActorQuery&)) {
        EvalContext context = contextOfHero();
        Kiv::Gameplay::ActorQuery query;
        filter(context, query);
        CActor* found[16] = {};
        const uint32_t count = Kiv::Gameplay::collectActorsMatching(query, found, 16, nullptr);
        return std::vector<CActor*>(found, found + count);
    };
    EXPECT_EQ(select(&HeroCore::filterNearbyRankedEnemy<HeroCore::kChampion>), std::vector<CActor*>{near});
    EXPECT_EQ(select(&HeroCore::filterNearbyRankedEnemy<HeroCore::kVeteran>), std::vector<CActor*>{veteran});
    // No actor holds a marker of this rank, so the result must be empty rather than fall back to
    // the other ranks.
    EXPECT_TRUE(select(&HeroCore::filterNearbyRankedEnemy<HeroCore::kCommon>).empty());

    // Nothing to call out, or no responder to call out with: nothing happens.
    EvalContext context = contextOfHero();
    // The selection of a fresh context is empty, so this is the case with nobody to call out. The
    // second call has a target but no responder. Both must simply return.
    HeroCore::fireNarrativeEnemyResponse<HeroCore::kChampion>(context);
    context.mSelection.add(near);
    HeroCore::fireNarrativeEnemyResponse<HeroCore::kChampion>(context);
    // Without a buff context the filter matches nothing.
    Kiv::Gameplay::TimelineContext timeline;
    Kiv::Gameplay::ActorQuery query;
    // A timeline context takes the place of the buff context. The query must end up matching
    // nobody, not everybody: the flagged actors are still in the world and would be collected by
    // an unrestricted query.
    HeroCore::filterNearbyRankedEnemy<HeroCore::kChampion>(timeline, query);
    CActor* found[4] = {};
    EXPECT_EQ(Kiv::Gameplay::collectActorsMatching(query, found, 4, nullptr), 0u);
}
