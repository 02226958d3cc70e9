// The input system's frame step, kinds and listeners, and every pad and
// keyboard query, driven through scripted devices.
#include "KivBase/Device/DeviceInfo.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/KeyboardQueries.h"
#include "KivGameEntry/Input/PlatformTouch.h"
#include "KivGameEntry/Tests/ScriptedDevices.h"

#include "KivGameEntry/Input/MouseDevice.h"
#include "Testing/TestMouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

using namespace Kiv::Input;
using Kiv::Testing::ScriptedGamepads;
using Kiv::Testing::ScriptedKeyboard;

namespace {

// Records what a listener was called with.
struct ListenerLog {
    std::vector<uint16_t> mKinds;
    std::vector<std::pair<uint8_t, uint8_t>> mConnections;

    static void onKinds(const Callback* self, const void* kinds, const void*, const void*, const void*) {
        static_cast<ListenerLog*>(self->mpObject)->mKinds.push_back(*static_cast<const uint16_t*>(kinds));
    }
    static void onConnection(const Callback* self, const void* slot, const void* connected, const void*, const void*) {
        static_cast<ListenerLog*>(self->mpObject)
            ->mConnections.emplace_back(*static_cast<const uint8_t*>(slot),
                                        *static_cast<const uint8_t*>(connected));
    }
    Callback kindCallback() { return Callback{this, nullptr, &ListenerLog::onKinds}; }
    Callback connectionCallback() { return Callback{this, nullptr, &ListenerLog::onConnection}; }
};

class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedSwap = Kiv::Base::gDeviceInfo.mButtonSwap;
        mSavedFamily = Kiv::Base::gDeviceInfo.mDeviceFamily;
        mpPads = ScriptedGamepads::install();
    }
    void TearDown() override {
        shutdownInput();
        Kiv::Base::gDeviceInfo.mButtonSwap = mSavedSwap;
        Kiv::Base::gDeviceInfo.mDeviceFamily = mSavedFamily;
    }

    ScriptedGamepads* mpPads = nullptr;
    uint8_t mSavedSwap = 0;
    uint32_t mSavedFamily = 0;
};

using InputGamepads = InputFixture;
using InputKinds = InputFixture;
using InputKeyboard = InputFixture;

} // namespace

// --- Buttons ---------------------------------------------------------------

TEST_F(InputGamepads, ButtonEdgesOverPolls) {
    struct Step {
        bool mDown; // the hardware's state before the poll
        bool mExpectDown, mExpectPressed, mExpectHeld, mExpectReleased;
    };
    const Step steps[] = {
        {true, true, true, false, false},  // goes down
        {true, true, false, true, false},  // held
        {true, true, false, true, false},  // still held
        {false, false, false, false, true}, // goes up
        {false, false, false, false, false},
    };
    mpPads->connect(0);
    updateInput();
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        mpPads->setButtons(0, steps[i].mDown ? 1u << GAMEPAD_BUTTON_TOP : 0);
        updateInput();
        for (uint32_t slot : {0u, kAnyPad}) {
            EXPECT_EQ(isGamepadButtonDown(GAMEPAD_BUTTON_TOP, slot), steps[i].mExpectDown);
            EXPECT_EQ(isGamepadButtonPressed(GAMEPAD_BUTTON_TOP, slot), steps[i].mExpectPressed);
            EXPECT_EQ(isGamepadButtonHeld(GAMEPAD_BUTTON_TOP, slot), steps[i].mExpectHeld);
            EXPECT_EQ(isGamepadButtonReleased(GAMEPAD_BUTTON_TOP, slot), steps[i].mExpectReleased);
        }
        EXPECT_FALSE(isGamepadButtonDown(GAMEPAD_BUTTON_LEFT, 0));
    }
}

TEST_F(InputGamepads, LogicalButtonsFollowTheSwapFlag) {
    struct Case {
        uint8_t mSwap;
        uint32_t mButton;
        uint32_t mResolved;
    };
    const Case cases[] = {
        {0, GAMEPAD_LOGICAL_BUTTON_OK, GAMEPAD_BUTTON_BOTTOM},
        {0, GAMEPAD_LOGICAL_BUTTON_BACK, GAMEPAD_BUTTON_RIGHT},
        {1, GAMEPAD_LOGICAL_BUTTON_OK, GAMEPAD_BUTTON_RIGHT},
        {1, GAMEPAD_LOGICAL_BUTTON_BACK, GAMEPAD_BUTTON_BOTTOM},
        {7, GAMEPAD_LOGICAL_BUTTON_BACK, GAMEPAD_BUTTON_BOTTOM},
        {1, GAMEPAD_BUTTON_BOTTOM, GAMEPAD_BUTTON_BOTTOM},
        {1, GAMEPAD_BUTTON_OPT_LEFT, GAMEPAD_BUTTON_OPT_LEFT},
    };
    mpPads->connect(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "swap " << int(c.mSwap) << " button " << c.mButton);
        Kiv::Base::gDeviceInfo.mButtonSwap = c.mSwap;
        EXPECT_EQ(resolveGamepadButton(c.mButton), c.mResolved);
        mpPads->setButtons(2, static_cast<uint16_t>(1u << c.mResolved));
        updateInput();
        EXPECT_TRUE(isGamepadButtonDown(c.mButton, 2));
        EXPECT_TRUE(isGamepadButtonDown(c.mButton, kAnyPad));
        mpPads->setButtons(2, 0);
        updateInput();
        EXPECT_TRUE(isGamepadButtonReleased(c.mButton, 2));
    }
}

