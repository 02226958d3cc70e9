// The loading tips: the rotation over the stored index, the tips that wait
// for a progression value, the texts and currencies of the current tip, and
// the neutral answers without a model or a tip; the game-mode lookup by id.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Models/GameModeLookup.h"
#include "Client/Models/LoadingTips.h"
#include "Client/Models/ProgressionModel.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Loc/Localization.h"
#include "Testing/DesignPoolScope.h"
#include "Testing/LoadingTipsImage.h"
#include "Testing/ScopedEnv.h"
#include "Testing/StringsWriter.h"
#include "Testing/TempDir.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Testing::TipRow;

// Tip 1 waits for 3 dark coins earned (lifetime statistic 2); tip 2 shows
// currency 4.
const std::vector<TipRow> kFixtureTips = {
    {"tip_a"},
    {"tip_b", true, 2, 3.0f},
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
        LoadingTips::destroy();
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
    // A fresh design pool holding the tips.
    void useTips(const std::vector<TipRow>& tips)
    {
        mpPools.reset();
        mpPools = std::make_unique<Kiv::Testing::DesignPoolScope>();
        ASSERT_TRUE(mpPools->ready());
        Kiv::Testing::DesignImage image;
        Kiv::Testing::addLoadingTips(image, tips);
        ASSERT_TRUE(image.load());
    }
    // The tips chosen by that many advances ("-" for a refused one).
    static std::vector<std::string> advances(int count)
    {
        std::vector<std::string> shown;
        for (int i = 0; i < count; ++i)
            shown.push_back(LoadingTips::advance() ? LoadingTips::currentText().str() : "-");
        return shown;
    }

    std::unique_ptr<Kiv::Testing::DesignPoolScope> mpPools;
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
    useTips(kFixtureTips);
    LoadingTips::create();
    EXPECT_EQ(advances(3), (std::vector<std::string>{"text of tip_a", "text of tip_c", "text of tip_a"}));
    EXPECT_EQ(ClientSettings::lastShownLoadingTip(), 0);
    earn(2.0f);
    EXPECT_EQ(advances(1), (std::vector<std::string>{"text of tip_c"}));
    earn(3.0f);
    EXPECT_EQ(advances(3), (std::vector<std::string>{"text of tip_a", "text of tip_b", "text of tip_c"}));
    EXPECT_EQ(ClientSettings::lastShownLoadingTip(), 2);
    EXPECT_EQ(LoadingTips::currentIndex(), 2);

    // A new model goes on after the stored tip.
    LoadingTips::destroy();
    LoadingTips::create();
    EXPECT_EQ(advances(1), (std::vector<std::string>{"text of tip_a"}));
}

// The current tip's currency: shown only with a tip that asks for it; 21
// and no text without a current tip.
TEST_F(LoadingTipTest, TheCurrentTipGivesItsTextAndCurrency)
{
    useTips(kFixtureTips);
    LoadingTips::create();
    EXPECT_EQ(LoadingTips::currentText().str(), "");
    EXPECT_FALSE(LoadingTips::currentShowsCurrency());
    EXPECT_EQ(LoadingTips::currentCurrencyType(), LoadingTips::kNoCurrency);
    EXPECT_EQ(LoadingTips::currentIndex(), -1);
    ASSERT_TRUE(LoadingTips::advance());
    EXPECT_FALSE(LoadingTips::currentShowsCurrency());
    EXPECT_EQ(LoadingTips::currentCurrencyType(), 0);
    ASSERT_TRUE(LoadingTips::advance());
    EXPECT_TRUE(LoadingTips::currentShowsCurrency());
    EXPECT_EQ(LoadingTips::currentCurrencyType(), 4);
}

// A stored index past the list becomes the last tip's, and the next advance
// starts over at the first tip; a stored index below -1 (the user's file is
// outside input) is none, and the search still starts at the first tip.
TEST_F(LoadingTipTest, StoredIndicesOutOfTheListAreBroughtBack)
{
    const std::vector<TipRow> five = {{"tip_a"}, {"tip_b"}, {"tip_c"}, {"tip_a"}, {"tip_b"}};
    useTips(five);
    struct Case {
        int32_t mStored;
        int32_t mChosen;
    };
    const Case cases[] = {{9, 0}, {5, 0}, {4, 0}, {3, 4}, {0, 1}, {-1, 0}, {-7, 0}, {-2147483647 - 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mStored);
        ClientSettings::setLastShownLoadingTip(c.mStored);
        LoadingTips::create();
        EXPECT_EQ(LoadingTips::currentIndex(), -1) << "nothing chosen before an advance";
        ASSERT_TRUE(LoadingTips::advance());
        EXPECT_EQ(LoadingTips::currentIndex(), c.mChosen);
        EXPECT_EQ(ClientSettings::lastShownLoadingTip(), c.mChosen);
        LoadingTips::destroy();
    }
}

