// The run details rows on a player and a hero with buffs of each kind: the
// first artifact, the twelve partner powers with their upgrade levels and
// the boosts with their rooms left (0 without a count).
#include "Client/Models/RunDetailsRows.h"
#include "Common/Behaviors/Upgrades/RewardBoosts.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;

TEST(RunDetailsRows, GatherTheArtifactPartnerLevelsAndBoosts)
{
    Kiv::Solvane::Testing::ContentWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Gameplay::CActor* hero = world.addActor();
    ASSERT_NE(hero, nullptr);

    // Nothing carried yet: no artifact, twelve powers at level 0, no boosts.
    RunDetails::Rows rows = RunDetails::gather(hero, hero);
    EXPECT_EQ(rows.mArtifact, 0u);
    ASSERT_EQ(rows.mPartnerPowers.size(), 12u);
    EXPECT_EQ(rows.mPartnerPowers[0].mPower, hashFnv1a("Buff_BroPower_Zevrakin_001"));
    EXPECT_EQ(rows.mPartnerPowers[11].mUpgrade, hashFnv1a("Buff_PermaUpgrade_BroPower_Kettlejaw_002"));
    for (const RunDetails::PartnerPower& power : rows.mPartnerPowers)
        EXPECT_EQ(power.mLevel, 0);
    EXPECT_TRUE(rows.mBoosts.empty());

    Kiv::Gameplay::CBuff* artifact = world.grant(hero, "Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox");
    ASSERT_NE(artifact, nullptr);
    BuffDefinition::markArtifact(artifact);
    world.grant(hero, "Buff_PermaUpgrade_BroPower_Praxton_002", 2);
    Kiv::Gameplay::CBuff* counted = world.grant(hero, "Buff_Reward_Boost_Test_Counted");
    Kiv::Gameplay::CBuff* uncounted = world.grant(hero, "Buff_Reward_Boost_Test_Uncounted");
    Kiv::Gameplay::CBuff* rewardOnly = world.grant(hero, "Buff_Test_RewardOnly");
    ASSERT_TRUE(counted && uncounted && rewardOnly);
    BuffDefinition::markRewardBoost(counted);
    BuffDefinition::markRewardBoost(uncounted);
    BuffDefinition::markPowerBuff(rewardOnly);
    const int32_t rooms = 3;
    std::memcpy(counted->mVariables.find(RewardBoosts::kBuffVar_RoomsLeft, true), &rooms, sizeof rooms);

    rows = RunDetails::gather(hero, hero);
    EXPECT_EQ(rows.mArtifact, hashFnv1a("Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox"));
    EXPECT_EQ(rows.mPartnerPowers[3].mUpgrade, hashFnv1a("Buff_PermaUpgrade_BroPower_Praxton_002"));
    EXPECT_EQ(rows.mPartnerPowers[3].mLevel, 2);
    ASSERT_EQ(rows.mBoosts.size(), 2u);
    EXPECT_EQ(rows.mBoosts[0].mBuff, hashFnv1a("Buff_Reward_Boost_Test_Counted"));
    EXPECT_EQ(rows.mBoosts[0].mRoomsLeft, 3);
    EXPECT_EQ(rows.mBoosts[1].mRoomsLeft, 0);

    // Without actors: no artifact, no boosts.
    rows = RunDetails::gather(nullptr, nullptr);
    EXPECT_EQ(rows.mArtifact, 0u);
    EXPECT_EQ(rows.mPartnerPowers.size(), 12u);
    EXPECT_TRUE(rows.mBoosts.empty());
}

} // namespace

namespace {

// The arena's end of run lists what the player took: flexes and hexes by
// their bits, in the order carried; other reward buffs are neither.
TEST(RunDetailsRows, GatherTheFlexesAndHexesTaken)
{
    Kiv::Solvane::Testing::ContentWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Gameplay::CActor* hero = world.addActor();
    ASSERT_NE(hero, nullptr);
    Kiv::Gameplay::CBuff* flex = world.grant(hero, "Buff_Flex_Test_A");
    Kiv::Gameplay::CBuff* hex = world.grant(hero, "Buff_Hex_Test_A");
    Kiv::Gameplay::CBuff* secondFlex = world.grant(hero, "Buff_Flex_Test_B");
    Kiv::Gameplay::CBuff* power = world.grant(hero, "Buff_Test_Power");
    ASSERT_TRUE(flex && hex && secondFlex && power);
    BuffDefinition::markFlexChoice(flex);
    BuffDefinition::markHexChoice(hex);
    BuffDefinition::markFlexChoice(secondFlex);
    BuffDefinition::markPowerBuff(power);
    const RunDetails::Rows rows = RunDetails::gather(hero, hero);
    EXPECT_EQ(rows.mFlexes, (std::vector<uint32_t>{hashFnv1a("Buff_Flex_Test_A"), hashFnv1a("Buff_Flex_Test_B")}));
    EXPECT_EQ(rows.mHexes, (std::vector<uint32_t>{hashFnv1a("Buff_Hex_Test_A")}));
    const RunDetails::Rows none = RunDetails::gather(nullptr, nullptr);
    EXPECT_TRUE(none.mFlexes.empty() && none.mHexes.empty());
    ASSERT_EQ(none.mPartnerPowers.size(), 12u);
}

} // namespace