TEST_F(InputGamepads, ButtonsOutsideTheWordAreNeverDown) {
    mpPads->connect(0);
    mpPads->setButtons(0, 0xFFFF);
    updateInput();
    EXPECT_TRUE(isGamepadButtonDown(15, 0));
    for (uint32_t button : {16u, 19u, 31u, 32u, 200u}) {
        EXPECT_FALSE(isGamepadButtonDown(button, 0)) << button;
        EXPECT_FALSE(isGamepadButtonPressed(button, kAnyPad)) << button;
    }
}

// --- Sticks and axes -------------------------------------------------------

TEST_F(InputGamepads, StickScaledMagnitudeAndDirection) {
    struct Case {
        float mX, mY;
        bool mActive;
        float mScaled;
        float mDirX, mDirY;
    };
    const Case cases[] = {
        {0.0f, 0.95f, true, 1.0f, 0.0f, 1.0f},
        {0.45f, 0.0f, true, 0.5f, 1.0f, 0.0f},
        {0.3f, -0.4f, true, 5.0f / 9.0f, 0.6f, -0.8f},
        {1.2f, 1.6f, true, 1.0f, 0.6f, 0.8f},
        {0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f},
        // Below 2^-23 the raw (x, y) is kept as the direction.
        {1e-8f, 0.0f, true, 0.0f, 1e-8f, 0.0f},
    };
    mpPads->connect(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mX << ", " << c.mY);
        mpPads->setAxis(1, GAMEPAD_AXIS_LTHUMB_X, c.mX);
        mpPads->setAxis(1, GAMEPAD_AXIS_LTHUMB_Y, c.mY);
        updateInput();
        EXPECT_EQ(isStickActive(GAMEPAD_JOYSTICK_LEFT, 1), c.mActive);
        EXPECT_NEAR(getStickMagnitude(GAMEPAD_JOYSTICK_LEFT, 1), c.mScaled, 1e-6f);
        const StickDirection dir = getStickDirection(GAMEPAD_JOYSTICK_LEFT, 1);
        EXPECT_FLOAT_EQ(dir.mX, c.mDirX);
        EXPECT_FLOAT_EQ(dir.mY, c.mDirY);
        EXPECT_FALSE(isStickActive(GAMEPAD_JOYSTICK_RIGHT, 1));
    }
}

TEST_F(InputGamepads, StickEdges) {
    mpPads->connect(0);
    updateInput();
    const float values[] = {0.5f, 0.6f, 0.0f, 0.0f};
    const bool activated[] = {true, false, false, false};
    const bool deactivated[] = {false, false, true, false};
    for (size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(i);
        mpPads->setAxis(0, GAMEPAD_AXIS_RTHUMB_X, values[i]);
        updateInput();
        EXPECT_EQ(isStickActivated(GAMEPAD_JOYSTICK_RIGHT, 0), activated[i]);
        EXPECT_EQ(isStickDeactivated(GAMEPAD_JOYSTICK_RIGHT, 0), deactivated[i]);
        EXPECT_EQ(isStickActivated(GAMEPAD_JOYSTICK_RIGHT, kAnyPad), activated[i]);
    }
}

TEST_F(InputGamepads, StickDeadZoneIsClamped) {
    struct Case {
        float mValue;
        float mStored;
    };
    const Case cases[] = {{0.95f, 0.9f}, {-1.0f, 0.0f}, {0.3f, 0.3f}, {0.9f, 0.9f}};
    mpPads->connect(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mValue);
        EXPECT_FLOAT_EQ(setStickDeadZone(GAMEPAD_JOYSTICK_LEFT, 0, c.mValue), c.mStored) << "answers the stored value";
        EXPECT_FLOAT_EQ(mpPads->getStick(0, GAMEPAD_JOYSTICK_LEFT).mInnerDeadZone, c.mStored);
    }
    // Only real slots and sticks take a dead zone.
    setStickDeadZone(GAMEPAD_JOYSTICK_RIGHT, kAnyPad, 0.5f);
    setStickDeadZone(2, 0, 0.5f);
    setStickDeadZone(GAMEPAD_JOYSTICK_RIGHT, 8, 0.5f);
    for (uint32_t slot = 0; slot < kPadSlotCount; ++slot) {
        EXPECT_EQ(mpPads->getStick(slot, GAMEPAD_JOYSTICK_RIGHT).mInnerDeadZone, 0.0f);
    }
}

