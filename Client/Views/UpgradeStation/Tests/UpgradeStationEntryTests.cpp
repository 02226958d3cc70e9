// The upgrade station's entry over a design-data fixture: the level, next
// cost and gate by the player's level, the descriptions filled for the
// current and next levels, the copied texts, icon, category and tips, the
// id by name, an entry without a player, and a name with no record.
#include "Client/Views/UpgradeStation/UpgradeStationEntry.h"
#include "Common/DesignData/RewardSelectorLayout.h"
#include "Common/Tests/ValueWorld.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Loc/Localization.h"
#include "Testing/StringsWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Solvane::Testing::DesignImage;

// The first name is the symbol the record is filed under. The second is the buff whose stack count
// is the player's level.
constexpr const char* kUpgrade = "*PermaUpgrade_Test_Blades*";
constexpr const char* kBuff = "Buff_Test_Blades";

// One step of the upgrade: its price, and the statistic and amount that gate it. The element at
// index i is the step from level i to level i + 1, and currency 21 means no gate.
struct Level {
    int32_t mCost;
    int32_t mCurrency;
    int32_t mAmount;
};

class UpgradeStationEntryTest : public Kiv::Solvane::Testing::ValueWorld {
protected:
    void SetUp() override
    {
        ValueWorld::SetUp();
        Kiv::Base::Localization::init();
        std::string table;
        // The same token, [VAR1], stands in the description and in the tip. It is filled in the
        // first and has to stay as written in the second.
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"UPG_BLADES", "Sharper blades"},
                 {"UPG_BLADES_DESC", "[VAR1] more damage"},
                 {"UPG_TIP_TITLE", "Tip"},
                 {"UPG_TIP_BODY", "Level [VAR1]"}})
            table += Kiv::Testing::stringsRecord(key, value);
        ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    }
    void TearDown() override { Kiv::Base::Localization::shutdown(); }

    // The upgrade with the levels, a bonus of 10 per level (whole numbers), icon, group 4,
    // required progress 2, dreamer coins and one tip.
    void load(const std::vector<Level>& levels, const char* atlas = "Icons", const char* icon = "Blades")
    {
        DesignImage image;
        const uint32_t upgrade = image.record(PermaUpgradeLayout::kSize);
        image.text(upgrade + PermaUpgradeLayout::kBuffName, kBuff);
        image.text(upgrade + PermaUpgradeLayout::kTitleKey, "UPG_BLADES");
        image.text(upgrade + PermaUpgradeLayout::kDescriptionKey, "UPG_BLADES_DESC");
        // An empty argument leaves the field unwritten, which is how a test gets a record with
        // only half of its icon.
        if (*atlas)
            image.text(upgrade + PermaUpgradeLayout::kIconAtlas, atlas);
        if (*icon)
            image.text(upgrade + PermaUpgradeLayout::kIconName, icon);
        image.i32(upgrade + PermaUpgradeLayout::kCurrencyState, 1);
        // The bonus is multiplied by the level: at level 2 the description reads "20 more damage",
        // without decimals because of the format type.
        image.f32(upgrade + PermaUpgradeLayout::kBonus, 10.0f);
        image.i32(upgrade + PermaUpgradeLayout::kFormatType, 1); // whole numbers
        image.i32(upgrade + PermaUpgradeLayout::kGroupIndex, 4);
        image.i32(upgrade + PermaUpgradeLayout::kRequiredProgress, 2);
        std::vector<uint32_t> records;
        for (const Level& level : levels) {
            records.push_back(image.record(PermanentUpgradeLevelLayout::kSize));
            image.i32(records.back() + PurchaseLayout::kLevelCost, level.mCost);
            image.i32(records.back() + PermanentUpgradeLevelLayout::kCurrency, level.mCurrency);
            image.i32(records.back() + PermanentUpgradeLevelLayout::kAmount, level.mAmount);
        }
        image.list(upgrade + PurchaseLayout::kPermaUpgradeLevels, records);
        // The tip is a record of its own, and the upgrade refers to it through a list of one.
        const uint32_t tip = image.record(PermaUpgradeTooltipLayout::kSize);
        image.text(tip + PermaUpgradeTooltipLayout::kTitleKey, "UPG_TIP_TITLE");
        image.text(tip + PermaUpgradeTooltipLayout::kBodyKey, "UPG_TIP_BODY");
        image.list(upgrade + PermaUpgradeLayout::kTips, {tip});
        image.symbol(upgrade, "PermaUpgrade", kUpgrade);
        ASSERT_TRUE(image.load());
    }

    static std::string text(const Kiv::Base::WString& value) { return value.str().c_str(); }
};

