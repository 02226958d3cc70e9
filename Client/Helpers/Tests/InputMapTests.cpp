// The input map's listener lists, its ring of input contexts with the
// context announcements, the splash input set with the mouse lock, the
// names of the pad buttons' release notifications, and the binding sets
// that raise the lists from scripted keys and pads.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Helpers/InputMap.h"
#include "KivGameEntry/Input/Bindings.h"
#include "KivGameEntry/Input/BindingSet.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivGameEntry/Tests/ScriptedDevices.h"
#include "Testing/LogCapture.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

// Writes down each call as a name and a value, in the order heard. The handlers are static and get
// their object back through the self pointer, so one vector shows the order across different
// listeners.
struct Heard {
    std::vector<std::string> mCalls;
    static void first(void* self, int32_t value)
    {
        static_cast<Heard*>(self)->mCalls.push_back("first " + std::to_string(value));
    }
    static void second(void* self, int32_t value)
    {
        static_cast<Heard*>(self)->mCalls.push_back("second " + std::to_string(value));
    }
    static void third(void* self, int32_t value)
    {
        static_cast<Heard*>(self)->mCalls.push_back("third " + std::to_string(value));
    }
    static void context(void* self, uint8_t top)
    {
        static_cast<Heard*>(self)->mCalls.push_back("context " + std::to_string(unsigned(top)));
    }
};

// Removing an entry moves the last one into its place, so the order of the calls changes: a, b, c
// without a becomes c, b. Code that adds listeners can't rely on being called in the order of
// adding once something was removed.
TEST(InputMap, ListenersAreNotDuplicatedAndASwapRemovalKeepsTheOthers)
{
    InputMap map;
    Heard heard;
    // The three listeners share the same self and differ only in the function, so the duplicate
    // test has to compare the function too.
    const InputMap::InputListener a{&heard, nullptr, &Heard::first};
    const InputMap::InputListener b{&heard, nullptr, &Heard::second};
    const InputMap::InputListener c{&heard, nullptr, &Heard::third};
    // One map serves all three rounds, and each round leaves two listeners behind. The count of 3
    // in the next round therefore also shows that the lists are separate.
    for (uint32_t list : {uint32_t(InputMap::kListBack), uint32_t(InputMap::kListRightOption0 + 7),
                          uint32_t(InputMap::kListNumberedSelection)}) {
        SCOPED_TRACE(list);
        heard.mCalls.clear();
        EXPECT_TRUE(map.addInputListener(list, a));
        EXPECT_FALSE(map.addInputListener(list, a));
        EXPECT_TRUE(map.addInputListener(list, b));
        EXPECT_TRUE(map.addInputListener(list, c));
        EXPECT_EQ(map.inputListenerCount(list), 3u);
        EXPECT_TRUE(map.removeInputListener(list, a));
        EXPECT_FALSE(map.removeInputListener(list, a));
        // The last one took the removed one's place.
        ASSERT_EQ(map.inputListenerCount(list), 2u);
        EXPECT_EQ(*map.inputListenerAt(list, 0), c);
        EXPECT_EQ(*map.inputListenerAt(list, 1), b);
        map.notify(list, 2);
        EXPECT_EQ(heard.mCalls, (std::vector<std::string>{"third 2", "second 2"}));
    }
    // kListCount is one past the last list: adding there is refused and its count reads 0. An
    // index past the end of a valid list gives null.
    EXPECT_FALSE(map.addInputListener(InputMap::kListCount, a));
    EXPECT_EQ(map.inputListenerCount(InputMap::kListCount), 0u);
    EXPECT_EQ(map.inputListenerAt(InputMap::kListBack, 5), nullptr);
}

