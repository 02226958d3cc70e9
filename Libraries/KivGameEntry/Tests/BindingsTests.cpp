// Binding sets: the per-frame run against the polled pads and keys, the
// modifier rule, the group and table order, activation timing, forwarded
// key events and the registry's limits.
#include "KivBase/Device/DeviceInfo.h"
#include "KivGameEntry/Input/Binding.h"
#include "KivGameEntry/Input/BindingIdMap.h"
#include "KivGameEntry/Input/BindingRegistry.h"
#include "KivGameEntry/Input/BindingSet.h"
#include "KivGameEntry/Input/Bindings.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/InputEvent.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivGameEntry/Input/PlatformKeyPress.h"
#include "KivGameEntry/Tests/ScriptedDevices.h"
#include "Platform/UIKit/HardwareKeyboard.h"
#include "Platform/UIKit/UIPress.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace Kiv::Input;
using Kiv::Platform::UIPressPhase;
using Kiv::Testing::ScriptedGamepads;

namespace {

// Must stay outside 1 to 63, because RegistryStopsAtSixtyFourSets creates sets under those ids
// beside this one and looks the last one up by id.
constexpr uint32_t kSetId = 0x51E7;

// Holds the binding and the event by value, so a test can still read them after the callback has
// returned or the set has been cleared.
struct Call {
    std::string mTag;
    Binding mBinding;
    InputEvent mEvent;
};

// Records every callback call with the tag in the callback's second word.
struct Recorder {
    std::vector<Call> mCalls;

    // The callback finds its recorder in mpObject and its tag in mpContext. The two void pointers
    // it uses must really be a Binding and an InputEvent, since the casts check nothing.
    static void record(const Callback* self, const void* binding, const void* event, const void*, const void*) {
        auto* recorder = static_cast<Recorder*>(self->mpObject);
        recorder->mCalls.push_back(Call{static_cast<const char*>(self->mpContext),
                                        *static_cast<const Binding*>(binding),
                                        *static_cast<const InputEvent*>(event)});
    }
    // The callback keeps a bare pointer to this recorder and to the tag text, so both must outlive
    // every run of the set; string literals and the fixture's member do. The const_cast only fits
    // the tag into a non-const field, and record() reads it back as const.
    Callback callback(const char* tag) { return Callback{this, const_cast<char*>(tag), &Recorder::record}; }

    // Copies the tags in call order and leaves mCalls as it is, so a test that checks one frame at
    // a time has to call take() before the next frame.
    std::vector<std::string> tags() const {
        std::vector<std::string> out;
        for (const Call& call : mCalls) {
            out.push_back(call.mTag);
        }
        return out;
    }
    // Returns the number of calls since the last take() and forgets them. This also ends the life
    // of any reference a test holds into mCalls.
    size_t take() {
        const size_t count = mCalls.size();
        mCalls.clear();
        return count;
    }
};

class BindingsTest : public ::testing::Test {
protected:
    // The OS version and the keyboard state are process-wide, and polled key bindings stay silent
    // below version 14 or without a keyboard. Both are therefore set to passing values here, after
    // the old version has been saved for TearDown.
    void SetUp() override {
        mSavedMajor = Kiv::Base::gDeviceInfo.mOsVersion[0];
        Kiv::Base::gDeviceInfo.mOsVersion[0] = 17;
        Kiv::Platform::setHardwareKeyboardAttached(true);
        initInput(INPUT_INIT_KEYBOARD | INPUT_INIT_BINDINGS);
        mpPads = ScriptedGamepads::install();
        mpSet = createBindingSet(kSetId);
        ASSERT_NE(mpSet, nullptr);
        // A new set starts inactive, so without this call no binding in the fixture's set would
        // fire.
        setBindingSetActive(kSetId, true);
    }
    // GoogleTest runs this even when the assertion in SetUp fails, so the saved version is put
    // back in that case too and does not leak into other tests.
    void TearDown() override {
        shutdownInput();
        Kiv::Platform::setHardwareKeyboardAttached(false);
        Kiv::Base::gDeviceInfo.mOsVersion[0] = mSavedMajor;
    }

    // Feeds one press or release through the platform callback. It takes a HID usage, not a KEY_
    // code: usage 4 arrives as KEY_A. No binding is answered here; the polled ones see the new
    // state in the next updateInput().
    static void key(uint32_t usage, bool down) {
        getKeyPressCallback()(
            Kiv::Platform::makeKeyPressEvent(usage, down ? UIPressPhase::Began : UIPressPhase::Ended));
    }
    // Binds `callback` under the binding's id in table 0.
    void bind(const Binding& binding, const Callback& callback, uint32_t table = 0) {
        // A failed ASSERT leaves only this helper, not the calling test, which then runs on with a
        // half-made binding. Calling bind() again with a known id and table adds to the existing
        // group.
        ASSERT_TRUE(mpSet->addBinding(binding, table));
        ASSERT_TRUE(mpSet->addCallback(binding.mId, callback, table));
    }

