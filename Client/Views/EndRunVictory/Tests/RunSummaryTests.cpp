// The run summary's shared rules: the ability slot of a power's tags, the
// pages of powers and modifiers, the hero of an archetype, the hero powers'
// upgrades, and the twenty counts of a player, each read from its own
// statistic.
#include "Client/Views/EndRunVictory/RunSummary.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Tests/ValueWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "Testing/RewardRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
namespace RS = RunSummary;

// The tests that need design data or a hero entity run on this fixture. The page, hero and hero
// power tests pass plain values and use TEST alone.
class RunSummaryTest : public Testing::ValueWorld {};

TEST_F(RunSummaryTest, TheLastSlotTagOfAPowerNamesItsSlot)
{
    // Tags 63, 64, 62 and 67 stand for slots 0 to 3, so the numbers do not follow the slot order.
    // With two slot tags the later wins: {63, 62} gives 2. A later tag that names no slot changes
    // nothing: {64, 12, 66} stays at 1. With no slot tag the answer is 4.
    const struct {
        const char* mpSymbol;
        std::vector<int32_t> mTags;
        uint32_t mSlot;
    } rows[] = {
        {"Reward_Slot0", {63}, 0},         {"Reward_Slot1", {64}, 1},
        {"Reward_Slot2", {62}, 2},         {"Reward_Slot3", {67}, 3},
        {"Reward_ThenSlot2", {63, 62}, 2}, {"Reward_SlotThenOther", {64, 12, 66}, 1},
        {"Reward_Only65", {65}, 4},        {"Reward_Only66", {66}, 4},
        {"Reward_NoTags", {}, 4},
    };
    Testing::DesignImage image;
    for (const auto& r : rows)
        Kiv::Testing::addReward(image, {r.mpSymbol, "Buff_Power", 5, 0, 0, r.mTags});
    ASSERT_TRUE(image.load());
    for (const auto& r : rows) {
        // Rewards are looked up by the FNV-1a hash of their symbol, so each row needs a symbol of
        // its own.
        const RewardDefinitionView reward = RewardDefinitionView::find(hashFnv1a(r.mpSymbol));
        ASSERT_TRUE(reward.isValid()) << r.mpSymbol;
        EXPECT_EQ(RS::powerSlotOf(reward), r.mSlot) << r.mpSymbol;
    }
    // A view that was never looked up must still give an answer, the slot of the paged powers.
    EXPECT_EQ(RS::powerSlotOf(RewardDefinitionView()), RS::kPagedSlot);
}

TEST(RunSummaryPages, PowersPageByTwelveAndModifiersBySix)
{
    // The page count rounds up: 13 powers by 12 make two pages, the last with one entry. No
    // entries make no pages, not one empty page.
    const struct {
        size_t mCount;
        uint32_t mSize;
        uint32_t mPages;
        size_t mLastPageEntries;
    } rows[] = {{0, 12, 0, 0}, {1, 12, 1, 1}, {12, 12, 1, 12}, {13, 12, 2, 1}, {25, 12, 3, 1},
                {0, 6, 0, 0},  {6, 6, 1, 6},  {7, 6, 2, 1},    {12, 6, 2, 6}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.mCount) + " by " + std::to_string(r.mSize));
        ASSERT_EQ(RS::pageCount(r.mCount, r.mSize), r.mPages);
        if (r.mPages) {
            // A range is a half-open pair of entry indices. For 13 by 12, page 1 is 12 to 13: one
            // entry, ending at the count.
            const auto last = RS::pageRange(r.mCount, r.mSize, r.mPages - 1);
            EXPECT_EQ(last.second - last.first, r.mLastPageEntries);
            EXPECT_EQ(last.second, r.mCount);
        }
        // Pages count from 0, so the page count itself is the first index past the end. Its range
        // has to be empty; where it lies is left open.
        const auto past = RS::pageRange(r.mCount, r.mSize, r.mPages);
        EXPECT_EQ(past.first, past.second) << "no page past the last";
    }
    EXPECT_EQ(RS::pageRange(13, RS::kPowerPageSize, 0), std::make_pair(size_t(0), size_t(12)));
    // A page size of zero gives no pages instead of a division by zero.
    EXPECT_EQ(RS::pageCount(5, 0), 0u);
}

