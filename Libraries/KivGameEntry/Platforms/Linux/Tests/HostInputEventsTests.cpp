// Keyboards, pads and text input played through the host's event scripts
// into a live input system: the host runs an application that owns the
// input devices and polls them once per tick, on the main thread.
#include "KivGameEntry/Application/PlatformMainQueue.h"
#include "KivGameEntry/Input/Binding.h"
#include "KivGameEntry/Input/BindingSet.h"
#include "KivGameEntry/Input/Bindings.h"
#include "KivGameEntry/Input/GamepadManager.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/Haptics.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/InputEvent.h"
#include "KivGameEntry/Input/KeyboardQueries.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivGameEntry/Input/MainThreadCall.h"
#include "KivGameEntry/Input/PlatformKeyPress.h"
#include "KivGameEntry/Input/TextInputClient.h"
#include "KivGameEntry/Input/VirtualKeyboard.h"
#include "KivGameEntry/Platforms/Linux/AppController.h"
#include "KivGameEntry/Platforms/Linux/EventScript.h"
#include "KivGameEntry/Platforms/Linux/HeadlessHost.h"
#include "KivGameEntry/Platforms/Linux/HostTrace.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "Platform/CoreHaptics/HapticRecorder.h"
#include "Platform/GameController/ControllerList.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/GameKit/GameKitHost.h"
#include "Platform/UIKit/HardwareKeyboard.h"
#include "Platform/UIKit/RootView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIPress.h"
#include "Platform/UIKit/VirtualTextField.h"
#include "ScriptLines.h"
#include "ShellTestSupport.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::GameEntry;
using namespace Kiv::Input;
using Kiv::Base::WString;
using Kiv::GameEntry::Testing::ShellFixture;
using Kiv::GameEntry::Testing::parseOne;
using Kiv::Platform::RootView;
using Kiv::Platform::UIPressPhase;

namespace {

// The application: owns the input devices, and each tick polls them, lets
// the test look, then presents (which traces the frame's input).
class InputApplication : public Application {
public:
    // Holds the live application, or null when there is none. It returns a reference so that the
    // constructor and destructor can write the pointer. Tests need it because the host makes the
    // application during run() and gives them no pointer to it.
    static InputApplication*& current()
    {
        static InputApplication* application = nullptr;
        return application;
    }
    static Application* create() { return new InputApplication(); }

    InputApplication() { current() = this; }
    // The pointer is cleared only if it still names this object; a newer application that has
    // registered itself keeps its place.
    ~InputApplication() override
    {
        if (current() == this)
            current() = nullptr;
    }

    // The input system must exist before the hook runs, since hooks create binding sets and begin
    // text input. Ticking starts last, so the first tick already sees what the hook set up.
    void init(const char*) override
    {
        initInput(kDefaultInputFlags);
        if (mOnInit)
            mOnInit();
        startTick();
    }
    void shutdown() override { shutdownInput(); }
    // The count goes up before the hook, so hooks see 1 in the first tick, matching the frame
    // numbers of the scripts. A hook that looks after updateInput() sees the state produced by the
    // events of its own frame.
    void tick() override
    {
        ++mTicks;
        updateInput();
        if (mOnFrame)
            mOnFrame(mTicks);
        swapBuffers();
    }

    // Static because the hooks must be set before run(), when no application exists yet. They
    // usually capture locals of the test by reference, so TearDown() clears them.
    static std::function<void()> mOnInit;
    static std::function<void(uint64_t tick)> mOnFrame;
    uint64_t mTicks = 0;
};

std::function<void()> InputApplication::mOnInit;
std::function<void(uint64_t)> InputApplication::mOnFrame;

// Writes every call down as text, e.g. "changed abc 3 3".
class RecordingClient : public TextInputClient {
public:
    void onEditingBegan() override { mCalls.push_back("began"); }
    void onEditingEnded(const WString& text) override
    {
        mCalls.push_back("ended " + text.str());
        // Ends the input from inside its own callback, to test that the caller copes with losing
        // its client halfway through a delivery.
        if (mbEndOnEnded)
            endTextInput(nullptr);
    }
    void onReturnPressed(const WString& text) override { mCalls.push_back("return " + text.str()); }
    void onTextChanged(const WString& text, uint32_t start, uint32_t end) override
    {
        mCalls.push_back("changed " + text.str() + " " + std::to_string(start) + " " + std::to_string(end));
    }

    std::vector<std::string> mCalls;
    bool mbEndOnEnded = false;
};

// What binding callbacks saw, as "tick:binding id". The bindings run inside
// the poll; the frame hook then stamps them with the tick.
struct FiringLog {
    // Ids collected during the poll. The callback is not told the tick, so they wait here until
    // endFrame().
    std::vector<uint32_t> mPending;
    std::vector<std::string> mFired;

    // The log travels in the callback's mpObject, and the first argument is the binding that
    // fired. A captureless function is needed, hence the casts.
    static void fired(const Callback* self, const void* binding, const void*, const void*, const void*)
    {
        static_cast<FiringLog*>(self->mpObject)->mPending.push_back(static_cast<const Binding*>(binding)->mId);
    }
    // The callback keeps a bare pointer to this log, so the log has to outlive the host run. Tests
    // declare it before calling run().
    Callback callback() { return Callback{this, nullptr, &FiringLog::fired}; }
    // Call it once in each tick after the poll. A missed tick would stamp its firings with a later
    // number.
    void endFrame(uint64_t tick)
    {
        for (uint32_t id : mPending)
            mFired.push_back(std::to_string(tick) + ":" + std::to_string(id));
        mPending.clear();
    }
};

class HostInputTest : public ShellFixture {
protected:
    // The base fixture goes first, so this factory is the one in force when the host creates its
    // application.
    void SetUp() override
    {
        ShellFixture::SetUp();
        setApplicationFactory(&InputApplication::create);
        resetPlatform();
    }
    // The hooks refer to locals of a test that has ended, so they go before anything else is torn
    // down.
    void TearDown() override
    {
        InputApplication::mOnInit = nullptr;
        InputApplication::mOnFrame = nullptr;
        resetPlatform();
        ShellFixture::TearDown();
    }