    ScriptedGamepads* mpPads = nullptr;
    BindingSet* mpSet = nullptr;
    Recorder mRecorder;
    uint8_t mSavedMajor = 0;
};

using KeyBindings = BindingsTest;
using PadBindings = BindingsTest;
using BindingSets = BindingsTest;
using BindingEvents = BindingsTest;

// HID usages.
constexpr uint32_t kUsageA = 4;
constexpr uint32_t kUsageLeftShift = 225;
constexpr uint32_t kUsageRightShift = 229;
constexpr uint32_t kUsageLeftControl = 224;
constexpr uint32_t kUsageLeftAlt = 226;
constexpr uint32_t kUsageRightCommand = 231;

// One Binding goes through every initialiser in turn, so values left by the previous call show
// whether the next one resets them.
TEST(BindingInit, InitialisersFillTheirFieldsOnly) {
    Binding binding;
    // Junk values that initGamepadButton must replace: the slot has to become 3 and the event
    // source 0.
    binding.mPadSlot = 9;
    binding.mEventSource = 9;
    Binding::initGamepadButton(binding, 7, TRIGGER_HELD, GAMEPAD_BUTTON_TOP, 3);
    EXPECT_EQ(binding.mType, BINDING_PAD_BUTTON);
    EXPECT_EQ(binding.mReserved, 255);
    EXPECT_EQ(binding.mPadSlot, 3);
    EXPECT_EQ(binding.mEventSource, 0u);
    EXPECT_EQ(binding.mRequiredModifiers, 0);

    Binding::initKey(binding, 8, TRIGGER_RELEASED, KEY_Q, KEY_MODIFIER_SHIFT, KEY_MODIFIER_ALT, 0xABCD);
    EXPECT_EQ(binding.mType, BINDING_KEY);
    EXPECT_EQ(binding.mId, 8u);
    EXPECT_EQ(binding.mCode, KEY_Q);
    EXPECT_EQ(binding.mTrigger, TRIGGER_RELEASED);
    EXPECT_EQ(binding.mRequiredModifiers, KEY_MODIFIER_SHIFT);
    EXPECT_EQ(binding.mAllowedModifiers, KEY_MODIFIER_ALT);
    EXPECT_EQ(binding.mEventSource, 0xABCDu);
    // The slot was 3 from the pad button above, so 0 proves that initKey resets a field that is
    // not among its arguments.
    EXPECT_EQ(binding.mPadSlot, 0);

    Binding::initStick(binding, 1, TRIGGER_TRIGGERED, GAMEPAD_JOYSTICK_RIGHT, 254);
    EXPECT_EQ(binding.mType, BINDING_PAD_STICK);
    // The source was 0xABCD from initKey, so a stick binding must clear it as well.
    EXPECT_EQ(binding.mEventSource, 0u);
    Binding::initAxis(binding, 1, TRIGGER_TRIGGERED, GAMEPAD_AXIS_RTRIG, 0);
    EXPECT_EQ(binding.mType, BINDING_PAD_AXIS);
    Binding::initMouseButton(binding, 1, TRIGGER_TRIGGERED, MOUSE_BUTTON_LEFT, 0, 0, 5);
    EXPECT_EQ(binding.mType, BINDING_MOUSE_BUTTON);
    Binding::initAuxButton(binding, 1, TRIGGER_TRIGGERED, 2);
    EXPECT_EQ(binding.mType, BINDING_AUX_BUTTON);
    EXPECT_EQ(binding.mEventSource, 0u);
    EXPECT_EQ(binding.mReserved, 255);
}

// --- Keys ------------------------------------------------------------------

TEST_F(KeyBindings, ModifierRule) {
    struct Case {
        uint8_t mAllowed;
        std::vector<uint32_t> mHeld; // usages besides A
        bool mFires;
    };
    // Shift is required in every case. The binding fires when shift is down and each other held
    // modifier is in mAllowed. Either shift key will do. With control allowed, shift plus control
    // fires, control alone lacks shift, and shift, control and alt fail because of alt.
    const Case cases[] = {
        {0, {kUsageLeftShift}, true},
        {0, {kUsageRightShift}, true},
        {0, {kUsageLeftShift, kUsageLeftControl}, false},
        {0, {}, false},
        {0, {kUsageLeftShift, kUsageRightCommand}, false},
        {KEY_MODIFIER_CONTROL, {kUsageLeftShift}, true},
        {KEY_MODIFIER_CONTROL, {kUsageLeftShift, kUsageLeftControl}, true},
        {KEY_MODIFIER_CONTROL, {kUsageLeftControl}, false},
        {KEY_MODIFIER_CONTROL, {kUsageLeftShift, kUsageLeftControl, kUsageLeftAlt}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        // Drops the binding and the callback of the previous case but leaves the set active.
        // Without this they would pile up under id 1 and a later case would record more than one
        // call.
        clearBindingSet(kSetId);
        Binding binding;
        Binding::initKey(binding, 1, TRIGGER_HELD, KEY_A, KEY_MODIFIER_SHIFT, c.mAllowed, 0);
        bind(binding, mRecorder.callback("shift-a"));
        for (uint32_t usage : c.mHeld) {
            key(usage, true);
        }
        key(kUsageA, true);
        updateInput();
        ASSERT_EQ(mRecorder.mCalls.size(), c.mFires ? 1u : 0u);
        if (c.mFires) {
            const InputEvent& event = mRecorder.mCalls[0].mEvent;
            EXPECT_EQ(event.mKind, BINDING_KEY);
            EXPECT_EQ(event.mCode, KEY_A);
            // Masked, because the event also reports allowed modifiers: in the case with shift and
            // control held, another bit may be set.
            EXPECT_EQ(event.mModifiers & KEY_MODIFIER_SHIFT, KEY_MODIFIER_SHIFT);
            EXPECT_EQ(event.mEventSource, 0u);
        }
        mRecorder.take();
        // Releases every key and runs a frame, so that the next case starts with no modifier down.
        // Whatever that frame records is thrown away.
        for (uint32_t usage : c.mHeld) {
            key(usage, false);
        }
        key(kUsageA, false);
        updateInput();
        mRecorder.take();
    }
}

TEST_F(KeyBindings, TriggersOverFrames) {
    Binding triggered, held, released;
    Binding::initKey(triggered, 1, TRIGGER_TRIGGERED, KEY_RETURN, 0, 0, 0);
    Binding::initKey(held, 2, TRIGGER_HELD, KEY_RETURN, 0, 0, 0);
    Binding::initKey(released, 3, TRIGGER_RELEASED, KEY_RETURN, 0, 0, 0);
    bind(triggered, mRecorder.callback("triggered"));
    bind(held, mRecorder.callback("held"));
    bind(released, mRecorder.callback("released"));

    struct Step {
        bool mDown;
        std::vector<std::string> mTags;
    };
    // A key binding with trigger held fires in the first frame already.
    const Step steps[] = {
        {true, {"triggered", "held"}},
        {true, {"held"}},
        {false, {"released"}},
        {false, {}},
    };
    // Every step sends its key event anew, even when the state does not change. The second step is
    // thus another Began for a key that is already down, and it must give held alone, not a second
    // triggered.
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        key(158, steps[i].mDown);
        updateInput();
        EXPECT_EQ(mRecorder.tags(), steps[i].mTags);
        mRecorder.take();
    }
}

TEST_F(KeyBindings, NeedAnAttachedKeyboard) {
    Binding binding;
    Binding::initKey(binding, 1, TRIGGER_HELD, KEY_A, 0, 0, 0);
    bind(binding, mRecorder.callback("a"));
    key(kUsageA, true);
    // The key was pressed once and is not released in this test. The single call at the end
    // therefore shows that the press outlasted both silent frames, and that 14 is accepted where
    // 13 is not.
    Kiv::Platform::setHardwareKeyboardAttached(false);
    updateInput();
    EXPECT_EQ(mRecorder.take(), 0u);
    Kiv::Platform::setHardwareKeyboardAttached(true);
    Kiv::Base::gDeviceInfo.mOsVersion[0] = 13;
    updateInput();
    EXPECT_EQ(mRecorder.take(), 0u);
    Kiv::Base::gDeviceInfo.mOsVersion[0] = 14;
    updateInput();
    EXPECT_EQ(mRecorder.take(), 1u);
}

// Each binding has its own reason to stay silent. They share one tag because only the total of
// zero matters.
TEST_F(KeyBindings, BindingsThatNeverFire) {
    const char* tag = "never";
    Binding binding;
    Binding::initKey(binding, 1, 3, KEY_A, 0, 0, 0); // trigger above 2
    bind(binding, mRecorder.callback(tag));
    Binding::initKey(binding, 2, TRIGGER_HELD, 106, 0, 0, 0); // past the key table
    bind(binding, mRecorder.callback(tag));
    Binding::initKey(binding, 3, TRIGGER_HELD, KEY_A, 0, 0, 77); // answers forwarded events only
    bind(binding, mRecorder.callback(tag));
    Binding::initMouseButton(binding, 4, TRIGGER_HELD, MOUSE_BUTTON_LEFT, 0, 0, 0); // no mouse here
    bind(binding, mRecorder.callback(tag));
    Binding::initAuxButton(binding, 5, TRIGGER_TRIGGERED, 0); // no auxiliary device
    bind(binding, mRecorder.callback(tag));
    Binding::initGamepadButton(binding, 6, 7, GAMEPAD_BUTTON_TOP, 0);
    bind(binding, mRecorder.callback(tag));

    // Supplies the input that the bindings would otherwise answer: A is down and sixteen pad
    // button bits are set. Several frames are needed because a held pad button does not fire
    // before the second poll.
    key(kUsageA, true);
    mpPads->connect(0);
    mpPads->setButtons(0, 0xFFFF);
    for (int frame = 0; frame < 3; ++frame) {
        updateInput();
    }
    EXPECT_EQ(mRecorder.take(), 0u);
    // The event matches the mouse binding in trigger, button, modifiers and source, and still must
    // call nothing.
    dispatchMouseEvent(TRIGGER_HELD, MOUSE_BUTTON_LEFT, 0, 0, false, false, false, false, 0.0f, 0.0f);
    EXPECT_EQ(mRecorder.take(), 0u);
}

// --- Pads ------------------------------------------------------------------

TEST_F(PadBindings, ButtonTriggersAndHeldFromTheSecondPoll) {
    Binding triggered, held, released;
    Binding::initGamepadButton(triggered, 1, TRIGGER_TRIGGERED, GAMEPAD_BUTTON_BOTTOM, 0);
    Binding::initGamepadButton(held, 2, TRIGGER_HELD, GAMEPAD_BUTTON_BOTTOM, 0);
    Binding::initGamepadButton(released, 3, TRIGGER_RELEASED, GAMEPAD_BUTTON_BOTTOM, 0);
    bind(triggered, mRecorder.callback("triggered"));
    bind(held, mRecorder.callback("held"));
    bind(released, mRecorder.callback("released"));
    mpPads->connect(0);
    // Gives the pad a first poll with no button down, so the press in the first step is a change
    // against a known state.
    updateInput();

    struct Step {
        bool mDown;
        std::vector<std::string> mTags;
    };
    const Step steps[] = {
        {true, {"triggered"}},
        {true, {"held"}},
        {true, {"held"}},
        {false, {"released"}},
        {false, {}},
    };
    // Unlike a key, a pad button does not fire held in the frame of its press: the first step
    // gives triggered alone and held starts one frame later.
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        mpPads->setButtons(0, steps[i].mDown ? 1u << GAMEPAD_BUTTON_BOTTOM : 0);
        updateInput();
        EXPECT_EQ(mRecorder.tags(), steps[i].mTags);
        for (const Call& call : mRecorder.mCalls) {
            EXPECT_EQ(call.mEvent.mKind, BINDING_PAD_BUTTON);
            EXPECT_EQ(call.mEvent.mCode, GAMEPAD_BUTTON_BOTTOM);
            EXPECT_EQ(call.mEvent.mPadSlot, 0);
        }
        mRecorder.take();
    }
}

