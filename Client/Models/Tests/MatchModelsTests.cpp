/*
 * Checks when the multiplayer model accepts a new out-of-game state, and what two lookups answer
 * for known and unknown keys. The state test creates and destroys its own model; the mode and skin
 * lookups are called without any setup.
 */
#include "Client/Models/MultiPlayerModel.h"
#include "Client/Models/PlayModes.h"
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
    // A new model does not start in state 1, so the first set counts as a change and answers true.
    EXPECT_TRUE(model->setOutOfGameState(1));
    EXPECT_FALSE(model->setOutOfGameState(1)) << "an equal state changes nothing";
    EXPECT_EQ(model->outOfGameState(), 1u);
    MultiPlayerModel::destroy();
}

// Skin names match exactly, case included: "Skin_Hero_Zevrakin" is found, "skin_hero_zevrakin" is
// not. An unknown, empty or null name gives a null record.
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
        // Stops the test on a mismatch, before a wrongly missing record could pass unnoticed.
        ASSERT_EQ(record != nullptr, c.mpSymbol != nullptr) << c.mpName;
        if (record) {
            EXPECT_STREQ(record->mpSymbolName, c.mpSymbol);
        }
    }
    EXPECT_EQ(DataSymbols::findByName(nullptr), nullptr);
}

} // namespace
} // namespace Kiv::Solvane