    // Pads, the attached keyboard, the haptic log and the root view belong to the process, not to
    // a host run. They are reset on both sides of a test so that neither earlier nor later tests
    // see leftovers.
    static void resetPlatform()
    {
        Kiv::Platform::resetGameControllers();
        Kiv::Platform::setHardwareKeyboardAttached(false);
        Kiv::Platform::resetHapticRecorder();
        RootView::shared().reset();
    }

    // Plays the script through a host run of `frames` ticks without sleeping.
    void run(const std::string& script, uint32_t frames)
    {
        HostRunSettings settings;
        settings.mFrames = frames;
        settings.mFps = 0;
        std::string error;
        // A failed ASSERT leaves this helper only, not the test that called it. Tests that index
        // their recorded frames therefore check the number of frames first.
        ASSERT_TRUE(parseEventScript(script, settings.mEvents, error)) << error;
        HeadlessHost host(std::move(settings));
        EXPECT_EQ(host.run(), 0);
    }

    // The key codes held down in the frame.
    static std::vector<uint32_t> keysDown()
    {
        // Filled in ascending key code order, so an expected list of several keys has to be sorted
        // the same way.
        std::vector<uint32_t> keys;
        for (uint32_t key = 0; key < kKeyNameCount; ++key) {
            if (isKeyDown(key))
                keys.push_back(key);
        }
        return keys;
    }
};

// --- Keys -------------------------------------------------------------------

TEST_F(HostInputTest, KeyUsagesBecomeKeyCodes)
{
    struct Case {
        uint32_t mUsage;
        uint32_t mKey; // kNoKey: none
    };
    // Several usages may share a key: 40 and 158 both give KEY_RETURN, 227 and 231 both give
    // KEY_COMMAND. Usage 88 has a code of its own, and 73 has none, so its press must show no key
    // at all.
    const Case cases[] = {
        {40, KEY_RETURN},  {158, KEY_RETURN},  {88, KEY_NUM_ENTER}, {227, KEY_COMMAND},
        {231, KEY_COMMAND}, {73, kNoKey},      {4, KEY_A},          {225, KEY_LSHIFT},
    };
    std::string script;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Case i is pressed in frame 2i + 1 and let go in frame 2i + 2. Usage 158 is case 1, so it
        // goes down in frame 3 and up in frame 4, which are frames[2] and frames[3]. Letting go in
        // a frame of its own keeps the cases apart.
        script += "frame " + std::to_string(2 * i + 1) + ": key down " + std::to_string(cases[i].mUsage) + "\n";
        script += "frame " + std::to_string(2 * i + 2) + ": key up " + std::to_string(cases[i].mUsage) + "\n";
    }
    std::vector<std::vector<uint32_t>> frames;
    InputApplication::mOnFrame = [&](uint64_t) { frames.push_back(keysDown()); };
    run(script, uint32_t(2 * std::size(cases)));

    ASSERT_EQ(frames.size(), 2 * std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::vector<uint32_t> expected;
        if (cases[i].mKey != kNoKey)
            expected.push_back(cases[i].mKey);
        EXPECT_EQ(frames[2 * i], expected) << "usage " << cases[i].mUsage;
        EXPECT_TRUE(frames[2 * i + 1].empty()) << "usage " << cases[i].mUsage << " not let go";
    }
}

TEST_F(HostInputTest, StationaryPressKeepsTheKeyOtherPhasesLetItGo)
{
    std::vector<bool> spaceDown;
    InputApplication::mOnFrame = [&](uint64_t) { spaceDown.push_back(isKeyDown(KEY_SPACE)); };
    // The phase decides, not the word up or down. "up stationary" in frame 2 leaves the key held,
    // while "up changed" and "up cancelled" release it. In frame 6 "down stationary" makes the key
    // held although the frame before had released it.
    run("frame 1: key down 44\n"
        "frame 2: key up 44 stationary\n"
        "frame 3: key up 44 changed\n"
        "frame 4: key down 44\n"
        "frame 5: key up 44 cancelled\n"
        "frame 6: key down 44 stationary\n"
        "frame 7: key up 44\n",
        7);
    EXPECT_EQ(spaceDown, (std::vector<bool>{true, true, false, true, false, true, false}));
}

TEST_F(HostInputTest, InjectedKeysAttachTheKeyboard)
{
    std::vector<bool> available;
    InputApplication::mOnFrame = [&](uint64_t) { available.push_back(hasKeyboard()); };
    // The keyboard starts detached by resetPlatform(). The key line of frame 2 attaches it in time
    // for that frame's poll, and it stays attached after the key is let go.
    run("frame 2: key down 4\nframe 3: key up 4\n", 3);
    EXPECT_EQ(available, (std::vector<bool>{false, true, true}));
}