TEST_F(PadBindings, SlotsAnyPadAndConnection) {
    Binding anyPad, slot3;
    Binding::initGamepadButton(anyPad, 1, TRIGGER_HELD, GAMEPAD_BUTTON_TOP, kAnyPad);
    Binding::initGamepadButton(slot3, 2, TRIGGER_HELD, GAMEPAD_BUTTON_TOP, 3);
    bind(anyPad, mRecorder.callback("any"));
    bind(slot3, mRecorder.callback("slot3"));

    struct Step {
        int mConnect;    // slot to connect, -1 none
        int mDisconnect; // slot to disconnect, -1 none
        std::vector<std::string> mTags;
    };
    // Buttons are held from the first poll of each pad; held fires from the second.
    const Step steps[] = {
        {5, -1, {}},
        {-1, -1, {"any"}},
        {3, -1, {"any"}},
        {-1, -1, {"any", "slot3"}},
        {-1, 5, {"any", "slot3"}},
        {-1, 3, {}},
    };
    // Pad 5 is silent in its first poll and fires "any" in the second. When pad 3 joins, its own
    // first poll adds nothing; then "slot3" fires too, while "any" still comes once although two
    // pads hold the button. With pad 5 gone, pad 3 alone keeps "any" going.
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        if (steps[i].mConnect >= 0) {
            mpPads->connect(steps[i].mConnect);
            mpPads->setButtons(steps[i].mConnect, 1u << GAMEPAD_BUTTON_TOP);
        }
        if (steps[i].mDisconnect >= 0) {
            mpPads->disconnect(steps[i].mDisconnect);
        }
        updateInput();
        EXPECT_EQ(mRecorder.tags(), steps[i].mTags);
        mRecorder.take();
    }
}

