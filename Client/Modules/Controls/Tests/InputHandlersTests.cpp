// What the binding sets' handlers raise for scripted keys, pads and sticks:
// modifiers, modes per device kind, the pad slots, the focus tests, the
// stick quantisation, and the order of one frame's raises.
#include "Client/Modules/Controls/InputHandlers.h"
#include "Client/Modules/Controls/Tests/InputMapFixture.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/Keys.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Solvane::Testing {
namespace {

namespace In = Kiv::Input;

// Turns scripted device states into the lines heard from the handlers. A test picks which binding
// sets are on, changes keys, buttons or axes, and polls. The change has no effect on the lines
// before that poll, and take() then both reads and clears them, so leftovers must be dropped
// before a step that compares the full list.
class InputHandlers : public InputMapFixture {
protected:
    void SetUp() override
    {
        InputMapFixture::SetUp();
        take();
    }
    void menuOnly()
    {
        // Both switches are set explicitly, so the result does not depend on which sets an earlier
        // case left on.
        mpMap->enableMenuInput();
        mpMap->disableGameplayInput();
    }
    void gameplayOnly()
    {
        mpMap->disableMenuInput();
        mpMap->enableGameplayInput();
    }
    // The lines of one poll with the keys down (released again after).
    Lines tap(std::initializer_list<uint32_t> keys)
    {
        // The keys go down before one shared poll, so a modifier listed with a key is already down
        // when that key is seen.
        for (uint32_t key : keys)
            mpKeys->press(key);
        poll();
        Lines lines = take();
        for (uint32_t key : keys)
            mpKeys->release(key);
        // The release gets its own poll and its lines are dropped, so they cannot leak into the
        // next step.
        poll();
        take();
        return lines;
    }
    // The lines of pressing the keys and letting the last one go while the
    // others are still down, a poll each.
    Lines pressRelease(std::initializer_list<uint32_t> keys)
    {
        for (uint32_t key : keys)
            mpKeys->press(key);
        poll();
        // The last key in the list is the one under test, with modifiers before it. The list must
        // not be empty, since its last element is read here.
        mpKeys->release(*(keys.end() - 1));
        poll();
        Lines lines = take();
        for (uint32_t key : keys)
            mpKeys->release(key);
        poll();
        take();
        return lines;
    }
    // A button number becomes its bit in the 16-bit button mask: button 3 gives 8. Numbers from 16
    // on would be cut to 0.
    static uint16_t bit(uint32_t button) { return uint16_t(1u << button); }
    // BACK is a logical button, so the physical one is looked up instead of being fixed here.
    static uint32_t backButton() { return In::resolveGamepadButton(In::GAMEPAD_LOGICAL_BUTTON_BACK); }
    // Lines of one slot's BACK press and release (menu set).
    Lines backOn(uint32_t slot)
    {
        mpPads->setButtons(slot, bit(backButton()));
        poll();
        mpPads->setButtons(slot, 0);
        poll();
        return take();
    }
    // Keeps the lines containing the fragment, in their order. The match is case-sensitive, so
    // "BACK" finds the pad's button events but not "mOnBack".
    static Lines only(const Lines& lines, const std::string& fragment)
    {
        Lines kept;
        for (const std::string& line : lines) {
            if (line.find(fragment) != std::string::npos)
                kept.push_back(line);
        }
        return kept;
    }
};

TEST_F(InputHandlers, RunDetailsAndBackFollowEachSetsModifierMasks)
{
    struct Case {
        const char* mpWhat;
        bool mbMenu;
        bool mbShift;
        Lines mRunDetails;
        Lines mBack;
    };
    // Shift silences both events in the menu set. In the gameplay set it silences back alone,
    // while run details still passes.
    const Case cases[] = {
        {"menu set", true, false, {"input mOnMenuRunDetails"}, {"input mOnBack 1"}},
        {"menu set with Shift", true, true, {}, {}},
        {"gameplay set", false, false, {"input mOnRunDetails"}, {"input mOnBack 1"}},
        {"gameplay set with Shift", false, true, {"input mOnRunDetails"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        c.mbMenu ? menuOnly() : gameplayOnly();
        if (c.mbShift)
            EXPECT_EQ(tap({In::KEY_LSHIFT, In::KEY_TAB}), c.mRunDetails);
        else
            EXPECT_EQ(tap({In::KEY_TAB}), c.mRunDetails);
        if (c.mbShift)
            EXPECT_EQ(pressRelease({In::KEY_LSHIFT, In::KEY_ESCAPE}), c.mBack);
        else
            EXPECT_EQ(pressRelease({In::KEY_ESCAPE}), c.mBack);
    }
    // The loop ends with the gameplay set on, so this turns on the second set and one Escape is
    // heard from both.
    mpMap->enableMenuInput();
    EXPECT_EQ(pressRelease({In::KEY_ESCAPE}), (Lines{"input mOnBack 1", "input mOnBack 1"}))
        << "both sets on: each raises it";
}

TEST_F(InputHandlers, PadButtonsAndSticksReportTheirModesPerPoll)
{
    gameplayOnly();
    mpPads->connect(1);
    Lines polls;
    // The button stays down for three polls, and the poll number put before the line shows when
    // each mode was raised.
    for (int i = 0; i < 3; ++i) {
        mpPads->setButtons(1, bit(In::GAMEPAD_BUTTON_BOTTOM));
        poll();
        for (const std::string& line : only(take(), "FaceA"))
            polls.push_back(std::to_string(i) + " " + line);
    }
    mpPads->setButtons(1, 0);
    poll();
    for (const std::string& line : only(take(), "FaceA"))
        polls.push_back("3 " + line);
    // A pad button is triggered in its first poll and held from the second on, unlike a key, which
    // is also held in the poll where it goes down.
    EXPECT_EQ(polls, (Lines{"0 input mOnGamepadFaceATriggered 1", "1 input mOnGamepadFaceAHeld 1",
                            "2 input mOnGamepadFaceAHeld 1", "3 input mOnGamepadFaceAReleased 1"}));
    EXPECT_EQ(mpMap->mLastDevice, 1u);

    polls.clear();
    for (int i = 0; i < 3; ++i) {
        mpPads->setAxis(1, In::GAMEPAD_AXIS_LTHUMB_X, 1.0f);
        poll();
        // One poll's events run in the order of their ids.
        Lines lines = only(take(), "StickLeft");
        // Sorting makes the comparison independent of the id order: "Held" comes before
        // "Triggered" in the text.
        std::sort(lines.begin(), lines.end());
        for (const std::string& line : lines)
            polls.push_back(std::to_string(i) + " " + line);
    }
    // The stick is held from the poll in which it is triggered, so poll 0 has two lines where the
    // button had one.
    EXPECT_EQ(polls, (Lines{"0 input mOnGamepadStickLeftHeld 1 1 0 1", "0 input mOnGamepadStickLeftTriggered 1 1 0 1",
                            "1 input mOnGamepadStickLeftHeld 1 1 0 1", "2 input mOnGamepadStickLeftHeld 1 1 0 1"}));
}

TEST_F(InputHandlers, ABumperWithButtonAndChannelActiveIsHeldTwicePerPoll)
{
    gameplayOnly();
    mpPads->connect(0);
    // The bumper is set both as a button and as an analog channel. Both sources match, and each
    // raises the held event.
    mpPads->setButtons(0, bit(In::GAMEPAD_BUTTON_LBUMP));
    mpPads->setAxis(0, In::GAMEPAD_AXIS_LBUMP, 1.0f);
    poll();
    // The first poll contains the press itself, so its lines are dropped and the second shows the
    // steady state.
    take();
    poll();
    EXPECT_EQ(only(take(), "Bumper"), (Lines{"input mOnGamepadBumperLeftHeld 0", "input mOnGamepadBumperLeftHeld 0"}));
}

TEST_F(InputHandlers, BackOnAPadRaisesOnlyThatSlotsEventsAndFollowsTheFocus)
{
    menuOnly();
    // With the eight slots connected, an event raised for another pad would show up in the result.
    for (uint32_t slot = 0; slot < 8; ++slot)
        mpPads->connect(slot);
    EXPECT_EQ(only(backOn(5), "BACK"), (Lines{"input mOnGamepadButtonBACKTriggered 5",
                                             "input mOnGamepadButtonBACKReleased 5"}));

    struct Case {
        uint8_t mTop; // 255: an empty stack
        uint32_t mSlot;
        Lines mBack;
    };
    // Context 2 lets pad 2 through and stops pad 3. With 254 on top or an empty stack, the tried
    // pads pass. A pad raises back with 0, where Escape raises it with 1.
    const Case cases[] = {
        {2, 2, {"input mOnBack 0"}}, {2, 3, {}}, {254, 0, {"input mOnBack 0"}}, {254, 7, {"input mOnBack 0"}},
        {255, 4, {"input mOnBack 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mTop) + " " + std::to_string(c.mSlot));
        mpMap->clearContexts();
        if (c.mTop != 255)
            mpMap->pushContext(c.mTop, false);
        // Reset to 255 so that the slot found below must come from this press, even in the case
        // where pad 3 gets no back event.
        mpMap->mLastDevice = 255;
        EXPECT_EQ(only(backOn(c.mSlot), "mOnBack"), c.mBack);
        EXPECT_EQ(mpMap->mLastDevice, c.mSlot) << "recorded before the focus test";
    }
}

TEST_F(InputHandlers, StickDirectionsFallIntoFourSectors)
{
    constexpr float kDegree = 3.14159265f / 180.0f;
    struct Case {
        float mX, mY;
        uint8_t mDirection;
    };
    // The angle starts at straight down (y = 1) and grows towards right, so x is its sine and y
    // its cosine. The sectors change at 45, 135, 225 and 315 degrees: 44 is still down, 46 is
    // right, and (1, -1) at exactly 135 is up.
    const Case cases[] = {
        {0.0f, 1.0f, InputMap::kDown},
        {1.0f, 0.0f, InputMap::kRight},
        {0.0f, -1.0f, InputMap::kUp},
        {-1.0f, 0.0f, InputMap::kLeft},
        {std::sin(44 * kDegree), std::cos(44 * kDegree), InputMap::kDown},
        {std::sin(46 * kDegree), std::cos(46 * kDegree), InputMap::kRight},
        // The boundaries go to the sector of the larger angle.
        {1.0f, 1.0f, InputMap::kRight},
        {-1.0f, 1.0f, InputMap::kDown},
        {1.0f, -1.0f, InputMap::kUp},
        {-1.0f, -1.0f, InputMap::kLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mX) + " " + std::to_string(c.mY));
        EXPECT_EQ(Kiv::Solvane::InputHandlers::quantiseStick(c.mX, c.mY), c.mDirection);
    }
}

TEST_F(InputHandlers, TheMenuStickFollowsOnlyTheSlotOnTop)
{
    menuOnly();
    mpPads->connect(1);
    // Context 3 is on top while pad 1 moves its stick. The stick is ignored before its slot is
    // recorded, so the last device stays 255, unlike with the back button.
    mpMap->pushContext(3, false);
    mpPads->setAxis(1, In::GAMEPAD_AXIS_LTHUMB_Y, 1.0f);
    poll();
    poll();
    EXPECT_EQ(mpMap->mNavRepeat.direction(), InputMap::kNoDirection);
    EXPECT_EQ(mpMap->mLastDevice, 255u);
    EXPECT_TRUE(only(take(), "Navigate").empty());

    mpMap->pushContext(1, false);
    // The stick is centred for one poll, so the next deflection counts as a new press and steps at
    // once.
    mpPads->setAxis(1, In::GAMEPAD_AXIS_LTHUMB_Y, 0.0f);
    poll();
    mpPads->setAxis(1, In::GAMEPAD_AXIS_LTHUMB_Y, 1.0f);
    poll();
    EXPECT_EQ(mpMap->mNavRepeat.direction(), InputMap::kDown);
    EXPECT_EQ(mpMap->mLastDevice, 1u);
    EXPECT_EQ(only(take(), "Navigate"), Lines{"input mOnNavigateDown"});
}

TEST_F(InputHandlers, HeldMovementKeysRaiseInEventIdOrder)
{
    gameplayOnly();
    for (uint32_t key : {In::KEY_W, In::KEY_A, In::KEY_S, In::KEY_D})
        mpKeys->press(key);
    poll();
    // The keys were pressed as W, A, S, D, but the lines come as right, up, left, down, because
    // the events run by id.
    EXPECT_EQ(only(take(), "MoveKey"), (Lines{"input mOnMoveKeyHeld 1 0", "input mOnMoveKeyHeld 0 -1",
                                             "input mOnMoveKeyHeld -1 0", "input mOnMoveKeyHeld 0 1"}));
}

TEST_F(InputHandlers, NavigationKeysPassForTheKeyboardOrAnUnassignedOne)
{
    struct Case {
        const char* mpWhat;
        uint8_t mTop; // 255: an empty stack
        bool mbKeyboardHasSlot;
        bool mbPasses;
    };
    // The keyboard is stopped just where it has a player slot and another device is on top.
    // Without a slot of its own it passes even under a pad's context.
    const Case cases[] = {
        {"an empty stack", 255, true, true},
        {"any device on top", 254, true, true},
        {"the keyboard on top", 7, true, true},
        {"a pad on top, the keyboard unassigned", 0, false, true},
        {"the keyboard holds slot 1 while controller 0 is on top", 0, true, false},
    };
    menuOnly();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        LocalPlayerSlots devices;
        // Pad 0 takes slot 0 and the keyboard, device 7, takes slot 1. Otherwise the record stays
        // empty and the keyboard counts as unassigned.
        if (c.mbKeyboardHasSlot) {
            devices.assign(0, 0);
            devices.assign(7, 1);
        }
        mpMap->setPlayerDevices(devices);
        mpMap->clearContexts();
        if (c.mTop != 255)
            mpMap->pushContext(c.mTop, false);
        // Changing the contexts raises lines of its own, which are dropped before the key is
        // tapped.
        take();
        EXPECT_EQ(only(tap({In::KEY_W}), "Navigate"), c.mbPasses ? Lines{"input mOnNavigateUp"} : Lines{});
        EXPECT_EQ(mpMap->mLastDevice, 255u) << "keys record no device";
    }
}

TEST_F(InputHandlers, TheDpadRaisesItsListThenStepsTheRepeater)
{
    menuOnly();
    mpPads->connect(2);
    mpPads->setButtons(2, bit(In::GAMEPAD_BUTTON_D_LEFT));
    poll();
    // The pad's own event comes first and the navigation step second, both in the poll of the
    // press.
    EXPECT_EQ(take(), (Lines{"input mOnGamepadDpadLeftTriggered 2", "input mOnNavigateLeft"}));
    EXPECT_EQ(In::activeControllerHook(), 254u) << "the focused-device provider of an empty stack";
    mpMap->pushContext(2, false);
    // The hook follows the top of the stack, so pushing context 2 changes its answer from 254 to
    // 2.
    EXPECT_EQ(In::activeControllerHook(), 2u);
}

TEST_F(InputHandlers, TheDeadZoneSettingGatesTheSticksAndEmptySlotsNeverMatch)
{
    gameplayOnly();
    mpPads->connect(0);
    ClientSettings::setDeadZone(0.5f);
    // The values lie just either side of the 0.5 setting: 0.45 raises nothing and 0.55 triggers
    // the stick.
    mpPads->setAxis(0, In::GAMEPAD_AXIS_LTHUMB_X, 0.45f);
    poll();
    EXPECT_TRUE(only(take(), "StickLeft").empty()) << "inside the dead zone";
    mpPads->setAxis(0, In::GAMEPAD_AXIS_LTHUMB_X, 0.55f);
    poll();
    EXPECT_FALSE(only(take(), "StickLeftTriggered").empty());

    // Slot 4 holds no pad: its bindings never match.
    mpPads->setButtons(4, bit(In::GAMEPAD_BUTTON_BOTTOM));
    // Slot 4 gets a button and an axis but is never connected. Two polls give both the triggered
    // and the held mode a chance to appear.
    mpPads->setAxis(4, In::GAMEPAD_AXIS_RTHUMB_X, 1.0f);
    poll();
    poll();
    EXPECT_TRUE(only(take(), " 4").empty());
}

} // namespace
} // namespace Kiv::Solvane::Testing
