// The run's economy in the game's own packed data: every balancer, upgrade,
// artifact, tuning row and tier the content looks up resolves to a record of
// the type it is read as, each upgrade's buff has its descriptor, and the
// values the content's rules are stated with hold.
#include "Common/Behaviors/ActorScaling/ActorScaling.h"
#include "Common/Behaviors/CurrencyBuffs.h"
#include "Common/Behaviors/Destructibles.h"
#include "Common/Behaviors/EnhancementPickups.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Tutorial.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/RewardSelectorLayout.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Solvane {

namespace {

using Kiv::Base::hashFnv1a;

class EconomyDataTest : public ::testing::Test {
protected:
    static Kiv::Testing::RoleWorldOptions shipped()
    {
        Kiv::Testing::RoleWorldOptions options;
        options.mbShippedData = true;
        return options;
    }

    // The record of the key in pool 0 when it is of the type.
    static DesignRecord recordOf(uint32_t key, const Kiv::RTTI::StructType& type)
    {
        const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
        const Kiv::RTTI::TypeInfo* bound = nullptr;
        const void* data = pools ? pools->find(0, key, &bound) : nullptr;
        return DesignRecord::ofType(data, bound, type.value);
    }

    Kiv::Testing::LogCapture mLog;
    Kiv::Testing::RoleWorld mWorld{GameRole::kHost, shipped()};
};

// The upgrades and artifacts the content names in its code, by symbol.
const char* const kNamedUpgrades[] = {
    "*PermaUpgrade_Fortune_011_ScrappyBosses*",      "*PermaUpgrade_Fortune_017_ShimmeringRiches*",
    "*PermaUpgrade_Fortune_018_Scavenger*",          "*PermaUpgrade_Fortune_001_Perchance*",
    "*PermaUpgrade_Fortune_006_PantheonsBlessing*",  "*PermaUpgrade_Combat_001_Health*",
    "*PermaUpgrade_Combat_002_SavorTheFlavor*",      "*PermaUpgrade_Combat_005_AstralRejuvenation*",
    "*PermaUpgrade_Combat_015_StickySubstances*",    "*PermaUpgrade_Vonnel_007_Hammertime*",
    "*PermaUpgrade_Artifact_012_AstralCharm*",       "*PermaUpgrade_Artifact_028_CrackedStasisBeacon*",
    "*PermaUpgrade_Artifact_031_GiantTuskFragment*",
};

// Upgrades and artifacts the content knows by key alone: the scrap-king
// percentage, the triple-coin chance, the doubled-choice base chance and
// the artifacts whose table symbol is not the hash of their record's name.
constexpr uint32_t kKeyedUpgrades[] = {0xd42e0e38u, 0x2df30bd3u, 0x1df6a45eu, 0x202056afu, 0x6b5f2b49u,
                                       0xff84c6d1u, 0x15f143c3u, 0xa6d9f4e1u,
                                       0xb53d4910u, 0x24f78c7cu, 0x9a5a4012u, 0x070f2cf1u, 0x0936242eu,
                                       0x8f5886e3u, 0xa1aae89bu, 0x68f58e01u, 0xb1b4ab6fu, 0xff13164bu,
                                       0xdc6fa99bu, 0x435f81e5u, 0x091bfb25u, 0xb77ebfb4u, 0x03c0a699u};

// The tuning rows of the upgrade and power values, the shimmering coin
// bonus and the two enhancement tier records.
constexpr uint32_t kRows[] = {
    0x3f442994u, 0x1941af2bu, 0xb7a79d5au, 0x19aef365u, 0x7a1c8709u, 0xd814cc3eu, 0x38425b1eu,
    0x5a494c69u, 0xae919f24u, 0xc88f897bu, 0xf536ed95u, 0x532f32cau, 0x12b36b9fu, 0xe3a2211au,
    0x6dbead28u, 0xd34b5517u, 0xf2c2a2b2u, 0x51233d91u, 0xa21f95e6u, 0x17a2ba79u, 0x7d07943du,
    0x8a04fd4cu, 0xfe537d41u, Currency::kShimmeringCoinBonusKey, EnhancementPickups::kMoveSpeedTiersKey,
    hashFnv1a("*Enhancement_DamageBoost*"),
    // The reward boosts' own rows, the lucky dice and the special spice.
    hashFnv1a("*Buff_Reward_Boost_001_HealAtStartOfRoom*"), hashFnv1a("*Buff_Reward_Boost_002_BonusDamage*"),
    hashFnv1a("*Buff_Reward_Boost_003_BonusCritChance*"), hashFnv1a("*Buff_Reward_Boost_004_BonusCritDamage*"),
    hashFnv1a("*Buff_Reward_Boost_005_BonusElementalDamage*"), hashFnv1a("*Buff_Reward_Boost_006_BonusMovespeed*"),
    hashFnv1a("*Buff_Reward_Boost_007_BonusDamageToBarrier*"), hashFnv1a("*Buff_Reward_Boost_008_BonusSpecialDamage*"),
    hashFnv1a("*Buff_Reward_Boost_009_BonusToolDamage*"), hashFnv1a("*Buff_Reward_Boost_010_BonusAttackDamage*"),
    hashFnv1a("*Buff_Reward_Boost_011_BonusDashAttackDamage*"),
    hashFnv1a("*Buff_Reward_Boost_012_BonusSpecialCharge*"), hashFnv1a("*Buff_Reward_Boost_013_BonusToolCharge*"),
    0x99c0b076u, hashFnv1a("*Buff_Ooze_013_SpecialSpice*"),
};

} // namespace