TEST_F(HostInputTest, PressesReachTheKeyPressCallbackOnlyWhenInstalled)
{
    // Static so that the captureless lambda below can reach it. It outlives the test, so it is
    // emptied first in case the test runs more than once.
    static std::vector<std::string> seen;
    seen.clear();
    AppController controller;
    setKeyPressCallback([](const Kiv::Platform::UIPressesEvent& event) {
        for (const Kiv::Platform::UIPress& press : event.mAllPresses)
            seen.push_back(std::to_string(press.mKey.mKeyCode) + "/" + std::to_string(int(press.mPhase)));
    });
    controller.pressesBegan(Kiv::Platform::makeKeyPressEvent(40, UIPressPhase::Began));
    controller.pressesEnded(Kiv::Platform::makeKeyPressEvent(40, UIPressPhase::Cancelled));
    // With the callback removed, the press of usage 41 must leave no entry. The two entries
    // expected are usage and phase number: Began is 0, and Cancelled is 4 even though it arrives
    // through pressesEnded().
    setKeyPressCallback(nullptr);
    controller.pressesBegan(Kiv::Platform::makeKeyPressEvent(41, UIPressPhase::Began));
    EXPECT_EQ(seen, (std::vector<std::string>{"40/0", "40/4"}));
}

TEST_F(HostInputTest, ShiftOnlyBindingFiresForShiftAButNotWithControl)
{
    FiringLog log;
    InputApplication::mOnInit = [&] {
        BindingSet* set = createBindingSet(0x5E7);
        ASSERT_NE(set, nullptr);
        Binding shiftA;
        // The first number is the binding id, which addCallback() below names again and which the
        // log prints after the tick.
        Binding::initKey(shiftA, 1, TRIGGER_TRIGGERED, KEY_A, KEY_MODIFIER_SHIFT, 0, 0);
        set->addBinding(shiftA, 0);
        set->addCallback(1, log.callback(), 0);
        setBindingSetActive(0x5E7, true);
    };
    InputApplication::mOnFrame = [&](uint64_t tick) { log.endFrame(tick); };
    // The modifiers must match exactly. A fires in frame 2 with Shift held, not in frame 5 while
    // Control is down too, again in frame 7 once Control is up, and not in frame 9 without Shift.
    // Shift stays down from frame 2 to frame 8.
    run("frame 2: key down 225\n" // Shift+A
        "frame 2: key down 4\n"
        "frame 3: key up 4\n"
        "frame 4: key down 224\n" // Shift+Control+A
        "frame 5: key down 4\n"
        "frame 6: key up 4\n"
        "frame 6: key up 224\n"
        "frame 7: key down 4\n" // Shift+A again
        "frame 8: key up 4\n"
        "frame 8: key up 225\n"
        "frame 9: key down 4\n", // A alone
        10);
    EXPECT_EQ(log.mFired, (std::vector<std::string>{"2:1", "7:1"}));
}

TEST_F(HostInputTest, TouchAndKeyInOneFrameGiveKinds10)
{
    static std::vector<uint16_t> announced;
    announced.clear();
    std::vector<uint16_t> kinds;
    InputApplication::mOnInit = [] {
        // The listener receives the new set of kinds as a pointer to a 16-bit mask in its first
        // argument.
        addInputKindListener(Callback{nullptr, nullptr, [](const Callback*, const void* newKinds, const void*, const void*, const void*) {
                                          announced.push_back(*static_cast<const uint16_t*>(newKinds));
                                      }});
    };
    InputApplication::mOnFrame = [&](uint64_t) { kinds.push_back(getInputKindsThisFrame()); };
    // Touch is 8 and keyboard 2, so frame 2 announces 10. Frame 3 changes nothing and announces
    // nothing. In frame 4 the key is up but the ended touch still counts, which announces 8.
    // Listeners hear of changes, not of every frame.
    run("frame 2: touch began 1 10 20\n"
        "frame 2: key down 40\n"
        "frame 4: touch ended 1 10 20\n"
        "frame 4: key up 40\n",
        6);
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds[0], 0);
    EXPECT_EQ(kinds[1], INPUT_KIND_TOUCH | INPUT_KIND_KEYBOARD);
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced[0], 10);
    EXPECT_EQ(announced.size(), 2u) << "10 once, then 8 while the ended touch is seen";
}

// --- Pads -------------------------------------------------------------------

struct PadFrame {
    uint32_t mFamily;
    bool mbConnected;
    uint16_t mButtons;
    uint16_t mChanged;
};

PadFrame padFrame(uint32_t slot)
{
    // getPad() gives a reference to the manager's live state, which later polls change, so the
    // values of this tick are copied out.
    const GamepadState& pad = getGamepadManager()->getPad(slot);
    return {pad.mFamily, pad.mConnected != 0, pad.mButtons, pad.mChanged};
}

TEST_F(HostInputTest, DualShock4ShowsFamily4FromItsFirstPoll)
{
    std::vector<uint32_t> types;
    InputApplication::mOnFrame = [&](uint64_t) { types.push_back(getGamepadType(0)); };
    // The vendor deliberately does not fit the product: the product name alone must lead to family
    // 4. The pad has its type in the very tick of its connect line, with no frame in between where
    // it is unknown.
    run("frame 2: pad connect 1 \"DualShock 4\" Microsoft\n", 3);
    EXPECT_EQ(types, (std::vector<uint32_t>{0, 4, 4}));
}

TEST_F(HostInputTest, ButtonWordsFollowPressesAndReleases)
{
    std::vector<PadFrame> frames;
    InputApplication::mOnFrame = [&](uint64_t) { frames.push_back(padFrame(0)); };
    // buttonA is 0x8 and rightShoulder 0x100, together 0x108. In frame 3 only A is released: 0x108
    // against 0x100 leaves 0x8 in the changed word. Frame 4 has no pad line, so the shoulder stays
    // held and nothing counts as changed.
    run("frame 1: pad connect 1 \"Xbox One\" Microsoft\n"
        "frame 2: pad press 1 buttonA 1\n"
        "frame 2: pad press 1 rightShoulder 1\n"
        "frame 3: pad press 1 buttonA 0\n",
        4);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[1].mButtons, 0x108);
    EXPECT_EQ(frames[1].mChanged, 0x108);
    EXPECT_EQ(frames[2].mButtons, 0x100);
    EXPECT_EQ(frames[2].mChanged, 0x8);
    EXPECT_EQ(frames[3].mButtons, 0x100);
    EXPECT_EQ(frames[3].mChanged, 0);
}