TEST_F(PadBindings, StickAndAxisEventsCarryTheirValues) {
    Binding stick, axis;
    Binding::initStick(stick, 1, TRIGGER_HELD, GAMEPAD_JOYSTICK_LEFT, 2);
    Binding::initAxis(axis, 2, TRIGGER_TRIGGERED, GAMEPAD_AXIS_RTRIG, kAnyPad);
    bind(stick, mRecorder.callback("stick"));
    bind(axis, mRecorder.callback("axis"));
    mpPads->connect(2);
    mpPads->setAxis(2, GAMEPAD_AXIS_LTHUMB_X, 0.3f);
    mpPads->setAxis(2, GAMEPAD_AXIS_LTHUMB_Y, -0.4f);
    mpPads->setAxis(2, GAMEPAD_AXIS_RTRIG, 0.75f);
    // One poll is enough here: a held stick and a triggered axis both fire in the first poll of
    // the pad, where a held button would not.
    updateInput();
    ASSERT_EQ(mRecorder.tags(), (std::vector<std::string>{"stick", "axis"}));
    const InputEvent& stickEvent = mRecorder.mCalls[0].mEvent;
    EXPECT_EQ(stickEvent.mKind, BINDING_PAD_STICK);
    EXPECT_EQ(stickEvent.mPadSlot, 2);
    // The stick's direction is normalised: (0.3, -0.4) has length 0.5, and dividing by it gives
    // (0.6, -0.8). The magnitude travels separately and is 5/9, not the raw 0.5.
    EXPECT_FLOAT_EQ(stickEvent.mValueX, 0.6f);
    EXPECT_FLOAT_EQ(stickEvent.mValueY, -0.8f);
    EXPECT_NEAR(stickEvent.mMagnitude, 5.0f / 9.0f, 1e-6f);
    const InputEvent& axisEvent = mRecorder.mCalls[1].mEvent;
    EXPECT_EQ(axisEvent.mCode, GAMEPAD_AXIS_RTRIG);
    // The event repeats the slot of the binding, not the pad that moved: the value came from pad
    // 2, yet a binding for any pad reports kAnyPad.
    EXPECT_EQ(axisEvent.mPadSlot, kAnyPad);
    EXPECT_FLOAT_EQ(axisEvent.mValueX, 0.75f);
    EXPECT_FLOAT_EQ(axisEvent.mMagnitude, 0.0f);
}

