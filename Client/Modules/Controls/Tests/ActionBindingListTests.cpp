// The device-kind prompts: which kinds count under the input map's newest
// context, the eight visibility values, and the device changes of the input
// system reaching a list (scripted pads and keyboard).
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Modules/Controls/InputMap.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivGameEntry/Tests/ScriptedDevices.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Node/Node.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::UI::ActionBindingList;

// Keeps each mask handed to onDeviceKindChanged, in call order. Tests clear mMasks after their
// preparation, so that a comparison covers the step under test and nothing before it.
class RecordingBindingList : public ActionBindingList {
public:
    void onDeviceKindChanged(uint16_t mask) override { mMasks.push_back(mask); }
    // activate with chosen kinds in place of the input system's last ones.
    void activateWith(uint16_t kinds)
    {
        // The order matters: apply comes second so that the chosen kinds are the ones left
        // standing after activation.
        activate(mpOwnerForTest);
        apply(kinds);
    }
    std::vector<uint16_t> mMasks;
    // Has to be set before activateWith, which passes it on as it is; while null, the list is
    // activated without an owner. The view stays the property of the test.
    Kiv::UI::ViewController* mpOwnerForTest = nullptr;
};

// Runs the input system on a scripted pad and keyboard, with a fresh input map for each test. The
// lists live in the test bodies, so they are gone before TearDown takes the map and the input
// system away.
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
        // One frame passes here so that the connection of pad 0 is already processed when a test
        // creates its first list.
        Kiv::Input::updateInput();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the map goes while the input system is still running.
        InputMap::destroy();
        Kiv::Input::shutdownInput();
    }
    // One frame of input from the pad or from the keyboard.
    void frameFrom(uint16_t kind)
    {
        // At most one device is pressed per call. A kind that is neither the pad nor the keyboard
        // leaves both released and gives an idle frame.
        mpPads->setButtons(0, kind == ActionBindingList::kGamepad ? 1u << Kiv::Input::GAMEPAD_BUTTON_RIGHT : 0u);
        if (kind == ActionBindingList::kKeyboard)
            mpKeys->press(Kiv::Input::KEY_ESCAPE);
        else
            mpKeys->release(Kiv::Input::KEY_ESCAPE);
        // This update sees the press and the one below sees the release. Both run inside the call,
        // so a test can check the list as soon as frameFrom returns.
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
    // The context is an int so that -1 can stand for an empty stack; other values are narrowed to
    // u8 when pushed. The expected value is the mask the list should hear, which can differ from
    // the device that was used.
    struct Case {
        const char* name;
        int context; // -1: none pushed
        uint16_t device;
        uint32_t expected;
    };
    // The fourth row shows the difference: with the keyboard's context on top, a pad press is a
    // real device change, yet the list hears 2 (keyboard) and not 1 (gamepad).
    const Case cases[] = {
        {"no context: the pad", -1, ActionBindingList::kGamepad, 1},
        {"no context: the keyboard", -1, ActionBindingList::kKeyboard, 2},
        {"the any-device context passes the kinds on", InputMap::kNoContext, ActionBindingList::kKeyboard, 2},
        {"the keyboard's context over a pad", ActionBindingList::kKeyboardContext, ActionBindingList::kGamepad, 2},
        {"a controller's context over the keyboard", 2, ActionBindingList::kKeyboard, 1},
        {"a controller's context over the pad", 0, ActionBindingList::kGamepad, 1},
    };
    for (const Case& c : cases) {
        // The map lives through the whole test, so the context of the previous row would otherwise
        // still be on the stack.
        mpMap->clearContexts();
        if (c.context >= 0)
            mpMap->pushContext(uint8_t(c.context));
        RecordingBindingList list;
        // The other device first, so that the wanted one is a change.
        frameFrom(c.device == ActionBindingList::kGamepad ? ActionBindingList::kKeyboard : ActionBindingList::kGamepad);
        // Drops what the preparing frame reported, leaving the wanted device's change to be
        // compared.
        list.mMasks.clear();
        frameFrom(c.device);
        // Comparing the whole vector also checks the number of calls: the release half of the
        // frame must not report a second change.
        EXPECT_EQ(list.mMasks, (std::vector<uint16_t>{uint16_t(c.expected)})) << c.name;
    }
    // A list that is gone has left the input system: no call reaches it
    // (the address sanitizer would report one).
    auto* list = new RecordingBindingList();
    delete list;
    // The last row ended on the pad, so the keyboard frame and the pad frame after it are both
    // device changes that a list still registered would hear.
    frameFrom(ActionBindingList::kKeyboard);
    frameFrom(ActionBindingList::kGamepad);
}