TEST_F(UpgradeStationEntryTest, LevelCostAndGateFollowThePlayersLevel)
{
    // Level 2 demands 7 of stat 5; level 1's gate names no currency (21)
    // but carries an amount.
    load({{100, 21, 9}, {250, 5, 7}, {500, 21, 0}});
    // Each row is what an entry shows with that many stacks. The next cost is the price at index
    // mStacks, so 1 stack gives 250, and -1 once all three levels are owned. The current
    // description counts at least one level: 0 and 1 stacks both give 10. The next one is a level
    // further, 40 at 3 stacks, although no fourth level exists. The first row keeps the amount 9
    // although it has no gate.
    const struct {
        int32_t mStacks;
        int32_t mNextCost;
        bool mbHasGate;
        uint32_t mGateCurrency;
        uint32_t mGateAmount;
        const char* mpCurrent;
        const char* mpNext;
    } rows[] = {
        {0, 100, false, 21, 9, "10 more damage", "10 more damage"},
        {1, 250, true, 5, 7, "10 more damage", "20 more damage"},
        {2, 500, false, 21, 0, "20 more damage", "30 more damage"},
        {3, -1, false, 21, 0, "30 more damage", "40 more damage"},
    };
    // Kept across the rows, since the buff is given once and then topped up.
    Kiv::Gameplay::CBuff* buff = nullptr;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mStacks);
        // The first row gives nothing. The second gives one stack, and later rows add the
        // difference, 2 - 1 and then 3 - 2. The difference is cast to unsigned, so the rows must
        // be in rising order.
        if (r.mStacks > 0 && !buff)
            buff = give(mpHero, kBuff, r.mStacks);
        else if (buff)
            buff->addStacks(uint32_t(r.mStacks - buff->getStackCount()));
        // Built anew for each row, because an entry keeps the level it read when it was
        // constructed.
        const UpgradeStationEntry entry(kUpgrade, mpHero);
        ASSERT_TRUE(entry.isDefined());
        EXPECT_EQ(entry.mLevel, uint32_t(r.mStacks));
        EXPECT_EQ(entry.mLevelCount, 3u);
        EXPECT_EQ(entry.mNextCost, r.mNextCost);
        EXPECT_EQ(entry.mbHasGate, r.mbHasGate);
        EXPECT_EQ(entry.mGateCurrency, r.mGateCurrency);
        EXPECT_EQ(entry.mGateAmount, r.mGateAmount);
        EXPECT_EQ(text(entry.mCurrentDescription), r.mpCurrent);
        EXPECT_EQ(text(entry.mNextDescription), r.mpNext);
    }
}

