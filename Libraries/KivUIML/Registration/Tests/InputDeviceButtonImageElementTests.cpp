// The input-device button image element: its members applied to the prompt
// control, its setters by name, its four press actions, its background and
// its style records. Pads are the platform's virtual controllers, keys go
// through the keyboard device.
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/InputDeviceButtonImageElement.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Platform/GameController/ControllerList.h"
#include "Platform/UIKit/HardwareKeyboard.h"

#include "KivUIML/Registration/Tests/MarkupTestElements.h"
#include "Testing/PromptFixtures.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Base::String;
using Kiv::Input::KEY_BACKSPACE;
using Kiv::Input::KEY_ESCAPE;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// Codes of the USB HID keyboard page, which is what the harness takes for a key press. The
// control's own members use the KEY_ constants instead, and the two numberings must not be mixed.
constexpr uint32_t kUsageEscape = 0x29;
constexpr uint32_t kUsageBackspace = 0x2A;
constexpr uint32_t kUsageSpace = 0x2C;

// Goes through the same property conversion that markup values use instead of hashing the text
// itself. The maps below are thus keyed exactly as the attribute Intent="Jump" arrives at the
// control.
uint32_t intentHash(const char* name)
{
    Kiv::Base::HashedString hashed{};
    const String text(name);
    EXPECT_TRUE(assignPropertyValue(R::typeOf<String>(), &text, R::typeOf<Kiv::Base::HashedString>(), &hashed));
    return hashed.mHash;
}

// Stands in for the game's pad bindings. Tests fill the map, and it is read on each request, so a
// changed binding is seen at the next lookup.
struct Pads : InputIntentProvider {
    uint32_t buttonForIntent(uint32_t intent) override
    {
        // Uses find instead of the index operator, which would add an entry with button 0 for an
        // unknown intent and make it look bound.
        const auto found = mButtons.find(intent);
        return found == mButtons.end() ? InputDeviceButtonImage::kNoButton : found->second;
    }
    uint8_t activeController() const override { return kNoController; }
    bool isKeyboardController(uint8_t) const override { return false; }
    bool usesAssignedController(uint32_t) const override { return false; }
    std::map<uint32_t, uint32_t> mButtons;
};

// The keyboard counterpart. An intent without an entry answers kNoKey, so it shows no key by way
// of the intent.
struct Keys : KeyboardIntentProvider {
    int32_t keyForIntent(uint32_t intent) override
    {
        const auto found = mKeys.find(intent);
        return found == mKeys.end() ? InputDeviceButtonImage::kNoKey : found->second;
    }
    std::map<uint32_t, int32_t> mKeys;
};

// A prompt with every member of its own and its four actions.
const char* const kPromptPage =
    "<ContentPage><ContentPage.Resources><Actions Key=\"pulse\"><ScaleTo Scale=\"1.2\" Duration=\"0.1\"/></Actions>"
    "</ContentPage.Resources><BoxLayout>"
    "<InputDeviceButtonImage Name=\"P\" GamepadButton=\"GAMEPAD_BUTTON_BOTTOM\" KeyboardButton=\"KEY_ESCAPE\""
    " Intent=\"Jump\" Color=\"#20C0FF\" LongTrigger=\"true\" Enabled=\"true\" TimeToHold=\"0.5\""
    " HoldTimeInterval=\"0.1\" HideWhenDisconnected=\"false\" SymbolAtlas=\"build://Controller.atlas\""
    " KeyboardFont=\"\" ForceShowKeyboard=\"false\" Background=\"icons:ring\""
    " Triggered=\"pulse\" LongTriggered=\"pulse\" Hold=\"pulse\" Released=\"pulse\"/>"
    "</BoxLayout></ContentPage>";

