// Key codes: display names, labels, the keyboard-usage table, and the
// hardware keyboard's press handling and availability.
#include "KivBase/Device/DeviceInfo.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/KeyboardManager.h"
#include "KivGameEntry/Input/KeyboardQueries.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivGameEntry/Input/PlatformKeyPress.h"
#include "KivGameEntry/Input/PlatformTouch.h"
#include "Platform/UIKit/HardwareKeyboard.h"
#include "Platform/UIKit/UIPress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Input;
using Kiv::Platform::UIPress;
using Kiv::Platform::UIPressesEvent;
using Kiv::Platform::UIPressPhase;

namespace {

TEST(KeyNames, DisplayNamesByCode) {
    const struct {
        uint32_t mCode;
        const char* mName;
    } cases[] = {
        {KEY_A, "A"},
        {KEY_Z, "Z"},
        {KEY_1, "1"},
        {KEY_9, "9"},
        {KEY_0, "0"},
        {KEY_NUMPAD1, "Number Pad 1"},
        {KEY_NUMPAD0, "Number Pad 0"},
        {KEY_F1, "F1"},
        {KEY_F15, "F15"},
        {KEY_ESCAPE, "Escape"},
        {KEY_BACKSPACE, "Back Space"},
        {KEY_SEMICOLON, "Semi Colon"},
        {KEY_RETURN, "Return"},
        {KEY_LALT, "Left ALT"},
        {KEY_RBRACKET, "Right Bracket"},
        {KEY_DOWN, "Down"},
        {KEY_NUM_DIV, "Number Pad Divide"},
        {KEY_NUM_ENTER, "Number Enter"},
        {KEY_NUM_PERIOD, "Number Pad Period"},
        {KEY_BREAK, "Break"},
        {KEY_COMMAND, "Command"},
        {105, "Key 102"},
        {106, ""},
        {0xFFFFFFFFu, ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(getKeyName(c.mCode), c.mName) << c.mCode;
    }
}

TEST(KeyNames, EveryCodeOfTheTableHasItsOwnName) {
    std::set<std::string> names;
    for (uint32_t code = 0; code < kKeyNameCount; ++code) {
        ASSERT_NE(std::strlen(getKeyName(code)), 0u) << code;
        names.insert(getKeyName(code));
    }
    // Digits share their names with nothing else, so every name is distinct.
    EXPECT_EQ(names.size(), kKeyNameCount);
}

TEST(KeyLabels, BuiltFromTheCode) {
    initInput(INPUT_INIT_KEYBOARD);
    const struct {
        uint32_t mCode;
        const char* mLabel;
    } cases[] = {
        {KEY_A, "A"},
        {KEY_Q, "Q"},
        {KEY_1, "1"},
        {KEY_9, "9"},
        {KEY_0, "0"},
        {KEY_NUMPAD7, "7"},
        {KEY_NUMPAD0, "0"},
        {KEY_F1, "F1"},
        {KEY_F12, "F12"},
        {KEY_F13, ""},
        {KEY_ESCAPE, ""},
        {KEY_TILDE, "`"},
        {KEY_BACKSLASH, "\\"},
        {KEY_APOSTROPHE, "'"},
        {KEY_COMMA, ","},
        {KEY_RETURN, ""},
        {KEY_LBRACKET, "["},
        {KEY_NUM_MUL, "*"},
        {KEY_NUM_SUB, "-"},
        {KEY_NUM_ADD, "+"},
        {KEY_NUM_PERIOD, "."},
        {KEY_COMMAND, ""},
        {105, ""},
        {106, ""},
        {0xFFFFFFFFu, ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(getKeyLabel(c.mCode), c.mLabel) << c.mCode;
        EXPECT_STREQ(keyLabel(c.mCode), c.mLabel) << c.mCode;
    }
    shutdownInput();
    EXPECT_STREQ(getKeyLabel(KEY_A), "");
}

TEST(KeyUsages, MapToKeyCodes) {
    const struct {
        uint32_t mUsage;
        uint32_t mKey;
    } cases[] = {
        {4, KEY_A},           {29, KEY_Z},          {30, KEY_1},          {38, KEY_9},
        {39, KEY_0},          {40, KEY_RETURN},     {158, KEY_RETURN},    {88, KEY_NUM_ENTER},
        {227, KEY_COMMAND},   {231, KEY_COMMAND},   {89, KEY_NUMPAD1},    {97, KEY_NUMPAD9},
        {98, KEY_NUMPAD0},    {58, KEY_F1},         {69, KEY_F12},        {104, KEY_F13},
        {106, KEY_F15},       {41, KEY_ESCAPE},     {53, KEY_TILDE},      {225, KEY_LSHIFT},
        {229, KEY_RSHIFT},    {224, KEY_LCONTROL},  {228, KEY_RCONTROL},  {226, KEY_LALT},
        {230, KEY_RALT},      {76, KEY_DELETE},     {74, KEY_HOME},       {80, KEY_LEFT},
        {79, KEY_RIGHT},      {82, KEY_UP},         {81, KEY_DOWN},       {99, KEY_NUM_PERIOD},
        // Usages the table does not list.
        {73, kNoKey},         {0, kNoKey},          {3, kNoKey},          {70, kNoKey},
        {83, kNoKey},         {107, kNoKey},        {157, kNoKey},        {232, kNoKey},
        {255, kNoKey},        {0x10000, kNoKey},    {0xFFFFFFFFu, kNoKey},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyFromHidUsage(c.mUsage), c.mKey) << c.mUsage;
    }
}

TEST(KeyUsages, EveryKeyWithAUsageIsReachable) {
    std::set<uint32_t> reached;
    for (uint32_t usage = 0; usage < 1024; ++usage) {
        const uint32_t key = keyFromHidUsage(usage);
        if (key != kNoKey) {
            ASSERT_LE(key, KEY_COMMAND) << usage;
            reached.insert(key);
        }
    }
    const std::set<uint32_t> withoutUsage = {KEY_INSERT, KEY_NUM_LOCK, KEY_SCROLL_LOCK, KEY_SYSRQ, KEY_BREAK};
    for (uint32_t key = 0; key <= KEY_COMMAND; ++key) {
        EXPECT_EQ(reached.count(key) == 1, withoutUsage.count(key) == 0) << getKeyName(key);
    }
}

// The hardware keyboard as the app controller feeds it.
class KeyPresses : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedVersion[0] = Kiv::Base::gDeviceInfo.mOsVersion[0];
        initInput(INPUT_INIT_KEYBOARD);
    }
    void TearDown() override {
        shutdownInput();
        Kiv::Platform::setHardwareKeyboardAttached(false);
        Kiv::Base::gDeviceInfo.mOsVersion[0] = mSavedVersion[0];
    }