// A press listener that takes itself off the list during its call.
struct PressHeard {
    InputMap* mpMap = nullptr;
    std::vector<std::string> mCalls;
    // The removal needs the same pair of self and function that was added, so the listener is
    // rebuilt from them here.
    static void quitting(void* self, uint32_t slot, void* controller)
    {
        auto* heard = static_cast<PressHeard*>(self);
        heard->mCalls.push_back("quitting " + std::to_string(slot) + (controller ? " c" : " -"));
        heard->mpMap->removeAbilityPressListener(InputMap::kAbilityPressed, {self, &PressHeard::quitting});
    }
    static void staying(void* self, uint32_t slot, void*)
    {
        static_cast<PressHeard*>(self)->mCalls.push_back("staying " + std::to_string(slot));
    }
};

// The first press calls both listeners although quitting leaves the list during its own call.
// Walking the live list could skip staying, which follows it. From the second press on, only
// staying is left.
TEST(InputMap, AbilityPressListsCallACopyInOrder)
{
    InputMap map;
    PressHeard heard;
    heard.mpMap = &map;
    const InputMap::AbilityPressListener quitting{&heard, &PressHeard::quitting};
    const InputMap::AbilityPressListener staying{&heard, &PressHeard::staying};
    EXPECT_TRUE(map.addAbilityPressListener(InputMap::kAbilityPressed, quitting));
    EXPECT_FALSE(map.addAbilityPressListener(InputMap::kAbilityPressed, quitting));
    EXPECT_TRUE(map.addAbilityPressListener(InputMap::kAbilityPressed, staying));
    EXPECT_TRUE(map.addAbilityPressListener(InputMap::kAbilityReleased, staying));
    EXPECT_FALSE(map.addAbilityPressListener(InputMap::kAbilityPressCount, staying));
    // Its address only stands in as a non-null controller. The listener records whether it got one
    // and never reads through it.
    int controller = 0;
    map.notifyAbilityPress(InputMap::kAbilityPressed, 7, &controller);
    map.notifyAbilityPress(InputMap::kAbilityPressed, 8, &controller);
    // Nobody listens to the held list, so slot 9 must be missing from the calls. It also shows
    // that the pressed and released lists are not mixed up with it.
    map.notifyAbilityPress(InputMap::kAbilityHeld, 9, &controller);
    map.notifyAbilityPress(InputMap::kAbilityReleased, 10, nullptr);
    EXPECT_EQ(heard.mCalls,
              (std::vector<std::string>{"quitting 7 c", "staying 7", "staying 8", "staying 10"}));
    EXPECT_EQ(map.abilityPressListenerCount(InputMap::kAbilityPressed), 1u);
    EXPECT_FALSE(map.removeAbilityPressListener(InputMap::kAbilityPressed, quitting));
}

// With no context pushed, the current player reads as 254. Setting the show flag announces the
// current top, even though the top itself has not changed, so listeners must expect the same value
// more than once.
TEST(InputMap, TheCurrentPlayerIsTheNewestContext)
{
    InputMap map;
    Heard heard;
    EXPECT_TRUE(map.addContextListener(&heard, &Heard::context));
    EXPECT_EQ(map.currentPlayerSlot(), 254u);
    map.setShowCurrentPlayer(true);
    EXPECT_TRUE(map.showsCurrentPlayer());
    EXPECT_EQ(heard.mCalls, (std::vector<std::string>{"context 254"}));
    heard.mCalls.clear();
    EXPECT_TRUE(map.pushContext(3));
    EXPECT_EQ(map.currentPlayerSlot(), 3u);
    EXPECT_EQ(heard.mCalls, (std::vector<std::string>{"context 3"})) << "a push tells the listeners once";
    heard.mCalls.clear();
    map.setShowCurrentPlayer(false);
    EXPECT_FALSE(map.showsCurrentPlayer());
    EXPECT_EQ(heard.mCalls, (std::vector<std::string>{"context 3"})) << "the flag tells the listeners the top once";
}

