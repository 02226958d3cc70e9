// The platform pad device: controllers taken into slots by the connection
// notifications, read into the pad records by each poll, families, buttons
// and axes, driven through the game-controller stand-in.
#include "KivGameEntry/Input/AppleInputHelpers.h"
#include "KivGameEntry/Input/Binding.h"
#include "KivGameEntry/Input/BindingSet.h"
#include "KivGameEntry/Input/Bindings.h"
#include "KivGameEntry/Input/GamepadManagerAppleExtended.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/InputDevices.h"
#include "KivGameEntry/Input/InputEvent.h"
#include "Platform/GameController/ControllerList.h"
#include "Platform/UIKit/DeviceProfile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Input;
using Kiv::Platform::ControllerRef;
using Kiv::Platform::GCElement;

namespace {

// Gives each test an empty controller list and a newly started input system, so slots fill from 0.
// mpPads is borrowed from the input system and is valid only until shutdownInput; a test that
// restarts input has to fetch it again.
class GamepadFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Controllers are platform state shared by all tests, so they are cleared before input
        // starts and again after it stops. Ids such as 1 are then free in every test.
        Kiv::Platform::resetGameControllers();
        mSavedVersion = Kiv::Platform::DeviceProfile::current().mSystemVersion;
        initInput(INPUT_INIT_GAMEPADS | INPUT_INIT_BINDINGS);
        // The cast is unchecked and relies on the platform's pad device being this class. If the
        // manager is null, the assertion ends SetUp and gtest skips the test body but still runs
        // TearDown.
        mpPads = static_cast<GamepadManagerAppleExtended*>(getGamepadManager());
        ASSERT_NE(mpPads, nullptr);
    }
    void TearDown() override
    {
        // The device goes first, the reverse of SetUp, so clearing the controller list afterwards
        // has no device left to notify.
        shutdownInput();
        Kiv::Platform::resetGameControllers();
        Kiv::Platform::DeviceProfile::current().mSystemVersion = mSavedVersion;
    }

    // The defaults describe an Xbox pad with the extended profile, which is what it takes to get a
    // slot. The check is EXPECT rather than ASSERT because gtest's fatal assertions only work in
    // functions returning void; after a failure the caller gets the null reference.
    static ControllerRef connect(uint32_t id, const char* category = "Xbox One",
                                 const char* vendor = "Xbox Wireless Controller", bool extended = true)
    {
        ControllerRef controller = Kiv::Platform::connectVirtualController(id, category, vendor, extended);
        EXPECT_NE(controller, nullptr);
        return controller;
    }

    // The slot whose current record holds the controller, or kNoPad.
    uint32_t slotOf(const ControllerRef& controller) const
    {
        // Compares the controller's address with the pad records, not its id, so a different
        // controller that took over a slot is never mistaken for the old one. The records date
        // from the last poll, so call updateInput after connecting or disconnecting and before
        // asking.
        for (uint32_t slot = 0; slot < kPadSlotCount; ++slot) {
            if (mpPads->getPad(slot).mpController == controller.get())
                return slot;
        }
        return kNoPad;
    }

    GamepadManagerAppleExtended* mpPads = nullptr;
    std::string mSavedVersion;
};

using GamepadSlots = GamepadFixture;
using GamepadReading = GamepadFixture;
using GamepadConcurrency = GamepadFixture;

} // namespace

// --- Slots -------------------------------------------------------------------

TEST_F(GamepadSlots, FreedSlotIsTakenByTheNextController)
{
    // Slots follow the order of connection: the first controller gets 0 and the second gets 1.
    ControllerRef first = connect(1);
    ControllerRef second = connect(2);
    updateInput();
    EXPECT_EQ(slotOf(first), 0u);
    EXPECT_EQ(slotOf(second), 1u);
    EXPECT_EQ(getGamepadCount(), 2u);

    // Removing id 1 empties slot 0 only. The pad in slot 1 is not moved down, so a player keeps
    // the same pad number when another pad leaves.
    ASSERT_TRUE(Kiv::Platform::disconnectVirtualController(1));
    updateInput();
    EXPECT_FALSE(isGamepadConnected(0));
    EXPECT_TRUE(isGamepadConnected(1));

    // The lowest free slot wins: the third controller gets 0, not 2, and the count returns to 2.
    ControllerRef third = connect(3);
    updateInput();
    EXPECT_EQ(slotOf(third), 0u);
    EXPECT_EQ(slotOf(second), 1u);
    EXPECT_EQ(getGamepadCount(), 2u);
}