TEST_F(ActionBindingListTest, TheEightValuesFollowTheKindsThatCount)
{
    RecordingBindingList list;
    // Starts as true so that a failed getState that wrote false to its output would be noticed.
    bool value = true;
    EXPECT_FALSE(list.getState("Gamepad_Visible", value)) << "nothing computed yet";
    EXPECT_TRUE(value);
    struct Case {
        uint16_t kinds;
        bool gamepad, keyboard, touch, mouse; // the Visible values; each Hidden is the opposite
    };
    // Kinds are bits that can be combined. In the last row touch and mouse are both set, so both
    // of their Visible values are true, while the pad and the keyboard have their Hidden values
    // true.
    const Case cases[] = {
        {ActionBindingList::kGamepad, true, false, false, false},
        {ActionBindingList::kKeyboard, false, true, false, false},
        {ActionBindingList::kTouch, false, false, true, false},
        {ActionBindingList::kTouch | ActionBindingList::kMouse, false, false, true, true},
    };
    for (const Case& c : cases) {
        // With an empty stack the kinds count just as they are passed to apply.
        mpMap->clearContexts();
        list.apply(c.kinds);
        const std::pair<const char*, bool> expected[] = {
            {"Gamepad_Visible", c.gamepad}, {"Gamepad_Hidden", !c.gamepad},   {"Keyboard_Visible", c.keyboard},
            {"Keyboard_Hidden", !c.keyboard}, {"Touch_Visible", c.touch},     {"Touch_Hidden", !c.touch},
            {"Mouse_Visible", c.mouse},       {"Mouse_Hidden", !c.mouse},
        };
        for (const auto& [name, visible] : expected) {
            // Stops the test on an unknown name, because value would still hold the answer for the
            // name before it and the next check would compare that.
            ASSERT_TRUE(list.getState(name, value)) << name;
            EXPECT_EQ(value, visible) << name << " for kinds " << c.kinds;
        }
    }
    // Under the keyboard's context a touch shows the keyboard's prompts.
    mpMap->pushContext(ActionBindingList::kKeyboardContext);
    // The touch bit is replaced, not added to: Keyboard_Visible becomes true and Touch_Visible is
    // false.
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
    // Whatever activation reported is dropped, so the check below concerns the direct call to
    // onInputDeviceChanged.
    list.mMasks.clear();
    list.onInputDeviceChanged(ActionBindingList::kKeyboard);
    EXPECT_TRUE(list.mMasks.empty());
    // Without an owner the values are still kept.
    RecordingBindingList free;
    // Having no owner is a different case from having one that is not shown: here the change is
    // taken, the mask is reported and the values are updated.
    free.onInputDeviceChanged(ActionBindingList::kKeyboard);
    EXPECT_EQ(free.mMasks, (std::vector<uint16_t>{ActionBindingList::kKeyboard}));
    bool value = false;
    ASSERT_TRUE(free.getState("Keyboard_Visible", value));
    EXPECT_TRUE(value);
}

