// The HUD's prompt button over its shipped layout: the click value of a
// touch and of a pad, the visible-and-active rule, the click sound, the
// gamepad button pushed only into an instantiated layout, the key-map
// refresh of the glyph and the prompt animation.
#include "Client/Views/HUD/InputDevicePushButton.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/RecordingAudioEngine.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// A parent that notes every command click it hears.
struct ClickParent {
    // The listener below is bound to this object's address, so a ClickParent must stay where it
    // was built. Copying or moving one would leave the node calling the old object.
    C::LayoutNode node;
    std::vector<int32_t> values;
    ClickParent()
    {
        node.addListener(Kiv::UI::EVENT_COMMAND_CLICK, C::EventHandler::member<&ClickParent::onClick>(this));
    }
    // Keeps the values in order of arrival, so a test sees a doubled click as well as a wrong
    // value.
    void onClick(C::Event& event, uint64_t) { values.push_back(event.mValue); }
};

// Sets up just what a button needs to build itself from markup, with its layout served from
// memory. Buttons are made inside the tests as locals, so they are gone before TearDown removes
// the services they use.
class PushButtonTest : public ::testing::Test {
protected:
    // The layout must be on the device and the document manager must exist before a button is
    // constructed, because the button loads its document in its constructor.
    void SetUp() override
    {
        C::LayoutPool::create();
        Kiv::UI::registerUIMLCoreTypes();
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        serveShipped("UI/Layouts/HUD/InputDevicePushButton.xaml");
        C::createPostedTaskList();
        Kiv::UI::UIMLDocumentManager::create();
    }
    // Undoes SetUp in reverse order. The fixture never deletes the device itself, and its pointer
    // must not be used after the file system is gone.
    void TearDown() override
    {
        Kiv::UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        C::LayoutPool::destroy();
    }
    void serve(const char* url, const std::string& xml)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    // Reads the layout from the source tree at run time, so a change to the shipped markup is
    // tested without a separate copy.
    void serveShipped(const std::string& layout)
    {
        std::ifstream file(Kiv::Testing::sourcePath("Data/" + layout));
        ASSERT_TRUE(file.good()) << layout;
        std::stringstream text;
        text << file.rdbuf();
        serve(("build://" + layout).c_str(), text.str());
    }
    // The layout event as the markup dispatches it, from the glyph element
    // or the face, carrying the triggering event (or none).
    static void raise(InputDevicePushButton& button, const char* name, C::Event* cause)
    {
        Kiv::UI::MarkupEvent event(C::eventIdFromName(name), {}, cause);
        C::Node* from = button.controller().getView()->existingMember(hashFnv1a("Face"));
        ASSERT_NE(from, nullptr);
        from->sendEvent(event, true);
    }

    Kiv::Testing::UiHarness mHarness{640, 360};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
};