TEST_F(GamepadSlots, NinthControllerIsIgnored)
{
    ControllerRef controllers[9];
    // Ids 1 to 9 compete for eight slots, so controllers[8] is the one left over.
    for (uint32_t i = 0; i < 9; ++i)
        controllers[i] = connect(i + 1);
    updateInput();
    EXPECT_EQ(getGamepadCount(), 8u);
    EXPECT_EQ(slotOf(controllers[8]), kNoPad);
    // Asking by hand is refused as well while all slots are taken; kNoPad is the answer for a full
    // device.
    EXPECT_EQ(mpPads->connectController(controllers[8].get()), kNoPad);

    // It was never taken, so a slot freed later does not go to it by itself.
    ASSERT_TRUE(Kiv::Platform::disconnectVirtualController(4));
    // Id 4 was in slot 3, so the count drops from 8 to 7. The ninth controller is still listed by
    // the platform, yet a poll alone gives it no slot.
    updateInput();
    EXPECT_EQ(getGamepadCount(), 7u);
    EXPECT_EQ(slotOf(controllers[8]), kNoPad);
}

TEST_F(GamepadSlots, ControllerWithoutExtendedProfileTakesNoSlot)
{
    // Only the profile is missing here. The category would otherwise be recognised, so the absent
    // slot cannot be blamed on the family.
    ControllerRef basic = connect(1, "Xbox One", "Remote", false);
    updateInput();
    EXPECT_FALSE(isAnyGamepadConnected());
    // Taken by hand it holds a slot but reads nothing.
    EXPECT_EQ(mpPads->connectController(basic.get()), 0u);
    updateInput();
    EXPECT_TRUE(isGamepadConnected(0));
    // The category "Xbox One" gives family 2 on a pad with the profile; without it the family
    // stays 0 even though the slot counts as connected.
    EXPECT_EQ(getGamepadType(0), 0u);
}

TEST_F(GamepadSlots, UnlistedControllerShowsDisconnectedBeforeItsNotification)
{
    // Known to the device but no longer listed by the platform.
    Kiv::Platform::VirtualController gone("DualSense", "DualSense Wireless Controller", true);
    // The device is handed the address of a local object that the platform's list does not hold.
    // The test therefore takes it back with disconnectController before the object goes out of
    // scope.
    EXPECT_EQ(mpPads->connectController(&gone), 0u);
    updateInput();
    // Holding a slot and being connected are separate: the poll finds the controller missing from
    // the list and marks the record disconnected, but slot 0 is not released.
    EXPECT_FALSE(isGamepadConnected(0));
    // Its slot stays taken until the disconnection arrives.
    ControllerRef other = connect(1);
    updateInput();
    EXPECT_EQ(slotOf(other), 1u);
    mpPads->disconnectController(&gone);
    mpPads->disconnectController(&gone); // unknown now: nothing happens
    updateInput();
    // Slot 0 is free by now, but the pad already in slot 1 stays where it is.
    EXPECT_EQ(slotOf(other), 1u);
}

TEST_F(GamepadSlots, ReconnectionOfAMappedControllerKeepsItsSlot)
{
    ControllerRef first = connect(1);
    ControllerRef second = connect(2);
    // The helper's connection has already put this controller in slot 1, so this is a second
    // request for the same one. It has to return the existing slot; taking slot 2 would make one
    // pad count twice.
    EXPECT_EQ(mpPads->connectController(second.get()), 1u);
    updateInput();
    EXPECT_EQ(slotOf(second), 1u);
    EXPECT_EQ(getGamepadCount(), 2u);
}