// A screen of two prompts bound to the keyboard's and the pad's Visible
// values, and a child view showing the same pad prompt.
constexpr const char kPromptScreen[] = "<ContentPage><StackLayout>"
                                       "<LayoutNode Name=\"Key\" Visible=\"{Binding Path=Keyboard_Visible}\"/>"
                                       "<LayoutNode Name=\"Pad\" Visible=\"{Binding Path=Gamepad_Visible}\"/>"
                                       "</StackLayout></ContentPage>";

// Adds the layout pool, the UIML types, the document manager and the parsed prompt screen to the
// input fixture. Tests instantiate their views from mDocument and empty them again with
// instantiate(nullptr) before TearDown destroys the manager and the pool.
class PromptScreenTest : public ActionBindingListTest {
protected:
    void SetUp() override
    {
        ActionBindingListTest::SetUp();
        Kiv::Composite::LayoutPool::create();
        Kiv::UI::registerUIMLCoreTypes();
        Kiv::UI::UIMLDocumentManager::create();
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string text = kPromptScreen;
        mDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        // A fatal failure in SetUp makes gtest skip the test body, so no view is instantiated from
        // a null root; TearDown still runs.
        ASSERT_NE(mDocument.mpRoot, nullptr);
    }
    void TearDown() override
    {
        // Undoes SetUp from the last step to the first, with the input fixture at the end.
        Kiv::UI::UIMLDocumentManager::destroy();
        Kiv::Composite::LayoutPool::destroy();
        ActionBindingListTest::TearDown();
    }
    // Whether the named prompt of the view is shown.
    static bool shown(Kiv::UI::ViewController& view, const char* name)
    {
        // EXPECT is used because ASSERT needs a function returning void. A missing node is
        // therefore reported and then counts as not shown.
        const Kiv::Composite::Node* node = view.findInstanceNode(name);
        EXPECT_NE(node, nullptr) << name;
        return node && node->isVisible();
    }
    // The eight values in publishing order, as the list holds them.
    static std::string states(const ActionBindingList& list)
    {
        // One character per value: '1' true, '0' false, '-' when getState has no value for the
        // name. With the pad alone the result is "10010101": Gamepad Visible 1 and Hidden 0, then
        // 0 and 1 for each of keyboard, touch and mouse.
        std::string out;
        for (const Kiv::UI::InputDeviceVisibility& entry : Kiv::UI::kInputDeviceVisibilities) {
            bool value = false;
            out += list.getState(entry.mpName, value) ? (value ? '1' : '0') : '-';
        }
        return out;
    }

    // Views are given its address, so it has to outlive them; as a fixture member it does.
    Kiv::UI::UIMLDocument mDocument;
};