// Slot 128 maps to player 0 without any assignment, and 255 comes back as 255. Other devices take
// their number from the assignment, where device 2 was put in slot 1.
TEST(InputMap, PlayerNumbersOfTouchNoneAndAssignedDevices)
{
    InputMap map;
    EXPECT_EQ(map.playerNumberOfSlot(128), 0u);
    EXPECT_EQ(map.playerNumberOfSlot(255), 255u);
    LocalPlayerSlots slots;
    slots.assign(2, 1);
    ASSERT_TRUE(map.applyAssignment(slots));
    EXPECT_EQ(map.playerNumberOfSlot(2), 1u);
    EXPECT_EQ(map.playerNumberOfSlot(2), map.assignment().slotOfDevice(2));
}

// Follows one ring from empty to full and back. A push equal to the stored top is refused, 128 is
// stored as 0, and sixteen entries are the limit.
TEST(InputMap, TheContextRingSkipsTheTopReadsSlotZeroAndRefusesASeventeenth)
{
    Kiv::Testing::LogCapture log;
    InputMap map;
    Heard heard;
    EXPECT_EQ(map.topInputContext(), 254);
    EXPECT_TRUE(map.addContextListener(&heard, &Heard::context));
    EXPECT_FALSE(map.addContextListener(&heard, &Heard::context));
    // The first push of 254 is kept: the empty stack holds nothing.
    EXPECT_TRUE(map.pushContext(254));
    EXPECT_FALSE(map.pushContext(254));
    // 128 is kept as 0, so the push of 0 below repeats the top and is refused. That leaves two
    // entries, 254 and 0.
    EXPECT_TRUE(map.pushContext(128));
    EXPECT_EQ(map.topInputContext(), 0);
    EXPECT_FALSE(map.pushContext(0));
    EXPECT_EQ(map.inputContextCount(), 2u);
    EXPECT_EQ(heard.mCalls, (std::vector<std::string>{"context 254", "context 0"})) << "only kept pushes are told";
    // Two entries are in the ring, so slots 1 to 14 fill it to sixteen. Each slot differs from the
    // one before, so none is refused as a repeat.
    for (uint8_t slot = 1; map.inputContextCount() < InputMap::kContextCapacity; ++slot)
        EXPECT_TRUE(map.pushContext(slot));
    EXPECT_EQ(log.count(), 0u);
    heard.mCalls.clear();
    // The value differs from the top, 14, so it is the full ring that refuses it and not the
    // repeat rule. The error lists the entries from oldest to newest.
    EXPECT_FALSE(map.pushContext(100));
    EXPECT_EQ(map.inputContextCount(), 16u);
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogError);
    EXPECT_EQ(log.messages()[0].text,
              "[InputMap] Input context overflow. Contexts: 254,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14");
    EXPECT_EQ(map.topInputContext(), 14);
    EXPECT_TRUE(heard.mCalls.empty()) << "a refused push tells nobody";
    EXPECT_TRUE(map.popContext());
    EXPECT_EQ(map.topInputContext(), 13);
    // The coop flag announces the unchanged top, which is why 13 is heard twice.
    map.setLocalCoopInput(true);
    EXPECT_TRUE(map.isLocalCoopInput());
    map.clearContexts();
    EXPECT_EQ(map.inputContextCount(), 0u);
    EXPECT_EQ(map.topInputContext(), 254);
    // Popping an empty stack returns false but still tells the listeners 254, so a call to them
    // does not prove that a context was removed.
    EXPECT_FALSE(map.popContext());
    EXPECT_EQ(heard.mCalls, (std::vector<std::string>{"context 13", "context 13", "context 254", "context 254"}))
        << "the pop, the coop flag, the clear, and the pop of an empty stack";
    // After a wrap of the ring the order still holds.
    for (uint8_t slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(map.pushContext(slot));
    EXPECT_EQ(map.topInputContext(), 2);
    EXPECT_TRUE(map.removeContextListener(&heard, &Heard::context));
    EXPECT_FALSE(map.removeContextListener(&heard, &Heard::context));
}