TEST_F(GamepadSlots, NotificationsStopWithTheDevice)
{
    shutdownInput();
    EXPECT_EQ(AppleInputHelpers::getGamepadManagerAppleSingleton(), nullptr);
    connect(1); // no device: nothing to tell
    initInput(INPUT_INIT_GAMEPADS);
    // The pointer from SetUp belonged to the device that was shut down, so it is fetched again
    // before the comparison below.
    mpPads = static_cast<GamepadManagerAppleExtended*>(getGamepadManager());
    EXPECT_EQ(AppleInputHelpers::getGamepadManagerAppleSingleton(), mpPads);
    updateInput();
    // A new device does not adopt controllers that were connected before it started: id 1 is
    // listed by now, but its notification found no receiver, and polling does not make up for
    // that.
    EXPECT_FALSE(isAnyGamepadConnected());
}

// --- Families ----------------------------------------------------------------

TEST_F(GamepadReading, FamilyFromProductCategoryOnTheFirstPoll)
{
    struct Case {
        const char* mCategory;
        uint32_t mFamily;
    };
    // The category has to match exactly, including case and spaces: "DualShock 4" gives 4, while
    // "dualshock 4" and the same name with a trailing space give 0, as an unknown category does.
    const Case cases[] = {
        {"Xbox360", 1},     {"Xbox One", 2},    {"DualShock 3", 3}, {"DualShock 4", 4},
        {"DualSense", 5},   {"dualshock 4", 0}, {"DualShock 4 ", 0}, {"MFi", 0},
        {"", 0},
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        // The vendor name has no influence.
        ControllerRef pad = connect(id, c.mCategory, "Xbox Wireless Controller");
        updateInput();
        EXPECT_EQ(getGamepadType(0), c.mFamily) << c.mCategory;
        // The increment happens after the removal, so the pad just tested is the one disconnected
        // and the next round uses a new id. Each round thus finds slot 0 free.
        ASSERT_TRUE(Kiv::Platform::disconnectVirtualController(id++));
        updateInput();
    }
    // The second argument decides here: "Xbox One" gives 2, where the category "DualShock 4" would
    // have given 4.
    EXPECT_EQ(AppleInputHelpers::determineDeviceTypeWithVendor("DualShock 4", "Xbox One"), 2);
}

// --- Buttons and axes --------------------------------------------------------

TEST_F(GamepadReading, ButtonBitsAndEdges)
{
    ControllerRef pad = connect(1);
    pad->setPressed(Kiv::Platform::kElementButtonA, true);
    pad->setPressed(Kiv::Platform::kElementRightShoulder, true);
    updateInput();
    // The mask is the sum of two bits: 0x8 for the bottom button (bit 3) and 0x100 for the right
    // bumper (bit 8).
    EXPECT_EQ(mpPads->getPad(0).mButtons, 0x108);
    EXPECT_TRUE(isGamepadButtonPressed(GAMEPAD_BUTTON_BOTTOM, 0));

    pad->setPressed(Kiv::Platform::kElementButtonA, false);
    updateInput();
    // mChanged holds the bits that differ between two polls: 0x108 against 0x100 leaves 0x8. The
    // bottom button therefore reads as released, while the bumper, unchanged and still down, reads
    // as held.
    EXPECT_EQ(mpPads->getPad(0).mChanged, 0x8);
    EXPECT_EQ(mpPads->getPad(0).mButtons, 0x100);
    EXPECT_TRUE(isGamepadButtonReleased(GAMEPAD_BUTTON_BOTTOM, 0));
    EXPECT_TRUE(isGamepadButtonHeld(GAMEPAD_BUTTON_RBUMP, 0));
}