TEST_F(HostInputTest, SticksAndTriggersReadAsAxes)
{
    std::vector<std::vector<float>> frames;
    InputApplication::mOnFrame = [&](uint64_t) {
        std::vector<float> axes;
        for (uint32_t axis = 0; axis < GAMEPAD_AXIS_MAX; ++axis)
            axes.push_back(getAxisValue(axis, 0));
        frames.push_back(axes);
    };
    // The vertical axis is turned round on the way: a stick pushed to y = 1 reads -1, and y = -1
    // reads 1. The left stick is not mentioned in frame 3, yet its -1 is still expected there,
    // because values last until another line changes them.
    run("frame 1: pad connect 1 DualSense Sony\n"
        "frame 2: pad stick 1 left 0 1\n"
        "frame 3: pad stick 1 right -0.5 -1\n"
        "frame 3: pad trigger 1 left 0.25\n"
        "frame 3: pad trigger 1 right 1\n",
        3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1][GAMEPAD_AXIS_LTHUMB_Y], -1.0f);
    EXPECT_EQ(frames[1][GAMEPAD_AXIS_LTHUMB_X], 0.0f);
    // In axis order: right stick x and y, left stick x and y, right trigger, left trigger, then
    // two axes that these lines do not move.
    EXPECT_EQ(frames[2], (std::vector<float>{-0.5f, 1.0f, 0.0f, -1.0f, 1.0f, 0.25f, 0.0f, 0.0f}));
}

TEST_F(HostInputTest, PadsTakeTheFirstFreeSlot)
{
    std::vector<std::vector<uint32_t>> families; // per tick, slots 0 and 1 (0: free)
    InputApplication::mOnFrame = [&](uint64_t) {
        // A free slot is written as 0 here instead of asking for its type, so the result does not
        // depend on what an empty slot still holds. The third number is the count of connected
        // pads.
        families.push_back({isGamepadConnected(0) ? getGamepadType(0) : 0u,
                            isGamepadConnected(1) ? getGamepadType(1) : 0u, getGamepadCount()});
    };
    run("frame 1: pad connect 1 \"Xbox One\" Microsoft\n"
        "frame 1: pad connect 2 \"DualShock 4\" Sony\n"
        "frame 2: pad disconnect 1\n"
        "frame 3: pad connect 3 DualSense Sony\n",
        3);
    // Pad 1 leaves in frame 2 and pad 2 stays in slot 1 rather than moving down. Pad 3 then fills
    // the gap at slot 0, giving family 5 there and a count of 2 again.
    EXPECT_EQ(families, (std::vector<std::vector<uint32_t>>{{2, 4, 2}, {0, 4, 1}, {5, 4, 2}}));
}

TEST_F(HostInputTest, AnyPadBindingFiresForEveryPad)
{
    FiringLog log;
    InputApplication::mOnInit = [&] {
        BindingSet* set = createBindingSet(0xA11);
        ASSERT_NE(set, nullptr);
        Binding anyPad;
        Binding::initGamepadButton(anyPad, 10, TRIGGER_TRIGGERED, GAMEPAD_BUTTON_BOTTOM, uint8_t(kAnyPad));
        Binding secondPad;
        // The last argument is a slot, counted from 0, not the id used in the script. Slot 1
        // belongs to the pad that the script calls 2.
        Binding::initGamepadButton(secondPad, 11, TRIGGER_TRIGGERED, GAMEPAD_BUTTON_BOTTOM, 1);
        set->addBinding(anyPad, 0);
        set->addBinding(secondPad, 0);
        // Set on the whole set rather than on one binding id, so both bindings report through it.
        set->addSetCallback(log.callback());
        setBindingSetActive(0xA11, true);
    };
    InputApplication::mOnFrame = [&](uint64_t tick) { log.endFrame(tick); };
    run("frame 1: pad connect 1 \"Xbox One\" Microsoft\n"
        "frame 1: pad connect 2 DualSense Sony\n"
        "frame 2: pad press 2 buttonA 1\n" // slot 1
        "frame 3: pad press 2 buttonA 0\n"
        "frame 4: pad press 1 buttonA 1\n", // slot 0
        5);
    // Pad 2 sits in slot 1, so its press satisfies both bindings in tick 2. Pad 1 sits in slot 0
    // and satisfies just the one for any pad in tick 4.
    EXPECT_EQ(log.mFired, (std::vector<std::string>{"2:10", "2:11", "4:10"}));
}

TEST_F(HostInputTest, PadLinesForUnknownControllersAreReportedAndSkipped)
{
    Kiv::Testing::LogCapture capture;
    std::vector<uint32_t> counts;
    InputApplication::mOnFrame = [&](uint64_t) { counts.push_back(getGamepadCount()); };
    // These lines are well formed, so the parser accepts them; what is wrong shows only when they
    // are played. The second connect must not replace the pad that already has id 1, and the run
    // still ends with 0. The log names the script line, which is what the checks below look for.
    run("frame 1: pad connect 1 \"Xbox One\" Microsoft\n"
        "frame 1: pad connect 1 DualSense Sony\n"
        "frame 2: pad press 7 buttonA 1\n"
        "frame 2: pad disconnect 7\n",
        2);
    EXPECT_EQ(counts, (std::vector<uint32_t>{1, 1}));
    EXPECT_TRUE(capture.contains("line 2: pad 1 is connected already"));
    EXPECT_TRUE(capture.contains("line 3: pad 7 is not connected"));
    EXPECT_TRUE(capture.contains("line 4: pad 7 is not connected"));
}

