// The device-kind prompts: which kinds count under the input map's newest
// context, the eight visibility values, and the device changes of the input
// system reaching a list (scripted pads and keyboard).
#include "Client/Helpers/ActionBindingList.h"
#include "Client/Modules/Controls/InputMap.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivGameEntry/Tests/ScriptedDevices.h"
#include "KivUIML/Elements/ViewController.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::UI::ActionBindingList;

class RecordingBindingList : public ActionBindingList {
public:
    void onInputDeviceChanged(uint32_t mask) override { mMasks.push_back(mask); }
    std::vector<uint32_t> mMasks;
};

class ActionBindingListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Input::initInput(Kiv::Input::INPUT_INIT_BINDINGS);
        mpPads = Kiv::Testing::ScriptedGamepads::install();
        mpKeys = Kiv::Testing::ScriptedKeyboard::install();
        mpKeys->setAvailable(true);
        mpMap = InputMap::create();
        mpPads->connect(0);
        Kiv::Input::updateInput();
    }
    void TearDown() override
    {
        InputMap::destroy();
        Kiv::Input::shutdownInput();
    }
    // One frame of input from the pad or from the keyboard.
    void frameFrom(uint16_t kind)
    {
        mpPads->setButtons(0, kind == ActionBindingList::kGamepad ? 1u << Kiv::Input::GAMEPAD_BUTTON_RIGHT : 0u);
        if (kind == ActionBindingList::kKeyboard)
            mpKeys->press(Kiv::Input::KEY_ESCAPE);
        else
            mpKeys->release(Kiv::Input::KEY_ESCAPE);
        Kiv::Input::updateInput();
        // Let go so that the next frame of the same device is input again.
        mpPads->setButtons(0, 0);
        mpKeys->release(Kiv::Input::KEY_ESCAPE);
        Kiv::Input::updateInput();
    }

    Kiv::Testing::ScriptedGamepads* mpPads = nullptr;
    Kiv::Testing::ScriptedKeyboard* mpKeys = nullptr;
    InputMap* mpMap = nullptr;
};

TEST_F(ActionBindingListTest, DeviceChangesReachTheListWithTheKindsThatCount)
{
    struct Case {
        const char* name;
        int context; // -1: none pushed
        uint16_t device;
        uint32_t expected;
    };
    const Case cases[] = {
        {"no context: the pad", -1, ActionBindingList::kGamepad, 1},
        {"no context: the keyboard", -1, ActionBindingList::kKeyboard, 2},
        {"the any-device context passes the kinds on", InputMap::kNoContext, ActionBindingList::kKeyboard, 2},
        {"the keyboard's context over a pad", ActionBindingList::kKeyboardContext, ActionBindingList::kGamepad, 2},
        {"a controller's context over the keyboard", 2, ActionBindingList::kKeyboard, 1},
        {"a controller's context over the pad", 0, ActionBindingList::kGamepad, 1},
    };
    for (const Case& c : cases) {
        mpMap->clearContexts();
        if (c.context >= 0)
            mpMap->pushContext(uint8_t(c.context));
        RecordingBindingList list;
        // The other device first, so that the wanted one is a change.
        frameFrom(c.device == ActionBindingList::kGamepad ? ActionBindingList::kKeyboard : ActionBindingList::kGamepad);
        list.mMasks.clear();
        frameFrom(c.device);
        EXPECT_EQ(list.mMasks, (std::vector<uint32_t>{c.expected})) << c.name;
    }
    // A list that is gone has left the input system: no call reaches it
    // (the address sanitizer would report one).
    auto* list = new RecordingBindingList();
    delete list;
    frameFrom(ActionBindingList::kKeyboard);
    frameFrom(ActionBindingList::kGamepad);
}

TEST_F(ActionBindingListTest, TheEightValuesFollowTheKindsThatCount)
{
    RecordingBindingList list;
    bool value = true;
    EXPECT_FALSE(list.getState("Gamepad_Visible", value)) << "nothing computed yet";
    EXPECT_TRUE(value);
    struct Case {
        uint16_t kinds;
        bool gamepad, keyboard, touch, mouse; // the Visible values; each Hidden is the opposite
    };
    const Case cases[] = {
        {ActionBindingList::kGamepad, true, false, false, false},
        {ActionBindingList::kKeyboard, false, true, false, false},
        {ActionBindingList::kTouch, false, false, true, false},
        {ActionBindingList::kTouch | ActionBindingList::kMouse, false, false, true, true},
    };
    for (const Case& c : cases) {
        mpMap->clearContexts();
        list.apply(c.kinds);
        const std::pair<const char*, bool> expected[] = {
            {"Gamepad_Visible", c.gamepad}, {"Gamepad_Hidden", !c.gamepad},   {"Keyboard_Visible", c.keyboard},
            {"Keyboard_Hidden", !c.keyboard}, {"Touch_Visible", c.touch},     {"Touch_Hidden", !c.touch},
            {"Mouse_Visible", c.mouse},       {"Mouse_Hidden", !c.mouse},
        };
        for (const auto& [name, visible] : expected) {
            ASSERT_TRUE(list.getState(name, value)) << name;
            EXPECT_EQ(value, visible) << name << " for kinds " << c.kinds;
        }
    }
    // Under the keyboard's context a touch shows the keyboard's prompts.
    mpMap->pushContext(ActionBindingList::kKeyboardContext);
    list.apply(ActionBindingList::kTouch);
    ASSERT_TRUE(list.getState("Keyboard_Visible", value));
    EXPECT_TRUE(value);
    ASSERT_TRUE(list.getState("Touch_Visible", value));
    EXPECT_FALSE(value);
    EXPECT_TRUE(list.mMasks.empty()) << "apply alone tells no device change";
}

TEST_F(ActionBindingListTest, AnOwnerThatIsNotShownTakesNoDeviceChange)
{
    RecordingBindingList list;
    Kiv::UI::ViewController owner; // no layout: no view in the scene
    list.activate(&owner);
    EXPECT_EQ(list.owner(), &owner);
    list.mMasks.clear();
    list.deviceKindsChanged(ActionBindingList::kKeyboard);
    EXPECT_TRUE(list.mMasks.empty());
    // Without an owner the values are still kept.
    RecordingBindingList free;
    free.deviceKindsChanged(ActionBindingList::kKeyboard);
    EXPECT_EQ(free.mMasks, (std::vector<uint32_t>{ActionBindingList::kKeyboard}));
    bool value = false;
    ASSERT_TRUE(free.getState("Keyboard_Visible", value));
    EXPECT_TRUE(value);
}

} // namespace
} // namespace Kiv::Solvane