TEST_F(GamepadReading, EveryElementSetsItsButton)
{
    struct Case {
        GCElement mElement;
        uint16_t mButtons;
    };
    const Case cases[] = {
        {Kiv::Platform::kElementButtonA, 1u << GAMEPAD_BUTTON_BOTTOM},
        {Kiv::Platform::kElementButtonB, 1u << GAMEPAD_BUTTON_RIGHT},
        {Kiv::Platform::kElementButtonX, 1u << GAMEPAD_BUTTON_LEFT},
        {Kiv::Platform::kElementButtonY, 1u << GAMEPAD_BUTTON_TOP},
        {Kiv::Platform::kElementLeftShoulder, 1u << GAMEPAD_BUTTON_LBUMP},
        {Kiv::Platform::kElementRightShoulder, 1u << GAMEPAD_BUTTON_RBUMP},
        {Kiv::Platform::kElementLeftThumbstickButton, 1u << GAMEPAD_BUTTON_LTHUMB},
        {Kiv::Platform::kElementRightThumbstickButton, 1u << GAMEPAD_BUTTON_RTHUMB},
        {Kiv::Platform::kElementButtonOptions, 1u << GAMEPAD_BUTTON_OPT_LEFT},
        {Kiv::Platform::kElementButtonMenu, 1u << GAMEPAD_BUTTON_OPT_RIGHT},
        {Kiv::Platform::kElementDpadUp, 1u << GAMEPAD_BUTTON_D_UP},
        {Kiv::Platform::kElementDpadRight, 1u << GAMEPAD_BUTTON_D_RIGHT},
        {Kiv::Platform::kElementDpadDown, 1u << GAMEPAD_BUTTON_D_DOWN},
        {Kiv::Platform::kElementDpadLeft, 1u << GAMEPAD_BUTTON_D_LEFT},
        {Kiv::Platform::kElementButtonHome, 0}, // never a button bit here
    };
    ControllerRef pad = connect(1);
    // Each element is let go after its check, so the next poll sees one pressed element at most.
    // Comparing the whole mask, not just one bit, also proves that no element sets a second
    // button.
    for (const Case& c : cases) {
        pad->setPressed(c.mElement, true);
        updateInput();
        EXPECT_EQ(mpPads->getPad(0).mButtons, c.mButtons) << Kiv::Platform::elementName(c.mElement);
        pad->setPressed(c.mElement, false);
    }
    // Pulled triggers set no button either.
    pad->setTrigger(Kiv::Platform::kElementLeftTrigger, 1.0f);
    pad->setTrigger(Kiv::Platform::kElementRightTrigger, 1.0f);
    updateInput();
    EXPECT_EQ(mpPads->getPad(0).mButtons, 0);
}

TEST_F(GamepadReading, SticksGrowDownwardsAndTriggersPassThrough)
{
    ControllerRef pad = connect(1);
    pad->setThumbstick(Kiv::Platform::kElementLeftThumbstick, 0.0f, 1.0f); // pushed fully up
    pad->setThumbstick(Kiv::Platform::kElementRightThumbstick, 0.5f, -0.25f);
    pad->setTrigger(Kiv::Platform::kElementLeftTrigger, 0.75f);
    pad->setTrigger(Kiv::Platform::kElementRightTrigger, 0.5f);
    updateInput();
    // Only the vertical axis changes sign: the platform's 1.0 for fully up becomes -1.0, and -0.25
    // on the right stick becomes 0.25. Horizontal values and triggers arrive unchanged.
    EXPECT_FLOAT_EQ(getAxisValue(GAMEPAD_AXIS_LTHUMB_Y, 0), -1.0f);
    EXPECT_FLOAT_EQ(getAxisValue(GAMEPAD_AXIS_LTHUMB_X, 0), 0.0f);
    EXPECT_FLOAT_EQ(getAxisValue(GAMEPAD_AXIS_RTHUMB_X, 0), 0.5f);
    EXPECT_FLOAT_EQ(getAxisValue(GAMEPAD_AXIS_RTHUMB_Y, 0), 0.25f);
    EXPECT_FLOAT_EQ(getAxisValue(GAMEPAD_AXIS_LTRIG, 0), 0.75f);
    EXPECT_FLOAT_EQ(getAxisValue(GAMEPAD_AXIS_RTRIG, 0), 0.5f);
    // The bumper axes stay at zero although both triggers are pulled, so the two pairs are not
    // mixed up.
    EXPECT_FLOAT_EQ(getAxisValue(GAMEPAD_AXIS_LBUMP, 0), 0.0f);
    EXPECT_FLOAT_EQ(getAxisValue(GAMEPAD_AXIS_RBUMP, 0), 0.0f);
    EXPECT_FLOAT_EQ(getStickDirection(GAMEPAD_JOYSTICK_LEFT, 0).mY, -1.0f);
}