TEST_F(EconomyDataTest, EveryRecordTheContentLooksUpResolves)
{
    ASSERT_TRUE(mWorld.ready());
    for (const char* name : kNamedUpgrades)
        EXPECT_TRUE(recordOf(hashFnv1a(name), DesignTypes::gPermaUpgrade).isValid()) << name;
    for (uint32_t key : kKeyedUpgrades)
        EXPECT_TRUE(recordOf(key, DesignTypes::gPermaUpgrade).isValid()) << std::hex << key;
    for (uint32_t artifact : Currency::allArtifactIds())
        EXPECT_TRUE(recordOf(artifact, DesignTypes::gPermaUpgrade).isValid()) << std::hex << artifact;
    for (uint32_t key : kRows)
        EXPECT_TRUE(recordOf(key, DesignTypes::gPowerStats).isValid()) << std::hex << key;

    // Every area and stage, the thin places and the fallback.
    for (int32_t kind : {1, 2, 3, 4, 5, 6})
        for (int32_t stage = 0; stage <= 6; ++stage)
            EXPECT_TRUE(RewardHelpers::balancerFor(kind, stage).isValid()) << kind << " " << stage;
    for (int32_t kind : {10, 11, 12})
        EXPECT_TRUE(RewardHelpers::balancerFor(kind, 0).isValid()) << kind;
    EXPECT_TRUE(RewardHelpers::findBalancer(RewardHelpers::kFallbackBalancer).isValid());

    for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
}

// A destructible that carries a reward pays from the range the data holds
// under its fixed id: every draw lands in it, both ends are reached, and
// nothing is reported missing.
TEST_F(EconomyDataTest, DestructiblesPayScrapFromTheShippedRange)
{
    ASSERT_TRUE(mWorld.ready());
    const DesignRecord range = recordOf(Destructibles::kScrapRecord, DesignTypes::gPowerStats);
    ASSERT_TRUE(range.isValid());
    Kiv::Gameplay::EvalContext context;
    bool seen[7] = {};
    for (int i = 0; i < 400; ++i) {
        const int32_t amount = Destructibles::destructibleScrapAmount(context);
        ASSERT_GE(amount, 3);
        ASSERT_LE(amount, 6);
        seen[amount] = true;
    }
    EXPECT_TRUE(seen[3] && seen[6]);
    EXPECT_FALSE(mLog.contains("9467744d"));
}

// A common enemy's coins are its share of the room's scrap, multiplied by
// its profile's score and divided by the chapter's divisor for the room: a
// room of the chapter's enemies carries about the balancer's amount between
// them, never many times over. Mini-bosses (score 100) carry more by design.
TEST_F(EconomyDataTest, ACommonEnemyCarriesAboutItsShareOfTheRoomsScrap)
{
    ASSERT_TRUE(mWorld.ready());
    struct Chapter {
        const char* mpMode;
        int32_t mKind;
    };
    const Chapter chapters[] = {{"*GameMode_Rogue_Sewers*", 1},
                                {"*GameMode_Rogue_Docks*", 2},
                                {"*GameMode_Rogue_Streets*", 3},
                                {"*GameMode_Rogue_Junkyard*", 4},
                                {"*GameMode_Rogue_Rooftops*", 5}};
    const char* const commons[] = {"*Profile_Rats_Feral*", "*Profile_SuperSoldier_Vanguard*"};
    namespace Mode = ActorScaling::ModeCurrencyLayout;
    for (const Chapter& chapter : chapters) {
        SCOPED_TRACE(chapter.mpMode);
        const DesignRecord mode = recordOf(hashFnv1a(chapter.mpMode), DesignTypes::gGameMode);
        ASSERT_TRUE(mode.isValid());
        const float divisors[3] = {mode.readF32(Mode::kDivisors), mode.readF32(Mode::kDivisors + 4),
                                   mode.readF32(Mode::kDivisors + 8)};
        const int32_t enemies = mode.readI32(Mode::kBaseEnemies);
        ASSERT_GT(enemies, 0);
        for (const int32_t roomKind : {1, 2, 3, 5, 6}) {
            SCOPED_TRACE(roomKind);
            const DesignRecord balancer = RewardHelpers::balancerFor(chapter.mKind, roomKind);
            ASSERT_TRUE(balancer.isValid());
            const auto budget = static_cast<float>(balancer.readI32(ActorScaling::kBalancerCurrency));
            ASSERT_GT(budget, 0.0f);
            for (const char* name : commons) {
                SCOPED_TRACE(name);
                const DesignRecord profile = recordOf(hashFnv1a(name), DesignTypes::gActorScalingProfile);
                ASSERT_TRUE(profile.isValid());
                const float score = profile.readF32(ActorScalingProfileLayout::kScore);
                ASSERT_GT(score, 0.0f);
                const float share = ActorScaling::currencyAmount(
                    score, 1.0f, budget, ActorScaling::roomDivisor(divisors, roomKind), enemies, 0, 0, chapter.mKind);
                EXPECT_GT(share, 0.0f);
                EXPECT_LE(share * float(enemies), 2.0f * budget);
            }
        }
    }
}

