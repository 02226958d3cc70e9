// The input map's context stack, the switch between the binding sets by UI
// contexts, the navigation repeater, the player devices, and the numbered
// lists the flows subscribe to.
#include "Client/Modules/Controls/Tests/InputMapFixture.h"
#include "KivGameEntry/Input/PointerCapture.h"
#include "Testing/LogCapture.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace Kiv::Solvane::Testing {
namespace {

using InputMapStack = InputMapFixture;

// Runs each case on a cleared stack and compares both the raised lines and the resulting top,
// because a change can be announced even when the top stays the same. The later tests build on
// these stack rules: a context is a device id, 254 stands for any device, and an empty stack
// answers 254 as well.
TEST_F(InputMapStack, PushesPopsAndFocusAnswers)
{
    struct Case {
        const char* mpWhat;
        std::function<void(InputMap&)> mAct;
        Lines mRaised;
        uint8_t mTop;
    };
    const Case cases[] = {
        {"128 is pushed as 0", [](InputMap& m) { m.pushContext(128, false); },
         {"input mOnContextChanged 0"}, 0},
        {"an equal top is skipped when asked",
         [](InputMap& m) {
             // The second push finds 3 already on top and is skipped, so one line is heard.
             m.pushContext(3, false);
             m.pushContext(3, true);
         },
         {"input mOnContextChanged 3"}, 3},
        {"and pushed again otherwise",
         [](InputMap& m) {
             // Without the skip there are two entries, so the pop uncovers another 3 and announces
             // it as the third line.
             m.pushContext(3, false);
             m.pushContext(3, false);
             m.popContext();
         },
         {"input mOnContextChanged 3", "input mOnContextChanged 3", "input mOnContextChanged 3"}, 3},
        {"a pop of an empty stack still tells 254", [](InputMap& m) { m.popContext(); },
         {"input mOnContextChanged 254"}, 254},
        {"ids are bytes", [](InputMap& m) { m.pushContext(0x105, false); }, {"input mOnContextChanged 5"}, 5},
        {"clearing tells 254",
         [](InputMap& m) {
             m.pushContext(2, false);
             m.clearContexts();
         },
         {"input mOnContextChanged 2", "input mOnContextChanged 254"}, 254},
        {"the player flag tells the top",
         [](InputMap& m) {
             m.pushContext(6, false);
             m.setMultiplePlayers(false);
         },
         {"input mOnContextChanged 6", "input mOnContextChanged 6"}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        // Clearing announces 254 itself, so its line is taken before the case acts.
        mpMap->clearContexts();
        take();
        c.mAct(*mpMap);
        EXPECT_EQ(take(), c.mRaised);
        EXPECT_EQ(mpMap->topContext(), c.mTop);
    }
}

TEST_F(InputMapStack, TheSeventeenthPushLogsTheEntriesAndIsStoredInTheRing)
{
    Kiv::Testing::LogCapture log;
    // Pushes 0 to 7 twice, which fills the 16 places without a message.
    for (uint32_t i = 0; i < 16; ++i)
        mpMap->pushContext(i % 8, false);
    EXPECT_EQ(log.count(), 0u);
    mpMap->pushContext(5, false);
    const auto messages = log.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].level, Kiv::Base::kLogError);
    EXPECT_EQ(messages[0].file, "Client/Modules/Controls/InputMap");
    // The position passed with the message is compared too, so a change to it in the map has to be
    // matched here.
    EXPECT_EQ(messages[0].line, 560);
    EXPECT_NE(messages[0].text.find("[InputMap] Input context overflow. Contexts:0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, "
                                    "3, 4, 5, 6, 7, 5"),
              std::string::npos)
        << messages[0].text;
    EXPECT_EQ(mpMap->topContext(), 5);
    // The count goes on past the 16 places, so it is a number of pushes still open and not an
    // index into the ring.
    EXPECT_EQ(mpMap->inputContextCount(), 17u);
    // The ring wrapped: the 17th entry took the place of the first.
    mpMap->popContext();
    // With 16 entries left, the top is the sixteenth push, 15 % 8 = 7, which the wrap did not
    // overwrite.
    EXPECT_EQ(mpMap->topContext(), 7);
}