TEST_F(GamepadReading, StickFlagIsTheInputSystemsAndSurvivesPolls)
{
    ControllerRef pad = connect(1);
    updateInput();
    EXPECT_FALSE(isJoystickFlagged(GAMEPAD_JOYSTICK_RIGHT, 0));
    EXPECT_FALSE(isJoystickFlagged(GAMEPAD_JOYSTICK_RIGHT, kAnyPad));
    // The flag is set by hand in the stick's record, and the next poll then writes a new position
    // into the same stick. A poll that cleared or replaced the whole record would lose the flag.
    mpPads->getStick(0, GAMEPAD_JOYSTICK_RIGHT).mFlagged = 1;
    pad->setThumbstick(Kiv::Platform::kElementRightThumbstick, 0.5f, 0.0f);
    updateInput();
    EXPECT_TRUE(isJoystickFlagged(GAMEPAD_JOYSTICK_RIGHT, 0));
    EXPECT_TRUE(isJoystickFlagged(GAMEPAD_JOYSTICK_RIGHT, kAnyPad));
    EXPECT_FALSE(isJoystickFlagged(GAMEPAD_JOYSTICK_LEFT, 0));
    EXPECT_FALSE(isJoystickFlagged(GAMEPAD_JOYSTICK_RIGHT, 1)) << "an empty slot";
    EXPECT_FALSE(isJoystickFlagged(2, 0)) << "no such stick";
    EXPECT_FALSE(isJoystickFlagged(GAMEPAD_JOYSTICK_RIGHT, kNoPad));
    EXPECT_EQ(activeControllerHook, nullptr) << "nothing installs the hook by default";
    // The query has to answer false when no device exists. Input is started again afterwards and
    // mpPads is fetched anew, since the old pointer ended with the shutdown.
    shutdownInput();
    EXPECT_FALSE(isJoystickFlagged(GAMEPAD_JOYSTICK_RIGHT, 0)) << "no pad device";
    initInput(INPUT_INIT_GAMEPADS | INPUT_INIT_BINDINGS);
    mpPads = static_cast<GamepadManagerAppleExtended*>(getGamepadManager());
}

TEST_F(GamepadReading, FreshSlotShowsNothingOfItsPreviousPad)
{
    ControllerRef first = connect(1);
    first->setPressed(Kiv::Platform::kElementButtonA, true);
    updateInput();
    ASSERT_TRUE(isGamepadButtonDown(GAMEPAD_BUTTON_BOTTOM, 0));
    // The button is still down when the pad leaves, so the slot's last known state has the bottom
    // bit set.
    ASSERT_TRUE(Kiv::Platform::disconnectVirtualController(1));
    updateInput();

    ControllerRef second = connect(2);
    updateInput();
    ASSERT_EQ(slotOf(second), 0u);
    // If the new pad were compared with the old pad's buttons, 0x8 against 0 would look like a
    // release nobody made. A newly taken slot has to start with no changes.
    EXPECT_EQ(mpPads->getPad(0).mChanged, 0);
    EXPECT_FALSE(isGamepadButtonReleased(GAMEPAD_BUTTON_BOTTOM, 0));
}

TEST_F(GamepadReading, ResetKeepsConnectedPadsAndRereadsTheirFamily)
{
    ControllerRef pad = connect(1, "DualShock 4");
    updateInput();
    // The reset clears the pad records but not the assignment of controllers to slots. No new
    // notification arrives, yet the next poll brings the pad back in slot 0 with its family read
    // again.
    resetInput();
    EXPECT_FALSE(isGamepadConnected(0));
    updateInput();
    EXPECT_TRUE(isGamepadConnected(0));
    EXPECT_EQ(getGamepadType(0), 4u);
}

// --- Bindings ----------------------------------------------------------------