// The arena's enemies pay their share of the biome's thin-place scrap too:
// each arena mode names the enemies a stage's scrap is divided among, so an
// enemy's death pays a share (an arena stage is no chapter room, so the
// built-in divisor applies) and never logs a missing currency.
TEST_F(EconomyDataTest, AnArenaEnemyCarriesItsShareOfTheBiomesScrap)
{
    ASSERT_TRUE(mWorld.ready());
    struct Arena {
        const char* mpMode;
        int32_t mKind;
    };
    const Arena arenas[] = {{"*GameMode_Rogue_Zorva_Thin_Place*", 10},
                            {"*GameMode_Rogue_Junk_City_Thin_Place*", 11},
                            {"*GameMode_Rogue_Sewer_Island_Thin_Place*", 12}};
    namespace Mode = ActorScaling::ModeCurrencyLayout;
    const DesignRecord profile = recordOf(hashFnv1a("*Profile_Rats_Feral*"), DesignTypes::gActorScalingProfile);
    ASSERT_TRUE(profile.isValid());
    const float score = profile.readF32(ActorScalingProfileLayout::kScore);
    for (const Arena& arena : arenas) {
        SCOPED_TRACE(arena.mpMode);
        const DesignRecord mode = recordOf(hashFnv1a(arena.mpMode), DesignTypes::gGameMode);
        ASSERT_TRUE(mode.isValid());
        EXPECT_EQ(mode.readI32(GameModeLayout::kModeKind), arena.mKind);
        const float divisors[3] = {mode.readF32(Mode::kDivisors), mode.readF32(Mode::kDivisors + 4),
                                   mode.readF32(Mode::kDivisors + 8)};
        const int32_t enemies = mode.readI32(Mode::kBaseEnemies);
        const int32_t extra = mode.readI32(Mode::kExtraEnemies);
        EXPECT_GT(enemies, 0);
        EXPECT_GE(extra, 0);
        const DesignRecord balancer = RewardHelpers::balancerFor(arena.mKind, 0);
        ASSERT_TRUE(balancer.isValid());
        const auto budget = static_cast<float>(balancer.readI32(ActorScaling::kBalancerCurrency));
        ASSERT_GT(budget, 0.0f);
        // The fewest and the most enemies the draw can give.
        for (const int32_t draw : {0, extra}) {
            const float share = ActorScaling::currencyAmount(score, 1.0f, budget, ActorScaling::roomDivisor(divisors, 0),
                                                             enemies, extra, draw, arena.mKind);
            EXPECT_GT(share, 0.0f) << draw;
            EXPECT_LE(share * float(enemies + draw), 2.0f * budget) << draw;
        }
    }
    EXPECT_FALSE(mLog.contains("No enemy currency"));
}

// The rooftops tutorial's enemies carry their share of its rooms' scrap as
// the chapters' do (the tutorial's scrap grant then pays nothing), so their
// deaths never log a missing currency.
TEST_F(EconomyDataTest, TheRooftopsTutorialsEnemiesCarryTheirShare)
{
    ASSERT_TRUE(mWorld.ready());
    namespace Mode = ActorScaling::ModeCurrencyLayout;
    const DesignRecord mode = recordOf(hashFnv1a("*GameMode_Rogue_Tutorial*"), DesignTypes::gGameMode);
    ASSERT_TRUE(mode.isValid());
    const int32_t kind = mode.readI32(GameModeLayout::kModeKind);
    EXPECT_EQ(kind, 6);
    const DesignRecord profile = recordOf(hashFnv1a("*Profile_Rats_Feral*"), DesignTypes::gActorScalingProfile);
    ASSERT_TRUE(profile.isValid());
    const float score = profile.readF32(ActorScalingProfileLayout::kScore);
    const float divisors[3] = {mode.readF32(Mode::kDivisors), mode.readF32(Mode::kDivisors + 4),
                               mode.readF32(Mode::kDivisors + 8)};
    const int32_t enemies = mode.readI32(Mode::kBaseEnemies);
    const int32_t extra = mode.readI32(Mode::kExtraEnemies);
    EXPECT_GT(enemies, 0);
    EXPECT_GE(extra, 0);
    // An entry room's balancer; the room keeps the built-in divisor.
    const DesignRecord balancer = RewardHelpers::balancerFor(kind, 0);
    ASSERT_TRUE(balancer.isValid());
    const auto budget = static_cast<float>(balancer.readI32(ActorScaling::kBalancerCurrency));
    ASSERT_GT(budget, 0.0f);
    for (const int32_t draw : {0, extra}) {
        const float share = ActorScaling::currencyAmount(score, 1.0f, budget, ActorScaling::roomDivisor(divisors, 0),
                                                         enemies, extra, draw, kind);
        EXPECT_GT(share, 0.0f) << draw;
        EXPECT_LE(share * float(enemies + draw), 2.0f * budget) << draw;
    }
    EXPECT_FALSE(mLog.contains("No enemy currency"));
}