    static void send(const UIPressesEvent& event) {
        KeyPressCallback callback = getKeyPressCallback();
        ASSERT_NE(callback, nullptr);
        callback(event);
    }
    static void press(uint32_t usage, UIPressPhase phase) { send(Kiv::Platform::makeKeyPressEvent(usage, phase)); }

    uint8_t mSavedVersion[1] = {};
};

TEST_F(KeyPresses, PhasesHoldOrReleaseTheKey) {
    const struct {
        UIPressPhase mPhase;
        bool mDown;
    } steps[] = {
        {UIPressPhase::Began, true},      {UIPressPhase::Stationary, true}, {UIPressPhase::Changed, false},
        {UIPressPhase::Began, true},      {UIPressPhase::Ended, false},     {UIPressPhase::Began, true},
        {UIPressPhase::Cancelled, false},
    };
    for (const auto& step : steps) {
        press(40, step.mPhase);
        updateInput();
        EXPECT_EQ(isKeyDown(KEY_RETURN), step.mDown) << static_cast<int>(step.mPhase);
    }
}

TEST_F(KeyPresses, OneEventCarriesSeveralPresses) {
    UIPressesEvent event;
    UIPress shift;
    shift.mbHasKey = true;
    shift.mKey.mKeyCode = 225;
    UIPress buttonWithoutKey; // e.g. a remote's button: no key object
    buttonWithoutKey.mKey.mKeyCode = 4;
    UIPress a;
    a.mbHasKey = true;
    a.mKey.mKeyCode = 4;
    event.mAllPresses = {shift, buttonWithoutKey, a};
    send(event);
    updateInput();
    EXPECT_TRUE(isKeyDown(KEY_LSHIFT));
    EXPECT_TRUE(isKeyDown(KEY_A));
    EXPECT_TRUE(isKeyPressed(KEY_A));

    event.mAllPresses[2].mPhase = UIPressPhase::Ended;
    send(event);
    updateInput();
    EXPECT_TRUE(isKeyDown(KEY_LSHIFT));
    EXPECT_TRUE(isKeyReleased(KEY_A));
}

