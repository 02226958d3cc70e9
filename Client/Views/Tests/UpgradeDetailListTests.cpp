// The upgrade detail list: one row per detail entry with its localised
// title and description, an entry without title text giving an empty
// title, a refill replacing the rows, the description's tokens filled in
// for the actor and the upgrade, and an upgrade without details leaving the
// list hidden and out of the focus stack.
#include "Client/Views/HUD/UpgradeDetailList.h"
#include "Client/Views/UpgradeStation/UpgradeStationRewardsList.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

class UpgradeDetailListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Base::Localization::init();
        std::string table;
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"UPG_TITLE_A", "Sharper blades"}, {"UPG_DESC_A", "More damage"}, {"UPG_DESC_B", "Faster dash"},
                 {"UPG_DESC_C", "[DMG] more damage"}})
            table += Kiv::Testing::stringsRecord(key, value);
        ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    }
    void TearDown() override { Kiv::Base::Localization::shutdown(); }
    static std::vector<std::string> rows(const UpgradeStationRewardsList& list)
    {
        std::vector<std::string> out;
        for (const UpgradeStationRewardsList::Item& item : list.items())
            out.push_back(item.mTitle.str() + "|" + item.mDescription.str() + "|" + item.mThird.str() + "|" +
                          item.mFourth.str());
        return out;
    }

    Kiv::Testing::UiHarness mHarness{256, 128};
};

TEST_F(UpgradeDetailListTest, EveryEntryAddsItsTitleAndDescription)
{
    UpgradeStationRewardsList list;
    const UpgradeDetailEntry first{"UPG_TITLE_A", "UPG_DESC_A", nullptr};
    const UpgradeDetailEntry untitled{"UPG_TITLE_MISSING", "UPG_DESC_B", nullptr};
    const UpgradeDetailEntry* const details[] = {&first, &untitled, nullptr};
    const UpgradeDetailRecord upgrade{"Upgrade_Blades", details};
    fillUpgradeDetailList(list, nullptr, upgrade);
    EXPECT_EQ(rows(list), (std::vector<std::string>{"Sharper blades|More damage||", "|Faster dash||"}));
    EXPECT_TRUE(list.isVisible());
    // Filling again replaces the rows.
    const UpgradeDetailEntry* const one[] = {&untitled, nullptr};
    fillUpgradeDetailList(list, nullptr, {"Upgrade_Dash", one});
    EXPECT_EQ(rows(list), (std::vector<std::string>{"|Faster dash||"}));
}

// A display variable as the definition loader lays it out (token, level,
// source, definition key, field name, format, selector).
struct TokenVariable {
    const char* mpToken;
    const char* mpLevel;
    uint32_t mSource;
    uint32_t mDefinitionKey;
    const char* mpFieldName;
    uint32_t mFormatType;
    uint32_t mStatSelector;
};

TEST_F(UpgradeDetailListTest, TokensAreFilledInForTheActorAndTheUpgrade)
{
    // The token's variable is the one of the level the actor holds of the
    // upgrade's buff; both read 0 and their formats tell them apart.
    Kiv::Solvane::Testing::ContentWorld world;
    Kiv::Gameplay::CActor* hero = world.addActor();
    ASSERT_NE(hero, nullptr);
    const TokenVariable one{"[DMG]", "1", 2, 0, nullptr, 1, 0};
    const TokenVariable two{"[DMG]", "2", 2, 0, nullptr, 7, 0};
    const void* const levels[] = {&one, &two, nullptr};
    const UpgradeDetailEntry damage{"UPG_TITLE_A", "UPG_DESC_C", levels};
    const UpgradeDetailEntry* const details[] = {&damage, nullptr};
    const struct {
        const char* mpUpgrade;
        int32_t mStacks;
        const char* mpRow;
    } cases[] = {
        {"Upgrade_Damage", 0, "Sharper blades|0 more damage||"},
        {"Upgrade_Damage", 2, "Sharper blades|0% more damage||"},
        {"Upgrade_Other", 0, "Sharper blades|0 more damage||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mpUpgrade) + " " + std::to_string(c.mStacks));
        if (c.mStacks)
            world.grant(hero, "Upgrade_Damage", c.mStacks);
        UpgradeStationRewardsList list;
        fillUpgradeDetailList(list, hero, {c.mpUpgrade, details});
        EXPECT_EQ(rows(list), std::vector<std::string>{c.mpRow});
    }
}

TEST_F(UpgradeDetailListTest, AnUpgradeWithoutDetailsHidesTheListAndTakesItsFocus)
{
    const UpgradeDetailEntry* const none[] = {nullptr};
    for (const UpgradeDetailRecord& upgrade : {UpgradeDetailRecord{"Empty", none}, UpgradeDetailRecord{"Null", nullptr}}) {
        SCOPED_TRACE(upgrade.mpName);
        UpgradeStationRewardsList list;
        const UpgradeDetailEntry first{"UPG_TITLE_A", "UPG_DESC_A", nullptr};
        const UpgradeDetailEntry* const details[] = {&first, nullptr};
        fillUpgradeDetailList(list, nullptr, {"Before", details});
        ASSERT_NE(list.getFocusEngine(), nullptr);
        Kiv::Composite::registerFocusEngine(list.getFocusEngine(), true);
        const uint32_t engines = Kiv::Composite::getFocusEngineCount();
        fillUpgradeDetailList(list, nullptr, upgrade);
        EXPECT_EQ(list.itemCount(), 0u);
        EXPECT_FALSE(list.isVisible());
        EXPECT_EQ(Kiv::Composite::getFocusEngineCount(), engines - 1);
        EXPECT_FALSE(Kiv::Composite::isTopFocusEngine(list.getFocusEngine()));
    }
}

} // namespace
} // namespace Kiv::Solvane