// Each upgrade's buff and each buff the currency, pickup and station content
// defines has its descriptor in the data, and the run flow's own buffs keep
// theirs beside them.
TEST_F(EconomyDataTest, TheBuffsOfTheEconomyHaveTheirDescriptors)
{
    ASSERT_TRUE(mWorld.ready());
    // In the one "*AllBuffs*" list the game applies buffs by.
    const auto described = [](const char* buff) {
        return Kiv::Gameplay::findNamedDefinition(hashFnv1a(buff), "*AllBuffs*") != nullptr;
    };
    std::vector<uint32_t> upgrades(std::begin(kKeyedUpgrades), std::end(kKeyedUpgrades));
    for (const char* name : kNamedUpgrades)
        upgrades.push_back(hashFnv1a(name));
    for (uint32_t artifact : Currency::allArtifactIds())
        upgrades.push_back(artifact);
    for (uint32_t key : upgrades) {
        const char* buff = recordOf(key, DesignTypes::gPermaUpgrade).readText(PermaUpgradeLayout::kBuffName);
        ASSERT_NE(buff, nullptr) << std::hex << key;
        EXPECT_TRUE(described(buff)) << buff;
    }
    for (const char* buff : Currency::definitionNames())
        EXPECT_TRUE(described(buff)) << buff;
    for (const char* buff :
         {"Buff_Enhancement_DamageBoost", "Buff_Enhancement_MovespeedBoost", "Buff_Enhancement_PickupLockout",
          "Buff_Enhancement_TextLockout", "Buff_Pickup_SpawnLock", "Buff_GenericRewardPickup_Trigger",
          "Buff_GenericRewardPickup_Trigger_Payload", "Buff_DragonCoinPickup_Trigger", "Buff_Rogue_Rewards_Actor",
          "Buff_Lock_Artifact_Cabinet_For_Bearer", "Buff_PermaUpgradeActor_Artifact_Effect", "Buff_Shop_Effect",
          "Buff_QueueRoomTransitionAbility", "Buff_ShowVictoryScreen"})
        EXPECT_TRUE(described(buff)) << buff;
}

// Every upgrade and artifact sells three levels at rising prices, and no
// fourth.
TEST_F(EconomyDataTest, UpgradesAndArtifactsSellThreeLevels)
{
    ASSERT_TRUE(mWorld.ready());
    const auto threeRising = [](auto cost, uint32_t key) {
        int32_t last = 0;
        for (int32_t level = 1; level <= 3; ++level) {
            EXPECT_GT(cost(key, level), last) << std::hex << key << " level " << level;
            last = cost(key, level);
        }
        EXPECT_EQ(cost(key, 4), -1) << std::hex << key;
    };
    for (uint32_t artifact : Currency::allArtifactIds())
        threeRising(RewardHelpers::artifactCost, artifact);
    for (uint32_t artifact : {0x24f78c7cu, 0x0936242eu, 0x03c0a699u, 0x202056afu, 0x6b5f2b49u})
        threeRising(RewardHelpers::artifactCost, artifact);
    for (const char* name : {"*PermaUpgrade_Fortune_011_ScrappyBosses*", "*PermaUpgrade_Combat_001_Health*",
                             "*PermaUpgrade_Vonnel_007_Hammertime*", "*PermaUpgrade_BroPower_Kettlejaw_002*"})
        threeRising(RewardHelpers::permaUpgradeCost, hashFnv1a(name));
}