// --- Sets, groups and tables -------------------------------------------------

TEST_F(BindingSets, GroupsTablesAndCallbackOrder) {
    // A callback added before any binding of its id makes the group.
    ASSERT_TRUE(mpSet->addCallback(20, mRecorder.callback("g20"), 0));
    Binding binding;
    Binding::initKey(binding, 20, TRIGGER_HELD, KEY_A, 0, 0, 0);
    ASSERT_TRUE(mpSet->addBinding(binding, 0));
    Binding::initKey(binding, 20, TRIGGER_HELD, KEY_B, 0, 0, 0);
    ASSERT_TRUE(mpSet->addBinding(binding, 0)); // same id: same group
    // Added after id 20 on purpose, so that the order of calls below can only come from sorting by
    // id and not from the order of insertion.
    Binding::initKey(binding, 10, TRIGGER_HELD, KEY_A, 0, 0, 0);
    bind(binding, mRecorder.callback("g10"));
    Binding::initKey(binding, 30, TRIGGER_HELD, KEY_A, 0, 0, 0);
    bind(binding, mRecorder.callback("t1"), 1);
    mpSet->addSetCallback(mRecorder.callback("set"));
    // Only tables 0 and 1 exist for these calls; index 2 is refused with false.
    EXPECT_FALSE(mpSet->addBinding(binding, 2));
    EXPECT_FALSE(mpSet->addCallback(30, mRecorder.callback("x"), 2));
    // Counts groups, not bindings: table 0 holds three bindings under the two ids 10 and 20, and
    // id 30 lives in table 1.
    EXPECT_EQ(mpSet->getTable(0).count(), 2u);
    ASSERT_NE(mpSet->getTable(0).find(20), nullptr);
    EXPECT_EQ(mpSet->getTable(0).find(20)->mBindings.size(), 2u);

    key(kUsageA, true);
    key(5, true); // B
    updateInput();
    // Table 1 first; groups in ascending id order; the set's callbacks after
    // each group's, for every binding that fires.
    EXPECT_EQ(mRecorder.tags(),
              (std::vector<std::string>{"t1", "set", "g10", "set", "g20", "set", "g20", "set"}));
    // Calls 4 and 6 are the two "g20" entries, each followed by "set". Within a group the bindings
    // run in the order they were added, so A comes before B.
    EXPECT_EQ(mRecorder.mCalls[4].mBinding.mCode, KEY_A);
    EXPECT_EQ(mRecorder.mCalls[6].mBinding.mCode, KEY_B);
}

