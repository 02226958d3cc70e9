// The numbered description values: each kind shows the query its number
// stands for, for the given actor or none, from the given pool.
#include "Client/Models/DescriptionValues.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Tests/ValueWorld.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Solvane::Testing::addPowerRow;
using Kiv::Solvane::Testing::addUpgrade;
using Kiv::Solvane::Testing::DesignImage;

namespace {

// Row r holds 1000 r + n in entry n.
std::vector<float> rowEntries(int32_t r)
{
    std::vector<float> entries;
    for (int32_t n = 0; n < 20; ++n)
        entries.push_back(float(1000 * r + n));
    return entries;
}

class DescriptionValuesTest : public Kiv::Solvane::Testing::ValueWorld {
protected:
    void SetUp() override
    {
        ValueWorld::SetUp();
        GameStateRecord::instance()->mLifetime.mUpgrades.clear();
        const std::pair<uint32_t, int32_t> rows[] = {
            {0x3f442994u, 1},  {0x1941af2bu, 2},  {0xb7a79d5au, 3},  {0x19aef365u, 4},  {0x7a1c8709u, 5},
            {0xd814cc3eu, 6},  {0x5a494c69u, 7},  {0xae919f24u, 8},  {0xc88f897bu, 9},  {0xf536ed95u, 10},
            {0x532f32cau, 11}, {0x38425b1eu, 12}, {0x12b36b9fu, 13}, {0xe3a2211au, 14}, {0x6dbead28u, 15},
            {0x51233d91u, 16}, {0xd34b5517u, 17}, {0xf2c2a2b2u, 18},
        };
        DesignImage image;
        for (const auto& [key, r] : rows)
            addPowerRow(image, key, rowEntries(r));
        // The upgrades with no bonus and the carry data, so nothing is
        // missing.
        for (uint32_t upgrade : {0x5e42f7a5u, 0xd42e0e38u, 0x7e41ce43u, 0xe61f75ecu})
            addUpgrade(image, upgrade, "Buff_Test_Upgrade", 0.0f);
        addPowerRow(image, 0xa21f95e6u, {}, {0, 1, 2, 3});
        const uint32_t carry = image.record(88);
        image.keyed(carry, "PrimalTransformationVariables", 0xb1f27a60u);
        ASSERT_TRUE(image.load());
    }
    void TearDown() override { GameStateRecord::instance()->mLifetime = mSaved; }

    MetaRecord mSaved = GameStateRecord::instance()->mLifetime;
};

} // namespace

TEST_F(DescriptionValuesTest, EachKindShowsItsQuery)
{
    Kiv::Testing::LogCapture capture;
    // Without an actor and without saved upgrades: every level is 0 and
    // every upgrade bonus is missing, so each kind shows its row's entry.
    const float expected[DescriptionValues::kValueCount] = {
        13016, 14016, 15017, 15018,                   // 0-3: savor A, B, percent of e17, e18
        1016,  1008,  2000,  3008,  4016, 5000, 6000, // 4-10
        6008,  12016, 7016,  8012,  9016, 10016,      // 11-16 (12: jexamunde's savor)
        11012, 16016,                                 // 17, 18: health
        17016, 17017, 17018, 17019, 18017, 18018, 18019, // 19-25: pantheons
        4,                                            // 26: carry capacity
    };
    for (int32_t kind = 0; kind < DescriptionValues::kValueCount; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        EXPECT_EQ(DescriptionValues::evaluate(kind, nullptr, 0), expected[kind]);
        EXPECT_EQ(DescriptionValues::evaluate(kind, mpHero, 0), expected[kind]);
    }
    EXPECT_EQ(capture.count(), 0u);
}

TEST_F(DescriptionValuesTest, TheActorAndThePoolReachTheQueries)
{
    give(mpHero, "Buff_PermaUpgrade_BroPower_Yuskavarin_001", 2);
    give(mpHero, "Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox", 1);
    EXPECT_EQ(DescriptionValues::evaluate(4, mpHero, 0), 1018.0f);
    EXPECT_EQ(DescriptionValues::evaluate(4, nullptr, 0), 1016.0f);
    GameStateRecord::instance()->mLifetime.mUpgrades.add(
        UpgradeRecord(Kiv::Base::hashFnv1a("Buff_PermaUpgrade_BroPower_Yuskavarin_001"), 3));
    EXPECT_EQ(DescriptionValues::evaluate(5, nullptr, 0), 1011.0f);
    Kiv::Testing::LogCapture capture;
    EXPECT_EQ(DescriptionValues::evaluate(4, nullptr, 3), 0.0f); // no such pool
    EXPECT_EQ(capture.count(), 1u);
}

TEST_F(DescriptionValuesTest, OtherKindsShowZero)
{
    for (int32_t kind : {-1, 27, 1000}) {
        Kiv::Testing::LogCapture capture;
        EXPECT_EQ(DescriptionValues::evaluate(kind, mpHero, 0), 0.0f);
        EXPECT_TRUE(capture.contains("no value of kind"));
    }
}