TEST_F(InputMapStack, FocusOfDevicesAndContexts)
{
    EXPECT_EQ(mpMap->topContext(), 254) << "an empty stack";
    EXPECT_EQ(mpMap->focusedDevice(), 255) << "no pad event yet";
    // An empty stack gives focus even to device 9, whereas an explicit 254 below refuses it.
    // contextAllows asks a looser question and still accepts 9 there.
    EXPECT_TRUE(mpMap->deviceHasFocus(9));
    mpMap->pushContext(254, false);
    EXPECT_TRUE(mpMap->deviceHasFocus(5));
    EXPECT_FALSE(mpMap->deviceHasFocus(9));
    EXPECT_TRUE(mpMap->contextAllows(9));
    // A value wider than a byte shows the cut: 0x103 leaves 3.
    mpMap->mLastDevice = 0x103;
    EXPECT_EQ(mpMap->focusedDevice(), 3) << "254 on top: the low byte of the last device";
    mpMap->pushContext(2, false);
    EXPECT_EQ(mpMap->focusedDevice(), 2);
    EXPECT_TRUE(mpMap->deviceHasFocus(2));
    EXPECT_FALSE(mpMap->deviceHasFocus(3));
    EXPECT_FALSE(mpMap->contextAllows(3));
}

TEST_F(InputMapStack, UIContextsSwitchTheSets)
{
    constexpr uint32_t kA = 0xdff20d14;
    constexpr uint32_t kB = 0xcb0a6041;
    // The pointer counters run on across calls, so the test compares differences from these
    // starting values.
    const uint32_t released = Kiv::Input::pointerReleaseRequests();
    const uint32_t captured = Kiv::Input::pointerCaptureRequests();
    mpMap->setContextActive(kA, true);
    mpMap->setContextActive(kB, true);
    EXPECT_TRUE(setOn(InputMap::kMenuBindingSet));
    EXPECT_FALSE(setOn(InputMap::kGameplayBindingSet));
    // The pointer is released on both activations, although the menu set was already on at the
    // second.
    EXPECT_EQ(Kiv::Input::pointerReleaseRequests(), released + 2);
    mpMap->setContextActive(kA, false);
    EXPECT_TRUE(setOn(InputMap::kMenuBindingSet)) << "b is still active";
    EXPECT_FALSE(setOn(InputMap::kGameplayBindingSet));
    // Turning off the last active context switches to gameplay and asks for one capture. Turning
    // off the first asked for none.
    mpMap->setContextActive(kB, false);
    EXPECT_FALSE(setOn(InputMap::kMenuBindingSet));
    EXPECT_TRUE(setOn(InputMap::kGameplayBindingSet));
    EXPECT_EQ(Kiv::Input::pointerCaptureRequests(), captured + 1) << "the mouse lock is on by default";

    // One id turned on twice needs one off.
    mpMap->setContextActive(kA, true);
    mpMap->setContextActive(kA, true);
    mpMap->setContextActive(kA, false);
    EXPECT_TRUE(setOn(InputMap::kGameplayBindingSet));
    EXPECT_FALSE(setOn(InputMap::kMenuBindingSet));

    // An id never active still switches to gameplay.
    mpMap->enableMenuInput();
    mpMap->disableGameplayInput();
    mpMap->setContextActive(0x1234, false);
    EXPECT_FALSE(setOn(InputMap::kMenuBindingSet));
    EXPECT_TRUE(setOn(InputMap::kGameplayBindingSet));

    // Without the map nothing happens.
    mpRecorder.reset();
    InputMap::destroy();
    InputMap::setContextActive(kA, true);
    // The gameplay set was on before the map was destroyed and keeps its switch. A call that still
    // acted would have turned it off.
    EXPECT_TRUE(setOn(InputMap::kGameplayBindingSet));
    mpMap = InputMap::create();
}