TEST_F(UpgradeStationEntryTest, TheRecordsTextsIconCategoryAndTipsAreCopied)
{
    load({{100, 21, 0}});
    const UpgradeStationEntry entry(kUpgrade, mpHero);
    EXPECT_EQ(text(entry.mTitle), "Sharper blades");
    EXPECT_EQ(entry.mIconSource, "Icons:Blades");
    EXPECT_EQ(entry.mName, kUpgrade);
    EXPECT_EQ(entry.mCurrencyState, 1u);
    EXPECT_EQ(entry.mGroupIndex, 4u);
    EXPECT_EQ(entry.mRequiredProgress, 2u);
    ASSERT_EQ(entry.mTips.count(), 1u);
    EXPECT_EQ(text(entry.mTips[0].mTitle), "Tip");
    EXPECT_EQ(text(entry.mTips[0].mText), "Level [VAR1]") << "a token without a variable stays";
    const std::string name = kUpgrade;
    // The expected id is worked out from the name with the same hash and seed, then cut to 16
    // bits.
    EXPECT_EQ(entry.mId, uint16_t(Kiv::Base::hashLookup2(name.data(), uint32_t(name.size()), 0x1234u)));
    EXPECT_EQ(UpgradeStationEntry(kUpgrade, nullptr).mId, entry.mId) << "the id is the name's alone";

    // A copy owns its own tips.
    UpgradeStationEntry copy(entry);
    UpgradeStationEntry assigned(kUpgrade, nullptr);
    assigned = copy;
    // Emptying the copy's tips after the assignment shows whether the two share storage; assigned
    // must still hold its one tip.
    copy.mTips = Kiv::Base::Array<UpgradeStationTip>();
    ASSERT_EQ(assigned.mTips.count(), 1u);
    EXPECT_EQ(text(assigned.mTips[0].mText), "Level [VAR1]");
    // The capacity may be larger than asked for, so the check is for at least 5. The tip already
    // there has to survive the growth.
    assigned.reserveTips(5);
    EXPECT_GE(assigned.mTips.capacity(), 5u);
    EXPECT_EQ(text(assigned.mTips[0].mTitle), "Tip") << "growing moves the tips";
}

TEST_F(UpgradeStationEntryTest, AnIconNeedsBothNames)
{
    // Each half is left out in turn. The source must then be empty, not a fragment such as
    // "Icons:" or ":Blades".
    for (const auto& [atlas, icon] : std::vector<std::pair<const char*, const char*>>{{"", "Blades"}, {"Icons", ""}}) {
        load({{100, 21, 0}}, atlas, icon);
        EXPECT_EQ(UpgradeStationEntry(kUpgrade, mpHero).mIconSource, "");
    }
}

TEST_F(UpgradeStationEntryTest, WithoutAPlayerOnlyTheRecordsTextsShow)
{
    // The first level has a real gate, 5 and 3, and the hero owns a stack. The neutral values
    // below therefore come from the null player and not from bare data.
    load({{100, 5, 3}, {250, 21, 0}});
    give(mpHero, kBuff, 1);
    const UpgradeStationEntry entry(kUpgrade, nullptr);
    EXPECT_EQ(entry.mLevel, 0u);
    // 0 means that no price was worked out; it differs from the -1 of an upgrade at its last
    // level.
    EXPECT_EQ(entry.mNextCost, 0);
    EXPECT_FALSE(entry.mbHasGate);
    EXPECT_EQ(entry.mGateCurrency, 21u);
    EXPECT_EQ(entry.mGateAmount, 0u);
    EXPECT_EQ(entry.mLevelCount, 2u);
    // With no player both descriptions are those of the first level, 1 x 10.
    EXPECT_EQ(text(entry.mCurrentDescription), "10 more damage");
    EXPECT_EQ(text(entry.mNextDescription), "10 more damage");
    EXPECT_EQ(text(entry.mTitle), "Sharper blades");
}

TEST_F(UpgradeStationEntryTest, ANameWithoutARecordKeepsOnlyItsNameAndId)
{
    // A valid record is loaded, so it is the name alone that makes the lookup fail.
    load({{100, 21, 0}});
    for (const char* name : {"*PermaUpgrade_Nowhere*", ""}) {
        SCOPED_TRACE(name);
        const UpgradeStationEntry entry(name, mpHero);
        EXPECT_FALSE(entry.isDefined());
        EXPECT_EQ(entry.mName, name);
        // One past the last real category, since the groups run from 0 to 5.
        EXPECT_EQ(entry.mGroupIndex, 6u) << "no category";
        EXPECT_EQ(entry.mCurrencyState, 21u);
        EXPECT_EQ(entry.mLevelCount, 0u);
        EXPECT_EQ(entry.mTips.count(), 0u);
        EXPECT_TRUE(entry.mTitle.isEmpty());
    }
}

} // namespace
} // namespace Kiv::Solvane