// No model, no tips, or no tip that qualifies: advance answers false and
// the neutral values stay.
TEST_F(LoadingTipTest, AdvanceAnswersFalseWithoutATip)
{
    EXPECT_FALSE(LoadingTips::advance());
    EXPECT_EQ(LoadingTips::currentCurrencyType(), 21);
    EXPECT_EQ(LoadingTips::currentText().str(), "");

    // No tips record at all, then an empty list.
    mpPools.reset();
    mpPools = std::make_unique<Kiv::Testing::DesignPoolScope>();
    LoadingTips::create();
    EXPECT_FALSE(LoadingTips::advance());
    LoadingTips::destroy();
    useTips({});
    LoadingTips::create();
    EXPECT_FALSE(LoadingTips::advance());
    LoadingTips::destroy();

    useTips({{"tip_b", true, 2, 3.0f, true, 5}});
    LoadingTips::create();
    EXPECT_FALSE(LoadingTips::advance());
    EXPECT_EQ(LoadingTips::currentCurrencyType(), 21);
    EXPECT_EQ(ClientSettings::lastShownLoadingTip(), -1);
    earn(5.0f);
    EXPECT_TRUE(LoadingTips::advance());
    EXPECT_EQ(LoadingTips::currentCurrencyType(), 5);
    // The only tip is not chosen again.
    EXPECT_FALSE(LoadingTips::advance());
    EXPECT_EQ(LoadingTips::currentIndex(), 0);
}

// The mode list of the design data with modes 4 and 9, the second one's
// level named.
class GameModeLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mPools.ready());
        Kiv::Testing::DesignImage image;
        std::vector<uint32_t> modes;
        for (int32_t id : {4, 9}) {
            const uint32_t mode = image.record(GameModeLayout::kSize);
            image.i32(mode + GameModeLayout::kModeId, id);
            image.i32(mode + GameModeLayout::kTeamCount, 2);
            image.text(mode + GameModeLayout::kName, "Mode_" + std::to_string(id));
            modes.push_back(mode);
        }
        const uint32_t list = image.record(GameModesLayout::kSize);
        image.list(list + GameModesLayout::kModes, modes);
        image.keyed(list, "GameModes", GameModeLookup::kRecordKey);
        ASSERT_TRUE(image.load());
    }

    Kiv::Testing::DesignPoolScope mPools;
};

TEST_F(GameModeLookupTest, ModesAreFoundByIdAndAnyOtherIdGivesTheDefault)
{
    for (int32_t id : {4, 9}) {
        const DesignRecord mode = GameModeLookup::find(id);
        ASSERT_TRUE(mode.isValid());
        EXPECT_EQ(mode.readI32(GameModeLayout::kModeId), id);
        EXPECT_STREQ(mode.readText(GameModeLayout::kName), ("Mode_" + std::to_string(id)).c_str());
    }
    for (int32_t id : {0, 2, 5, -1}) {
        const DesignRecord mode = GameModeLookup::find(id);
        ASSERT_TRUE(mode.isValid()) << id << ": never an empty record";
        EXPECT_EQ(mode.data(), GameModeLookup::defaultMode().data()) << id;
        EXPECT_EQ(mode.readI32(GameModeLayout::kModeId), 0);
        EXPECT_EQ(mode.readText(GameModeLayout::kName), nullptr);
        EXPECT_FALSE(mode.readBool(GameModeLayout::kFlag564));
    }
}

TEST(GameModeLookupWithoutData, TheDefaultRecordAndTheVisibleKinds)
{
    Kiv::Testing::DesignPoolScope pools;
    EXPECT_EQ(GameModeLookup::find(4).data(), GameModeLookup::defaultMode().data());
    EXPECT_EQ(GameModeLookup::defaultMode().size(), GameModeLayout::kSize);
    EXPECT_TRUE(GameModeLookup::isVisibleKind(0));
    EXPECT_TRUE(GameModeLookup::isVisibleKind(1));
    EXPECT_FALSE(GameModeLookup::isVisibleKind(2));
    EXPECT_TRUE(GameModeLookup::isVisibleKind(3));
}

} // namespace
} // namespace Kiv::Solvane