TEST(RunSummaryHeroes, ArchetypesNameTheSixHeroesAndTheirNames)
{
    // The asterisks are part of the hashed symbol. The last two heroes have name keys 15 and 13,
    // so a key cannot be worked out from the index.
    const struct {
        const char* mpSymbol;
        int32_t mIndex;
        const char* mpNameKey;
    } rows[] = {
        {"*Yuskavarin*", 0, "UI_CHARACTER_NAME_01"},      {"*Zevrakin*", 1, "UI_CHARACTER_NAME_02"},
        {"*Praxton*", 2, "UI_CHARACTER_NAME_03"},         {"*Jexamunde*", 3, "UI_CHARACTER_NAME_04"},
        {"*UlveyDorsk_Hero*", 4, "UI_CHARACTER_NAME_15"}, {"*Kettlejaw_Hero*", 5, "UI_CHARACTER_NAME_13"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(RS::heroIndexOfArchetype(hashFnv1a(r.mpSymbol)), r.mIndex) << r.mpSymbol;
        EXPECT_STREQ(RS::heroNameKey(r.mIndex), r.mpNameKey);
    }
    // Not a hero: the default, whatever the caller gives.
    EXPECT_EQ(RS::heroIndexOfArchetype(hashFnv1a("Yuskavarin")), 0);
    // The second argument is the fallback for an unknown archetype. Without it the answer is 0,
    // which is also the first hero's index.
    EXPECT_EQ(RS::heroIndexOfArchetype(0, 3), 3);
    // -1 and 6 lie just outside the valid 0 to 5. The key is then null, which a caller must check
    // before using it as text.
    for (int32_t index : {-1, 6, 99})
        EXPECT_EQ(RS::heroNameKey(index), nullptr) << index;
}

TEST(RunSummaryHeroPowers, EachHeroPowerHasItsOwnUpgrade)
{
    ASSERT_EQ(RS::heroPowerRewardNames().size(), 12u);
    EXPECT_STREQ(RS::heroPowerRewardNames().front(), "Buff_BroPower_Yuskavarin_001");
    EXPECT_STREQ(RS::heroPowerRewardNames().back(), "Buff_BroPower_Kettlejaw_002");
    for (const char* name : RS::heroPowerRewardNames()) {
        // Index 14 skips the prefix "Buff_BroPower_", so the tail "Kettlejaw_002" gives
        // "Buff_PermaUpgrade_BroPower_Kettlejaw_002".
        const std::string upgrade = "Buff_PermaUpgrade_BroPower_" + std::string(name + 14);
        EXPECT_EQ(RS::heroPowerUpgradeOf(name), hashFnv1a(upgrade.c_str())) << name;
    }
    // A name of the right form that is not in the list gives 0, as do empty and null names; no
    // hash is made up for it.
    EXPECT_EQ(RS::heroPowerUpgradeOf("Buff_BroPower_Zorva_001"), 0u);
    EXPECT_EQ(RS::heroPowerUpgradeOf(""), 0u);
    EXPECT_EQ(RS::heroPowerUpgradeOf(nullptr), 0u);
}

// Each count from its own statistic and set: a distinct value in every
// source, and the spent amounts taken off the balances.
TEST_F(RunSummaryTest, TheTwentyCountsComeFromTheirOwnStatistics)
{
    auto* info = Kiv::Gameplay::componentAs<CPlayerInfo>(Kiv::Gameplay::createComponent(mpHero, CPlayerInfo::sTypeIndex));
    ASSERT_NE(info, nullptr);
    namespace A = StatAttribute;
    // The values 9999, 7777 and 5555 sit in the set that must not be read for their attribute, so
    // a mixed-up set shows at once.
    const struct {
        uint32_t mAttribute;
        uint32_t mSet;
        float mValue;
    } sources[] = {
        {A::Coins, 0, 100.0f},          {A::SpentCoins, 0, 40.0f},      {A::Coins, 1, 9999.0f},
        {A::DarkCoins, 1, 50.0f},       {A::SpentDarkCoins, 1, 8.0f},   {A::DarkCoins, 0, 7777.0f},
        {A::LightCoins, 1, 30.0f},      {A::SpentLightCoins, 1, 1.0f},  {A::ShadowTokens, 1, 3.0f},
        {A::ZevrakinTalismans, 1, 104}, {A::YuskavarinTalismans, 1, 105}, {A::PraxtonTalismans, 1, 106},
        {A::JexamundeTalismans, 1, 107}, {A::UlveydorskTalismans, 1, 108}, {A::KettlejawTalismans, 1, 109},
        {A::ZevrakinWraps, 1, 110},     {A::YuskavarinWraps, 1, 111},   {A::PraxtonWraps, 1, 112},
        {A::JexamundeWraps, 1, 113},    {A::UlveydorskWraps, 1, 114},   {A::KettlejawWraps, 1, 115},
        {A::ShimmeringBlades, 1, 16.9f}, {A::AstralHearts, 1, 17.0f},   {A::LuckyDice, 0, 6.0f},
        {A::SpentLuckyDice, 0, 2.0f},   {A::LuckyDice, 1, 5555.0f},     {A::GauntletMedallion, 1, 19.0f},
    };
    for (const auto& s : sources)
        PlayerInfo::setStat(*info, s.mAttribute, s.mSet, s.mValue);
    int32_t stats[RS::kStatCount];
    RS::fillRunStats(info, stats);
    // Balances are net of spending: 100 - 40 = 60, 50 - 8 = 42, 30 - 1 = 29 and 6 - 2 = 4.
    // Fractions are cut off, not rounded: 16.9 gives 16.
    const int32_t expected[RS::kStatCount] = {60,  42,  29,  3,   104, 105, 106, 107, 108, 109,
                                              110, 111, 112, 113, 114, 115, 16,  17,  4,   19};
    for (uint32_t i = 0; i < RS::kStatCount; ++i)
        EXPECT_EQ(stats[i], expected[i]) << "stat " << i;

    // The array still holds the counts from above, so the zeros prove that a null player
    // overwrites every entry.
    RS::fillRunStats(nullptr, stats);
    for (uint32_t i = 0; i < RS::kStatCount; ++i)
        EXPECT_EQ(stats[i], 0) << "no player info, stat " << i;
}

} // namespace
} // namespace Kiv::Solvane
