#include "Client/Models/MultiPlayerModel.h"
#include "Client/Models/OnlineActivity.h"
#include "Client/Models/PlayModes.h"
#include "Client/Models/QueueingModel.h"
#include "Common/Helpers/DataSymbols.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Solvane {
namespace {

TEST(MatchModels, TheOutOfGameStateChangesOnlyWhenItDiffers)
{
    MultiPlayerModel::create();
    MultiPlayerModel* model = MultiPlayerModel::get();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->setOutOfGameState(1));
    EXPECT_FALSE(model->setOutOfGameState(1)) << "an equal state changes nothing";
    EXPECT_EQ(model->outOfGameState(), 1u);
    MultiPlayerModel::destroy();
}

TEST(MatchModels, AQueueSetsTheOnlineFlagUntilItIsLeftAndRequeuesOnlyWhenActive)
{
    OnlineActivity::clear();
    MatchRequest request;
    request.mHeroId = 7;
    EXPECT_FALSE(QueueingModel::startMatchmaking(request)) << "no model";
    EXPECT_FALSE(OnlineActivity::isActive());
    QueueingModel::create();
    ASSERT_TRUE(QueueingModel::startMatchmaking(request));
    EXPECT_EQ(QueueingModel::currentRequest().mLevelName, "*GameMode_Rogue_ChapterLoader*");
    EXPECT_TRUE(OnlineActivity::isActive());
    EXPECT_FALSE(QueueingModel::requeue(request)) << "no queue id yet";
    QueueingModel::setQueue("q", 0);
    EXPECT_FALSE(QueueingModel::hasActiveQueue()) << "a count of 0";
    QueueingModel::setQueue("q", 2);
    request.mHeroId = 9;
    request.mLevelName = "*GameMode_Rogue_Sewers*";
    ASSERT_TRUE(QueueingModel::requeue(request));
    EXPECT_EQ(QueueingModel::currentRequest().mHeroId, 9u);
    EXPECT_EQ(QueueingModel::currentRequest().mLevelName, "*GameMode_Rogue_Sewers*");
    QueueingModel::destroy();
    EXPECT_FALSE(QueueingModel::hasActiveQueue());
    EXPECT_FALSE(OnlineActivity::isActive()) << "leaving the queue ends the activity";
}

TEST(MatchModels, EveryModeIdAnswersTheDefaultDefinitionAndTheSixSkinsResolve)
{
    for (uint32_t id : {0u, 20u, 33u, 34u, 0xffffffffu}) {
        EXPECT_EQ(GameModeHelpers::modeDefinition(id).mLevelName, "*GameMode_Rogue_ChapterLoader*") << id;
        EXPECT_FALSE(GameModeHelpers::modeDefinition(id).mbDirectStart) << id;
    }
    EXPECT_EQ(DataSymbols::recordCount(), 6u);
    const struct {
        const char* mpName;
        const char* mpSymbol;
    } cases[] = {{"Skin_Hero_Yuskavarin", "*Yuskavarin*"}, {"Skin_Hero_Zevrakin", "*Zevrakin*"},
                 {"Skin_Hero_Kettlejaw", "*Kettlejaw*"},   {"Skin_Hero_Nobody", nullptr},
                 {"skin_hero_zevrakin", nullptr},          {"", nullptr}};
    for (const auto& c : cases) {
        const DataSymbols::SymbolRecord* record = DataSymbols::findByName(c.mpName);
        ASSERT_EQ(record != nullptr, c.mpSymbol != nullptr) << c.mpName;
        if (record) {
            EXPECT_STREQ(record->mpSymbolName, c.mpSymbol);
        }
    }
    EXPECT_EQ(DataSymbols::findByName(nullptr), nullptr);
}

} // namespace
} // namespace Kiv::Solvane