// Both values of the setting are tried, because leaving the splash has to bring back the stored
// choice and not simply lock the mouse.
TEST(InputMap, TheSplashInputReleasesTheMouseLockAndLeavingRestoresIt)
{
    for (const bool lock : {true, false}) {
        SCOPED_TRACE(lock);
        Kiv::Testing::UserSettingsFile user;
        ClientSettings::setMouseLock(lock);
        InputMap map;
        // Leaving without having entered already applies the stored setting. That gives a known
        // lock state before the splash releases it.
        map.leaveSplashInput();
        EXPECT_EQ(map.isMouseLocked(), lock);
        map.enterSplashInput();
        EXPECT_TRUE(map.isSplashInputOn());
        EXPECT_FALSE(map.isMouseLocked());
        map.leaveSplashInput();
        EXPECT_FALSE(map.isSplashInputOn());
        EXPECT_EQ(map.isMouseLocked(), lock);
    }
}

// The first argument is the button, 0 to 15, and the second the pad, 0 to 7. Either one out of
// range gives an empty name. The name of button 8 ends in an underscore itself, so two stand
// before its pad number.
TEST(InputMap, ReleasedNotificationsAreNamedPerPad)
{
    EXPECT_EQ(InputMap::releasedNotificationName(0, 0), "GamepadStickLeftClick_0_released");
    EXPECT_EQ(InputMap::releasedNotificationName(8, 2), "Gamepad_FaceB__2_released");
    EXPECT_EQ(InputMap::releasedNotificationName(15, 7), "GamepadDpadBottom_7_released");
    EXPECT_EQ(InputMap::releasedNotificationName(16, 0), "");
    EXPECT_EQ(InputMap::releasedNotificationName(0, 8), "");
}

// The lists lie button by button with eight pads each: button 8 on pad 2 is 8 * 8 + 2 = 66 places
// after the first. Button 15 on pad 7 is place 127 and the last list of all, so a list added
// behind these would break the check. Arguments out of range give kListCount, which the listener
// calls refuse.
TEST(InputMap, ReleasedListsArePerButtonAndPad)
{
    EXPECT_EQ(InputMap::releasedList(0, 0), uint32_t(InputMap::kListReleased0));
    EXPECT_EQ(InputMap::releasedList(15, 7), InputMap::kListCount - 1);
    EXPECT_EQ(InputMap::releasedList(8, 2), InputMap::kListReleased0 + 8 * InputMap::kGamepadCount + 2);
    EXPECT_EQ(InputMap::releasedList(16, 0), uint32_t(InputMap::kListCount));
    EXPECT_EQ(InputMap::releasedList(0, 8), uint32_t(InputMap::kListCount));
}

// The current controller starts as 128, and no device has a slot until an assignment is applied.
TEST(InputMap, ModeFlagsControllerAndTheKeyboardsSlot)
{
    InputMap map;
    EXPECT_FALSE(map.isLocalMultiplayer());
    map.setLocalMultiplayer(true);
    EXPECT_TRUE(map.isLocalMultiplayer());
    EXPECT_EQ(map.currentController(), 128);
    map.setCurrentController(3);
    EXPECT_EQ(map.currentController(), 3);
    EXPECT_FALSE(map.hasDeviceInSlot());
    LocalPlayerSlots slots;
    slots.assign(InputMap::kKeyboardDevice, 1);
    map.applyAssignment(slots);
    EXPECT_TRUE(map.hasDeviceInSlot());
    EXPECT_TRUE(map.isSlotAssigned(1));
    // A kind out of range is ignored and leaves the old one in place, while 2 is taken.
    map.setDeviceKind(7);
    EXPECT_EQ(map.inputDeviceKind(), 0);
    map.setDeviceKind(2);
    EXPECT_EQ(map.inputDeviceKind(), 2);
}