// Hosts one prompt at a time in a real view, with a virtual pad in slot 1 and a keyboard reported
// as attached. Global device state, binding providers and style tables are changed for the test
// and put back afterwards.
class PromptElementTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        registerUIMLCoreTypes();
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        // The atlases go into the harness's own textures, so the harness must exist first.
        Kiv::Testing::addPromptAtlases(*mpHarness->textures());
        createThemeRegistry();
        mpTheme = registerTheme(Kiv::Base::hashFnv1a("prompt-element-test"));
        ASSERT_NE(mpTheme, nullptr);
        Kiv::Testing::registerPromptStyle(mpTheme, "");
        // The present value is saved before it is overwritten; TearDown restores it, as it does
        // the system version below.
        mbKeyboardWas = Kiv::Platform::isHardwareKeyboardAttached();
        Kiv::Platform::setHardwareKeyboardAttached(true);
        mOsMajorWas = Kiv::Base::gDeviceInfo.mOsVersion[0];
        // A fixed major version makes the result independent of the system the tests run on.
        Kiv::Base::gDeviceInfo.mOsVersion[0] = 17;
        // One intent is bound on both devices: the bottom pad button and the escape key. Tests can
        // then tell from the shown symbol which device the prompt is following.
        mPads.mButtons[intentHash("Jump")] = Kiv::Input::GAMEPAD_BUTTON_BOTTOM;
        mKeys.mKeys[intentHash("Jump")] = KEY_ESCAPE;
        // The control receives the addresses of fixture members, so TearDown has to take both
        // providers away before the fixture is destroyed.
        InputDeviceButtonImage::setGamepadBindingProvider(&mPads);
        InputDeviceButtonImage::setKeyboardBindingProvider(&mKeys);
        mpManager = UIMLDocumentManager::create();
        // Slot 1 is the one usePad presses its buttons on.
        ASSERT_NE(Kiv::Platform::connectVirtualController(1, "Xbox One", "Test Pad"), nullptr);
        mpHarness->step();
    }
    void TearDown() override
    {
        // Has to come before the view is emptied, because the harness still refers to the view's
        // node. If no page was opened successfully there is nothing to take out.
        if (mbHosted)
            mpHarness->unhost(*mView.getView());
        mView.instantiate(nullptr);
        // The documents own the elements that the view's controls were made from, so they go after
        // the view has let go of its instance.
        mDocuments.clear();
        UIMLDocumentManager::destroy();
        InputDeviceButtonImage::setGamepadBindingProvider(nullptr);
        InputDeviceButtonImage::setKeyboardBindingProvider(nullptr);
        Kiv::Base::gDeviceInfo.mOsVersion[0] = mOsMajorWas;
        Kiv::Platform::setHardwareKeyboardAttached(mbKeyboardWas);
        mpHarness.reset();
        // Static tables that would carry registered styles into the next test; they are cleared
        // while the theme registry they belong to still exists.
        InputDeviceButtonImage::styles().clear();
        Image::styles().clear();
        destroyThemeRegistry();
        Kiv::Base::TaskSystem::destroy();
    }

    // The page of one prompt tag (its attributes as written), hosted.
    InputDeviceButtonImage* open(const std::string& attributes)
    {
        // The attributes are pasted in as markup, quotes included. The name "P" is what openText
        // searches for, so callers must not give another.
        return openText("<ContentPage><BoxLayout><InputDeviceButtonImage Name=\"P\" " + attributes +
                        "/></BoxLayout></ContentPage>");
    }
    // Reads the page, instantiates it into the one view, runs a frame and returns the prompt, or
    // null if the page has none named "P". A later call puts a new page in the same view, so
    // callers should use the newly returned pointer and drop the old one.
    InputDeviceButtonImage* openText(const std::string& text)
    {
        UIMLTextDataLoader reader;
        auto document = std::make_unique<UIMLDocument>();
        document->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        EXPECT_NE(document->mpRoot, nullptr) << text;
        mView.instantiate(document.get());
        // Every document is kept until TearDown, and the last one is the page now shown, on which
        // element() relies.
        mDocuments.push_back(std::move(document));
        // The view's node is hosted on the first call only, to match the single unhost in
        // TearDown; later pages appear through the same view.
        if (!mbHosted && mView.getView()) {
            mpHarness->host(*mView.getView());
            mbHosted = true;
        }
        mpHarness->step();
        auto* prompt = dynamic_cast<InputDeviceButtonImage*>(mView.findInstanceNode("P"));
        if (prompt) {
            prompt->setSize(32.0f, 32.0f);
            mpHost = prompt;
        }
        return prompt;
    }
    // Steps from the page to its last child, the layout box, and on to the first child there, the
    // prompt tag. Taking the last child skips a resources block placed before the box. At least
    // one page must be open.
    BaseElement* element() { return mDocuments.back()->mpRoot->children().back()->children()[0]; }
    // The member's setter given a value of its own type.
    template <class T>
    bool push(InputDeviceButtonImage& prompt, const char* member, T value)
    {
        // Looked up by the element's runtime type and the hash of the C++ member name. The
        // template type is passed on as the value's type, so callers give the member's exact type,
        // for example GamepadButton and not a plain integer.
        MemberSetter setter = findMemberSetter(element()->getTypeInfo(), Kiv::Base::hashFnv1a(member));
        // A missing setter gives false without being called, so a misspelt member name shows up as
        // a failed assertion and not as a crash.
        return setter && setter(element(), prompt.mOwnerItem.mpItem, R::typeOf<T>(), &value, 0);
    }
    // The other way in: a setter known by a name such as "SetEnabled", which takes its value as
    // text. The name is hashed here, and the element does the lookup and the conversion.
    bool set(InputDeviceButtonImage& prompt, const char* setter, const char* value)
    {
        const uint32_t key = Kiv::Base::hashFnv1a(setter);
        const String text(value);
        return element()->invokeSetter(&mView, prompt.mOwnerItem.mpItem, &key, &text, nullptr);
    }

    // Makes the pad the device in use by a complete press and release. The default button is not
    // one that the prompts here are bound to, so switching devices does not press the prompt.
    void usePad(const char* element = "buttonY")
    {
        // A failed assertion leaves only this helper, not the calling test, which then goes on
        // with the device unchanged.
        ASSERT_TRUE(mpHarness->pad(1, element, true));
        mpHarness->step();
        ASSERT_TRUE(mpHarness->pad(1, element, false));
        mpHarness->step();
    }
    // The same for the keyboard. The space bar is the default because the prompts here use escape
    // and backspace.
    void useKeyboard(uint32_t usage = kUsageSpace)
    {
        mpHarness->key(usage, true);
        mpHarness->step();
        mpHarness->key(usage, false);
        mpHarness->step();
    }
    static std::string glyph(const InputDeviceButtonImage& prompt)
    {
        // An empty result means that no symbol is seen, whether because none is loaded or because
        // it is hidden. Checks on the name therefore cover visibility as well.
        return prompt.mButtonGlyph.mpAsset && prompt.mButtonGlyph.isVisible() ? prompt.mButtonGlyph.mImageName : "";
    }
    static std::string keySymbol(const InputDeviceButtonImage& prompt)
    {
        // Keys are drawn by a different image from pad buttons, so a test can tell which of the
        // two the prompt is showing.
        return prompt.mKeyImage.mpAsset && prompt.mKeyImage.isVisible() ? prompt.mKeyImage.mImageName : "";
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    Theme* mpTheme = nullptr;
    UIMLDocumentManager* mpManager = nullptr;
    Pads mPads;
    Keys mKeys;
    // Declared before mView and so destroyed after it, the same order that TearDown follows.
    std::vector<std::unique_ptr<UIMLDocument>> mDocuments;
    ViewController mView;
    InputDeviceButtonImage* mpHost = nullptr;
    // Tells openText not to host the view again and TearDown whether there is anything to remove.
    bool mbHosted = false;
    bool mbKeyboardWas = false;
    uint8_t mOsMajorWas = 0;
};