TEST_F(InputMapStack, TheMouseLockSettingGatesTheCapture)
{
    ClientSettings::setMouseLock(false);
    const uint32_t captured = Kiv::Input::pointerCaptureRequests();
    // Tries both ways into gameplay, the direct call and the end of a UI context. Neither may ask
    // for a capture while the setting is off, yet the sets still switch.
    mpMap->enableGameplayInput();
    mpMap->setContextActive(7, true);
    mpMap->setContextActive(7, false);
    EXPECT_EQ(Kiv::Input::pointerCaptureRequests(), captured);
    EXPECT_TRUE(setOn(InputMap::kGameplayBindingSet));
}

// The repeater's steps as heard on the navigate lists, per held frame.
class Repeater : public InputMapFixture {
protected:
    void SetUp() override
    {
        InputMapFixture::SetUp();
        take();
    }
    // hold() takes no time, so the elapsed seconds have to be set as the world frame's delta
    // before it is called.
    void hold(uint8_t direction, float seconds) { frame(seconds, [&] { mpMap->mNavRepeat.hold(direction); }); }
    void frame(float seconds, const std::function<void()>& act)
    {
        // The input itself is not polled here, so the steps come from the calls on the repeater
        // and not from a binding.
        Kiv::Gameplay::beginWorldFrame(0, 0, 0, seconds, seconds);
        act();
    }
};

TEST_F(Repeater, StepsAtOnceAfterTheFirstDelayAndThenEveryRepeat)
{
    mpMap->mNavRepeat.press(InputMap::kUp);
    EXPECT_EQ(take(), Lines{"input mOnNavigateUp"});
    // Counting down in frames of 25 ms: steps at 0.35, 0.55 and 0.75 s.
    Lines steps;
    // 32 frames of 25 ms cover 800 ms. The steps fall on frames 14, 22 and 30: a first delay of
    // 350 ms, then 200 ms between steps.
    for (int i = 1; i <= 32; ++i) {
        hold(InputMap::kUp, 0.025f);
        for (const std::string& line : take())
            steps.push_back(std::to_string(i * 25) + " " + line);
    }
    EXPECT_EQ(steps, (Lines{"350 input mOnNavigateUp", "550 input mOnNavigateUp", "750 input mOnNavigateUp"}));
}

TEST_F(Repeater, StepsKeepTheirBeatAtTheGamesFrameRates)
{
    struct Case {
        int mFramesPerSecond;
        std::vector<int> mStepFrames;
    };
    // At 60 frames a second 0.35 s is exactly frame 21, so a rounding remainder that delayed the
    // step to frame 22 would fail. At 30 it is 10.5 frames, so the step comes on frame 11. The
    // later steps follow after 12 and 6 frames.
    const Case cases[] = {
        {60, {21, 33, 45}},
        {30, {11, 17, 23}},
    };
    for (const Case& c : cases) {
        mpMap->mNavRepeat.press(InputMap::kUp);
        take();
        std::vector<int> steps;
        for (int i = 1; i <= 46; ++i) {
            hold(InputMap::kUp, 1.0f / float(c.mFramesPerSecond));
            if (!take().empty())
                steps.push_back(i);
        }
        // 46 frames reach the third step at 60 frames a second but go well beyond it at 30, so the
        // extra steps are cut off.
        steps.resize(std::min<size_t>(steps.size(), 3));
        EXPECT_EQ(steps, c.mStepFrames) << c.mFramesPerSecond << " frames a second";
        // Releasing clears the direction, so the next case starts from a fresh press.
        mpMap->mNavRepeat.release(InputMap::kUp);
    }
}