// The values the rules are stated with: the enhancement tiers replace one
// another, the shimmering bonus is a quarter per modifier, the war staff
// raises boss currencies by 0.1 and 0.05, one pizza box carries two more
// slices, and the bonus room chance comes from the stage's balancer.
TEST_F(EconomyDataTest, TheTiersAndValuesHold)
{
    ASSERT_TRUE(mWorld.ready());
    struct Tier {
        uint32_t key;
        float values[3];
    };
    const Tier tiers[] = {
        {hashFnv1a("*Enhancement_DamageBoost*"), {0.1f, 0.25f, 0.45f}},
        {EnhancementPickups::kMoveSpeedTiersKey, {0.5f, 1.0f, 1.5f}},
    };
    for (const Tier& tier : tiers) {
        float read[3] = {};
        EnhancementPickups::readTiers(tier.key, read);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(read[i], tier.values[i]) << std::hex << tier.key << " tier " << i + 1;
    }
    EXPECT_FLOAT_EQ(DesignRows::entry(DesignRows::powerStats(0, Currency::kShimmeringCoinBonusKey), 0), 0.25f);
    EXPECT_EQ(Currency::coinGrant(10, 1.0f, 0.25f, 2), 15);

    const DesignRecord staff = DesignRows::permaUpgrade(0, hashFnv1a("*PermaUpgrade_Artifact_013_WarStaff*"));
    EXPECT_FLOAT_EQ(staff.readF32(PermaUpgradeLayout::kBonus), 0.1f);
    EXPECT_FLOAT_EQ(staff.readF32(PermaUpgradeLayout::kValue2), 0.05f);

    // No actor: no boxes, no shelf life, the base four.
    EXPECT_EQ(UpgradeValues::carryCapacity(nullptr), 4);
    const DesignRecord box = DesignRows::anyRecord(0, hashFnv1a("*PermaUpgrade_Artifact_010_InsulatedPizzaBox*"));
    EXPECT_EQ(DesignRows::truncToInt(box.readF32(CarryCapacityLayout::kFirstBonus)) + 4, 6);

    struct Chance {
        const char* balancer;
        int32_t chance;
    };
    for (const Chance& c : {Chance{"*Balancer_Sewers_Entry*", 0}, Chance{"*Balancer_Sewers_Early*", 10},
                            Chance{"*Balancer_Docks_Late*", 20}, Chance{"*Balancer_Rooftops_Boss*", 0}})
        EXPECT_EQ(RewardHelpers::balancerValue(RewardHelpers::findBalancer(c.balancer),
                                               RewardBalancerLayout::kBonusRoomChance),
                  c.chance)
            << c.balancer;
    // Later areas pay more for the same stage.
    EXPECT_LT(RewardHelpers::balancerValue(RewardHelpers::balancerFor(1, 6), 0),
              RewardHelpers::balancerValue(RewardHelpers::balancerFor(5, 6), 0));
}

// The death interception reads float 20 (first level) and 21 (each further
// level) of the charm and the seal at byte 4i of their records: the charm
// lengthens the invulnerability with every level, and the seal raises the
// restored share of health with every level while staying below full.
TEST_F(EconomyDataTest, TheInterceptionUpgradesGrowPerLevelAndStayBelowFullHealth)
{
    ASSERT_TRUE(mWorld.ready());
    const auto word = [](const char* symbol, uint32_t index) {
        return DesignRows::anyRecord(0, hashFnv1a(symbol)).readF32(index * 4);
    };
    struct Upgrade {
        const char* symbol;
        float base;    // without the upgrade
        float ceiling; // what no level may reach
    };
    const Upgrade upgrades[] = {
        {"*PermaUpgrade_Artifact_012_AstralCharm*", 2.0f, 10.0f}, // seconds of invulnerability
        {"*PermaUpgrade_Artifact_027_ClanTarvikSeal*", 0.25f, 1.0f}, // share of the maximum health
    };
    for (const Upgrade& u : upgrades) {
        const float first = word(u.symbol, 20);
        const float further = word(u.symbol, 21);
        float previous = u.base;
        for (int32_t level = 1; level <= 3; ++level) {
            const float value = u.base + first + further * float(level - 1);
            EXPECT_GT(value, previous) << u.symbol << " level " << level;
            EXPECT_LT(value, u.ceiling) << u.symbol << " level " << level;
            previous = value;
        }
    }
}