TEST_F(PromptElementTests, MembersGivenInMarkupReachTheControl)
{
    // The check is a plain function pointer, so the lambdas in the table cannot capture anything
    // and must judge the prompt alone.
    struct Row {
        const char* mAttributes;
        bool (*mCheck)(const InputDeviceButtonImage& prompt);
    };
    const Row rows[] = {
        {"", [](const InputDeviceButtonImage& p) {
             // A tag without attributes must leave all the "set" flags off. They let the control
             // tell a value given in markup from its own default, which the value alone could not
             // show.
             return p.mGamepadButton == InputDeviceButtonImage::kNoButton && !p.mbGamepadButtonSet &&
                    p.mKeyboardKey == InputDeviceButtonImage::kNoKey && !p.mbKeyboardKeySet && !p.mbEnabledSet &&
                    !p.mbTintSet && !p.mbLongTrigger && !p.mbBackgroundSet;
         }},
        {"GamepadButton=\"GAMEPAD_BUTTON_RIGHT\"", [](const InputDeviceButtonImage& p) {
             return p.mGamepadButton == uint32_t(Kiv::Input::GAMEPAD_BUTTON_RIGHT) && p.mbGamepadButtonSet;
         }},
        {"KeyboardButton=\"KEY_BACKSPACE\"", [](const InputDeviceButtonImage& p) {
             return p.mKeyboardKey == int32_t(KEY_BACKSPACE) && p.mbKeyboardKeySet;
         }},
        {"Color=\"#FF0000\"", [](const InputDeviceButtonImage& p) { return p.mbTintSet && p.mTint != 0xff000000u; }},
        {"LongTrigger=\"true\" TimeToHold=\"0.5\" HoldTimeInterval=\"0.25\"",
         [](const InputDeviceButtonImage& p) {
             // 0.5 and 0.25 have exact float forms, so comparing with == is sound here.
             return p.mbLongTrigger && p.mbTimeToHoldSet && p.mTimeToHold == 0.5f && p.mbHoldTimeIntervalSet &&
                    p.mHoldTimeInterval == 0.25f;
         }},
        {"Enabled=\"false\"", [](const InputDeviceButtonImage& p) { return p.mbEnabledSet && !p.mbEnabled; }},
        {"HideWhenDisconnected=\"true\" ForceShowKeyboard=\"true\"",
         [](const InputDeviceButtonImage& p) { return p.mbHideWhenDisconnected && p.mbForceShowKeyboard; }},
        {"SymbolAtlas=\"build://Glyphs.atlas\" KeyboardFont=\"build://Fonts/Key.font\"",
         [](const InputDeviceButtonImage& p) {
             // Two neighbouring text members; different values show that neither was written to
             // the other's place.
             return p.mSymbolAtlas == "build://Glyphs.atlas" && p.mKeyboardFont == "build://Fonts/Key.font";
         }},
        {"Background=\"icons:ring\"", [](const InputDeviceButtonImage& p) {
             // The text is resolved like an image source, and the part after the colon becomes the
             // image name. The next row has no colon, does not resolve, and leaves the background
             // unset.
             return p.mbBackgroundSet && p.mBackgroundImage.mImageName == "ring";
         }},
        {"Background=\"ring\"", [](const InputDeviceButtonImage& p) { return !p.mbBackgroundSet; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mAttributes);
        // Each row gets a new page and with it a new prompt, so flags set by one row are not seen
        // by the next.
        InputDeviceButtonImage* prompt = open(row.mAttributes);
        ASSERT_NE(prompt, nullptr);
        EXPECT_TRUE(row.mCheck(*prompt));
    }
}

TEST_F(PromptElementTests, APageWithEveryMemberAppliesThemAll)
{
    InputDeviceButtonImage* prompt = openText(kPromptPage);
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->mbGamepadButtonSet);
    EXPECT_TRUE(prompt->mbKeyboardKeySet);
    // Compares hashes, since the control keeps the intent as a hash and not as text.
    EXPECT_EQ(prompt->mIntent, intentHash("Jump"));
    EXPECT_TRUE(prompt->mbTintSet);
    EXPECT_TRUE(prompt->mbLongTrigger);
    EXPECT_TRUE(prompt->mbEnabledSet && prompt->mbEnabled);
    EXPECT_EQ(prompt->mTimeToHold, 0.5f);
    EXPECT_EQ(prompt->mHoldTimeInterval, 0.1f);
    EXPECT_EQ(prompt->mSymbolAtlas, "build://Controller.atlas");
    EXPECT_TRUE(prompt->mbBackgroundSet);
    usePad();
    // The bottom button of a pad of this type is drawn with the "down" symbol.
    EXPECT_EQ(glyph(*prompt), "xbox-down-button");
}