// --- Game Center ------------------------------------------------------------

TEST_F(HostInputTest, GameCenterLoginLinesAnswerTheSignInScreenThatIsUp)
{
    namespace GameKitHost = Kiv::Platform::GameKitHost;
    Kiv::Testing::LogCapture capture;
    GameKitHost::reset();
    Kiv::Platform::GKLocalPlayer::local().reset();
    ASSERT_TRUE(GameKitHost::setValue("gc_state", "signed-in"));
    ASSERT_TRUE(GameKitHost::setValue("gc_login", "screen"));
    // GameKit's main-queue work runs where it is handed over: the host's
    // main thread here.
    GameKitHost::setMainQueue([](std::function<void()> job) {
        job();
        return true;
    });
    std::vector<std::string> answers;
    Kiv::Platform::GKLocalPlayer::local().setAuthenticateHandler(
        [&](std::shared_ptr<Kiv::Platform::GKViewController> screen, const Kiv::Platform::GKError* error) {
            // Three outcomes share this handler: an error, a screen to show, or neither, which
            // means the player is signed in.
            answers.push_back(error ? std::to_string(error->mCode) : screen ? screen->mName : "signed in");
            // Recording the screen marks it as up, so that a gamecenter-login line has something
            // to answer.
            if (screen)
                GameKitHost::recordScreen(screen->mName);
        });
    // The handler first hears of the "sign-in" screen. The "ok" of frame 1 answers it, and the
    // handler runs again with neither screen nor error. By frame 2 no screen is left, so "cancel"
    // is logged and the player stays signed in.
    run("frame 1: gamecenter-login ok\n"
        "frame 2: gamecenter-login cancel\n",
        3);
    EXPECT_EQ(answers, (std::vector<std::string>{"sign-in", "signed in"}));
    EXPECT_TRUE(Kiv::Platform::GKLocalPlayer::local().isAuthenticated());
    EXPECT_TRUE(capture.contains("line 2: no Game Center sign-in screen waits for cancel"));
    // The queue function, the player and the GameKit state are shared by the process, and the
    // handler refers to the local answers, so they are put back before the test returns.
    GameKitHost::setMainQueue(nullptr);
    Kiv::Platform::GKLocalPlayer::local().reset();
    GameKitHost::reset();
}

// --- Text -------------------------------------------------------------------

TEST_F(HostInputTest, TextEventsOfOneFrameReachTheClientInOrder)
{
    RecordingClient client;
    std::vector<std::vector<std::string>> frames;
    InputApplication::mOnFrame = [&](uint64_t tick) {
        // The calls are taken and cleared before the field is made in tick 1, so "began" lands in
        // the second entry, not the first.
        frames.push_back(client.mCalls);
        client.mCalls.clear();
        // The field takes the focus as it is made: editing begins.
        if (tick == 1)
            beginTextInputWithOptions(&client, WString("Name"), 8, TEXT_KEYBOARD_DEFAULT, false, 0, WString(""),
                                      false, false);
    };
    // The field holds at most 8 characters, so the ninth letter is dropped. The client hears the
    // events of one poll in a fixed order, not in script order: began, ended, return, then a
    // change with the final text and the selection 8 to 8.
    run("frame 2: text type abcdefghi\n"
        "frame 2: text return\n"
        "frame 2: text end\n"
        "frame 3: text begin\n",
        4);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_TRUE(frames[0].empty());
    EXPECT_EQ(frames[1], (std::vector<std::string>{"began", "ended abcdefgh", "return abcdefgh",
                                                   "changed abcdefgh 8 8"}));
    EXPECT_EQ(frames[2], (std::vector<std::string>{"began"}));
    EXPECT_TRUE(frames[3].empty());
}

TEST_F(HostInputTest, ClientThatEndsInputOnEditingEndedHearsNothingMore)
{
    RecordingClient client;
    client.mbEndOnEnded = true;
    // Starts as true so that a false result can only come from the look in tick 2.
    bool fieldLeft = true;
    InputApplication::mOnInit = [&] { getVirtualKeyboard()->beginTextInput(&client); };
    InputApplication::mOnFrame = [&](uint64_t tick) {
        if (tick == 2)
            fieldLeft = RootView::shared().topTextField() != nullptr;
    };
    // The previous test shows that a return and a change follow "ended" in the same poll. Here the
    // client ends the input inside "ended", so both must be dropped and the field taken off the
    // screen.
    run("frame 2: text type \"a b\"\n"
        "frame 2: text return\n"
        "frame 2: text end\n",
        2);
    EXPECT_EQ(client.mCalls, (std::vector<std::string>{"began", "ended a b"}));
    EXPECT_FALSE(fieldLeft);
}

TEST_F(HostInputTest, KeyboardWillShowPutsTheFieldOnTopOfTheKeyboard)
{
    RecordingClient client;
    Kiv::Platform::CGRect frame;
    InputApplication::mOnInit = [&] { getVirtualKeyboard()->beginTextInput(&client); };
    InputApplication::mOnFrame = [&](uint64_t tick) {
        if (tick == 2 && RootView::shared().topTextField())
            frame = RootView::shared().topTextField()->frame();
    };
    // The keyboard's top edge is at y = 300 and the field is 50 high, so the field moves to y =
    // 250. It also takes the keyboard's x and its width of 800.
    run("frame 2: keyboard-will-show 0 300 800 200\n", 2);
    EXPECT_EQ(frame, (Kiv::Platform::CGRect{0, 250, 800, 50}));
}