// The binding sets on the input system with scripted pads and keyboard.
class InputMapBindings : public ::testing::Test {
protected:
    // The input system comes up first, then the scripted devices, then the map, which fills its
    // binding sets when it is created. Only pads 0 and 2 are connected, so pad 1 can serve as the
    // silent case. The listeners cover both the menu lists and the released lists.
    void SetUp() override
    {
        Kiv::Input::initInput(Kiv::Input::INPUT_INIT_BINDINGS);
        mpPads = Kiv::Testing::ScriptedGamepads::install();
        mpKeys = Kiv::Testing::ScriptedKeyboard::install();
        mpKeys->setAvailable(true);
        mpMap = InputMap::create();
        for (uint32_t pad : {0u, 2u})
            mpPads->connect(pad);
        listen(InputMap::kListBack, &Heard::back);
        listen(InputMap::kListRightOption0 + 2, &Heard::menu);
        listen(InputMap::releasedList(8, 2), &Heard::faceB);
        listen(InputMap::releasedList(11, 2), &Heard::optionRight);
        listen(InputMap::releasedList(5, 2), &Heard::triggerRight);
        listen(InputMap::releasedList(13, 0), &Heard::dpadTop);
    }
    // The map is destroyed while the input system is still up, because destroying it empties
    // binding sets that belong to that system.
    void TearDown() override
    {
        InputMap::destroy();
        Kiv::Input::shutdownInput();
    }

    // Inside the fixture this type hides the outer one of the same name. Its strings repeat the
    // release notification names, so a failed compare shows which button and pad were heard.
    struct Heard {
        std::vector<std::string> mCalls;
        static void add(void* self, const char* what, int32_t value)
        {
            static_cast<Heard*>(self)->mCalls.push_back(std::string(what) + " " + std::to_string(value));
        }
        static void back(void* self, int32_t value) { add(self, "back", value); }
        static void menu(void* self, int32_t value) { add(self, "menu", value); }
        static void faceB(void* self, int32_t value) { add(self, "Gamepad_FaceB__2_released", value); }
        static void optionRight(void* self, int32_t value) { add(self, "GamepadButtonOptionRight_2_released", value); }
        static void triggerRight(void* self, int32_t value) { add(self, "GamepadTriggerRight_2_released", value); }
        static void dpadTop(void* self, int32_t value) { add(self, "GamepadDpadTop_0_released", value); }
    };
    // The assertion only returns from this helper, so a failed one marks the test as failed while
    // the caller runs on. The map is read at the time of the call, so a new map needs its
    // listeners added again.
    void listen(uint32_t list, void (*function)(void*, int32_t))
    {
        ASSERT_TRUE(mpMap->addInputListener(list, InputMap::InputListener{&mHeard, nullptr, function}));
    }

    // The calls heard while the input is pressed and then let go, a frame each.
    enum Input { kEscape, kPad2B, kPad2Menu, kPad2RightTrigger, kPad0DpadUp, kPad1B };
    // Each input is held for one update and released for the next, so a call can come from either
    // edge and the result doesn't say which. Every run ends with the input let go, so the next one
    // starts from rest. The calls are returned as a copy, which the next run does not clear.
    std::vector<std::string> pressAndRelease(Input input)
    {
        mHeard.mCalls.clear();
        for (const bool down : {true, false}) {
            switch (input) {
            case kEscape:
                if (down)
                    mpKeys->press(Kiv::Input::KEY_ESCAPE);
                else
                    mpKeys->release(Kiv::Input::KEY_ESCAPE);
                break;
            case kPad2B:
                mpPads->setButtons(2, down ? 1u << Kiv::Input::GAMEPAD_BUTTON_RIGHT : 0u);
                break;
            case kPad2Menu:
                mpPads->setButtons(2, down ? 1u << Kiv::Input::GAMEPAD_BUTTON_OPT_RIGHT : 0u);
                break;
            case kPad2RightTrigger:
                mpPads->setAxis(2, Kiv::Input::GAMEPAD_AXIS_RTRIG, down ? 1.0f : 0.0f);
                break;
            case kPad0DpadUp:
                mpPads->setButtons(0, down ? 1u << Kiv::Input::GAMEPAD_BUTTON_D_UP : 0u);
                break;
            case kPad1B:
                // Pad 1 is not connected: nothing reaches the lists.
                mpPads->setButtons(1, down ? 1u << Kiv::Input::GAMEPAD_BUTTON_RIGHT : 0u);
                break;
            }
            // The scripted change is only seen by an update, so both the press and the release
            // need one.
            Kiv::Input::updateInput();
        }
        return mHeard.mCalls;
    }