namespace {

// Collects the ids of fired bindings in firing order. The callback keeps a plain pointer to this
// object, so it has to live for as long as polls can fire the set.
struct Fired {
    std::vector<uint32_t> mBindings;

    static void onFire(const Callback* self, const void* binding, const void*, const void*, const void*)
    {
        static_cast<Fired*>(self->mpObject)->mBindings.push_back(static_cast<const Binding*>(binding)->mId);
    }
};

} // namespace

TEST_F(GamepadReading, AnyPadBindingFiresForEveryPad)
{
    constexpr uint32_t kAnyPadA = 1;
    constexpr uint32_t kPadThreeA = 2;
    BindingSet* set = createBindingSet(0x5E7);
    ASSERT_NE(set, nullptr);
    Binding binding;
    Binding::initGamepadButton(binding, kAnyPadA, 0, GAMEPAD_BUTTON_BOTTOM, static_cast<uint8_t>(kAnyPad));
    set->addBinding(binding, 0);
    // The second binding is a control: the pads take slots 0 and 1, so a binding for pad 3 must
    // never show up in the list.
    Binding::initGamepadButton(binding, kPadThreeA, 0, GAMEPAD_BUTTON_BOTTOM, 3);
    set->addBinding(binding, 0);
    Fired fired;
    set->addSetCallback(Callback{&fired, nullptr, &Fired::onFire});
    setBindingSetActive(0x5E7, true);

    ControllerRef first = connect(1);
    ControllerRef second = connect(2);
    updateInput();
    EXPECT_TRUE(fired.mBindings.empty());

    second->setPressed(Kiv::Platform::kElementButtonA, true);
    updateInput();
    EXPECT_EQ(fired.mBindings, std::vector<uint32_t>{kAnyPadA});
    second->setPressed(Kiv::Platform::kElementButtonA, false);
    updateInput();

    // The other pad was released and polled first, so this second firing can only come from slot
    // 0. The list holds one entry per press; the release added none.
    first->setPressed(Kiv::Platform::kElementButtonA, true);
    updateInput();
    EXPECT_EQ(fired.mBindings, (std::vector<uint32_t>{kAnyPadA, kAnyPadA}));
}

// --- Threads -----------------------------------------------------------------

// The main thread connects, drives and disconnects controllers while the
// frame thread polls; both go through the device's mutex.
TEST_F(GamepadConcurrency, ConnectionsDuringPolls)
{
    constexpr int kRounds = 200;
    std::atomic<bool> done{false};
    // The lambda captures by reference, so the flag has to outlive the thread, which the join
    // below guarantees.
    std::thread frame([&] {
        while (!done.load())
            updateInput();
    });
    for (int round = 0; round < kRounds; ++round) {
        const uint32_t id = 1 + round % 3;
        // The platform is called directly because a null result is accepted here, for instance for
        // an id already connected, while the fixture's helper would report a failure.
        ControllerRef pad = Kiv::Platform::connectVirtualController(id, "DualSense", "DUALSENSE", true);
        if (pad) {
            pad->setPressed(Kiv::Platform::kElementButtonX, round % 2 == 0);
            pad->setThumbstick(Kiv::Platform::kElementLeftThumbstick, 0.5f, -0.5f);
        }
        // Odd rounds remove the id after the one just used: round 1 connects 2 and removes 3,
        // round 3 uses 1 and removes 2. Id 3 is not connected yet in round 1, so the result is
        // ignored.
        if (round % 2 == 1)
            Kiv::Platform::disconnectVirtualController(1 + (round + 1) % 3);
    }
    done.store(true);
    // The checks below read the pad records from this thread, so the polling thread has to be
    // finished first.
    frame.join();

    std::vector<ControllerRef> listed;
    Kiv::Platform::copyControllers(listed);
    // One more poll brings the records up to date with the list. With only three ids the eight
    // slots cannot run out, so every listed pad must have one.
    updateInput();
    EXPECT_EQ(getGamepadCount(), listed.size());
    for (const ControllerRef& pad : listed)
        EXPECT_NE(slotOf(pad), kNoPad);
}