TEST_F(PromptElementTests, TheIntentGivesTheButtonAndKeyOfTheDeviceInUse)
{
    InputDeviceButtonImage* prompt = open("Intent=\"Jump\"");
    ASSERT_NE(prompt, nullptr);
    usePad();
    EXPECT_EQ(glyph(*prompt), "xbox-down-button");
    useKeyboard();
    EXPECT_EQ(keySymbol(*prompt), "escape");
    // Looked up again at every refresh.
    mKeys.mKeys[intentHash("Jump")] = KEY_BACKSPACE;
    // Going to the pad and back makes the prompt refresh its key. The changed binding is picked up
    // then, without opening a new page.
    usePad();
    useKeyboard();
    EXPECT_EQ(keySymbol(*prompt), "backspace");

    // An explicit pad button wins for the pad; the key stays the intent's.
    prompt = open("Intent=\"Jump\" GamepadButton=\"GAMEPAD_BUTTON_RIGHT\"");
    ASSERT_NE(prompt, nullptr);
    usePad();
    EXPECT_EQ(glyph(*prompt), "xbox-right-button");
    // The explicit value covers the pad alone. Escape was rebound to backspace above, so that is
    // the key the intent now gives.
    useKeyboard();
    EXPECT_EQ(keySymbol(*prompt), "backspace");
}