    Kiv::Testing::ScriptedGamepads* mpPads = nullptr;
    Kiv::Testing::ScriptedKeyboard* mpKeys = nullptr;
    InputMap* mpMap = nullptr;
    Heard mHeard;
};

using Calls = std::vector<std::string>;

// Takes each input through four states of the two binding sets: both off, both on, menu alone and
// gameplay alone.
TEST_F(InputMapBindings, KeysAndPadButtonsRaiseTheirListsWhileTheirSetIsOn)
{
    struct Case {
        Input mInput;
        Calls mMenusOff;
        Calls mMenusOn; // the menu and the gameplay sets on
        Calls mContextActive; // a UI context active: the menu set alone
        Calls mGameplayAlone; // the last context gone: the gameplay set alone
    };
    // Escape raises the back list from both sets, so with both on it is heard twice, and once when
    // either is on alone. Pad 2's right button raises a different list from each set. The trigger
    // and the pad's up button are bound in the gameplay set alone, so an active context silences
    // them.
    const Case cases[] = {
        {kEscape, {}, {"back 1", "back 1"}, {"back 1"}, {"back 1"}},
        {kPad2B, {}, {"back 2", "Gamepad_FaceB__2_released 2"}, {"back 2"}, {"Gamepad_FaceB__2_released 2"}},
        {kPad2Menu, {}, {"menu 2", "GamepadButtonOptionRight_2_released 2"}, {"menu 2"},
         {"GamepadButtonOptionRight_2_released 2"}},
        {kPad2RightTrigger, {}, {"GamepadTriggerRight_2_released 2"}, {}, {"GamepadTriggerRight_2_released 2"}},
        {kPad0DpadUp, {}, {"GamepadDpadTop_0_released 0"}, {}, {"GamepadDpadTop_0_released 0"}},
        {kPad1B, {}, {}, {}, {}},
    };
    ASSERT_NE(Kiv::Input::findBindingSet(InputMap::kMenuBindingSet), nullptr);
    ASSERT_NE(Kiv::Input::findBindingSet(InputMap::kGameplayBindingSet), nullptr);
    constexpr uint32_t kContext = 0xdff20d14;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mInput));
        EXPECT_EQ(pressAndRelease(c.mInput), c.mMenusOff);
        mpMap->enableMenuBindings();
        mpMap->enterGameplayInput();
        EXPECT_EQ(pressAndRelease(c.mInput), c.mMenusOn);
        // Switched on twice but off only once below: a context is either active or not, and
        // repeated switching is not counted.
        mpMap->setContextActive(kContext, true);
        mpMap->setContextActive(kContext, true);
        EXPECT_EQ(pressAndRelease(c.mInput), c.mContextActive);
        // The last context gone, gameplay input alone comes back.
        mpMap->setContextActive(kContext, false);
        EXPECT_FALSE(mpMap->isContextActive(kContext));
        EXPECT_FALSE(Kiv::Input::findBindingSet(InputMap::kMenuBindingSet)->isActive());
        EXPECT_TRUE(Kiv::Input::findBindingSet(InputMap::kGameplayBindingSet)->isActive());
        EXPECT_EQ(pressAndRelease(c.mInput), c.mGameplayAlone);
        // Both sets are switched off again because the next case starts by expecting silence.
        mpMap->leaveGameplayInput();
        mpMap->disableMenuBindings();
    }
}