TEST_F(BindingSets, InactiveAndClearedSets) {
    Binding binding;
    Binding::initKey(binding, 1, TRIGGER_HELD, KEY_A, 0, 0, 0);
    bind(binding, mRecorder.callback("a"));
    mpSet->addSetCallback(mRecorder.callback("set"));
    key(kUsageA, true);

    setBindingSetActive(kSetId, false);
    updateInput();
    EXPECT_EQ(mRecorder.take(), 0u);

    setBindingSetActive(kSetId, true);
    updateInput();
    // One call from the group and one from the set's own callback.
    EXPECT_EQ(mRecorder.take(), 2u);

    clearBindingSet(kSetId);
    // Clearing empties the tables and the set callbacks, but the set stays registered, keeps its
    // address and stays active. Pointers to the set remain usable, and bindings added later fire
    // without a new activation.
    EXPECT_EQ(findBindingSet(kSetId), mpSet);
    EXPECT_TRUE(mpSet->isActive());
    EXPECT_EQ(mpSet->getTable(0).count(), 0u);
    EXPECT_TRUE(mpSet->getSetCallbacks().empty());
    updateInput();
    EXPECT_EQ(mRecorder.take(), 0u);

    // Unknown ids change nothing.
    setBindingSetActive(0xDEAD, true);
    clearBindingSet(0xDEAD);
    EXPECT_EQ(findBindingSet(0xDEAD), nullptr);
}

// The callback holds a pointer to an Activator on the test's stack, so no frame or event may run
// the set after the test body has ended.
struct Activator {
    uint32_t mId;
    static void activate(const Callback* self, const void*, const void*, const void*, const void*) {
        setBindingSetActive(static_cast<Activator*>(self->mpObject)->mId, true);
    }
};

TEST_F(BindingSets, ActivationByACallbackCountsFromTheNextFrame) {
    BindingSet* second = createBindingSet(0x2222);
    ASSERT_NE(second, nullptr);
    Activator activator{0x2222};
    Binding binding;
    Binding::initKey(binding, 1, TRIGGER_HELD, KEY_A, 0, 0, 0);
    bind(binding, Callback{&activator, nullptr, &Activator::activate});
    ASSERT_TRUE(second->addBinding(binding, 0));
    ASSERT_TRUE(second->addCallback(1, mRecorder.callback("second"), 0));

    key(kUsageA, true);
    // The first set's callback activates the second during this frame. The flag is already true
    // afterwards, but the second set's binding, which matches the same key, has to wait for the
    // next updateInput().
    updateInput();
    EXPECT_TRUE(second->isActive());
    EXPECT_EQ(mRecorder.take(), 0u);
    updateInput();
    EXPECT_EQ(mRecorder.take(), 1u);
}

TEST_F(BindingSets, FirstSetOfAnIdIsFound) {
    // A repeated id is not refused: a second set is made, but lookup by id keeps returning the
    // first.
    BindingSet* duplicate = createBindingSet(kSetId);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_NE(duplicate, mpSet);
    EXPECT_EQ(findBindingSet(kSetId), mpSet);
    EXPECT_FALSE(duplicate->isActive());
}

TEST_F(BindingSets, RegistryStopsAtSixtyFourSets) {
    // Starts at 1 because the fixture's set already takes one place; the ids up to kMaxSets - 1
    // fill the rest.
    for (uint32_t i = 1; i < BindingRegistry::kMaxSets; ++i) {
        ASSERT_NE(createBindingSet(i), nullptr) << i;
    }
    // Created after the registry is full, so the one message counted below belongs to the refused
    // set.
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(createBindingSet(999), nullptr);
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogWarning);
    EXPECT_EQ(findBindingSet(999), nullptr);
    EXPECT_EQ(gInputDevices.mpBindings->count(), BindingRegistry::kMaxSets);

    // The last set still runs.
    BindingSet* last = findBindingSet(BindingRegistry::kMaxSets - 1);
    ASSERT_NE(last, nullptr);
    setBindingSetActive(last->getId(), true);
    Binding binding;
    Binding::initKey(binding, 1, TRIGGER_HELD, KEY_A, 0, 0, 0);
    ASSERT_TRUE(last->addBinding(binding, 0));
    ASSERT_TRUE(last->addCallback(1, mRecorder.callback("last"), 0));
    key(kUsageA, true);
    updateInput();
    EXPECT_EQ(mRecorder.take(), 1u);
}

// Runs without the fixture, because the registry must not be there: initInput gets no
// INPUT_INIT_BINDINGS. Plain EXPECT checks let the test reach shutdownInput() even when one fails.
TEST(BindingRegistryAbsent, OperationsDoNothing) {
    initInput(INPUT_INIT_KEYBOARD);
    EXPECT_EQ(createBindingSet(1), nullptr);
    EXPECT_EQ(findBindingSet(1), nullptr);
    setBindingSetActive(1, true);
    clearBindingSet(1);
    dispatchKeyEvent(TRIGGER_TRIGGERED, KEY_A, 0, 0, false, false, false, false, 0.0f, 0.0f);
    updateInput();
    shutdownInput();
}

struct SelfClearer {
    uint32_t mId;
    int mCalls = 0;
    // The clear comes last because self may point into the set that is being emptied. The clearer
    // itself belongs to the test, so its count survives.
    static void clear(const Callback* self, const void*, const void*, const void*, const void*) {
        auto* clearer = static_cast<SelfClearer*>(self->mpObject);
        ++clearer->mCalls;
        clearBindingSet(clearer->mId);
    }
};