// A click needs the button to be both visible and active; if either is off there is neither a
// value nor a sound. The silent case shows that the two results are separate: its value still
// arrives although no sound is requested.
TEST_F(PushButtonTest, ClicksSendTheirValueToTheParentsAndPlayTheSoundOnlyWhenShownAndActive)
{
    struct Case {
        const char* name;
        bool visible;
        bool active;
        const char* sound;
        bool pad;
        std::vector<int32_t> values;
        std::vector<std::string> requests;
    };
    const std::string click = std::string("event ") + InputDevicePushButton::kDefaultClickSound + " looping=0";
    const Case cases[] = {
        {"touch", true, true, InputDevicePushButton::kDefaultClickSound, false, {0}, {click}},
        {"pad 2", true, true, InputDevicePushButton::kDefaultClickSound, true, {7}, {click}},
        {"hidden", false, true, InputDevicePushButton::kDefaultClickSound, false, {}, {}},
        {"inactive", true, false, InputDevicePushButton::kDefaultClickSound, true, {}, {}},
        {"silent", true, true, "", false, {0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the recorded requests and values belong to that case alone.
        // It is declared before the button and so outlives it.
        Kiv::Testing::RecordingAudioEngine audio;
        ClickParent parent;
        auto button = std::make_unique<InputDevicePushButton>();
        ASSERT_TRUE(button->hasDocument());
        parent.node.addChild(button.get(), false);
        mHarness.add(parent.node);
        button->setFlag(C::kNodeVisible, c.visible);
        button->setFlag(C::kNodeActive, c.active);
        button->setClickSound(c.sound);
        // The pad case expects the value 7 from this event, where a touch gives 0. The event stays
        // on the stack until the raise has finished.
        Kiv::UI::InputButtonEvent pad(Kiv::UI::EVENT_GAMEPAD_BUTTON_TRIGGERED, 0, 2, 0.0f, 0.0f);
        raise(*button, c.pad ? InputDevicePushButton::kTriggeredEvent : InputDevicePushButton::kClickedEvent,
              c.pad ? &pad : nullptr);
        mHarness.step();
        EXPECT_EQ(parent.values, c.values);
        EXPECT_EQ(audio.mRequests, c.requests);
        // The button and the parent are taken out of the tree before they are destroyed, as the
        // harness and the parent would otherwise still hold pointers to them.
        button->removeFromParent(false);
        parent.node.removeFromParent(false);
    }
}

// Goes through the harness's real pointer input and not through raise, so it also covers the
// shipped layout's own link from the face to the click event. Press and release fall in different
// frames.
TEST_F(PushButtonTest, ATapOnTheShippedFaceClicksWithZero)
{
    Kiv::Testing::RecordingAudioEngine audio;
    ClickParent parent;
    InputDevicePushButton button;
    parent.node.addChild(&button, false);
    mHarness.add(parent.node);
    mHarness.step();
    mHarness.press(100, 40);
    mHarness.step();
    mHarness.release(100, 40);
    mHarness.step(2);
    EXPECT_EQ(parent.values, (std::vector<int32_t>{0}));
    button.removeFromParent(false);
    parent.node.removeFromParent(false);
}

TEST_F(PushButtonTest, AnEventCarryingSomethingOtherThanAPadTriggerClicksWithZero)
{
    ClickParent parent;
    InputDevicePushButton button;
    parent.node.addChild(&button, false);
    button.setClickSound(nullptr);
    // The event has the triggered name but carries a different type with the value 9. The button
    // must look at what the cause is before reading it, and fall back to 0 rather than pass the 9
    // on.
    C::ValueEvent other(Kiv::UI::EVENT_GAMEPAD_BUTTON_LONG_TRIGGERED, 9);
    raise(button, InputDevicePushButton::kTriggeredEvent, &other);
    EXPECT_EQ(parent.values, (std::vector<int32_t>{0}));
    button.removeFromParent(false);
}

// Without a document manager the button still constructs, but its view has no members. Setting the
// gamepad button then only stores the number and must not create a glyph to receive it.
TEST_F(PushButtonTest, TheGamepadButtonReachesOnlyAnInstantiatedLayout)
{
    Kiv::UI::UIMLDocumentManager::destroy();
    {
        // Made where no markup runs: nothing is pushed, the call is kept.
        InputDevicePushButton bare;
        EXPECT_FALSE(bare.hasDocument());
        bare.setGamepadButton(3);
        EXPECT_EQ(bare.controller().getView()->memberCount(), 0u);
        EXPECT_EQ(bare.mGamepadButton, 3u);
    }
    // Puts the manager back for the second half of the test and for TearDown, which destroys it
    // again.
    Kiv::UI::UIMLDocumentManager::create();
    InputDevicePushButton button;
    ASSERT_TRUE(button.hasDocument());
    auto* glyph = dynamic_cast<Kiv::UI::InputDeviceButtonImage*>(
        button.controller().getView()->existingMember(hashFnv1a(InputDevicePushButton::kInputImageName)));
    ASSERT_NE(glyph, nullptr);
    // The flag is separate from the number, so an unset button can be told from button 0.
    EXPECT_FALSE(glyph->mbGamepadButtonSet);
    button.setGamepadButton(2);
    EXPECT_EQ(glyph->mGamepadButton, 2u);
    EXPECT_TRUE(glyph->mbGamepadButtonSet);
}

TEST_F(PushButtonTest, TheKeyMapChangeRefreshesAnExistingGlyphOnly)
{
    serve("build://NoGlyph.xaml", "<ContentPage><StackLayout><LayoutNode Name=\"Face\"/></StackLayout></ContentPage>");
    InputDevicePushButton without;
    without.controller().setLayout("build://NoGlyph.xaml");
    // Counted before the event, so the last check can tell whether the refresh added any member to
    // a layout without a glyph.
    const uint32_t members = without.controller().getView()->memberCount();
    InputDevicePushButton with;
    auto* glyph = dynamic_cast<Kiv::UI::InputDeviceButtonImage*>(
        with.controller().getView()->existingMember(hashFnv1a(InputDevicePushButton::kInputImageName)));
    ASSERT_NE(glyph, nullptr);
    // The keyboard's prompt looks its key up again for the intent: the
    // binding changed from key 4 to key 9.
    struct Keys : Kiv::UI::KeyboardIntentProvider {
        // The answer ignores which intent is asked for, so the glyph's intent number below does
        // not affect the result.
        int32_t mKey = 4;
        int32_t keyForIntent(uint32_t) override { return mKey; }
    } keys;
    Kiv::UI::InputDeviceButtonImage::setKeyboardBindingProvider(&keys);
    glyph->mbShowGamepad = 0;
    glyph->mbShowKeyboard = 1;
    // With no key set directly, the glyph has to ask the provider for one. Otherwise the changed
    // binding would never be seen.
    glyph->mbKeyboardKeySet = 0;
    glyph->mIntent = 77;
    glyph->refreshImages();
    ASSERT_EQ(glyph->mKeyboardKey, 4);
    keys.mKey = 9;
    Kiv::Base::gClientEventBus.publish(InputDevicePushButton::kKeyMapChangedKey);
    EXPECT_EQ(glyph->mKeyboardKey, 9);
    // The provider is held statically and points to a local of this test, so it must be cleared
    // before that local goes out of scope.
    Kiv::UI::InputDeviceButtonImage::setKeyboardBindingProvider(nullptr);
    // No glyph is made where the layout has none.
    EXPECT_EQ(without.controller().getView()->existingMember(hashFnv1a(InputDevicePushButton::kInputImageName)),
              nullptr);
    EXPECT_EQ(without.controller().getView()->memberCount(), members);
}

// The alpha drops to 0 inside the call, before any frame runs, so the prompt does not flash at
// full strength first. The fade then needs frames to advance, which is why the button is added to
// the harness beforehand.
TEST_F(PushButtonTest, ThePromptAnimationClearsTheAlphaAndFadesInOnce)
{
    InputDevicePushButton button;
    C::Node* fade = button.controller().getView()->existingMember(InputDevicePushButton::kPromptElement);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getAlpha(), 255);
    mHarness.add(button);
    button.playAppearAnimation();
    EXPECT_EQ(fade->getAlpha(), 0);
    EXPECT_TRUE(fade->hasActions());
    EXPECT_EQ(button.mAppearAnimations, 1u);
    // Thirty frames are half a second at 60 Hz, enough for the fade to finish and release its
    // actions.
    mHarness.step(30);
    EXPECT_EQ(fade->getAlpha(), 255);
    EXPECT_FALSE(fade->hasActions());
    button.removeFromParent(false);
}

TEST_F(PushButtonTest, TheButtonLeavesTheClientBusWhenItGoes)
{
    // The entry is null if nobody has subscribed to this key yet, which counts as 0. Comparing
    // against the earlier count keeps the test independent of other subscribers.
    const auto* before = Kiv::Base::gClientEventBus.find(InputDevicePushButton::kKeyMapChangedKey);
    const uint32_t count = before ? before->mCount : 0;
    {
        InputDevicePushButton button;
        EXPECT_EQ(Kiv::Base::gClientEventBus.find(InputDevicePushButton::kKeyMapChangedKey)->mCount, count + 1);
    }
    EXPECT_EQ(Kiv::Base::gClientEventBus.find(InputDevicePushButton::kKeyMapChangedKey)->mCount, count);
    Kiv::Base::gClientEventBus.publish(InputDevicePushButton::kKeyMapChangedKey); // ASan: no stale subscriber
}

} // namespace
} // namespace Kiv::Solvane