TEST_F(HostInputTest, ContentScaleReachesTheTextField)
{
    Kiv::Platform::DeviceProfile::current().mNativeScale = 3.0;
    RecordingClient client;
    float rootScale = 0.0f;
    Kiv::Platform::CGRect frame;
    InputApplication::mOnInit = [&] { getVirtualKeyboard()->beginTextInput(&client); };
    InputApplication::mOnFrame = [&](uint64_t tick) {
        InputApplication& application = *InputApplication::current();
        if (tick == 1) {
            application.setContentScale(2.0f);
            rootScale = RootView::shared().contentScale();
        }
        if (tick == 2) {
            application.setContentScale(1.0f);
            // The frame comes out divided by the native scale of 3: 300 and 600 become 100 and
            // 200, and 30 by 60 becomes 10 by 20. The content scale of 2 from the first tick must
            // no longer count.
            getVirtualKeyboard()->setFieldFrame(300.0f, 600.0f, 30.0f, 60.0f, false);
            frame = RootView::shared().topTextField()->frame();
        }
    };
    run("", 2);
    EXPECT_EQ(rootScale, 2.0f);
    EXPECT_EQ(frame, (Kiv::Platform::CGRect{100, 200, 10, 20}));
}

// --- The trace --------------------------------------------------------------

// Addresses the game opens go to the trace, a line break in one shown as
// '?' so that it cannot start a line of its own; after the run nothing more
// is traced.
TEST_F(HostInputTest, TraceShowsTheOpenedAddresses)
{
    const std::string path = mFolder.path() + "urls.trace";
    ASSERT_TRUE(openHostTrace(path.c_str()));
    Kiv::Platform::UIApplication& application = Kiv::Platform::UIApplication::sharedApplication();
    InputApplication::mOnFrame = [&](uint64_t tick) {
        if (tick == 1) {
            application.openURL("https://example.invalid/help");
            application.openURL("https://example.invalid/a\nexit");
        }
    };
    run("", 2);
    // The trace file is still open at this point. The address must be missing because the run is
    // over, not because the file was closed.
    application.openURL("https://example.invalid/late");
    // Closed before reading, so that the file is complete when it is opened below.
    closeHostTrace();
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        // Lines that are just "exit" are kept as well. If the line break of the second address got
        // through, it would show as an extra "exit" ahead of the real one at the end.
        if (line.rfind("opened url", 0) == 0 || line == "exit")
            lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"opened url https://example.invalid/help",
                                               "opened url https://example.invalid/a?exit", "exit"}));
    application.reset();
}

TEST_F(HostInputTest, TraceShowsTheInputOfEachPresent)
{
    const std::string path = mFolder.path() + "input.trace";
    ASSERT_TRUE(openHostTrace(path.c_str()));
    // Input is traced for frames 2 and 3; frames 1, 4 and 5 leave no "present" line at all. Pad id
    // 1 shows as slot 0. In frame 3 no key is held, written as "-", and the stick pushed up reads
    // -1 on the fourth axis.
    run("frame 2: key down 225\n"
        "frame 2: key down 40\n"
        "frame 2: pad connect 1 \"DualShock 4\" Sony\n"
        "frame 3: key up 40\n"
        "frame 3: key up 225\n"
        "frame 3: pad press 1 buttonA 1\n"
        "frame 3: pad stick 1 left 0 1\n"
        "frame 4: pad disconnect 1\n",
        5);
    closeHostTrace();
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("present", 0) == 0)
            lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "present kinds 3 keys 74,76 modifiers 1",
                         "present pad 0 family 4 buttons 0x0 changed 0x0 axes 0 0 0 0 0 0 0 0",
                         "present kinds 1 keys - modifiers 0",
                         "present pad 0 family 4 buttons 0x8 changed 0x8 axes 0 0 0 -1 0 0 0 0",
                     }));
}

// --- The platform's main queue ------------------------------------------------

TEST_F(HostInputTest, HostLendsItsMainQueueWhileItRuns)
{
    PlatformMainQueue queue;
    bool installed = false;
    bool mainThread = false;
    InputApplication::mOnFrame = [&](uint64_t) {
        installed = getPlatformMainQueue(queue);
        // The first test guards the call: without an installed queue the function pointer may be
        // null.
        mainThread = installed && queue.mpIsMainThread();
    };
    run("", 1);
    EXPECT_TRUE(installed);
    EXPECT_TRUE(mainThread);
    // The structure was filled during the run. A lookup that fails must empty it again, so that a
    // caller cannot go on using functions of a host that has ended.
    EXPECT_FALSE(getPlatformMainQueue(queue));
    EXPECT_EQ(queue.mpPostSync, nullptr);
}

TEST(PlatformMainQueue, OneWithoutEveryOperationIsNotInstalled)
{
    PlatformMainQueue queue;
    queue.mpIsMainThread = [] { return true; };
    // Two of the three operations are set and mpPostSync is left null. Such a queue must be turned
    // down as a whole, since a caller that finds a queue uses its functions without testing each.
    queue.mpPostAsync = [](PlatformMainJob, void*) { return true; };
    setPlatformMainQueue(queue);
    PlatformMainQueue out;
    EXPECT_FALSE(getPlatformMainQueue(out));

    queue.mpPostSync = [](PlatformMainJob job, void* argument) {
        job(argument);
        return true;
    };
    setPlatformMainQueue(queue);
    EXPECT_TRUE(getPlatformMainQueue(out));
    EXPECT_EQ(out.mpPostSync, queue.mpPostSync);
    // The installed queue is shared by the process, so it is removed before the next test.
    clearPlatformMainQueue();
    EXPECT_FALSE(getPlatformMainQueue(out));
}