TEST_F(Repeater, TheOppositeDirectionResetsAndAPerpendicularOneKeepsTheTimer)
{
    mpMap->mNavRepeat.press(InputMap::kUp);
    hold(InputMap::kUp, 0.3f);
    // 0.3 s and 0.1 s together pass the 0.35 s delay, so a running timer would have stepped here.
    // The opposite direction restarts it instead, and the one line heard is from the press.
    hold(InputMap::kDown, 0.1f);
    EXPECT_EQ(take(), Lines{"input mOnNavigateUp"}) << "up then down: no step";
    EXPECT_FLOAT_EQ(mpMap->mNavRepeat.delay(), 0.35f);
    EXPECT_EQ(mpMap->mNavRepeat.direction(), InputMap::kDown);

    mpMap->mNavRepeat.press(InputMap::kUp);
    hold(InputMap::kUp, 0.3f);
    take();
    // The same times with a perpendicular direction do step, because the timer runs on. The step
    // goes left while the stored direction stays up.
    hold(InputMap::kLeft, 0.1f);
    EXPECT_EQ(take(), Lines{"input mOnNavigateLeft"}) << "the running timer, the new direction";
    EXPECT_EQ(mpMap->mNavRepeat.direction(), InputMap::kUp);

    // Releasing left clears the repeater although up is the stored direction, so the release does
    // not depend on the two matching.
    mpMap->mNavRepeat.release(InputMap::kLeft);
    EXPECT_EQ(mpMap->mNavRepeat.direction(), InputMap::kNoDirection);
    mpMap->mNavRepeat.press(InputMap::kNoDirection);
    EXPECT_TRUE(take().empty());
}

TEST_F(InputMapStack, PlayerDevicesAreCopiedAndTellTheAssignmentListeners)
{
    LocalPlayerSlots devices;
    devices.assign(7, 1);
    devices.assign(2, 0);
    uint32_t told = 0;
    const auto count = [](void* counter, void*) { ++*static_cast<uint32_t*>(counter); };
    // The unary plus turns the lambda without captures into a plain function pointer, and the
    // counter's address is passed as its object.
    const InputMap::Listener listener = InputMap::Listener::fromFunction(+count, &told);
    mpMap->addListener(listener);
    EXPECT_TRUE(mpMap->setPlayerDevices(devices));
    EXPECT_FALSE(mpMap->setPlayerDevices(devices)) << "the same record changes nothing";
    EXPECT_EQ(told, 1u);
    EXPECT_TRUE(mpMap->isKeyboardAssigned());
    EXPECT_EQ(mpMap->deviceOfSlot(0), 2);
    EXPECT_EQ(mpMap->playerDevices().slotOfDevice(7), 1);
    // The listener was added to the map, so the stored record shows none of its own.
    EXPECT_EQ(mpMap->playerDevices().listenerCount(), 0u) << "the record's own listeners stay behind";
    // The listener points to a local counter, while the map lives on until TearDown, so it is
    // removed before the counter goes out of scope.
    mpMap->removeListener(listener);
}

TEST_F(InputMapStack, TheTopContextsSlotIsItsDevicesSlot)
{
    LocalPlayerSlots devices;
    devices.assign(7, 1);
    devices.assign(2, 3);
    mpMap->setPlayerDevices(devices);
    EXPECT_EQ(mpMap->topContextSlot(), InputMap::kNoContext) << "an empty stack";
    struct Case {
        uint32_t mPushed;
        uint8_t mSlot;
    };
    // The pushed value is a device id and the answer is the player slot of that device: device 2
    // gives slot 3. A device without a slot and the any-device context both give kNoContext.
    const Case cases[] = {{2, 3}, {7, 1}, {5, InputMap::kNoContext}, {InputMap::kAnyDevice, InputMap::kNoContext}};
    for (const Case& c : cases) {
        // The stack is not cleared between cases, since each push covers the one before.
        mpMap->pushContext(c.mPushed);
        EXPECT_EQ(mpMap->topContextSlot(), c.mSlot) << c.mPushed;
    }
}