TEST_F(PromptScreenTest, TheValuesFollowTheContextTheKindsAndTheMode)
{
    struct Case {
        const char* name;
        int context; // -1: none pushed
        uint16_t kinds;
        int32_t mode;
        const char* states; // Gamepad V/H, Keyboard V/H, Touch V/H, Mouse V/H
        bool keyShown, padShown;
    };
    // The third row reads "01100101": the pad's pair is 0 1 and the keyboard's 1 0, so the Key
    // prompt shows and the Pad prompt does not. In mode 3 each Visible value is 1 and each Hidden
    // value 0, whatever the kinds or the context.
    const Case cases[] = {
        {"an empty stack and a pad", -1, 1, 2, "10010101", false, true},
        {"a controller's context over the keyboard", 2, 2, 2, "10010101", false, true},
        {"the keyboard's context over a pad", 7, 1, 2, "01100101", true, false},
        {"the any-device context passes touch on", InputMap::kNoContext, 8, 2, "01011001", false, false},
        {"every prompt shows in mode 3", -1, 8, 3, "10101010", true, true},
        {"mode 3 whatever the context", 7, 1, 3, "10101010", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mpMap->clearContexts();
        if (c.context >= 0)
            mpMap->pushContext(uint8_t(c.context));
        // The mode is held by the shared document manager and has to be set before apply, which
        // computes the values from it.
        Kiv::UI::UIMLDocumentManager::get()->setIdiom(c.mode);
        Kiv::UI::ViewController view;
        view.instantiate(&mDocument);
        RecordingBindingList list;
        // Without an owner this computes the values and stops there, which lets the row check them
        // apart from their effect on the view.
        list.apply(c.kinds);
        EXPECT_EQ(states(list), c.states);
        // No owner yet: nothing reaches the view.
        EXPECT_TRUE(shown(view, "Key"));
        EXPECT_TRUE(shown(view, "Pad"));
        list.mpOwnerForTest = &view;
        // With the view as owner the same kinds now reach the bindings, and the prompts change
        // from both shown to the row's expectation.
        list.activateWith(c.kinds);
        EXPECT_EQ(shown(view, "Key"), c.keyShown);
        EXPECT_EQ(shown(view, "Pad"), c.padShown);
        // Empties the view while the document and the layout pool still exist.
        view.instantiate(nullptr);
    }
    Kiv::UI::UIMLDocumentManager::get()->setIdiom(2);
}

TEST_F(PromptScreenTest, AScreenOutOfTheSceneWaitsUntilItIsAttachedAndApplied)
{
    Kiv::UI::ViewController view;
    view.instantiate(&mDocument);
    RecordingBindingList list;
    list.mpOwnerForTest = &view;
    // Activation writes to the view even though it has no parent: the Key prompt is already hidden
    // further down. Being out of the scene holds back device changes, not this first push.
    list.activateWith(ActionBindingList::kGamepad);
    ASSERT_FALSE(view.viewNode()->hasParent());
    list.mMasks.clear();
    // The same call is made again after the view gets a parent, so the parent is what decides
    // between the two results.
    list.onInputDeviceChanged(ActionBindingList::kKeyboard);
    EXPECT_TRUE(list.mMasks.empty());
    EXPECT_EQ(states(list), "10010101") << "the change is not taken";
    EXPECT_FALSE(shown(view, "Key"));

    Kiv::Composite::Node parent;
    parent.addChild(view.getView(), true);
    list.onInputDeviceChanged(ActionBindingList::kKeyboard);
    EXPECT_EQ(list.mMasks, (std::vector<uint16_t>{ActionBindingList::kKeyboard}));
    EXPECT_TRUE(shown(view, "Key"));
    EXPECT_FALSE(shown(view, "Pad"));
    // The view is detached first because parent, declared last, is destroyed before the view at
    // the end of the scope.
    view.getView()->removeFromParent(false);
    view.instantiate(nullptr);
}

TEST_F(PromptScreenTest, UnknownNamesAndChildViews)
{
    RecordingBindingList list;
    bool value = true;
    // The name is not one of the eight published ones, although the screen has a node called Pad.
    EXPECT_FALSE(list.getState("Pad_Visible", value));
    EXPECT_TRUE(value) << "the output is left alone";
    list.pushStates(nullptr);
    EXPECT_EQ(states(list), "--------") << "a null view writes nothing";

    // A child view before any apply: every value is written false.
    Kiv::UI::ViewController child;
    child.instantiate(&mDocument);
    // All eight values come out false, the Hidden ones included. That differs from "--------",
    // where nothing was written, and from a computed state, where one value of each pair is true.
    list.pushStates(&child);
    EXPECT_EQ(states(list), "00000000");
    EXPECT_FALSE(shown(child, "Key"));
    EXPECT_FALSE(shown(child, "Pad"));
    // The list has no owner, so apply alone does not reach the child; the pushStates call that
    // follows carries the new values over.
    list.apply(ActionBindingList::kGamepad);
    list.pushStates(&child);
    EXPECT_FALSE(shown(child, "Key"));
    EXPECT_TRUE(shown(child, "Pad"));
    EXPECT_FALSE(list.getState("Pad_Visible", value));
    child.instantiate(nullptr);

    // A view without a layout takes nothing and breaks nothing.
    Kiv::UI::ViewController bare;
    list.pushStates(&bare);
    // Still the values of the last apply for the pad: pushing to a view without a layout does not
    // disturb them.
    EXPECT_EQ(states(list), "10010101");
}

TEST_F(PromptScreenTest, EntriesSwitchTheirNodesAndFocusEngines)
{
    // The nodes are declared outside the inner scope because the list's entries hold their
    // addresses and the flags are checked after the list is gone.
    Kiv::Composite::Node padNode;
    Kiv::Composite::Node keyNode;
    Kiv::Composite::Node offNode;
    auto* padEngine = new Kiv::Composite::FocusEngine();
    auto* keyEngine = new Kiv::Composite::FocusEngine();
    padNode.setFocusEngine(padEngine);
    keyNode.setFocusEngine(keyEngine);
    {
        RecordingBindingList list;
        // An entry without a node must be passed over without stopping the entries behind it.
        list.entries().push_back({nullptr, ActionBindingList::kGamepad, true});
        list.entries().push_back({&padNode, ActionBindingList::kGamepad, true});
        list.entries().push_back({&keyNode, ActionBindingList::kKeyboard, true});
        // Its third value is false, so this entry is expected to stay off even when its kind
        // matches, and in mode 3 as well.
        list.entries().push_back({&offNode, ActionBindingList::kGamepad, false});
        struct Case {
            uint16_t kinds;
            int32_t mode;
            bool pad, key, off;
        };
        // Mode 3 turns on both the pad's and the keyboard's entry although touch is the kind
        // applied; in mode 2 touch matches neither.
        const Case cases[] = {
            {ActionBindingList::kGamepad, 2, true, false, false},
            {ActionBindingList::kKeyboard, 2, false, true, false},
            {ActionBindingList::kTouch, 2, false, false, false},
            {ActionBindingList::kTouch, 3, true, true, false},
        };
        const uint32_t both = ActionBindingList::kEntryShownBit | ActionBindingList::kEntryActiveBit;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kinds " << c.kinds << " mode " << c.mode);
            Kiv::UI::UIMLDocumentManager::get()->setIdiom(c.mode);
            // Start from the opposite of the expected bits.
            padNode.setFlag(both, !c.pad);
            keyNode.setFlag(both, !c.key);
            offNode.setFlag(both, !c.off);
            list.apply(c.kinds);
            EXPECT_EQ(padNode.hasFlag(ActionBindingList::kEntryShownBit), c.pad);
            EXPECT_EQ(padNode.hasFlag(ActionBindingList::kEntryActiveBit), c.pad);
            EXPECT_EQ(keyNode.hasFlag(ActionBindingList::kEntryShownBit), c.key);
            EXPECT_EQ(keyNode.hasFlag(ActionBindingList::kEntryActiveBit), c.key);
            EXPECT_EQ(offNode.hasFlag(both), c.off);
            // The number of registered engines follows the entries that are on: 1 in the first two
            // rows, 0 for touch in mode 2, and 2 in mode 3.
            EXPECT_EQ(Kiv::Composite::getFocusEngineCount(), uint32_t(c.pad) + uint32_t(c.key));
            // The top engine is checked when exactly one entry is on. With both on, the test
            // leaves their order open, and with none there is no engine to compare.
            if (c.pad != c.key) {
                EXPECT_TRUE(Kiv::Composite::isTopFocusEngine(c.pad ? padEngine : keyEngine));
            }
        }
        Kiv::UI::UIMLDocumentManager::get()->setIdiom(2);
    }
    // The list is gone and left its nodes as they were.
    EXPECT_TRUE(padNode.hasFlag(ActionBindingList::kEntryShownBit));
    // The last row had both engines counted; once the nodes give them up the count must be back at
    // 0, so nothing carries over into another test.
    padNode.setFocusEngine(nullptr);
    keyNode.setFocusEngine(nullptr);
    EXPECT_EQ(Kiv::Composite::getFocusEngineCount(), 0u);
}

} // namespace
} // namespace Kiv::Solvane
