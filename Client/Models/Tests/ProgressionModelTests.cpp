#include "Client/Models/ProgressionModel.h"
#include "Common/Models/GameStateRecord.h"

#include <gtest/gtest.h>

namespace {

using namespace Kiv::Solvane;

GameStateRecord stateWith(float earned, float spent, float playTime)
{
    GameStateRecord state;
    state.setStat(2, 1, earned);
    state.setStat(3, 1, spent);
    state.setStat(16, 1, playTime);
    return state;
}

class ProgressionModelTest : public ::testing::Test {
protected:
    void SetUp() override { ProgressionModel::create(); }
    void TearDown() override { ProgressionModel::destroy(); }
};

// A state is accepted when it earned at least what it spent, or when the
// saved state already spends more than it earned; nothing is accepted
// without the model.
TEST_F(ProgressionModelTest, AcceptsAStateThatSpendsNoMoreThanItEarned)
{
    struct Case {
        const char* mpName;
        float mSavedEarned; // < 0: nothing saved
        float mSavedSpent;
        float mEarned;
        float mSpent;
        bool mbAccepted;
    };
    const Case cases[] = {
        {"nothing saved, sound", -1, 0, 5, 5, true},
        {"nothing saved, spends more", -1, 0, 4, 5, false},
        {"sound save, spends more", 9, 1, 4, 5, false},
        {"save already spends more", 1, 9, 4, 5, true},
    };
    for (const Case& c : cases) {
        ProgressionModel::destroy();
        ProgressionModel::create();
        if (c.mSavedEarned >= 0) {
            ASSERT_TRUE(ProgressionModel::saveGameState(stateWith(c.mSavedEarned, c.mSavedSpent, 1), false));
        }
        EXPECT_EQ(ProgressionModel::acceptsState(stateWith(c.mEarned, c.mSpent, 1)), c.mbAccepted) << c.mpName;
    }
    ProgressionModel::destroy();
    EXPECT_FALSE(ProgressionModel::acceptsState(stateWith(5, 1, 1)));
}

// A save that would lose play time (by a second or more) or dark coins
// keeps the saved state; the first save is always taken.
TEST_F(ProgressionModelTest, KeepsTheSavedStateAgainstOneThatLosesProgress)
{
    EXPECT_FALSE(ProgressionModel::hasGameState());
    EXPECT_TRUE(ProgressionModel::saveGameState(stateWith(10, 0, 100), true));
    EXPECT_FALSE(ProgressionModel::saveGameState(stateWith(10, 0, 99), false));
    EXPECT_FALSE(ProgressionModel::saveGameState(stateWith(9, 0, 200), false));
    EXPECT_TRUE(ProgressionModel::saveGameState(stateWith(10, 0, 99.5f), false));
    EXPECT_EQ(ProgressionModel::saveCount(), 2u);
    GameStateRecord running = stateWith(0, 0, 0);
    ProgressionModel::applyToGameState(running);
    EXPECT_FLOAT_EQ(running.getStat(16, 1, 0), 99.5f);
    EXPECT_FLOAT_EQ(running.getStat(2, 1, 0), 10.0f);
}

// The current slot's state is saved into that slot: nothing without the
// model, for a slot above the last, or before the document holds a state.
TEST_F(ProgressionModelTest, SavesTheCurrentSlotsStateIntoThatSlot)
{
    struct Case {
        const char* mpName;
        bool mbModel;
        uint32_t mSlot; // kNoSlot: none chosen, then currentGameState
        bool mbState;
        bool mbSaved;
    };
    const Case cases[] = {
        {"no model", false, 1, true, false},
        {"slot above the last", true, 7, true, false},
        {"no state yet", true, 2, false, false},
        {"slot 3", true, 3, true, true},
        {"the slot chosen by reading the state", true, ProgressionModel::kNoSlot, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        ProgressionModel::destroy();
        ProgressionModel::create();
        EXPECT_EQ(ProgressionModel::currentSlot(), ProgressionModel::kNoSlot);
        if (c.mbState) {
            ASSERT_TRUE(ProgressionModel::saveGameState(stateWith(5, 1, 42), false));
        }
        if (c.mSlot == ProgressionModel::kNoSlot)
            ProgressionModel::currentGameState();
        else
            ProgressionModel::selectSlot(c.mSlot);
        const uint32_t slot = ProgressionModel::currentSlot();
        if (!c.mbModel)
            ProgressionModel::destroy();
        EXPECT_EQ(ProgressionModel::saveCurrentSlot(), c.mbSaved);
        const GameStateRecord* saved = ProgressionModel::savedSlotState(slot);
        ASSERT_EQ(saved != nullptr, c.mbSaved);
        if (saved) {
            EXPECT_FLOAT_EQ(saved->getStat(16, 1, 0), 42.0f);
        }
    }
    EXPECT_EQ(ProgressionModel::currentSlot(), 0u);
}

} // namespace