// Starts with explicit values that differ from the intent's, right instead of bottom and backspace
// instead of escape, so the fallback shows in the symbol.
TEST_F(PromptElementTests, TheNoneValuesHandTheButtonAndKeyBackToTheIntent)
{
    InputDeviceButtonImage* prompt = open("Intent=\"Jump\" GamepadButton=\"GAMEPAD_BUTTON_RIGHT\""
                                          " KeyboardButton=\"KEY_BACKSPACE\"");
    ASSERT_NE(prompt, nullptr);
    usePad();
    EXPECT_EQ(glyph(*prompt), "xbox-right-button");
    // 16 is the button value that means none. It clears the "set" flag instead of being stored as
    // a chosen button.
    ASSERT_TRUE(push(*prompt, "mGamepadButton", Kiv::Input::GamepadButton(16)));
    EXPECT_FALSE(prompt->mbGamepadButtonSet);
    // Read without a step in between, so the setter itself must bring the symbol up to date.
    EXPECT_EQ(glyph(*prompt), "xbox-down-button");

    useKeyboard();
    EXPECT_EQ(keySymbol(*prompt), "backspace");
    // For keys the none value is -1, all bits set. The keyboard is the device in use at this
    // point, so the change is visible at once.
    ASSERT_TRUE(push(*prompt, "mKeyboardButton", Kiv::Input::Key(uint32_t(-1))));
    EXPECT_FALSE(prompt->mbKeyboardKeySet);
    EXPECT_EQ(keySymbol(*prompt), "escape");
}

TEST_F(PromptElementTests, TheKeyboardFontSetterLeavesTheSymbolAtlas)
{
    // The atlas is given first so that a font setter writing to the wrong member would overwrite a
    // known value.
    InputDeviceButtonImage* prompt = open("SymbolAtlas=\"build://Glyphs.atlas\"");
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(set(*prompt, "SetKeyboardFont", "build://Fonts/Other.font"));
    EXPECT_EQ(prompt->mKeyboardFont, "build://Fonts/Other.font");
    EXPECT_EQ(prompt->mSymbolAtlas, "build://Glyphs.atlas");
    ASSERT_TRUE(set(*prompt, "SetBackground", "icons:ring"));
    EXPECT_TRUE(prompt->mbBackgroundSet);
    EXPECT_EQ(prompt->mBackgroundImage.mImageName, "ring");
    // The call still returns true: it tells that the setter was found and run, not that the text
    // named a picture.
    ASSERT_TRUE(set(*prompt, "SetBackground", "nothing"));
    EXPECT_EQ(prompt->mBackgroundImage.mImageName, "ring") << "a text that does not resolve leaves it";
}