// The menus stay as long as one context is active, so the first one to go changes neither the sets
// nor the mouse lock. Only the second brings back gameplay input and the lock.
TEST_F(InputMapBindings, TwoContextsKeepTheMenusUntilBothGoAndTheMouseLockFollows)
{
    Kiv::Testing::UserSettingsFile user;
    // The setting is stored before gameplay input is entered, since entering applies it to the
    // lock.
    ClientSettings::setMouseLock(true);
    mpMap->enterGameplayInput();
    EXPECT_TRUE(mpMap->isMouseLocked());
    mpMap->setContextActive(1, true);
    mpMap->setContextActive(2, true);
    EXPECT_FALSE(mpMap->isMouseLocked());
    mpMap->setContextActive(1, false);
    // Only the menu set answers here. If the gameplay set had come back with the first context,
    // the release notification would be heard as well.
    EXPECT_EQ(pressAndRelease(kPad2B), (Calls{"back 2"}));
    mpMap->setContextActive(2, false);
    EXPECT_TRUE(mpMap->isMouseLocked());
    EXPECT_EQ(pressAndRelease(kPad2B), (Calls{"Gamepad_FaceB__2_released 2"}));
    mpMap->leaveGameplayInput();
    // Leaving gameplay input frees the mouse although the stored setting still asks for the lock.
    EXPECT_FALSE(mpMap->isMouseLocked());
    EXPECT_EQ(pressAndRelease(kPad2B), Calls{});
}

// Switching off a context that was never switched on leaves the binding
// sets as they are: out of the game, the gameplay set stays off.
TEST_F(InputMapBindings, SwitchingOffAnInactiveContextChangesNothing)
{
    mpMap->enableMenuBindings();
    // Context 7 was never active. Treating its end as the end of the last context would turn the
    // menu set off and the gameplay set on.
    mpMap->setContextActive(7, false);
    EXPECT_TRUE(Kiv::Input::findBindingSet(InputMap::kMenuBindingSet)->isActive());
    EXPECT_FALSE(Kiv::Input::findBindingSet(InputMap::kGameplayBindingSet)->isActive());
    EXPECT_FALSE(mpMap->isMouseLocked());
    // With another context on, an unknown one going keeps the menus.
    mpMap->setContextActive(1, true);
    mpMap->setContextActive(7, false);
    EXPECT_TRUE(mpMap->isContextActive(1));
    EXPECT_FALSE(Kiv::Input::findBindingSet(InputMap::kGameplayBindingSet)->isActive());
    // Context 1 really was active and is the last one, so its end switches gameplay input on, even
    // though enterGameplayInput was not called in this test. That is why the test leaves gameplay
    // input at the end.
    mpMap->setContextActive(1, false);
    EXPECT_TRUE(Kiv::Input::findBindingSet(InputMap::kGameplayBindingSet)->isActive());
    mpMap->disableMenuBindings();
    mpMap->leaveGameplayInput();
}

// A map made again after a destroy fills the same sets once: no handler
// runs twice, and none runs between the destroy and the next create.
TEST_F(InputMapBindings, DestroyEmptiesTheSetsAndANewMapFillsThemOnce)
{
    // The menu set is on when the map goes, so a handler left in it would still run on the next
    // key press.
    mpMap->enableMenuBindings();
    InputMap::destroy();
    // Nothing may go through the old pointer now; listen() would use it.
    mpMap = nullptr;
    // Sends a press and a release with no map alive. The binding set itself outlives the map, and
    // its first table has to be empty.
    pressAndRelease(kEscape);
    EXPECT_EQ(Kiv::Input::findBindingSet(InputMap::kMenuBindingSet)->getTable(0).count(), 0u);
    mpMap = InputMap::create();
    // The old map took its listener lists with it, so the back listener is added to the new one.
    listen(InputMap::kListBack, &Heard::back);
    // The menu set was not enabled again, so its active state has lasted through the destroy. A
    // single call shows that the handlers were filled in once.
    EXPECT_EQ(pressAndRelease(kEscape), (Calls{"back 1"}));
}

} // namespace
} // namespace Kiv::Solvane