TEST_F(KeyPresses, UnknownUsagesChangeNothing) {
    for (uint32_t usage : {0u, 73u, 83u, 107u, 232u, 255u, 1000u, 0xFFFFFFFFu}) {
        press(usage, UIPressPhase::Began);
    }
    send(UIPressesEvent{});
    updateInput();
    for (uint32_t key = 0; key < 128; ++key) {
        EXPECT_FALSE(isKeyDown(key)) << key;
    }
    EXPECT_EQ(getInputKindsThisFrame(), 0);
}

TEST_F(KeyPresses, BothReturnAndBothCommandUsages) {
    press(158, UIPressPhase::Began);
    press(231, UIPressPhase::Began);
    press(88, UIPressPhase::Began);
    updateInput();
    EXPECT_TRUE(isKeyDown(KEY_RETURN));
    EXPECT_TRUE(isKeyDown(KEY_COMMAND));
    EXPECT_TRUE(isKeyDown(KEY_NUM_ENTER));
    // The other usage of the same key releases it.
    press(40, UIPressPhase::Ended);
    press(227, UIPressPhase::Ended);
    updateInput();
    EXPECT_FALSE(isKeyDown(KEY_RETURN));
    EXPECT_FALSE(isKeyDown(KEY_COMMAND));
    EXPECT_TRUE(isKeyDown(KEY_NUM_ENTER));
}

TEST_F(KeyPresses, AvailableFromVersion14WithAnAttachedKeyboard) {
    const struct {
        uint8_t mMajor;
        bool mAttached;
        bool mAvailable;
    } cases[] = {{13, true, false}, {14, true, true}, {17, true, true}, {17, false, false}};
    for (const auto& c : cases) {
        Kiv::Base::gDeviceInfo.mOsVersion[0] = c.mMajor;
        Kiv::Platform::setHardwareKeyboardAttached(c.mAttached);
        EXPECT_EQ(hasKeyboard(), c.mAvailable) << int(c.mMajor) << " " << c.mAttached;
    }
}

TEST_F(KeyPresses, CallbackLivesWithTheDevice) {
    ASSERT_NE(getKeyPressCallback(), nullptr);
    shutdownInput();
    EXPECT_EQ(getKeyPressCallback(), nullptr);
    initInput(INPUT_INIT_POINTER);
    EXPECT_EQ(getKeyPressCallback(), nullptr);
    EXPECT_FALSE(hasKeyboardDevice());
}

} // namespace

namespace {

TEST_F(KeyPresses, TouchAndKeyFrameHasKinds10) {
    shutdownInput();
    initInput(kDefaultInputFlags);
    press(4, UIPressPhase::Began);
    Kiv::Input::PlatformTouch touch;
    touch.mpTouch = &touch;
    ASSERT_NE(getTouchCallback(), nullptr);
    getTouchCallback()(&touch, 1, 1.0f);
    updateInput();
    EXPECT_EQ(getInputKindsThisFrame(), INPUT_KIND_TOUCH | INPUT_KIND_KEYBOARD);
    EXPECT_EQ(getLastInputKinds(), 10);
}

// Presses arrive on the main thread while the frame thread polls.
TEST(KeyPressConcurrency, PressesWhilePolling) {
    initInput(INPUT_INIT_KEYBOARD);
    KeyPressCallback callback = getKeyPressCallback();
    ASSERT_NE(callback, nullptr);
    std::thread mainThread([callback] {
        for (int i = 0; i < 2000; ++i) {
            const uint32_t usage = 4 + static_cast<uint32_t>(i % 26);
            callback(Kiv::Platform::makeKeyPressEvent(usage, UIPressPhase::Began));
            callback(Kiv::Platform::makeKeyPressEvent(usage, UIPressPhase::Ended));
        }
        callback(Kiv::Platform::makeKeyPressEvent(225, UIPressPhase::Began));
    });
    for (int i = 0; i < 500; ++i) {
        updateInput();
    }
    mainThread.join();
    updateInput();
    EXPECT_TRUE(isKeyDown(KEY_LSHIFT));
    for (uint32_t key = KEY_A; key <= KEY_Z; ++key) {
        EXPECT_FALSE(isKeyDown(key)) << key;
    }
    shutdownInput();
}

} // namespace