// The four actions, recorded on the prompt's node as the markup binds them.
class PromptActionTests : public PromptElementTests {
protected:
    // Opens a prompt and records its four events. The recording is tied to that control, so a test
    // that opens a second page has to come through here again.
    InputDeviceButtonImage* openRecorded(const std::string& attributes)
    {
        InputDeviceButtonImage* prompt = open(attributes);
        if (prompt)
            mpHarness->record(*prompt, "P",
                              {EVENT_GAMEPAD_BUTTON_TRIGGERED, EVENT_GAMEPAD_BUTTON_LONG_TRIGGERED,
                               EVENT_GAMEPAD_BUTTON_HOLD, EVENT_GAMEPAD_BUTTON_RELEASED});
        return prompt;
    }
    // The recorded lines' event names, in order.
    std::vector<std::string> events(const char* filter = nullptr)
    {
        std::vector<std::string> out;
        // Keeps the whole line, with frame number and node name, in recorded order. The filter is
        // a plain substring search: "TRIGGERED" also matches the long-trigger event. A null filter
        // takes every line.
        for (const std::string& line : mpHarness->lines()) {
            if (!filter || line.find(filter) != std::string::npos)
                out.push_back(line);
        }
        return out;
    }
};

// The frame number each recorded line begins with.
std::vector<uint32_t> framesOf(const std::vector<std::string>& lines)
{
    // Skips the six characters of "frame " and reads digits up to the next blank, so "frame 12 P
    // ..." gives 12. A line without a number there makes the conversion throw.
    std::vector<uint32_t> frames;
    for (const std::string& line : lines)
        frames.push_back(uint32_t(std::stoul(line.substr(6))));
    return frames;
}

