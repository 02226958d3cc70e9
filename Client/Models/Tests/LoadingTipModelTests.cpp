// The loading tips: the rotation over the stored index, the tips that wait
// for a progression value, the texts and currencies of the current tip, and
// the neutral answers without a model or a tip.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Models/LoadingTipModel.h"
#include "Client/Models/ProgressionModel.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Loc/Localization.h"
#include "Testing/ScopedEnv.h"
#include "Testing/StringsWriter.h"
#include "Testing/TempDir.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

// Tip 1 waits for 3 dark coins earned (lifetime statistic 2); tip 2 shows
// currency 4.
const LoadingTip kFixtureTips[] = {
    {"tip_a", false, 0, 0.0f, false, 0},
    {"tip_b", true, 2, 3.0f, false, 0},
    {"tip_c", false, 0, 0.0f, true, 4},
};

class LoadingTipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Base::Localization::init();
        std::string data;
        for (const char* key : {"tip_a", "tip_b", "tip_c"})
            data += Kiv::Testing::stringsRecord(key, std::string("text of ") + key);
        Kiv::Base::Localization::loadTable("tips", data.data(), uint32_t(data.size()), false);
        Kiv::Base::Localization::setDefaultTable("tips");
        ProgressionModel::create();
    }
    void TearDown() override
    {
        LoadingTipModel::destroy();
        ProgressionModel::destroy();
        Kiv::Base::Localization::shutdown();
    }
    static void earn(float coins)
    {
        GameStateRecord state;
        state.setStat(2, 1, coins);
        state.setStat(16, 1, 100.0f);
        ASSERT_TRUE(ProgressionModel::saveGameState(state, false));
    }
    // The tips chosen by that many advances ("-" for a refused one).
    static std::vector<std::string> advances(int count)
    {
        std::vector<std::string> shown;
        for (int i = 0; i < count; ++i)
            shown.push_back(LoadingTipModel::advance() ? LoadingTipModel::currentTipText().str() : "-");
        return shown;
    }

    Kiv::Testing::UserSettingsFile mUser;
    // The saved progression of this test alone.
    Kiv::Testing::TempDir mData;
    Kiv::Testing::ScopedEnv mDataHome{"XDG_DATA_HOME", mData.path().c_str()};
};

// A first launch starts at the first tip; the waiting tip is skipped until
// its value is reached; the rotation wraps after the last tip; each chosen
// index is stored.
TEST_F(LoadingTipTest, AdvanceSkipsLockedTipsWrapsAndStoresTheIndex)
{
    EXPECT_EQ(ClientSettings::lastShownLoadingTip(), -1);
    LoadingTipModel::create(kFixtureTips, 3);
    EXPECT_EQ(advances(3), (std::vector<std::string>{"text of tip_a", "text of tip_c", "text of tip_a"}));
    EXPECT_EQ(ClientSettings::lastShownLoadingTip(), 0);
    earn(2.0f);
    EXPECT_EQ(advances(1), (std::vector<std::string>{"text of tip_c"}));
    earn(3.0f);
    EXPECT_EQ(advances(3), (std::vector<std::string>{"text of tip_a", "text of tip_b", "text of tip_c"}));
    EXPECT_EQ(ClientSettings::lastShownLoadingTip(), 2);
    EXPECT_EQ(LoadingTipModel::currentIndex(), 2);

    // A new model goes on after the stored tip.
    LoadingTipModel::destroy();
    LoadingTipModel::create(kFixtureTips, 3);
    EXPECT_EQ(advances(1), (std::vector<std::string>{"text of tip_a"}));
}

// The current tip's currency: shown only with a tip that asks for it; 21
// and no text without a current tip.
TEST_F(LoadingTipTest, TheCurrentTipGivesItsTextAndCurrency)
{
    LoadingTipModel::create(kFixtureTips, 3);
    EXPECT_EQ(LoadingTipModel::currentTipText().str(), "");
    EXPECT_FALSE(LoadingTipModel::showsCurrencyIcon());
    EXPECT_EQ(LoadingTipModel::currencyIndex(), LoadingTipModel::kNoCurrency);
    EXPECT_EQ(LoadingTipModel::currentIndex(), -1);
    ASSERT_TRUE(LoadingTipModel::advance());
    EXPECT_FALSE(LoadingTipModel::showsCurrencyIcon());
    EXPECT_EQ(LoadingTipModel::currencyIndex(), 0);
    ASSERT_TRUE(LoadingTipModel::advance());
    EXPECT_TRUE(LoadingTipModel::showsCurrencyIcon());
    EXPECT_EQ(LoadingTipModel::currencyIndex(), 4);
}

// A stored index past the list becomes the last tip's, and the next advance
// starts over at the first tip.
TEST_F(LoadingTipTest, AStoredIndexPastTheListIsTheLastTip)
{
    ClientSettings::setLastShownLoadingTip(9);
    LoadingTipModel::create(kFixtureTips, 3);
    EXPECT_EQ(advances(1), (std::vector<std::string>{"text of tip_a"}));
}

// No model, no tips, or no tip that qualifies: advance answers false and
// the neutral values stay.
TEST_F(LoadingTipTest, AdvanceAnswersFalseWithoutATip)
{
    EXPECT_FALSE(LoadingTipModel::advance());
    EXPECT_EQ(LoadingTipModel::currencyIndex(), 21);
    EXPECT_EQ(LoadingTipModel::currentTipText().str(), "");

    LoadingTipModel::create(kFixtureTips, 0);
    EXPECT_FALSE(LoadingTipModel::advance());
    LoadingTipModel::destroy();

    const LoadingTip locked[] = {{"tip_b", true, 2, 3.0f, true, 5}};
    LoadingTipModel::create(locked, 1);
    EXPECT_FALSE(LoadingTipModel::advance());
    EXPECT_EQ(LoadingTipModel::currencyIndex(), 21);
    EXPECT_EQ(ClientSettings::lastShownLoadingTip(), -1);
    earn(5.0f);
    EXPECT_TRUE(LoadingTipModel::advance());
    EXPECT_EQ(LoadingTipModel::currencyIndex(), 5);
    // The only tip is not chosen again.
    EXPECT_FALSE(LoadingTipModel::advance());
    EXPECT_EQ(LoadingTipModel::currentIndex(), 0);
}

// The game's own tips: each has a text key, and the first advance of a
// first launch shows the first.
TEST_F(LoadingTipTest, TheGameTipsStartAtTheFirst)
{
    LoadingTipModel::create();
    ASSERT_GT(LoadingTipModel::kTipCount, 1u);
    ASSERT_TRUE(LoadingTipModel::advance());
    EXPECT_EQ(LoadingTipModel::currentIndex(), 0);
    for (uint32_t i = 0; i < LoadingTipModel::kTipCount; ++i)
        EXPECT_NE(LoadingTipModel::kTips[i].mpTextKey, nullptr);
}

} // namespace
} // namespace Kiv::Solvane