TEST_F(InputGamepads, StickInsideTheDeadZoneIsInactive) {
    mpPads->connect(0);
    setStickDeadZone(GAMEPAD_JOYSTICK_LEFT, 0, 0.3f);
    struct Case {
        float mX;
        bool mActive;
        float mScaled;
    };
    // Scaled = (m - 0.3) / (1 - 0.4).
    const Case cases[] = {{0.3f, false, 0.0f}, {0.6f, true, 0.5f}, {0.95f, true, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mX);
        mpPads->setAxis(0, GAMEPAD_AXIS_LTHUMB_X, c.mX);
        updateInput();
        EXPECT_EQ(isStickActive(GAMEPAD_JOYSTICK_LEFT, 0), c.mActive);
        EXPECT_NEAR(getStickMagnitude(GAMEPAD_JOYSTICK_LEFT, 0), c.mScaled, 1e-6f);
    }
    // With the dead zones meeting, anything past the inner one is full.
    setStickDeadZone(GAMEPAD_JOYSTICK_LEFT, 0, 1.0f);
    mpPads->setAxis(0, GAMEPAD_AXIS_LTHUMB_X, 0.95f);
    updateInput();
    EXPECT_EQ(getStickMagnitude(GAMEPAD_JOYSTICK_LEFT, 0), 1.0f);
}

TEST_F(InputGamepads, TriggerThresholdIsStrict) {
    struct Step {
        float mValue;
        bool mActive, mActivated, mDeactivated;
    };
    const Step steps[] = {
        {0.1f, false, false, false},
        {0.11f, true, true, false},
        {0.11f, true, false, false},
        {0.5f, true, false, false},
        {0.0f, false, false, true},
        {0.0f, false, false, false},
    };
    mpPads->connect(0);
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        mpPads->setAxis(0, GAMEPAD_AXIS_RTRIG, steps[i].mValue);
        updateInput();
        EXPECT_EQ(isAxisActive(GAMEPAD_AXIS_RTRIG, 0), steps[i].mActive);
        EXPECT_EQ(isAxisActivated(GAMEPAD_AXIS_RTRIG, 0), steps[i].mActivated);
        EXPECT_EQ(isAxisDeactivated(GAMEPAD_AXIS_RTRIG, 0), steps[i].mDeactivated);
        EXPECT_EQ(isAxisActive(GAMEPAD_AXIS_RTRIG, kAnyPad), steps[i].mActive);
        EXPECT_FLOAT_EQ(getAxisValue(GAMEPAD_AXIS_RTRIG, 0), steps[i].mValue);
    }
}

TEST_F(InputGamepads, NegativeAxisAndThresholdClamping) {
    mpPads->connect(0);
    mpPads->setAxis(0, GAMEPAD_AXIS_LTHUMB_Y, -0.2f);
    updateInput();
    EXPECT_TRUE(isAxisActive(GAMEPAD_AXIS_LTHUMB_Y, 0));

    struct Case {
        float mValue;
        float mStored;
    };
    const Case cases[] = {{0.25f, 0.25f}, {-0.5f, 0.0f}, {3.0f, 1.0f}};
    for (const Case& c : cases) {
        setAxisThreshold(GAMEPAD_AXIS_LTHUMB_Y, 0, c.mValue);
        EXPECT_FLOAT_EQ(mpPads->getAxis(0, GAMEPAD_AXIS_LTHUMB_Y).mThreshold, c.mStored) << c.mValue;
    }
    setAxisThreshold(GAMEPAD_AXIS_MAX, 0, 0.5f);
    setAxisThreshold(GAMEPAD_AXIS_LTRIG, kAnyPad, 0.5f);
    EXPECT_FLOAT_EQ(mpPads->getAxis(0, GAMEPAD_AXIS_LTRIG).mThreshold, 0.1f);
}

// --- Any pad, no pad -------------------------------------------------------

