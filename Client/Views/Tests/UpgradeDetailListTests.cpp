// The upgrade detail list: one row per detail entry with its localised
// title and description, an entry without title text giving an empty
// title, a refill replacing the rows, and an upgrade without details
// leaving the list hidden and out of the focus stack.
#include "Client/Views/HUD/UpgradeDetailList.h"
#include "Client/Views/UpgradeStation/UpgradeStationRewardsList.h"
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
                 {"UPG_TITLE_A", "Sharper blades"}, {"UPG_DESC_A", "More damage"}, {"UPG_DESC_B", "Faster dash"}})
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