// Work handed over from a thread other than the main thread, as the game's
// frame thread does.
using HostInputConcurrency = HostInputTest;

TEST_F(HostInputConcurrency, ImpactFeedbackFromAnotherThreadRunsOnTheMainThread)
{
    // A count the log would not give by itself: reading 0 afterwards shows that the look in tick 2
    // took place.
    size_t impactsRightAfter = 99;
    std::thread::id mainThread;
    InputApplication::mOnFrame = [&](uint64_t tick) {
        if (tick != 2)
            return;
        mainThread = std::this_thread::get_id();
        std::thread other([] { playHapticEffect(kHapticDevice, HAPTIC_EFFECT_IMPACT_MEDIUM); });
        // Once joined, the other thread has returned from the call, so an empty log means that the
        // effect was queued, not that the thread was slow.
        other.join();
        // Queued for the main thread, which has not drained yet.
        impactsRightAfter = Kiv::Platform::copyHapticLog().mImpacts.size();
    };
    // The third frame gives the main thread a chance to drain the job queued during tick 2.
    run("", 3);
    EXPECT_EQ(impactsRightAfter, 0u);
    Kiv::Platform::HapticLog log = Kiv::Platform::copyHapticLog();
    ASSERT_EQ(log.mImpacts.size(), 1u);
    EXPECT_EQ(log.mImpacts[0].mStyle, Kiv::Platform::kImpactMedium);
    EXPECT_EQ(log.mImpacts[0].mThread, mainThread);
}

TEST_F(HostInputConcurrency, TextFieldWorkFromAnotherThreadWaitsForTheMainThread)
{
    RecordingClient client;
    bool otherIsMain = true;
    bool fieldShown = false;
    std::vector<std::string> calls;
    InputApplication::mOnFrame = [&](uint64_t tick) {
        if (tick == 1) {
            EXPECT_TRUE(isMainThread());
            std::atomic<bool> done{false};
            // The call below needs the main thread to do the field work and waits for it. If the
            // main thread went straight to join(), the two would wait for each other.
            std::thread other([&] {
                otherIsMain = isMainThread();
                getVirtualKeyboard()->beginTextInput(&client);
                // Set last, after the field work has come back, so the main thread keeps serving
                // its queue until then. The flag and the captured locals stay alive because the
                // thread is joined in this block.
                done.store(true);
            });
            // The main thread serves its queue while the other thread waits.
            serveMainThreadUntil([](void* flag) { return static_cast<std::atomic<bool>*>(flag)->load(); }, &done);
            other.join();
            fieldShown = RootView::shared().topTextField() != nullptr;
        }
        // Copied during the run, so whatever the client hears at shutdown stays out of the
        // comparison.
        if (tick == 2)
            calls = client.mCalls;
    };
    run("frame 2: text begin\nframe 2: text type hi\n", 2);
    EXPECT_FALSE(otherIsMain);
    EXPECT_TRUE(fieldShown);
    // The field took the focus when it was made, so "text begin" adds no second "began".
    EXPECT_EQ(calls, (std::vector<std::string>{"began", "changed hi 2 2"}));
}

// --- Script lines -------------------------------------------------------------

TEST(HostInputScript, ReadsKeyLines)
{
    struct Case {
        const char* mpLine;
        bool mbDown;
        uint32_t mUsage;
        UIPressPhase mPhase;
    };
    // Without a phase word, down means Began and up means Ended. A phase word replaces that and
    // leaves mbDown as written. 65535 is the highest usage accepted; 65536 is refused below.
    const Case cases[] = {
        {"frame 2: key down 40", true, 40, UIPressPhase::Began},
        {"frame 2: key up 158", false, 158, UIPressPhase::Ended},
        {"frame 2: key up 44 stationary", false, 44, UIPressPhase::Stationary},
        {"frame 2: key down 4 cancelled", true, 4, UIPressPhase::Cancelled},
        {"frame 2: key up 65535 changed", false, 65535, UIPressPhase::Changed},
    };
    for (const Case& entry : cases) {
        HostEvent event = parseOne(entry.mpLine);
        EXPECT_EQ(event.mKind, HostEventKind::Key) << entry.mpLine;
        EXPECT_EQ(event.mbDown, entry.mbDown) << entry.mpLine;
        EXPECT_EQ(event.mUsage, entry.mUsage) << entry.mpLine;
        EXPECT_EQ(event.mPressPhase, entry.mPhase) << entry.mpLine;
    }
}

TEST(HostInputScript, ReadsTextAndKeyboardLines)
{
    HostEvent typed = parseOne("frame 1: text type \"a \\\"b\\\"\"");
    EXPECT_EQ(typed.mKind, HostEventKind::Text);
    EXPECT_EQ(typed.mTextAction, HostTextAction::Type);
    EXPECT_EQ(typed.mText, "a \"b\"");
    EXPECT_EQ(parseOne("frame 1: text begin").mTextAction, HostTextAction::Begin);
    EXPECT_EQ(parseOne("frame 1: text return").mTextAction, HostTextAction::Return);
    EXPECT_EQ(parseOne("frame 1: text end").mTextAction, HostTextAction::End);

    // The numbers are x, y, width and height. The position may be negative and a height of 0 is
    // allowed, but a negative size is refused.
    HostEvent keyboard = parseOne("frame 1: keyboard-will-show -10 300.5 800 0");
    EXPECT_EQ(keyboard.mKind, HostEventKind::KeyboardWillShow);
    EXPECT_EQ(keyboard.mX, -10.0f);
    EXPECT_EQ(keyboard.mY, 300.5f);
    EXPECT_EQ(keyboard.mWidth, 800.0f);
    EXPECT_EQ(keyboard.mHeight, 0.0f);
}