TEST_F(InputGamepads, AnyPadPrefersTheLargerValueAndTheLowerSlotOnTies) {
    mpPads->connect(0, 2);
    mpPads->connect(3, 4);
    struct Case {
        float mPad0, mPad3;
        float mAxisAnswer;
    };
    const Case cases[] = {
        {0.5f, -0.5f, 0.5f}, // tie: pad 0
        {-0.5f, 0.5f, -0.5f},
        {0.45f, 0.9f, 0.9f},
        {-0.9f, 0.45f, -0.9f},
        {0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mPad0 << " / " << c.mPad3);
        mpPads->setAxis(0, GAMEPAD_AXIS_LTRIG, c.mPad0);
        mpPads->setAxis(3, GAMEPAD_AXIS_LTRIG, c.mPad3);
        mpPads->setAxis(0, GAMEPAD_AXIS_LTHUMB_X, c.mPad0);
        mpPads->setAxis(3, GAMEPAD_AXIS_LTHUMB_X, c.mPad3);
        updateInput();
        EXPECT_FLOAT_EQ(getAxisValue(GAMEPAD_AXIS_LTRIG, kAnyPad), c.mAxisAnswer);
        const float expected = std::max(getStickMagnitude(GAMEPAD_JOYSTICK_LEFT, 0),
                                        getStickMagnitude(GAMEPAD_JOYSTICK_LEFT, 3));
        EXPECT_FLOAT_EQ(getStickMagnitude(GAMEPAD_JOYSTICK_LEFT, kAnyPad), expected);
    }
    EXPECT_EQ(getGamepadType(kAnyPad), 2u);
    EXPECT_EQ(getGamepadType(3), 4u);
    EXPECT_EQ(getGamepadType(1), 0u);
    EXPECT_EQ(getGamepadCount(), 2u);

    mpPads->disconnect(0);
    updateInput();
    EXPECT_EQ(getGamepadType(kAnyPad), 4u);
    EXPECT_EQ(getGamepadType(0), 0u);
}

TEST_F(InputGamepads, AnyPadStickDirectionTakesTheFirstLongestOffer) {
    mpPads->connect(1);
    mpPads->connect(5);
    // Pad 1 at rest, pad 5 pushed left: pad 5's unit direction wins.
    mpPads->setAxis(5, GAMEPAD_AXIS_RTHUMB_X, -0.4f);
    updateInput();
    StickDirection dir = getStickDirection(GAMEPAD_JOYSTICK_RIGHT, kAnyPad);
    EXPECT_FLOAT_EQ(dir.mX, -1.0f);
    EXPECT_FLOAT_EQ(dir.mY, 0.0f);
    // Both pushed (unit length each): the earlier pad stays chosen.
    mpPads->setAxis(1, GAMEPAD_AXIS_RTHUMB_Y, 0.7f);
    updateInput();
    dir = getStickDirection(GAMEPAD_JOYSTICK_RIGHT, kAnyPad);
    EXPECT_FLOAT_EQ(dir.mX, 0.0f);
    EXPECT_FLOAT_EQ(dir.mY, 1.0f);
    // A disconnected slot offers nothing; its own query answers (0, 0).
    mpPads->disconnect(1);
    updateInput();
    dir = getStickDirection(GAMEPAD_JOYSTICK_RIGHT, 1);
    EXPECT_EQ(dir.mX, 0.0f);
    EXPECT_EQ(dir.mY, 0.0f);
    dir = getStickDirection(GAMEPAD_JOYSTICK_RIGHT, kAnyPad);
    EXPECT_FLOAT_EQ(dir.mX, -1.0f);
}