TEST_F(InputMapStack, TheKeyboardsPlayerSlotIsItsAssignedSlotElse0)
{
    struct Case {
        const char* mpWhat;
        int32_t mSlot; // -1: the keyboard has none
        uint8_t mExpected;
    };
    const Case cases[] = {{"slot 2", 2, 2}, {"slot 3", 3, 3}, {"slot 0", 0, 0}, {"no slot", -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        LocalPlayerSlots devices;
        devices.assign(0, 1); // a pad elsewhere changes nothing
        // The -1 case assigns nothing. Cast to a byte it would become slot 255.
        if (c.mSlot >= 0)
            devices.assign(InputMap::kKeyboardDevice, uint8_t(c.mSlot));
        mpMap->setPlayerDevices(devices);
        EXPECT_EQ(getKeyboardPlayerSlot(), c.mExpected);
    }
    // Without the map: slot 0.
    mpRecorder.reset();
    InputMap::destroy();
    EXPECT_EQ(getKeyboardPlayerSlot(), 0);
    mpMap = InputMap::create();
}

// The flows' numbered lists are views of the named lists.
TEST_F(InputMapStack, NumberedListsFollowTheNamedLists)
{
    // Collects the calls that arrive through the numbered lists, with a prefix that tells which
    // callback was used. The recorder hears the named lists separately, so the two can be
    // compared.
    struct Heard {
        Lines mCalls;
        static void back(void* self, int32_t value)
        {
            static_cast<Heard*>(self)->mCalls.push_back("back " + std::to_string(value));
        }
        static void pad(void* self, int32_t value)
        {
            static_cast<Heard*>(self)->mCalls.push_back("pad " + std::to_string(value));
        }
    } heard;
    const InputMap::InputListener back{&heard, nullptr, &Heard::back};
    const InputMap::InputListener pad{&heard, nullptr, &Heard::pad};
    EXPECT_TRUE(mpMap->addInputListener(InputMap::kListBack, back));
    // The same listener is refused a second time on one list, so it is called once per raise.
    EXPECT_FALSE(mpMap->addInputListener(InputMap::kListBack, back));
    // Family 9 is the A button, as the checks on its named list show, and 3 is the pad slot.
    EXPECT_TRUE(mpMap->addInputListener(InputMap::releasedList(9, 3), pad));
    EXPECT_TRUE(mpMap->addInputListener(InputMap::kListRightOption0 + 2, pad));
    EXPECT_EQ(mpMap->inputListenerCount(InputMap::releasedList(9, 3)), 1u);
    EXPECT_EQ(mpMap->inputListenerCount(InputMap::releasedList(9, 4)), 0u) << "another pad's view";
    EXPECT_EQ(mpMap->mOnGamepadFaceAReleased.count(), 2u) << "the recorder and the pad view";

    const uint8_t slot3 = 3;
    const uint8_t slot4 = 4;
    // Slot 4 reaches the recorder but not the view, which passes on raises for its own slot 3.
    mpMap->mOnGamepadFaceAReleased.raise(&slot4);
    mpMap->mOnGamepadFaceAReleased.raise(&slot3);
    mpMap->mOnGamepadMenuButton.raise(&slot3);
    // The listener gets 2, the slot that belongs to the list's number, and not the 0 passed here.
    // The back list has no slot, so its value 1 goes through unchanged.
    mpMap->notify(InputMap::kListRightOption0 + 2, 0);
    mpMap->notify(InputMap::kListBack, 1);
    EXPECT_EQ(heard.mCalls, (Lines{"pad 3", "pad 2", "back 1"}));
    // Notifying a numbered list raises the named list behind it, which is why the recorder also
    // hears slot 2 and back.
    EXPECT_EQ(take(), (Lines{"input mOnGamepadFaceAReleased 4", "input mOnGamepadFaceAReleased 3",
                             "input mOnGamepadMenuButton 3", "input mOnGamepadMenuButton 2", "input mOnBack 1"}));

    EXPECT_TRUE(mpMap->removeInputListener(InputMap::releasedList(9, 3), pad));
    EXPECT_FALSE(mpMap->removeInputListener(InputMap::releasedList(9, 3), pad));
    // kListCount is one past the last list number and is refused.
    EXPECT_FALSE(mpMap->addInputListener(InputMap::kListCount, back));
    // The doubled underscore is expected: the family's prefix ends in one and another joins the
    // slot.
    EXPECT_EQ(InputMap::releasedNotificationName(9, 3), "Gamepad_FaceA__3_released");
}

} // namespace
} // namespace Kiv::Solvane::Testing