TEST(HostInputScript, ReadsPadLines)
{
    // Quotes keep a name with spaces together as one argument; product comes first, then vendor.
    // The id is the script's own number for the pad.
    HostEvent connect = parseOne("frame 1: pad connect 7 \"DualShock 4\" \"Sony Interactive\"");
    EXPECT_EQ(connect.mKind, HostEventKind::Pad);
    EXPECT_EQ(connect.mPadAction, HostPadAction::Connect);
    EXPECT_EQ(connect.mPadId, 7u);
    EXPECT_EQ(connect.mText, "DualShock 4");
    EXPECT_EQ(connect.mVendor, "Sony Interactive");

    EXPECT_EQ(parseOne("frame 1: pad disconnect 7").mPadAction, HostPadAction::Disconnect);

    HostEvent press = parseOne("frame 1: pad press 7 dpadLeft 1");
    EXPECT_EQ(press.mPadAction, HostPadAction::Press);
    EXPECT_EQ(press.mElement, uint32_t(Kiv::Platform::kElementDpadLeft));
    EXPECT_TRUE(press.mbPressed);
    EXPECT_FALSE(parseOne("frame 1: pad press 7 buttonHome 0").mbPressed);

    // left and right name a stick here and a trigger below; the action word decides which element
    // is stored.
    HostEvent stick = parseOne("frame 1: pad stick 7 right -0.5 1");
    EXPECT_EQ(stick.mPadAction, HostPadAction::Stick);
    EXPECT_EQ(stick.mElement, uint32_t(Kiv::Platform::kElementRightThumbstick));
    EXPECT_EQ(stick.mX, -0.5f);
    EXPECT_EQ(stick.mY, 1.0f);

    HostEvent trigger = parseOne("frame 1: pad trigger 7 left 0.25");
    EXPECT_EQ(trigger.mPadAction, HostPadAction::Trigger);
    EXPECT_EQ(trigger.mElement, uint32_t(Kiv::Platform::kElementLeftTrigger));
    EXPECT_EQ(trigger.mValue, 0.25f);
}

TEST(HostInputScript, RefusesBadLines)
{
    struct Case {
        const char* mpLine;
        // Checked so that a line is refused for the expected reason and not by some earlier rule.
        const char* mpReason; // a fragment of the error
    };
    // leftThumbstick and rightTrigger are real elements but not ones that can be pressed, so "pad
    // press" refuses them like an unknown name. Stick values run from -1 to 1, which rules out 1.5
    // and -1.01, and a trigger value may not be below 0.
    const Case cases[] = {
        {"frame 1: key", "key takes"},
        {"frame 1: key down", "key takes"},
        {"frame 1: key sideways 40", "key takes"},
        {"frame 1: key down 65536", "usage"},
        {"frame 1: key down -1", "usage"},
        {"frame 1: key down 40 pressed", "phase"},
        {"frame 1: key down 40 began extra", "key takes"},
        {"frame 1: text", "text takes"},
        {"frame 1: text jump", "text takes"},
        {"frame 1: text type", "text type takes"},
        {"frame 1: text type a b", "text type takes"},
        {"frame 1: text begin now", "text begin takes"},
        {"frame 1: keyboard-will-show 1 2 3", "keyboard-will-show takes"},
        {"frame 1: keyboard-will-show x 2 3 4", "keyboard position"},
        {"frame 1: keyboard-will-show 1 2 -3 4", "keyboard width"},
        {"frame 1: keyboard-will-show 1 2 3 nan", "keyboard height"},
        {"frame 1: pad", "pad takes"},
        {"frame 1: pad wave 1", "pad takes"},
        {"frame 1: pad connect 1 Xbox", "pad connect takes"},
        {"frame 1: pad connect one Xbox Microsoft", "pad id"},
        {"frame 1: pad disconnect", "pad disconnect takes"},
        {"frame 1: pad press 1 buttonZ 1", "pad element"},
        {"frame 1: pad press 1 leftThumbstick 1", "pad element"},
        {"frame 1: pad press 1 rightTrigger 1", "pad element"},
        {"frame 1: pad press 1 buttonA 2", "press state"},
        {"frame 1: pad stick 1 up 0 0", "pad stick \"up\""},
        {"frame 1: pad stick 1 left 0", "pad stick takes"},
        {"frame 1: pad stick 1 left 1.5 0", "pad stick x"},
        {"frame 1: pad stick 1 left 0 -1.01", "pad stick y"},
        {"frame 1: pad trigger 1 left -0.1", "pad trigger value"},
        {"frame 1: pad trigger 1 middle 0.5", "pad trigger \"middle\""},
    };
    for (const Case& entry : cases) {
        HostEvent event;
        bool isEvent = true;
        std::string error;
        EXPECT_FALSE(parseEventLine(entry.mpLine, event, isEvent, error)) << entry.mpLine;
        EXPECT_NE(error.find(entry.mpReason), std::string::npos) << entry.mpLine << ": " << error;
    }
}

TEST(HostInputScript, NamesOfInputKinds)
{
    EXPECT_STREQ(hostEventName(HostEventKind::Key), "key");
    EXPECT_STREQ(hostEventName(HostEventKind::Text), "text");
    EXPECT_STREQ(hostEventName(HostEventKind::KeyboardWillShow), "keyboard-will-show");
    EXPECT_STREQ(hostEventName(HostEventKind::Pad), "pad");
}

} // namespace