TEST_F(PromptActionTests, AZeroHoldTimeNeverLongTriggersAndHoldsAfterThePress)
{
    struct Row {
        const char* mInterval;
        // Frames after the press frame, for ten frames held at 60 fps.
        std::vector<uint32_t> mHolds;
    };
    // At 60 fps, 0.05 s is three frames. The press frame itself counts as held time, so the sum is
    // reached in frame 2 and then every three frames: 2, 5, 8. With an interval of 0, every held
    // frame after the press gives a hold.
    const Row rows[] = {
        {"0", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // 0.05 s of held time between holds, counted from the press.
        {"0.05", {2, 5, 8}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mInterval);
        InputDeviceButtonImage* prompt = openRecorded(std::string("KeyboardButton=\"KEY_ESCAPE\" LongTrigger=\"true\""
                                                                  " TimeToHold=\"0\" HoldTimeInterval=\"") +
                                                      row.mInterval + "\"");
        ASSERT_NE(prompt, nullptr);
        // Makes the keyboard the device in use beforehand; the lines are cleared next, so that
        // only the escape press is counted.
        useKeyboard();
        mpHarness->clearLines();
        // The number of the frame about to run, in which the key is first seen down.
        const uint32_t start = mpHarness->frame();
        mpHarness->key(kUsageEscape, true);
        // One frame at a time, because the ring has to be looked at in each of the ten held
        // frames, start to start + 9.
        for (int i = 0; i < 10; ++i) {
            mpHarness->step(1);
            EXPECT_EQ(prompt->mHoldRing.mWindingEnd, 0.0f) << "the ring shows no progress";
        }
        mpHarness->key(kUsageEscape, false);
        mpHarness->step(2);
        // The filter would also find a long trigger, so a single line at the press frame proves
        // that none was sent.
        EXPECT_EQ(framesOf(events("TRIGGERED")), (std::vector<uint32_t>{start})) << "no long trigger";
        std::vector<uint32_t> holds = framesOf(events("HOLD"));
        // Turns absolute frame numbers into distances from the press, as the table gives them.
        for (uint32_t& frame : holds)
            frame -= start;
        // Float sums may put a hold one frame late.
        ASSERT_EQ(holds.size(), row.mHolds.size());
        for (size_t i = 0; i < holds.size(); ++i) {
            // Three float additions of 1/60 may fall just short of 0.05 and push a hold into the
            // next frame. The last hold can then come in frame 9, which is still held, so the
            // count above stays three.
            EXPECT_GE(holds[i], row.mHolds[i]);
            EXPECT_LE(holds[i], row.mHolds[i] + 1);
        }
        // Ten held frames end with start + 9, so the first frame with the key up is start + 10.
        EXPECT_EQ(framesOf(events("RELEASED")), (std::vector<uint32_t>{start + 10}));
        mpHarness->clearLines();
    }
}

// A press seen in one frame only: the trigger in that frame, the release in
// the next, the first in which the key is up.
TEST_F(PromptActionTests, AOneFramePressTriggersThenReleasesInTheNextFrame)
{
    InputDeviceButtonImage* prompt = openRecorded("KeyboardButton=\"KEY_ESCAPE\"");
    ASSERT_NE(prompt, nullptr);
    useKeyboard();
    mpHarness->clearLines();
    const uint32_t start = mpHarness->frame();
    mpHarness->key(kUsageEscape, true);
    mpHarness->step(1);
    mpHarness->key(kUsageEscape, false);
    // Runs the release frame and two more. A repeated or late event would appear in those and
    // break the count of two lines.
    mpHarness->step(3);
    const std::vector<std::string> lines = events();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("frame " + std::to_string(start) + " P UI::EVENT_GAMEPAD_BUTTON_TRIGGERED"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("frame " + std::to_string(start + 1) + " P UI::EVENT_GAMEPAD_BUTTON_RELEASED"),
              std::string::npos)
        << lines[1];
}

TEST_F(PromptActionTests, DisablingStopsTheEventsAtOnce)
{
    InputDeviceButtonImage* prompt = openRecorded("KeyboardButton=\"KEY_ESCAPE\"");
    ASSERT_NE(prompt, nullptr);
    useKeyboard();
    // Confirms that the prompt was showing its key before it is disabled; otherwise the empty
    // symbol at the end would prove nothing.
    EXPECT_EQ(keySymbol(*prompt), "escape");
    mpHarness->clearLines();
    ASSERT_TRUE(set(*prompt, "SetEnabled", "false"));
    // Pressed with no frame between it and the disabling, so a control that took notice only at
    // its next update could still send a trigger.
    mpHarness->key(kUsageEscape, true);
    mpHarness->step(2);
    mpHarness->key(kUsageEscape, false);
    mpHarness->step(2);
    EXPECT_TRUE(events().empty());
    // Another key press causes the refresh in which the symbol of the disabled prompt disappears.
    // Until then the symbol is not checked.
    useKeyboard(kUsageBackspace);
    EXPECT_EQ(keySymbol(*prompt), "") << "gone by the next refresh";
}

// Reads style records without a page, a harness or the task system: nothing is drawn here, and
// pictures are compared by their names alone.
class PromptStyleTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        createThemeRegistry();
        mpTheme = registerTheme(11);
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        // Clears the static style table so that its key can be registered again by the next test
        // under the same theme id.
        InputDeviceButtonImage::styles().clear();
        destroyThemeRegistry();
    }
    Theme* mpTheme = nullptr;
};