// The offers of rooms and shops: every slot the manager fills lists
// selectors that exist, every selector's entries name rewards that exist,
// and the rewards the rooms name by id are of their kinds.
TEST_F(EconomyDataTest, RoomAndShopOffersResolveDownToTheirRewards)
{
    ASSERT_TRUE(mWorld.ready());
    constexpr uint32_t kSlots[] = {0x754999cfu, 0xdfa2734fu, 0x218ccf98u, 0xb4580158u, 0x87dc4bfeu, 0xecafcdb2u,
                                   0x8fa74368u, 0x22077bc2u, 0x1d01329du, 0xe34d0b08u, 0xcfd78362u, 0xa395fa97u,
                                   0xf7d1c3ceu, 0x51638db3u, 0x531198dbu, 0x8c54f934u};
    const uint32_t entrySize = RewardSelectorEntryLayout::kSize;
    for (uint32_t slot : kSlots) {
        const DesignRecord candidates = recordOf(slot, DesignTypes::gRewardSlotSelector);
        ASSERT_TRUE(candidates.isValid()) << std::hex << slot;
        EXPECT_GT(candidates.listCount(RewardSlotCandidatesLayout::kSelectors), 0u) << std::hex << slot;
        for (uint32_t i = 0; const void* entry = candidates.listAt(RewardSlotCandidatesLayout::kSelectors, i); ++i) {
            const char* name = DesignRecord(entry, StringEntryLayout::kSize).readText(StringEntryLayout::kText);
            ASSERT_NE(name, nullptr);
            const DesignRecord selector = recordOf(hashFnv1a(name), DesignTypes::gRewardBucket);
            ASSERT_TRUE(selector.isValid()) << name;
            EXPECT_GE(selector.readI32(RewardSelectorLayout::kEligibility), 5) << name;
            EXPECT_GT(selector.listCount(RewardSelectorLayout::kEntries), 0u) << name;
            for (uint32_t j = 0; const void* pick = selector.listAt(RewardSelectorLayout::kEntries, j); ++j) {
                const DesignRecord weighted(pick, entrySize);
                EXPECT_GT(weighted.readF32(RewardSelectorEntryLayout::kWeight), 0.0f) << name;
                const char* reward = weighted.readText(RewardSelectorEntryLayout::kRewardSymbol);
                ASSERT_NE(reward, nullptr) << name;
                const RewardDefinitionView view = RewardDefinitionView::find(hashFnv1a(reward));
                EXPECT_TRUE(view.isValid()) << reward;
                // A reward its player takes is granted one level above the
                // one held, up to its highest: one without a level grants
                // nothing. The two that open a second choice grant none.
                if (view.isValid() && view.kind() != 9 && view.kind() != 11) {
                    EXPECT_GE(view.record().readI32(PurchaseLayout::kRewardMaxLevel), 1) << reward;
                }
            }
        }
    }
    struct Known {
        uint32_t symbol;
        int32_t kind;
    };
    using Manager = CSolvaneRoomRewardsManager;
    for (const Known& known : {Known{Manager::kPowerChoiceReward, 9}, Known{Manager::kUpgradePackReward, 11},
                               Known{Manager::kLightCoinsReward, 13}, Known{Manager::kBonusRoomReward, 3},
                               Known{Manager::kFirstAreaReward, 3}}) {
        const RewardDefinitionView reward = RewardDefinitionView::find(known.symbol);
        ASSERT_TRUE(reward.isValid()) << std::hex << known.symbol;
        EXPECT_EQ(reward.kind(), known.kind) << std::hex << known.symbol;
    }
    // The main offer's fourth slot opens with the first blade, in every kind.
    for (int32_t kind : {1, 2, 3, 4, 5, 7}) {
        RewardHelpers::SlotUnlockEntry entry;
        EXPECT_TRUE(RewardHelpers::slotUnlockEntry(kind, 4, entry)) << kind;
        EXPECT_EQ(entry.mThreshold, 1) << kind;
        EXPECT_EQ(entry.mMaterialKind, 3) << kind;
        EXPECT_FALSE(RewardHelpers::slotUnlockEntry(kind, 2, entry)) << kind;
    }
    for (uint32_t amount : {0x3f0e08d1u, 0x442efe05u, 0x40950cf5u})
        EXPECT_TRUE(recordOf(amount, DesignTypes::gBonusReward).isValid()) << std::hex << amount;
    for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
}

// The rooftops tutorial's first and third rooms override their reward with
// fixed power choices (kind 6): each record names four rewards, all powers,
// so the room's pick grants a power.
TEST_F(EconomyDataTest, TheTutorialRoomsFixedPowerChoicesAreFourPowers)
{
    ASSERT_TRUE(mWorld.ready());
    for (const char* room : {TutorialRoom1::kRoomReward, TutorialRoom3::kRoomReward}) {
        const DesignRecord fixed = recordOf(hashFnv1a(room), DesignTypes::gRoomRewardPowerOverride);
        ASSERT_TRUE(fixed.isValid()) << room;
        std::set<std::string> names;
        for (uint32_t i = 0; i < 4; ++i) {
            const char* symbol = fixed.readText(i * 8);
            ASSERT_NE(symbol, nullptr) << room << " " << i;
            names.insert(symbol);
            const RewardDefinitionView reward = RewardDefinitionView::find(hashFnv1a(symbol));
            ASSERT_TRUE(reward.isValid()) << symbol;
            EXPECT_EQ(reward.kind(), 5) << symbol;
            EXPECT_NE(Kiv::Gameplay::findNamedDefinition(hashFnv1a(reward.name()), "*AllBuffs*"), nullptr) << symbol;
        }
        EXPECT_EQ(names.size(), 4u) << room;
    }
}