TEST_F(InputGamepads, NoPadAndOutOfRangeSlotsAnswerNothing) {
    for (uint32_t slot = 0; slot < kPadSlotCount; ++slot) {
        mpPads->connect(slot, 3);
        mpPads->setButtons(slot, 0xFFFF);
        mpPads->setAxis(slot, GAMEPAD_AXIS_LTRIG, 1.0f);
        mpPads->setAxis(slot, GAMEPAD_AXIS_LTHUMB_X, 1.0f);
    }
    updateInput();
    for (uint32_t slot : {kNoPad, 8u, 9u, 253u, 256u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(isGamepadConnected(slot));
        EXPECT_EQ(getGamepadType(slot), 0u);
        EXPECT_FALSE(isGamepadButtonDown(GAMEPAD_BUTTON_TOP, slot));
        EXPECT_FALSE(isGamepadButtonPressed(GAMEPAD_BUTTON_TOP, slot));
        EXPECT_FALSE(isStickActive(GAMEPAD_JOYSTICK_LEFT, slot));
        EXPECT_FALSE(isAxisActive(GAMEPAD_AXIS_LTRIG, slot));
        EXPECT_EQ(getAxisValue(GAMEPAD_AXIS_LTRIG, slot), 0.0f);
        EXPECT_EQ(getStickMagnitude(GAMEPAD_JOYSTICK_LEFT, slot), 0.0f);
        EXPECT_EQ(getStickDirection(GAMEPAD_JOYSTICK_LEFT, slot).mX, 0.0f);
    }
    // Out-of-range sticks and axes on a real slot.
    EXPECT_FALSE(isStickActive(2, 0));
    EXPECT_FALSE(isAxisActive(GAMEPAD_AXIS_MAX, 0));
    EXPECT_EQ(getAxisValue(GAMEPAD_AXIS_MAX, 0), 0.0f);
    EXPECT_EQ(getStickMagnitude(2, kAnyPad), 0.0f);
}

TEST_F(InputGamepads, AnyPadNeedsAConnectedPad) {
    updateInput();
    EXPECT_FALSE(isGamepadConnected(kAnyPad));
    EXPECT_FALSE(isAnyGamepadConnected());
    EXPECT_EQ(getGamepadType(kAnyPad), 0u);
    EXPECT_FALSE(isStickActive(GAMEPAD_JOYSTICK_LEFT, kAnyPad));
    EXPECT_EQ(getStickMagnitude(GAMEPAD_JOYSTICK_LEFT, kAnyPad), 0.0f);
}

TEST(InputAbsentDevices, EveryQueryAnswersNothing) {
    ASSERT_EQ(getGamepadManager(), nullptr);
    EXPECT_FALSE(hasGamepads());
    EXPECT_FALSE(isAnyGamepadConnected());
    EXPECT_FALSE(isGamepadConnected(0));
    EXPECT_FALSE(isGamepadConnected(kAnyPad));
    EXPECT_EQ(getGamepadCount(), 0u);
    EXPECT_EQ(getGamepadType(kAnyPad), 0u);
    EXPECT_FALSE(isGamepadButtonDown(GAMEPAD_LOGICAL_BUTTON_OK, kAnyPad));
    EXPECT_FALSE(isStickActivated(0, 0));
    EXPECT_FALSE(isAxisDeactivated(0, kAnyPad));
    EXPECT_EQ(getStickDirection(0, kAnyPad).mX, 0.0f);
    EXPECT_EQ(getAxisValue(0, 0), 0.0f);
    setStickDeadZone(0, 0, 0.5f);
    setAxisThreshold(0, 0, 0.5f);
    ListenerLog log;
    addConnectionListener(log.connectionCallback());
    removeConnectionListener(log.connectionCallback());

    EXPECT_FALSE(hasKeyboardDevice());
    EXPECT_FALSE(hasKeyboard());
    EXPECT_FALSE(isKeyDown(0));
    EXPECT_STREQ(getKeyLabel(0), "");

    EXPECT_FALSE(hasMouse());
    EXPECT_FALSE(isMouseButtonDown(MOUSE_BUTTON_LEFT));
    EXPECT_FALSE(isMouseButtonPressed(MOUSE_BUTTON_LEFT));
    EXPECT_FALSE(isMouseButtonReleased(MOUSE_BUTTON_LEFT));
    EXPECT_FALSE(isMouseButtonFlagged(MOUSE_BUTTON_LEFT));
    float x = 5.0f, y = 5.0f, a = 5.0f, b = 5.0f;
    EXPECT_FALSE(getMouseState(&x, &y, &a, &b));
    EXPECT_EQ(x + y + a + b, 0.0f);
    setMouseMode(true);

    updateInput();
    resetInput();
    EXPECT_EQ(getInputKindsThisFrame(), 0);
}

// --- Connection ------------------------------------------------------------

// The mouse slot: the queries read whatever fills it; buttons past the
// middle one answer false.
TEST(InputMouseSlot, QueriesReadTheInstalledMouse) {
    EXPECT_EQ(gInputDevices.mpMouse, nullptr); // nothing here creates one
    Kiv::Testing::TestMouse mouse;
    ASSERT_TRUE(hasMouse());
    mouse.moveTo(12.0f, 34.0f);
    mouse.wheel(0.5f, -1.0f);
    mouse.press(MOUSE_BUTTON_RIGHT);
    mouse.setAux(1u << MOUSE_BUTTON_MIDDLE);
    float x = 0.0f, y = 0.0f, a = 0.0f, b = 0.0f;
    EXPECT_TRUE(getMouseState(&x, &y, &a, &b));
    EXPECT_EQ(x, 12.0f);
    EXPECT_EQ(y, 34.0f);
    EXPECT_EQ(a, 0.5f);
    EXPECT_EQ(b, -1.0f);
    EXPECT_TRUE(getMouseState(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(isMouseButtonDown(MOUSE_BUTTON_RIGHT));
    EXPECT_TRUE(isMouseButtonPressed(MOUSE_BUTTON_RIGHT));
    EXPECT_FALSE(isMouseButtonDown(MOUSE_BUTTON_LEFT));
    EXPECT_TRUE(isMouseButtonFlagged(MOUSE_BUTTON_MIDDLE));
    EXPECT_FALSE(isMouseButtonDown(3));
    EXPECT_FALSE(isMouseButtonDown(255));
    mouse.nextFrame();
    mouse.release(MOUSE_BUTTON_RIGHT);
    EXPECT_FALSE(isMouseButtonPressed(MOUSE_BUTTON_RIGHT));
    EXPECT_TRUE(isMouseButtonReleased(MOUSE_BUTTON_RIGHT));
    EXPECT_FALSE(isMouseButtonDown(MOUSE_BUTTON_RIGHT));
    EXPECT_NE(getMousePointerIdentity(), nullptr);
}

TEST_F(InputGamepads, ConnectionIsReportedOnceAndMakesTheActivePad) {
    ListenerLog log;
    addConnectionListener(log.connectionCallback());
    addConnectionListener(log.connectionCallback()); // equal: kept once
    updateInput();
    EXPECT_EQ(mpPads->getActivePad(), kNoPad);
    EXPECT_TRUE(log.mConnections.empty());

    mpPads->connect(4, 1);
    updateInput();
    ASSERT_EQ(log.mConnections.size(), 1u);
    EXPECT_EQ(log.mConnections[0], std::make_pair(uint8_t{4}, uint8_t{1}));
    EXPECT_EQ(mpPads->getActivePad(), 4u);
    EXPECT_TRUE(mpPads->hadInput());
    EXPECT_TRUE(hadInputFrom(INPUT_KIND_GAMEPAD, 0xFFFF));
    EXPECT_EQ(getGamepadCount(), 1u);

    // Connected and idle: no input, no further callback, still active.
    updateInput();
    EXPECT_EQ(log.mConnections.size(), 1u);
    EXPECT_FALSE(mpPads->hadInput());
    EXPECT_EQ(mpPads->getActivePad(), 4u);

    // A newly connected pad becomes the active one, then a pad that is used.
    mpPads->connect(1);
    updateInput();
    EXPECT_EQ(mpPads->getActivePad(), 1u);
    mpPads->setButtons(4, 1u << GAMEPAD_BUTTON_LEFT);
    updateInput();
    EXPECT_EQ(mpPads->getActivePad(), 4u);

    // The active pad goes away: none is active.
    mpPads->disconnect(4);
    updateInput();
    ASSERT_EQ(log.mConnections.size(), 3u);
    EXPECT_EQ(log.mConnections[2], std::make_pair(uint8_t{4}, uint8_t{0}));
    EXPECT_EQ(mpPads->getActivePad(), kNoPad);
    EXPECT_FALSE(isGamepadConnected(4));
    EXPECT_TRUE(isGamepadConnected(1));

    removeConnectionListener(log.connectionCallback());
    mpPads->disconnect(1);
    updateInput();
    EXPECT_EQ(log.mConnections.size(), 3u);
    EXPECT_FALSE(isAnyGamepadConnected());
}

TEST_F(InputGamepads, ResetClearsPadsAndThePollRepopulatesThem) {
    ListenerLog log;
    addConnectionListener(log.connectionCallback());
    mpPads->connect(0, 5);
    mpPads->connect(6, 2);
    mpPads->setButtons(6, 1u << GAMEPAD_BUTTON_D_UP);
    updateInput();
    ASSERT_TRUE(isGamepadButtonDown(GAMEPAD_BUTTON_D_UP, 6));
    EXPECT_EQ(log.mConnections.size(), 2u);

    resetInput();
    EXPECT_FALSE(isGamepadConnected(0));
    EXPECT_FALSE(isGamepadConnected(6));
    EXPECT_FALSE(isGamepadButtonDown(GAMEPAD_BUTTON_D_UP, 6));
    EXPECT_EQ(getGamepadType(0), 0u);

    updateInput();
    EXPECT_TRUE(isGamepadConnected(0));
    EXPECT_TRUE(isGamepadConnected(6));
    EXPECT_EQ(getGamepadType(0), 5u);
    EXPECT_EQ(getGamepadCount(), 2u);
    EXPECT_TRUE(isGamepadButtonDown(GAMEPAD_BUTTON_D_UP, 6));
    // Reported connected again, in slot order.
    ASSERT_EQ(log.mConnections.size(), 4u);
    EXPECT_EQ(log.mConnections[2], std::make_pair(uint8_t{0}, uint8_t{1}));
    EXPECT_EQ(log.mConnections[3], std::make_pair(uint8_t{6}, uint8_t{1}));
}

namespace {
// A listener that removes itself while the list is being called.
struct SelfRemover {
    int mCalls = 0;
    static void onConnection(const Callback* self, const void*, const void*, const void*, const void*) {
        auto* me = static_cast<SelfRemover*>(self->mpObject);
        ++me->mCalls;
        removeConnectionListener(*self);
    }
};
} // namespace

TEST_F(InputGamepads, ListenersMayRemoveThemselves) {
    SelfRemover remover;
    ListenerLog log;
    addConnectionListener(Callback{&remover, nullptr, &SelfRemover::onConnection});
    addConnectionListener(log.connectionCallback());
    mpPads->connect(0);
    mpPads->connect(1);
    updateInput();
    EXPECT_EQ(remover.mCalls, 1);
    EXPECT_EQ(log.mConnections.size(), 2u);
}

// --- Kinds -----------------------------------------------------------------

namespace {
void tap(const void* id) {
    PlatformTouch touches[2];
    touches[0].mpTouch = id;
    touches[0].mPhase = TouchPhase::Began;
    touches[1] = touches[0];
    touches[1].mPhase = TouchPhase::Ended;
    getTouchCallback()(touches, 2, 1.0f);
}
} // namespace

TEST_F(InputKinds, KindsFollowTheDevicesWithInput) {
    initInput(kDefaultInputFlags);
    ScriptedKeyboard* keyboard = ScriptedKeyboard::install();
    int fingers[3] = {};
    // A touch-only frame first, so the frame below is a change.
    tap(&fingers[0]);
    updateInput();
    ASSERT_EQ(getLastInputKinds(), INPUT_KIND_TOUCH);

    ListenerLog log;
    addInputKindListener(log.kindCallback());
    tap(&fingers[1]);
    keyboard->press(7);
    updateInput();
    EXPECT_EQ(getInputKindsThisFrame(), INPUT_KIND_TOUCH | INPUT_KIND_KEYBOARD);
    EXPECT_EQ(getLastInputKinds(), 10);
    ASSERT_EQ(log.mKinds.size(), 1u);
    EXPECT_EQ(log.mKinds[0], 10);

    // Same kinds again: no call. (The tap is still seen as ended.)
    updateInput();
    EXPECT_EQ(getInputKindsThisFrame(), 10);
    EXPECT_EQ(log.mKinds.size(), 1u);

    // Keyboard only.
    updateInput();
    EXPECT_EQ(getInputKindsThisFrame(), INPUT_KIND_KEYBOARD);
    ASSERT_EQ(log.mKinds.size(), 2u);
    EXPECT_EQ(log.mKinds[1], INPUT_KIND_KEYBOARD);

    // No input: the last kinds stay, no call.
    keyboard->release(7);
    updateInput();
    EXPECT_EQ(getInputKindsThisFrame(), 0);
    EXPECT_EQ(getLastInputKinds(), INPUT_KIND_KEYBOARD);
    EXPECT_EQ(log.mKinds.size(), 2u);
    EXPECT_TRUE(isActiveDevice(INPUT_KIND_KEYBOARD, 0xFFFF));
    EXPECT_FALSE(isActiveDevice(INPUT_KIND_KEYBOARD, INPUT_KIND_TOUCH));
    EXPECT_FALSE(hadInputFrom(INPUT_KIND_KEYBOARD, 0xFFFF));

    // A pad press.
    mpPads->connect(0);
    updateInput();
    EXPECT_EQ(getInputKindsThisFrame(), INPUT_KIND_GAMEPAD);
    EXPECT_TRUE(hadInputFrom(INPUT_KIND_GAMEPAD | INPUT_KIND_TOUCH, INPUT_KIND_GAMEPAD));
    EXPECT_FALSE(hadInputFrom(INPUT_KIND_GAMEPAD, INPUT_KIND_TOUCH));
    ASSERT_EQ(log.mKinds.size(), 3u);
    EXPECT_EQ(log.mKinds[2], INPUT_KIND_GAMEPAD);

    removeInputKindListener(log.kindCallback());
    tap(&fingers[2]);
    updateInput();
    EXPECT_EQ(getLastInputKinds(), INPUT_KIND_TOUCH);
    EXPECT_EQ(log.mKinds.size(), 3u);
}

TEST_F(InputKinds, ShutdownEmptiesTheKindListeners) {
    initInput(INPUT_INIT_POINTER);
    ListenerLog log;
    addInputKindListener(log.kindCallback());
    shutdownInput();
    mpPads = nullptr;
    EXPECT_EQ(getTouchCallback(), nullptr);
    EXPECT_FALSE(hasGamepads());

    initInput(INPUT_INIT_POINTER);
    ScriptedKeyboard::install()->press(1);
    int finger = 0;
    tap(&finger);
    updateInput();
    EXPECT_TRUE(log.mKinds.empty());
}

TEST_F(InputKinds, InitTakesTheLastKindsFromConnectedPadsThenTheKeyboard) {
    // A pad connected before the start: the gamepad kind.
    mpPads->connect(2);
    mpPads->update();
    initInput(INPUT_INIT_GAMEPADS | INPUT_INIT_KEYBOARD);
    EXPECT_EQ(getLastInputKinds(), INPUT_KIND_GAMEPAD);
    shutdownInput();

    // No pad but an attached keyboard: the keyboard kind.
    ScriptedGamepads::install();
    ScriptedKeyboard::install()->setAvailable(true);
    initInput(INPUT_INIT_GAMEPADS | INPUT_INIT_KEYBOARD);
    EXPECT_EQ(getLastInputKinds(), INPUT_KIND_KEYBOARD);
    shutdownInput();

    // Without the flags the kinds stay.
    mpPads = ScriptedGamepads::install();
    mpPads->connect(0);
    mpPads->update();
    initInput(INPUT_INIT_KEYBOARD);
    EXPECT_EQ(getLastInputKinds(), INPUT_KIND_KEYBOARD);
}

TEST_F(InputKinds, DeviceFamilyTablet) {
    const struct {
        uint32_t mFamily;
        bool mNotTablet;
    } cases[] = {{1, true}, {2, false}, {4, true}, {0, true}};
    for (const auto& c : cases) {
        Kiv::Base::gDeviceInfo.mDeviceFamily = c.mFamily;
        EXPECT_EQ(isDeviceFamilyNotTablet(), c.mNotTablet) << c.mFamily;
    }
}

// --- Keyboard --------------------------------------------------------------

TEST_F(InputKeyboard, KeyEdgesAcrossWords) {
    ScriptedKeyboard* keyboard = ScriptedKeyboard::install();
    ASSERT_TRUE(hasKeyboardDevice());
    EXPECT_FALSE(hasKeyboard());
    keyboard->setAvailable(true);
    EXPECT_TRUE(hasKeyboard());

    struct Step {
        std::vector<uint32_t> mDown;
        std::vector<uint32_t> mPressed;
        std::vector<uint32_t> mReleased;
    };
    const Step steps[] = {
        {{0, 31, 32, 105}, {0, 31, 32, 105}, {}},
        {{0, 31, 32, 105}, {}, {}},
        {{0, 64}, {64}, {31, 32, 105}},
        {{}, {}, {0, 64}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        for (uint32_t key = 0; key < 128; ++key) {
            keyboard->release(key);
        }
        for (uint32_t key : steps[i].mDown) {
            keyboard->press(key);
        }
        updateInput();
        for (uint32_t key = 0; key <= kMaxKeyCode; ++key) {
            auto has = [key](const std::vector<uint32_t>& keys) {
                return std::find(keys.begin(), keys.end(), key) != keys.end();
            };
            EXPECT_EQ(isKeyDown(key), has(steps[i].mDown)) << key;
            EXPECT_EQ(isKeyPressed(key), has(steps[i].mPressed)) << key;
            EXPECT_EQ(isKeyReleased(key), has(steps[i].mReleased)) << key;
        }
        EXPECT_EQ(hadInputFrom(INPUT_KIND_KEYBOARD, 0xFFFF), !steps[i].mDown.empty());
    }
}

TEST_F(InputKeyboard, CodesAboveTheTableAreNeverDown) {
    ScriptedKeyboard* keyboard = ScriptedKeyboard::install();
    for (uint32_t key : {105u, 106u, 127u}) {
        keyboard->press(key);
    }
    updateInput();
    EXPECT_TRUE(isKeyDown(105));
    EXPECT_FALSE(isKeyDown(106));
    EXPECT_FALSE(isKeyPressed(127));
    EXPECT_FALSE(isKeyDown(128));
    EXPECT_FALSE(isKeyDown(0xFFFFFFFFu));
    EXPECT_STREQ(getKeyLabel(3), "");
}

// Both resets: the input system's own and the one the HUD calls.
TEST_F(InputKeyboard, ResetClearsTheSetsButNotTheRawKeys) {
    ScriptedKeyboard* keyboard = ScriptedKeyboard::install();
    keyboard->press(20);
    for (void (*reset)() : {&resetInput, &resetDevices}) {
        updateInput();
        updateInput();
        ASSERT_TRUE(isKeyDown(20));
        ASSERT_FALSE(isKeyPressed(20));
        reset();
        EXPECT_FALSE(isKeyDown(20));
        // The key is still held on the device: it is seen as newly pressed.
        updateInput();
        EXPECT_TRUE(isKeyDown(20));
        EXPECT_TRUE(isKeyPressed(20));
    }
}