TEST_F(PromptStyleTests, TheRecordTakesEachKeyGivenAndKeepsTheOthers)
{
    auto style = Kiv::UI::Testing::makeStyle("inputdevice_button",
                                             {{"HoldSource", "icons:ring"},
                                              {"BackgroundTint", "#00FF00"},
                                              {"HoldSize", "12,12"},
                                              {"Color", "#0000FF"},
                                              {"HoldColor", "#FF0000"},
                                              {"TimeToHold", "1.5"},
                                              {"HoldTimeInterval", "0.2"},
                                              {"SymbolAtlas", "build://Glyphs.atlas"},
                                              {"KeyboardFont", ""}});
    ASSERT_TRUE(InputDeviceButtonImageElement::registerStyle(mpTheme, style.get()));
    // Carries a different hold time, so the 1.5 found further down also proves that the refused
    // style did not replace the first.
    auto again = Kiv::UI::Testing::makeStyle("inputdevice_button", {{"TimeToHold", "9"}});
    EXPECT_FALSE(InputDeviceButtonImageElement::registerStyle(mpTheme, again.get())) << "a duplicate key is refused";

    // Given no style name, and so it takes the record registered as "inputdevice_button".
    InputDeviceButtonImage prompt;
    prompt.applyStyle();
    const InputDeviceButtonImageStyle* record = prompt.currentPromptStyle();
    ASSERT_NE(record, nullptr);
    // Freshly built for comparison, so the colour checks do not repeat the default values.
    const InputDeviceButtonImageStyle defaults;
    EXPECT_EQ(record->mRingAtlas, "build://icons.atlas") << "the atlas as an image source names it";
    EXPECT_EQ(record->mRingRegion, "ring");
    EXPECT_NE(record->mKeyCap.mColor, ImageAsset().mColor) << "the background's tint";
    EXPECT_EQ(record->mAsset.mColor, ImageAsset().mColor) << "not the image's own";
    // "12,12" is a pair, and each number goes to its own entry of the margin.
    EXPECT_EQ(record->mRingMargin[0], 12.0f);
    EXPECT_EQ(record->mRingMargin[1], 12.0f);
    EXPECT_NE(record->mTint, defaults.mTint);
    EXPECT_NE(record->mHoldColor, defaults.mHoldColor);
    // Two different colours were given, so equal fields would mean that one key had been written
    // to both.
    EXPECT_NE(record->mTint, record->mHoldColor);
    EXPECT_EQ(record->mTimeToHold, 1.5f);
    EXPECT_EQ(record->mHoldInterval, 0.2f);
    EXPECT_EQ(record->mSymbolAtlas, "build://Glyphs.atlas");
    EXPECT_EQ(record->mKeyboardFont, "") << "an empty key leaves the field";
    // Every visual state shows the one record.
    for (uint8_t state = 0; state < InputDeviceButtonImageStyleStates::kStateCount; ++state)
        EXPECT_EQ(prompt.stateStyle(state)->mRingRegion, "ring") << int(state);

    InputDeviceButtonImageElement::unregisterStyle(mpTheme, "inputdevice_button");
    // The table of the theme stays in place after its last entry is removed, which allows the
    // count to be read directly.
    EXPECT_EQ(InputDeviceButtonImage::styles().findTable(mpTheme->getId())->count(), 0u);
}

TEST_F(PromptStyleTests, AnUnresolvableHoldSourceAndUnreadableValuesLeaveTheFields)
{
    // "ring" lacks the atlas part of a source and "wide" cannot be read as a size. Both keys are
    // present, so this is not the same as leaving them out.
    auto style = Kiv::UI::Testing::makeStyle("p", {{"HoldSource", "ring"}, {"HoldSize", "wide"}});
    InputDeviceButtonImage prompt;
    // Filled with values that are not the defaults, so a reader that reset a field before parsing
    // would be noticed.
    InputDeviceButtonImageStyle record;
    record.mRingAtlas = "keep";
    record.mRingRegion = "this";
    record.mRingMargin[0] = 3.0f;
    record.mTimeToHold = 2.0f;
    // Reads into the caller's record without registering anything, which makes it possible to see
    // exactly which fields a style changes.
    InputDeviceButtonImageElement::readInputDeviceButtonStyle(prompt, *style, "", record, "");
    EXPECT_EQ(record.mRingAtlas, "keep");
    EXPECT_EQ(record.mRingRegion, "this");
    EXPECT_EQ(record.mRingMargin[0], 3.0f);
    EXPECT_EQ(record.mTimeToHold, 2.0f) << "an absent key leaves the field";
}

} // namespace