// Every reward the power choices draw from is a power (kind 5): a room
// offer claims it as a power, so taking it grants its buff.
TEST_F(EconomyDataTest, ThePowerChoicesListOnlyPowers)
{
    ASSERT_TRUE(mWorld.ready());
    const std::vector<const char*> listed = DesignRows::listedNames(0, RewardHelpers::kAllRewardsList);
    ASSERT_FALSE(listed.empty());
    for (const char* symbol : listed) {
        const RewardDefinitionView reward = RewardDefinitionView::find(hashFnv1a(symbol));
        ASSERT_TRUE(reward.isValid()) << symbol;
        EXPECT_EQ(reward.kind(), 5) << symbol;
        EXPECT_EQ(RewardHelpers::claimTypeOfKind(reward.kind()), 3) << symbol;
        ASSERT_NE(reward.name(), nullptr) << symbol;
    }
}

// The heroes' masteries and affinities and the common masteries are offered
// by the power choices in a choice of their own (element 2), each with its
// buff's descriptor; each belongs to one of the six heroes, whose actor
// record ships, or to any hero, and every hero has its own.
TEST_F(EconomyDataTest, TheHeroPowersAreOfferedToShippedHeroes)
{
    ASSERT_TRUE(mWorld.ready());
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    ASSERT_NE(pools, nullptr);
    std::set<int32_t> owners;
    for (const char* symbol : DesignRows::listedNames(0, RewardHelpers::kAllRewardsList)) {
        const RewardDefinitionView reward = RewardDefinitionView::find(hashFnv1a(symbol));
        const char* buff = reward.name();
        if (!buff || (std::strncmp(buff, "Buff_Mastery_", 13) != 0 && std::strncmp(buff, "Buff_Affinity_", 14) != 0))
            continue;
        EXPECT_EQ(reward.element(), 2) << symbol;
        EXPECT_NE(Kiv::Gameplay::findNamedDefinition(hashFnv1a(buff), "*AllBuffs*"), nullptr) << buff;
        const int32_t hero = RewardHelpers::heroOfPower(buff);
        EXPECT_NE(hero, RewardHelpers::kNoHero) << buff;
        owners.insert(hero);
    }
    for (const HeroPredicates::HeroSymbols& hero : HeroPredicates::kHeroSymbols) {
        const Kiv::RTTI::TypeInfo* type = nullptr;
        EXPECT_NE(pools->find(0, hero.mPrimary, &type), nullptr) << std::hex << hero.mPrimary;
    }
    EXPECT_EQ(owners, (std::set<int32_t>{RewardHelpers::kAnyHero, 0, 1, 2, 3, 4, 5}));
}

// A random-power reward draws from the shipped list of power-ability markers:
// every draw is one of the family tools, and each of them comes up.
TEST_F(EconomyDataTest, ARandomPowerIsOneOfTheFamilyTools)
{
    ASSERT_TRUE(mWorld.ready());
    std::set<std::string> drawn;
    for (int i = 0; i < 400; ++i) {
        const uint32_t picked = RewardHelpers::randomEligiblePower(nullptr);
        const RewardDefinitionView reward = RewardDefinitionView::find(picked);
        ASSERT_TRUE(reward.isValid()) << std::hex << picked;
        ASSERT_NE(reward.name(), nullptr);
        drawn.insert(reward.name());
    }
    const std::set<std::string> tools = {
        "BuffMarker_Ability_Ooze_001_OozeShurikens",    "BuffMarker_Ability_Ooze_002_UnstableCanister",
        "BuffMarker_Ability_Flame_001_Fireball",        "BuffMarker_Ability_Flame_002_MeteorStorm",
        "BuffMarker_Ability_Ninja_001_SmokeBomb",       "BuffMarker_Ability_Ninja_002_ShurikenStorm",
        "BuffMarker_Ability_Zhelk_001_ElectricShurikens", "BuffMarker_Ability_Zhelk_002_LightningRod",
        "BuffMarker_Ability_Water_001_WaterSweep",      "BuffMarker_Ability_Water_002_RideTheWave",
        "BuffMarker_Ability_Metal_001_AttackDrone",     "BuffMarker_Ability_Metal_002_ZhelkDrone"};
    EXPECT_EQ(drawn, tools);
}