// Against the rules, but it must not read freed memory.
TEST_F(BindingSets, CallbackThatClearsItsOwnSet) {
    SelfClearer clearer{kSetId};
    Binding binding;
    Binding::initKey(binding, 1, TRIGGER_HELD, KEY_A, 0, 0, 0);
    bind(binding, Callback{&clearer, nullptr, &SelfClearer::clear});
    bind(binding, Callback{&clearer, nullptr, &SelfClearer::clear});
    mpSet->addSetCallback(mRecorder.callback("set"));
    key(kUsageA, true);
    updateInput();
    // Group 1 holds two bindings and two callbacks, which would make four calls if all ran. The
    // first call empties the set, and that must end the run at once: no second callback, no second
    // binding and no set callback.
    EXPECT_EQ(clearer.mCalls, 1);
    EXPECT_EQ(mRecorder.take(), 0u);
}

TEST(BindingIdMapLookup, RandomIdsStaySortedAndFound) {
    // The fixed seed gives the same ids in every run, so a failure can be repeated.
    std::mt19937 random(1234);
    // Both ends of the range, and 0x80000000, which a signed comparison would wrongly sort before
    // 0.
    std::vector<uint32_t> ids = {0u, 0xFFFFFFFFu, 1u, 0x80000000u};
    for (int i = 0; i < 300; ++i) {
        ids.push_back(static_cast<uint32_t>(random()));
    }
    for (int i = 0; i < 50; ++i) {
        ids.push_back(1000u + static_cast<uint32_t>(i)); // a dense cluster
    }
    BindingIdMap map;
    for (uint32_t id : ids) {
        map.findOrInsert(id).mCallbacks.push_back(Callback{nullptr, nullptr, nullptr});
    }
    std::sort(ids.begin(), ids.end());
    // The random ids may repeat, while the map keeps one group per id, so duplicates go before the
    // counts are compared.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    ASSERT_EQ(map.count(), ids.size());
    for (uint32_t i = 0; i < map.count(); ++i) {
        ASSERT_EQ(map.idAt(i), ids[i]);
        ASSERT_NE(map.find(ids[i]), nullptr);
        // Both ways of access must give the same group object, not merely equal contents.
        EXPECT_EQ(map.find(ids[i]), &map.groupAt(i));
    }
    // Near misses: 2 follows 1, 999 and 1050 lie just outside the cluster of 1000 to 1049, and
    // 0xFFFFFFFE is one below the largest id. The guard skips any that the random ids happen to
    // include.
    for (uint32_t missing : {2u, 999u, 1050u, 0xFFFFFFFEu}) {
        if (!std::binary_search(ids.begin(), ids.end(), missing)) {
            EXPECT_EQ(map.find(missing), nullptr) << missing;
        }
    }
    map.clear();
    EXPECT_EQ(map.count(), 0u);
    EXPECT_EQ(map.find(0), nullptr);
}

// --- Forwarded events ----------------------------------------------------------

