// The controller mapping screen's model: players join at the lowest free
// slot and move down when one leaves, continue only from two gap-free
// players, the keyboard's Return, the result hook after the input map took
// the map, and the navigation's back request.
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/ControllerMenu/ControllerMappingMC.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane {
namespace {

class ControllerMappingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(InputMap::create(), nullptr);
        ControllerMappingMC::setResultHook([this](uint32_t code, uint32_t value) {
            std::string held;
            for (uint8_t slot = 0; slot < LocalPlayerSlots::kSlotCount; ++slot)
                held += std::to_string(int(InputMap::get()->deviceOfSlot(slot))) + " ";
            mResults.push_back({code, value, held});
        });
    }
    void TearDown() override
    {
        ControllerMappingMC::clearResultHook();
        InputMap::destroy();
    }
    // The devices of slots 0 to 3 (255 free).
    static std::vector<int> slots(const ControllerMappingMC& screen)
    {
        std::vector<int> devices;
        for (uint8_t slot = 0; slot < LocalPlayerSlots::kSlotCount; ++slot)
            devices.push_back(screen.devices().deviceOfSlot(slot));
        return devices;
    }
    struct Result {
        uint32_t mCode;
        uint32_t mValue;
        // The input map's devices of the four slots when the hook ran.
        std::string mHeld;
        bool operator==(const Result&) const = default;
    };

    Kiv::Testing::UiHarness mHarness{320, 240};
    std::vector<Result> mResults;
};

TEST_F(ControllerMappingTest, PlayersJoinInOrderAndMoveDownWhenOneLeaves)
{
    enum Op { kJoin, kLeave, kDisconnect, kKeyboard };
    const struct {
        Op mOp;
        uint8_t mDevice;
        std::vector<int> mSlots;
        int mNext;
        bool mbCanContinue;
    } steps[] = {
        {kJoin, 2, {2, 255, 255, 255}, 1, false}, // a lone player cannot continue
        {kJoin, 0, {2, 0, 255, 255}, 2, true},
        {kJoin, 0, {2, 0, 255, 255}, 2, true}, // already joined
        {kJoin, 5, {2, 0, 5, 255}, 3, true},
        // Player 1 leaves: gamepad 5 moves down, the next OK is player 2.
        {kLeave, 0, {2, 5, 255, 255}, 2, true},
        {kJoin, 6, {2, 5, 6, 255}, 3, true},
        {kKeyboard, 0, {2, 5, 6, 7}, 7, true},
        {kJoin, 1, {2, 5, 6, 7}, 7, true}, // all four taken
        {kKeyboard, 0, {2, 5, 6, 7}, 7, true},
        // A disconnection releases a joined pad only.
        {kDisconnect, 3, {2, 5, 6, 7}, 7, true},
        {kDisconnect, 6, {2, 5, 7, 255}, 3, true},
    };
    ControllerMappingMC screen;
    EXPECT_EQ(screen.nextPlayerSlot(), 0);
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        switch (steps[i].mOp) {
        case kJoin: screen.join(steps[i].mDevice); break;
        case kLeave: screen.leave(steps[i].mDevice); break;
        case kDisconnect: screen.onGamepadConnectionChanged(steps[i].mDevice, false); break;
        case kKeyboard: screen.joinWithKeyboard(); break;
        }
        EXPECT_EQ(slots(screen), steps[i].mSlots);
        EXPECT_EQ(int(screen.nextPlayerSlot()), steps[i].mNext);
        EXPECT_EQ(screen.canContinue(), steps[i].mbCanContinue);
    }
    EXPECT_TRUE(mResults.empty());
}

TEST_F(ControllerMappingTest, ConfirmingHandsTheMapToTheInputMapBeforeTheHook)
{
    ControllerMappingMC screen;
    for (uint8_t pad : {2, 0, 5})
        screen.join(pad);
    screen.continueIfPossible();
    EXPECT_EQ(mResults, (std::vector<Result>{{1, 3, "2 0 5 255 "}}));
    EXPECT_EQ(InputMap::get()->deviceOfSlot(1), 0);
}

TEST_F(ControllerMappingTest, ContinuingNeedsTwoPlayersAndBackOnAnUnjoinedPadCancels)
{
    ControllerMappingMC screen;
    screen.join(4);
    screen.continueIfPossible();
    EXPECT_TRUE(mResults.empty()) << "one player";
    screen.leave(1);
    EXPECT_EQ(mResults, (std::vector<Result>{{2, 0, "255 255 255 255 "}}));
    EXPECT_EQ(InputMap::get()->deviceOfSlot(0), 255) << "a cancel writes nothing";
}

TEST_F(ControllerMappingTest, ReturnConfirmsOnlyWithTheKeyboardAmongTwoPlayers)
{
    ControllerMappingMC screen;
    screen.join(3);
    screen.join(1);
    screen.keyboardContinueOrJoin();
    EXPECT_TRUE(mResults.empty()) << "the keyboard joined instead";
    EXPECT_EQ(slots(screen), (std::vector<int>{3, 1, 7, 255}));
    screen.keyboardContinueOrJoin();
    EXPECT_EQ(mResults, (std::vector<Result>{{1, 3, "3 1 7 255 "}}));
    // Escape is the keyboard's leave: it releases the joined keyboard.
    ControllerMappingMC again;
    again.joinWithKeyboard();
    again.leave(ControllerMappingMC::kKeyboardDevice);
    EXPECT_EQ(slots(again), (std::vector<int>{255, 255, 255, 255}));
    again.leave(ControllerMappingMC::kKeyboardDevice);
    EXPECT_EQ(mResults.back(), (Result{2, 0, "3 1 7 255 "}));
}

TEST_F(ControllerMappingTest, ABackRequestIsUsedByALeaveOrWhilePlayersHaveJoined)
{
    ControllerMappingMC screen;
    EXPECT_FALSE(screen.handleBack()) << "nobody joined: the screen goes";
    screen.join(0);
    screen.join(1);
    EXPECT_TRUE(screen.handleBack());
    screen.leave(1);
    EXPECT_TRUE(screen.leftSinceBack());
    EXPECT_TRUE(screen.handleBack());
    EXPECT_FALSE(screen.leftSinceBack());
    screen.leave(0);
    EXPECT_TRUE(screen.handleBack()) << "the leave's request";
    EXPECT_FALSE(screen.handleBack()) << "nobody left";
}

} // namespace
} // namespace Kiv::Solvane