// Each hero's lifetime buff applies its two partner powers with the id of a
// record of their own: that record is the power's reward, a hero power
// (kind 8) naming the power's buff, with a title and an icon, so the run's
// screens list the power at its upgrade's level. No power choice offers it.
TEST_F(EconomyDataTest, EveryPartnerPowerIsAHeroPowerUnderItsLifetimeBuffsId)
{
    ASSERT_TRUE(mWorld.ready());
    struct PartnerPower {
        const char* buff;
        uint32_t id;
    };
    const PartnerPower powers[] = {
        {"Buff_BroPower_Yuskavarin_001", 0xcadca3fau}, {"Buff_BroPower_Yuskavarin_002", 0x2ce3fa05u},
        {"Buff_BroPower_Jexamunde_001", 0x0e0ebf3cu},  {"Buff_BroPower_Jexamunde_002", 0xe80c44d3u},
        {"Buff_BroPower_Zevrakin_001", 0xf2110da0u},   {"Buff_BroPower_Zevrakin_002", 0x9c0e47a7u},
        {"Buff_BroPower_Praxton_001", 0xa2ef1ccfu},    {"Buff_BroPower_Praxton_002", 0x18f21528u},
        {"Buff_BroPower_UlveyDorsk_001", 0xdb88fb7au}, {"Buff_BroPower_UlveyDorsk_002", 0x3d905185u},
        {"Buff_BroPower_Kettlejaw_001", 0xca9e9be7u},  {"Buff_BroPower_Kettlejaw_002", 0x20a161e0u},
    };
    std::set<uint32_t> listed;
    for (const char* symbol : DesignRows::listedNames(0, RewardHelpers::kAllRewardsList))
        listed.insert(RewardDefinitionView::find(hashFnv1a(symbol)).nameHash());
    for (const PartnerPower& power : powers) {
        SCOPED_TRACE(power.buff);
        const RewardDefinitionView reward = RewardDefinitionView::find(power.id);
        ASSERT_TRUE(reward.isValid());
        ASSERT_NE(reward.name(), nullptr);
        EXPECT_STREQ(reward.name(), power.buff);
        EXPECT_EQ(reward.kind(), 8);
        EXPECT_EQ(reward.element(), 2);
        EXPECT_NE(reward.titleId(), nullptr);
        EXPECT_NE(reward.iconAtlas(), nullptr);
        EXPECT_NE(reward.iconFrame(), nullptr);
        EXPECT_EQ(reward.tagCount(RewardDefinitionView::kGrantedTags), 0u) << "a partner power takes no slot";
        EXPECT_EQ(listed.count(hashFnv1a(power.buff)), 0u) << "no power choice offers it";
    }
    for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
}

// Without its upgrade a partner power reads the first entry of its group, so
// each of those entries holds a value of its own; Kettlejaw's boss-defeat
// currency alone pays nothing before the first bought level.
TEST_F(EconomyDataTest, EveryPartnerPowerHasItsValueBeforeAnyUpgrade)
{
    ASSERT_TRUE(mWorld.ready());
    const MetaRecord saved = GameStateRecord::instance()->mLifetime;
    GameStateRecord::instance()->mLifetime.mUpgrades.clear();
    using Reading = float (*)(Kiv::Gameplay::CActor*, int32_t);
    struct BaseSlot {
        const char* power;
        uint32_t entry;
        Reading reading;
    };
    const BaseSlot slots[] = {
        {"Buff_BroPower_Yuskavarin_001", 16, UpgradeValues::yuskavarin1Group4},
        {"Buff_BroPower_Yuskavarin_001", 8, UpgradeValues::yuskavarin1Group2},
        {"Buff_BroPower_Yuskavarin_002", 0, UpgradeValues::yuskavarin2Group0},
        {"Buff_BroPower_Zevrakin_001", 8, UpgradeValues::zevrakin1Group2},
        {"Buff_BroPower_Zevrakin_002", 16, UpgradeValues::zevrakin2Group4},
        {"Buff_BroPower_Praxton_001", 0, UpgradeValues::praxton1Group0},
        {"Buff_BroPower_Praxton_002", 0, UpgradeValues::praxton2Group0},
        {"Buff_BroPower_Praxton_002", 8, UpgradeValues::praxton2Group2},
        {"Buff_BroPower_Jexamunde_001", 16,
         [](Kiv::Gameplay::CActor* actor, int32_t pool) { return UpgradeValues::jexamundeSavorTheFlavor(actor, pool).mValue; }},
        {"Buff_BroPower_Jexamunde_002", 16, UpgradeValues::jexamunde2Group4},
        {"Buff_BroPower_UlveyDorsk_001", 12, UpgradeValues::ulveyDorsk1Group3},
        {"Buff_BroPower_UlveyDorsk_002", 16, UpgradeValues::ulveyDorsk2Group4},
        {"Buff_BroPower_Kettlejaw_001", 16, UpgradeValues::kettlejaw1Group4},
        {"Buff_BroPower_Kettlejaw_002", 12, UpgradeValues::kettlejaw2Group3},
    };
    for (const BaseSlot& slot : slots) {
        SCOPED_TRACE(std::string(slot.power) + " entry " + std::to_string(slot.entry));
        const uint32_t key = UpgradeValues::partnerPowerRowKey(hashFnv1a(slot.power));
        const DesignRecord row = recordOf(key, DesignTypes::gPowerStats);
        ASSERT_TRUE(row.isValid());
        const float value = DesignRows::entry(row, slot.entry);
        EXPECT_EQ(slot.reading(nullptr, 0), value) << "the game reads another entry at level 0";
        if (slot.entry == 16 && std::string(slot.power) == "Buff_BroPower_Kettlejaw_001")
            EXPECT_EQ(value, 0.0f);
        else
            EXPECT_GT(value, 0.0f);
    }
    GameStateRecord::instance()->mLifetime = saved;
    for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
}

} // namespace Kiv::Solvane