TEST_F(BindingEvents, KeyEventsMatchSourceTriggerKeyAndModifiers) {
    constexpr uint32_t kSource = 0xC0FFEE;
    Binding fromSource, polled, otherSource, shifted;
    Binding::initKey(fromSource, 1, TRIGGER_RELEASED, KEY_SPACE, 0, 0, kSource);
    Binding::initKey(polled, 2, TRIGGER_RELEASED, KEY_SPACE, 0, 0, 0);
    Binding::initKey(otherSource, 3, TRIGGER_RELEASED, KEY_SPACE, 0, 0, kSource + 1);
    Binding::initKey(shifted, 4, TRIGGER_RELEASED, KEY_SPACE, KEY_MODIFIER_SHIFT, 0, kSource);
    bind(fromSource, mRecorder.callback("source"));
    bind(polled, mRecorder.callback("polled"));
    bind(otherSource, mRecorder.callback("other"));
    bind(shifted, mRecorder.callback("shifted"));

    // No updateInput() follows, since a forwarded event calls its callbacks before
    // dispatchKeyEvent returns. The user value needs more than 32 bits, so a truncated copy would
    // show.
    dispatchKeyEvent(TRIGGER_RELEASED, KEY_SPACE, kSource, 0x123456789ull, false, false, false, false, 12.5f, -3.0f);
    ASSERT_EQ(mRecorder.tags(), (std::vector<std::string>{"source"}));
    // Refers into mCalls, so it must not be used after the take() below.
    const InputEvent& event = mRecorder.mCalls[0].mEvent;
    EXPECT_EQ(event.mKind, BINDING_KEY);
    EXPECT_EQ(event.mTrigger, TRIGGER_RELEASED);
    EXPECT_EQ(event.mUserValue, 0x123456789ull);
    EXPECT_EQ(event.mEventSource, kSource);
    EXPECT_FLOAT_EQ(event.mPointerX, 12.5f);
    EXPECT_FLOAT_EQ(event.mPointerY, -3.0f);
    EXPECT_EQ(event.mCode, KEY_SPACE);
    EXPECT_EQ(event.mModifiers, 0);
    mRecorder.take();

    dispatchKeyEvent(TRIGGER_RELEASED, KEY_SPACE, kSource, 0, true, false, false, true, 0.0f, 0.0f);
    EXPECT_TRUE(mRecorder.tags().empty()); // command is not allowed
    dispatchKeyEvent(TRIGGER_RELEASED, KEY_SPACE, kSource, 0, true, false, false, false, 0.0f, 0.0f);
    // With shift alone, "source" is silent although source, trigger and key match, because it does
    // not allow shift. The modifier rule is the same as for polled keys.
    ASSERT_EQ(mRecorder.tags(), (std::vector<std::string>{"shifted"}));
    EXPECT_EQ(mRecorder.mCalls[0].mEvent.mModifiers, KEY_MODIFIER_SHIFT);
    mRecorder.take();

    // Source 0 reaches the polled bindings; another trigger or key nothing.
    dispatchKeyEvent(TRIGGER_RELEASED, KEY_SPACE, 0, 0, false, false, false, false, 0.0f, 0.0f);
    EXPECT_EQ(mRecorder.tags(), (std::vector<std::string>{"polled"}));
    mRecorder.take();
    // Two near misses: the first event has the wrong trigger, the second the wrong key.
    dispatchKeyEvent(TRIGGER_TRIGGERED, KEY_SPACE, kSource, 0, false, false, false, false, 0.0f, 0.0f);
    dispatchKeyEvent(TRIGGER_RELEASED, KEY_A, kSource, 0, false, false, false, false, 0.0f, 0.0f);
    EXPECT_EQ(mRecorder.take(), 0u);

    // Every modifier lands in its own bit.
    Binding all;
    // Requires nothing and allows all four modifiers, so it still fires with every one of them
    // down.
    Binding::initKey(all, 5, TRIGGER_HELD, KEY_B, 0, 0xF, kSource);
    bind(all, mRecorder.callback("all"));
    dispatchKeyEvent(TRIGGER_HELD, KEY_B, kSource, 0, true, true, true, true, 0.0f, 0.0f);
    ASSERT_EQ(mRecorder.mCalls.size(), 1u);
    EXPECT_EQ(mRecorder.mCalls[0].mEvent.mModifiers,
              KEY_MODIFIER_SHIFT | KEY_MODIFIER_ALT | KEY_MODIFIER_CONTROL | KEY_MODIFIER_COMMAND);
}

TEST_F(BindingEvents, NeedAnAttachedKeyboardAndAnActiveSet) {
    Binding binding;
    Binding::initKey(binding, 1, TRIGGER_TRIGGERED, KEY_A, 0, 0, 9);
    bind(binding, mRecorder.callback("a"));
    Kiv::Platform::setHardwareKeyboardAttached(false);
    dispatchKeyEvent(TRIGGER_TRIGGERED, KEY_A, 9, 0, false, false, false, false, 0.0f, 0.0f);
    EXPECT_EQ(mRecorder.take(), 0u);
    // Restored before the set is switched off, so each silent event has a single cause. The last
    // event, identical to the others, then fires and shows that the binding did match.
    Kiv::Platform::setHardwareKeyboardAttached(true);
    setBindingSetActive(kSetId, false);
    dispatchKeyEvent(TRIGGER_TRIGGERED, KEY_A, 9, 0, false, false, false, false, 0.0f, 0.0f);
    EXPECT_EQ(mRecorder.take(), 0u);
    setBindingSetActive(kSetId, true);
    dispatchKeyEvent(TRIGGER_TRIGGERED, KEY_A, 9, 0, false, false, false, false, 0.0f, 0.0f);
    EXPECT_EQ(mRecorder.take(), 1u);
}

TEST_F(BindingEvents, ASetActivatedOnTheWayRunsAtOnce) {
    BindingSet* second = createBindingSet(0x3333);
    ASSERT_NE(second, nullptr);
    Activator activator{0x3333};
    Binding binding;
    Binding::initKey(binding, 1, TRIGGER_TRIGGERED, KEY_A, 0, 0, 9);
    bind(binding, Callback{&activator, nullptr, &Activator::activate});
    ASSERT_TRUE(second->addBinding(binding, 0));
    ASSERT_TRUE(second->addCallback(1, mRecorder.callback("second"), 0));
    // Here the activated set answers the very event that activated it, whereas a set activated
    // during updateInput() waits for the next frame. It was created after the fixture's set, whose
    // callback runs first.
    dispatchKeyEvent(TRIGGER_TRIGGERED, KEY_A, 9, 0, false, false, false, false, 0.0f, 0.0f);
    EXPECT_EQ(mRecorder.take(), 1u);
}

} // namespace
