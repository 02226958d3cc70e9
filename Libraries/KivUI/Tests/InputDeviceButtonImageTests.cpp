// The input prompt: the glyph, key-symbol and caption tables, the look that
// follows the device used last, the glyph switch, the binding providers
// (their replacement included), the press events and bad input. Pads are
// the platform's virtual controllers, keys go through the keyboard device.
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Tests/TextFixture.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/GlobalRecord.h"
#include "KivUI/Theme.h"
#include "KivVFS/UrlText.h"
#include "Platform/GameController/ControllerList.h"
#include "Platform/UIKit/HardwareKeyboard.h"
#include "Testing/LogCapture.h"
#include "Testing/PromptFixtures.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Input::KEY_A;
using Kiv::Input::KEY_BACKSPACE;
using Kiv::Input::KEY_ESCAPE;

// Keyboard usages of the keyboard device.
constexpr uint32_t kUsageA = 0x04;
// These usage numbers go to the harness as raw key input, while prompts take KEY_ constants. A
// test that presses the prompt's own key therefore names it twice, as KEY_ESCAPE for the prompt
// and kUsageEscape for the device.
constexpr uint32_t kUsageEscape = 0x29;
constexpr uint32_t kUsageSpace = 0x2C;
constexpr uint32_t kIntent = 42;

// A scripted gamepad provider. It answers from plain fields, so a test changes the player's
// situation by writing a field and letting the prompt ask again.
struct Pads : InputIntentProvider {
    uint32_t buttonForIntent(uint32_t intent) override
    {
        // The lookup uses find, not operator[], so asking for an unbound intent adds no entry and
        // answers kNoButton.
        const auto found = mButtons.find(intent);
        return found == mButtons.end() ? InputDeviceButtonImage::kNoButton : found->second;
    }
    uint8_t activeController() const override { return mActive; }
    bool isKeyboardController(uint8_t index) const override { return index == mKeyboardIndex; }
    // Only a mask of exactly 15 is answered with mbAssigned. Any other mask gets false even when a
    // controller is assigned.
    bool usesAssignedController(uint32_t mask) const override { return mask == 15 && mbAssigned; }

    std::map<uint32_t, uint32_t> mButtons;
    uint8_t mActive = kNoController;
    uint8_t mKeyboardIndex = kNoController;
    bool mbAssigned = false;
};

// A scripted keyboard provider. Editing mKeys alone announces nothing; a test calls
// notifyBindingChanged of the base to tell the prompts.
struct Keys : KeyboardIntentProvider {
    int32_t keyForIntent(uint32_t intent) override
    {
        const auto found = mKeys.find(intent);
        return found == mKeys.end() ? InputDeviceButtonImage::kNoKey : found->second;
    }
    // Calls are recorded in order, so a comparison with the whole list also catches a repeated or
    // missing notice.
    void setCurrent(bool current) override { mCalls.push_back(current); }

    std::map<uint32_t, int32_t> mKeys;
    std::vector<bool> mCalls;
};

// The values are copied out of the event, so a test can check them after the dispatch has ended.
struct Heard {
    uint32_t mId;
    int32_t mValue;
    uint32_t mButton;
    uint32_t mController;
    float mHeld;
};

// The stored word carries the address of the test's vector, which must outlive every dispatch to
// this handler. The cast to InputButtonEvent is unchecked, so register the handler only for the
// gamepad button event ids.
void onPressEvent(uint64_t stored, Kiv::Composite::Event& event, uint64_t)
{
    const auto& press = static_cast<const InputButtonEvent&>(event);
    reinterpret_cast<std::vector<Heard>*>(uintptr_t(stored))
        ->push_back({event.mId, event.mValue, press.mButton, press.mController, press.mHeldTime});
}

class PromptTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        // The task system is created before the base fixture starts and destroyed after the base
        // fixture ends. Keep the two orders mirrored.
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        ASSERT_NE(fixedSet(Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mFontHold.setFont(Kiv::Testing::kUiLabelFont, 0xffffffffu);
        // Atlases, theme and style are all in place before any test body runs, because add() steps
        // a frame at once and the prompt resolves its pictures from them.
        Kiv::Testing::addPromptAtlases(*mpHarness->textures());
        createThemeRegistry();
        mpTheme = registerTheme(Kiv::Base::hashFnv1a("prompt-test"));
        ASSERT_NE(mpTheme, nullptr);
        Kiv::Testing::registerPromptStyle(mpTheme, Kiv::Testing::kUiLabelFont);
        // The attached keyboard, the button swap and the system version are process-wide. Their
        // old values are kept here and written back in TearDown, so one test's settings don't leak
        // into the next.
        mbKeyboardWas = Kiv::Platform::isHardwareKeyboardAttached();
        Kiv::Platform::setHardwareKeyboardAttached(true);
        mSwapWas = Kiv::Base::gDeviceInfo.mButtonSwap;
        // The keyboard device reports a keyboard from system version 14.
        mOsMajorWas = Kiv::Base::gDeviceInfo.mOsVersion[0];
        Kiv::Base::gDeviceInfo.mOsVersion[0] = 17;
    }
    void TearDown() override
    {
        // Prompts go first, while the providers, styles and harness they work with are still set
        // up.
        mPrompts.clear();
        // Providers, idiom source and glyph switch are static, shared by all prompts. They are
        // reset even when a test stopped halfway, for instance with the glyphs switched off.
        InputDeviceButtonImage::setGamepadBindingProvider(nullptr);
        InputDeviceButtonImage::setKeyboardBindingProvider(nullptr);
        InputDeviceButtonImage::setIdiomSource(nullptr);
        InputDeviceButtonImage::setGlyphsShown(true);
        Kiv::Base::gDeviceInfo.mButtonSwap = mSwapWas;
        Kiv::Base::gDeviceInfo.mOsVersion[0] = mOsMajorWas;
        Kiv::Platform::setHardwareKeyboardAttached(mbKeyboardWas);
        mFontHold.releaseFont();
        mpHarness.reset();
        // The style tables are static too. Their records were registered against the theme, so
        // they are emptied before the theme registry is destroyed.
        InputDeviceButtonImage::styles().clear();
        Label::styles().clear();
        Image::styles().clear();
        destroyThemeRegistry();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }

    // Creates a prompt, gives it a button and a key, and runs one frame. Each prompt has its own
    // allocation, so a returned reference stays valid when a later add() makes the vector grow.
    InputDeviceButtonImage& add(uint32_t button, int32_t key)
    {
        mPrompts.push_back(std::make_unique<InputDeviceButtonImage>());
        InputDeviceButtonImage& prompt = *mPrompts.back();
        mpHarness->add(prompt);
        // The prompt is already in the list here, hence the minus one: the first lands at x = 8,
        // the second at 48, the third at 88. With a width of 32 this leaves a gap of 8.
        prompt.setPosition({float(8 + 40 * (mPrompts.size() - 1)), 8.0f});
        prompt.setSize(32.0f, 32.0f);
        prompt.setGamepadButton(button);
        prompt.setKeyboardKey(key);
        mpHarness->step();
        return prompt;
    }

    // A pad of the family connected (id = slot + 1 in connection order).
    void connect(uint32_t id, const char* category)
    {
        // A fatal assertion in a helper leaves only the helper. The calling test goes on, so a
        // failure here can be followed by further ones that merely result from the absent pad.
        ASSERT_NE(Kiv::Platform::connectVirtualController(id, category, "Test Pad"), nullptr);
        mpHarness->step();
    }
    // A press and release on the pad, so that the pad was used last.
    void usePad(uint32_t id, const char* element = "buttonY")
    {
        // Press and release each get their own frame, so the input layer sees both states. The
        // default element is not the bottom button, so a prompt for GAMEPAD_BUTTON_BOTTOM is not
        // itself pressed by making the pad current.
        ASSERT_TRUE(mpHarness->pad(id, element, true));
        mpHarness->step();
        ASSERT_TRUE(mpHarness->pad(id, element, false));
        mpHarness->step();
    }
    // Space is the default because no prompt in these tests is bound to it: the keyboard becomes
    // the device used last without a press of the prompt's key.
    void useKeyboard(uint32_t usage = kUsageSpace)
    {
        mpHarness->key(usage, true);
        mpHarness->step();
        mpHarness->key(usage, false);
        mpHarness->step();
    }

    static bool shown(const Kiv::Composite::Node& node) { return node.isShown(); }
    // The glyph's region, "" when it holds no picture.
    static std::string glyph(const InputDeviceButtonImage& prompt)
    {
        // A region name alone does not prove that a picture is there, so the asset is checked
        // first.
        return prompt.mButtonGlyph.mpAsset ? prompt.mButtonGlyph.mImageName : "";
    }
    static std::string keySymbol(const InputDeviceButtonImage& prompt)
    {
        return prompt.mKeyImage.mpAsset ? prompt.mKeyImage.mImageName : "";
    }
    static std::string caption(const InputDeviceButtonImage& prompt)
    {
        // This reads the label's text whether or not the label is drawn. Tests that care about
        // drawing check the label or the key cap as well.
        return prompt.mKeyLabel.getText().str().c_str();
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    TextStyle mFontHold;
    Theme* mpTheme = nullptr;
    std::vector<std::unique_ptr<InputDeviceButtonImage>> mPrompts;
    bool mbKeyboardWas = false;
    uint8_t mSwapWas = 0;
    uint8_t mOsMajorWas = 0;
};

TEST(InputDeviceButtonImage, KeyboardProvidersAreToldWhenTheyChange)
{
    // Setting the same provider twice yields one notice. Replacing it sends false to the old and
    // true to the new one, and clearing sends false to the last. Ending on nullptr also leaves no
    // pointer to these locals behind.
    Keys first;
    Keys second;
    InputDeviceButtonImage::setKeyboardBindingProvider(&first);
    InputDeviceButtonImage::setKeyboardBindingProvider(&first);
    InputDeviceButtonImage::setKeyboardBindingProvider(&second);
    InputDeviceButtonImage::setKeyboardBindingProvider(nullptr);
    EXPECT_EQ(first.mCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(second.mCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(InputDeviceButtonImage::keyboardBindingProvider(), nullptr);
}

TEST(InputDeviceButtonImage, TheGlyphSwitchTellsItsListenersOnlyOnAChange)
{
    // A listener is a plain function plus a context pointer, hence the static member that casts
    // its way back to the object.
    struct Heard {
        static void listen(void* self, bool visible) { static_cast<Heard*>(self)->mValues.push_back(visible); }
        std::vector<bool> mValues;
    } heard;
    ASSERT_TRUE(InputDeviceButtonImage::glyphsShown());
    InputDeviceButtonImage::addGlyphListener(&Heard::listen, &heard);
    // The same function and context are added a second time on purpose. If both entries counted,
    // the list below would read false, false, true, true.
    InputDeviceButtonImage::addGlyphListener(&Heard::listen, &heard);
    // The return value tells whether the switch moved: it is already on here, so the answer is
    // false and no listener is called.
    EXPECT_FALSE(InputDeviceButtonImage::setGlyphsShown(true));
    EXPECT_TRUE(InputDeviceButtonImage::setGlyphsShown(false));
    EXPECT_FALSE(InputDeviceButtonImage::setGlyphsShown(false));
    EXPECT_TRUE(InputDeviceButtonImage::setGlyphsShown(true));
    EXPECT_EQ(heard.mValues, (std::vector<bool>{false, true}));
    // One removal suffices after the two additions, as the unchanged count of 2 shows. The last
    // call below leaves the glyphs on, which the other tests rely on.
    InputDeviceButtonImage::removeGlyphListener(&Heard::listen, &heard);
    InputDeviceButtonImage::setGlyphsShown(false);
    InputDeviceButtonImage::setGlyphsShown(true);
    EXPECT_EQ(heard.mValues.size(), 2u);
}

TEST(InputDeviceButtonImage, GlyphRegionsByControllerTypeAndButton)
{
    // This test runs without the fixture, so it restores the swap itself. The checks in the loop
    // are non-fatal, so the restoring line is reached even when a case fails.
    const uint8_t swapWas = Kiv::Base::gDeviceInfo.mButtonSwap;
    struct Case {
        uint32_t mType;
        uint32_t mButton;
        uint8_t mSwap;
        const char* mpRegion; // null: none
    };
    // Types 3 to 5 give PlayStation regions, 6 and 7 Switch regions, and 0, 1, 2 and 8 Xbox
    // regions. Only buttons 17 and 18 are tried with the swap: with it set, 17 moves from the down
    // to the right button and 18 the other way. Button 3 names the down button directly.
    const Case cases[] = {
        {5, 3, 0, "ps-down-button"},          {5, 17, 0, "ps-down-button"},
        {5, 17, 1, "ps-right-button"},        {5, 18, 0, "ps-right-button"},
        {5, 18, 1, "ps-down-button"},         {3, 0, 0, "ps-left-button"},
        {4, 1, 0, "ps-up-button"},            {0, 3, 0, "xbox-down-button"},
        {1, 4, 0, "xbox-up-d-pad"},           {2, 7, 0, "xbox-left-d-pad"},
        {8, 8, 0, "xbox-right-bumper"},       {6, 9, 0, "switch-left-bumper"},
        {7, 10, 0, "switch-right-joystick-button"}, {2, 11, 0, "xbox-left-joystick-button"},
        {2, 12, 0, "xbox-option-vendor"},     {2, 13, 0, "xbox-option-right"},
        {2, 14, 0, "xbox-option-left"},       {2, 15, 0, "xbox-left-joystick"},
        {2, 16, 0, nullptr},                  {2, 19, 0, nullptr},
        {2, 0xffffffffu, 0, nullptr},
    };
    for (const Case& c : cases) {
        Kiv::Base::gDeviceInfo.mButtonSwap = c.mSwap;
        // The marker text shows that a failed lookup leaves the caller's string alone instead of
        // emptying it.
        std::string region = "untouched";
        const bool found = InputDeviceButtonImage::glyphRegion(c.mType, c.mButton, region);
        EXPECT_EQ(found, c.mpRegion != nullptr) << c.mType << " " << c.mButton;
        EXPECT_EQ(region, c.mpRegion ? c.mpRegion : "untouched") << c.mType << " " << c.mButton;
    }
    Kiv::Base::gDeviceInfo.mButtonSwap = swapWas;

    // Types the input layer never reports keep no look, with the warning.
    for (uint32_t type : {9u, 100u}) {
        // A fresh capture for each type makes the count start at zero. Button 3 is valid for the
        // known types, so the failure comes from the type alone, and the total of 1 rules out any
        // second message.
        Kiv::Testing::LogCapture log;
        std::string region;
        EXPECT_FALSE(InputDeviceButtonImage::glyphRegion(type, 3, region));
        EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, InputDeviceButtonImage::kUnknownTypeWarning), 1u);
        EXPECT_EQ(log.count(), 1u);
    }
}

TEST(InputDeviceButtonImage, KeySymbolsCaptionsAndTheCaptionColour)
{
    // Keys without an entry give an empty string, not null. EXPECT_STREQ tells the two apart, so
    // callers may rely on a usable pointer.
    EXPECT_STREQ(InputDeviceButtonImage::keySymbolRegion(KEY_BACKSPACE), "backspace");
    EXPECT_STREQ(InputDeviceButtonImage::keySymbolRegion(Kiv::Input::KEY_RSHIFT), "shift");
    EXPECT_STREQ(InputDeviceButtonImage::keySymbolRegion(Kiv::Input::KEY_COMMAND), "command");
    EXPECT_STREQ(InputDeviceButtonImage::keySymbolRegion(KEY_A), "");
    EXPECT_STREQ(InputDeviceButtonImage::keySymbolRegion(-1), "");
    EXPECT_STREQ(InputDeviceButtonImage::keyCaption(KEY_ESCAPE), "ESC");
    EXPECT_STREQ(InputDeviceButtonImage::keyCaption(Kiv::Input::KEY_SYSRQ), "PRT SCR");
    EXPECT_STREQ(InputDeviceButtonImage::keyCaption(Kiv::Input::KEY_NUM_LOCK), "") << "a symbol without caption";
    EXPECT_STREQ(InputDeviceButtonImage::keyCaption(-1), "");

    struct Case {
        uint32_t mTint;
        uint32_t mCaption;
    };
    // Bytes run alpha, blue, green, red from the top. Each channel becomes s minus itself, with s
    // the lowest plus the highest channel, capped at 1. For 0x00204060, s is 0x20 + 0x60 = 0x80,
    // which gives 0x60, 0x40, 0x20. White would reach 2, is capped and turns black. Black has s =
    // 0 and would stay black, so white is a case of its own.
    const Case cases[] = {
        {0xffffffffu, 0xff000000u}, // white: black
        {0xff4080c0u, 0xffbf7f3fu}, // red 0.75, green 0.5, blue 0.25: s = 1
        {0xff000000u, 0xffffffffu}, // black: white
        {0x80808080u, 0x807f7f7fu}, // a grey keeps its alpha byte
        {0x00204060u, 0x00604020u}, // s = lo + hi below 1
        {0xff0000ffu, 0xffffff00u}, // pure red
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputDeviceButtonImage::complementColor(c.mTint), c.mCaption) << std::hex << c.mTint;
}

TEST(InputDeviceButtonImage, TheEventRecord)
{
    InputButtonEvent pad(EVENT_GAMEPAD_BUTTON_HOLD, 3, 2, 0.25f, 1.5f);
    EXPECT_EQ(pad.mValue, 7) << "source word 5 + index";
    EXPECT_EQ(pad.getData(), nullptr);
    InputButtonEvent none(EVENT_GAMEPAD_BUTTON_TRIGGERED, 16, InputButtonEvent::kNoController, 0.0f, 0.0f);
    // The same sum with kNoController, 255: 5 + 255 = 260. Listeners can tell a press without a
    // pad by this value.
    EXPECT_EQ(none.mValue, 260);
    std::unique_ptr<Kiv::Composite::Event> copy(pad.clone());
    // The dynamic cast proves that clone() copies the whole derived event and not just its base
    // part. The copy belongs to the caller.
    const auto* clone = dynamic_cast<InputButtonEvent*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->mId, EVENT_GAMEPAD_BUTTON_HOLD);
    EXPECT_EQ(clone->mValue, 7);
    EXPECT_EQ(clone->mButton, 3u);
    EXPECT_EQ(clone->mController, 2u);
    EXPECT_EQ(clone->mFrameTime, 0.25f);
    EXPECT_EQ(clone->mHeldTime, 1.5f);
    // isType names the event class, not the phase: this hold event answers true to the TRIGGERED
    // id and false to its own. Code that must tell a hold from a trigger has to compare mId.
    EXPECT_TRUE(pad.isType(EVENT_GAMEPAD_BUTTON_TRIGGERED));
    EXPECT_FALSE(pad.isType(EVENT_GAMEPAD_BUTTON_HOLD));
}

TEST_F(PromptTest, ConstructionAndStyle)
{
    // With neither a button nor a key, whatever is checked below comes from the constructor and
    // the style.
    InputDeviceButtonImage& prompt = add(InputDeviceButtonImage::kNoButton, InputDeviceButtonImage::kNoKey);
    EXPECT_EQ(prompt.defaultStyleId(), Kiv::Base::hashFnv1a("inputdevice_button"));
    ASSERT_NE(prompt.currentPromptStyle(), nullptr);
    // Children in drawing order, the ring last.
    std::vector<Kiv::Composite::Node*> children;
    // Siblings are drawn in list order, so the ring at the end lies on top of the glyph and the
    // caption.
    for (Kiv::Composite::Node* child = prompt.mpFirstChild; child; child = child->mpNextSibling)
        children.push_back(child);
    EXPECT_EQ(children, (std::vector<Kiv::Composite::Node*>{&prompt.mBackgroundImage, &prompt.mButtonGlyph,
                                                            &prompt.mKeyImage, &prompt.mKeyLabel, &prompt.mHoldRing}));
    EXPECT_EQ(prompt.mKeyLabel.mScaleMode, Label::kScaleFitWidth);
    EXPECT_EQ(prompt.mKeyLabel.getLayoutFlags(), 0x1805u);
    EXPECT_EQ(prompt.mKeyLabel.mCellAlignment, 36u);
    EXPECT_EQ(prompt.mHoldRing.mImageName, "ring") << "the style's ring";
    EXPECT_EQ(prompt.mHoldRing.getColor(), 0xff20c0ffu);
    EXPECT_FALSE(prompt.mHoldRing.isVisible()) << "no ring before a press builds up";
    // The comparison is by address: the background uses the key cap held in the style record
    // itself, not a copy of it.
    EXPECT_EQ(prompt.mBackgroundImage.assetInForce(), &prompt.currentPromptStyle()->mKeyCap);
    prompt.setHoldColor(0xff0000ffu);
    EXPECT_EQ(prompt.mHoldRing.getColor(), 0xff0000ffu);
    // Refreshing applies the style again, which would bring back 0xff20c0ff if the explicit colour
    // were not remembered.
    prompt.refreshState();
    EXPECT_EQ(prompt.mHoldRing.getColor(), 0xff0000ffu) << "an explicit hold colour outlasts the style";
}

TEST_F(PromptTest, TheGlyphFollowsTheControllerFamily)
{
    connect(1, "DualSense");
    InputDeviceButtonImage& prompt = add(Kiv::Input::GAMEPAD_BUTTON_BOTTOM, InputDeviceButtonImage::kNoKey);
    usePad(1);
    EXPECT_EQ(prompt.mControllerType, 5u);
    EXPECT_EQ(glyph(prompt), "ps-down-button");
    EXPECT_EQ(prompt.mButtonGlyph.mImagePath, Kiv::Testing::kControllerAtlas);
    EXPECT_TRUE(prompt.mButtonGlyph.isVisible());
    EXPECT_EQ(prompt.mButtonGlyph.getColor(), 0xffffffffu) << "the style's tint";

    // Writing the global swap does not notify the prompt. Setting the button afterwards makes it
    // look up the region again, and the logical OK button now lands on the right one.
    Kiv::Base::gDeviceInfo.mButtonSwap = 1;
    prompt.setGamepadButton(Kiv::Input::GAMEPAD_LOGICAL_BUTTON_OK);
    EXPECT_EQ(glyph(prompt), "ps-right-button");

    InputDeviceButtonImage& none = add(InputDeviceButtonImage::kNoButton, InputDeviceButtonImage::kNoKey);
    EXPECT_EQ(glyph(none), "") << "button 16 shows nothing";

    // A pad the input layer does not know is drawn as an Xbox One pad.
    ASSERT_TRUE(Kiv::Platform::disconnectVirtualController(1));
    connect(2, "Generic Pad");
    usePad(2);
    // The prompt was created under a PlayStation pad and has had no setter call since the new pad
    // came. Its type went from 5 to 0 through the frames alone.
    EXPECT_EQ(prompt.mControllerType, 0u);
    Kiv::Base::gDeviceInfo.mButtonSwap = 0;
    prompt.setGamepadButton(Kiv::Input::GAMEPAD_BUTTON_RIGHT);
    EXPECT_EQ(glyph(prompt), "xbox-right-button");
}

TEST_F(PromptTest, KeysShowASymbolOrACaptionOnTheKeyCap)
{
    // Only a key is set, so the pad glyph has nothing to offer and the keyboard look must carry
    // the prompt.
    InputDeviceButtonImage& prompt = add(InputDeviceButtonImage::kNoButton, KEY_BACKSPACE);
    useKeyboard();
    EXPECT_EQ(keySymbol(prompt), "backspace");
    EXPECT_TRUE(prompt.mKeyImage.isVisible());
    EXPECT_FALSE(prompt.mButtonGlyph.isVisible());
    EXPECT_EQ(caption(prompt), "");
    EXPECT_EQ(prompt.mKeyImageAspect, 1.0f) << "16 x 16";

    // Without the symbol in the atlas: the caption on the key cap, in the
    // complement of the tint.
    prompt.setSymbolAtlas(Kiv::Testing::kGlyphsAtlas);
    // No frame runs between the setter and this check: changing the atlas resolves the pictures at
    // once.
    EXPECT_EQ(keySymbol(prompt), "");
    EXPECT_EQ(caption(prompt), "BKSP");
    EXPECT_TRUE(shown(prompt.mKeyLabel));
    EXPECT_TRUE(shown(prompt.mBackgroundImage));
    // The tint is still white here, and its complement is black.
    EXPECT_EQ(prompt.mCaptionColor, 0xff000000u);
    EXPECT_EQ(prompt.mKeyLabel.mTextNode.mColor, 0xff000000u);
    // Recolouring changes the key cap and the caption together, so the text keeps its contrast:
    // channels 0x40, 0x80, 0xc0 turn into 0xbf, 0x7f, 0x3f.
    prompt.setColor(0xff4080c0u);
    EXPECT_EQ(prompt.mCaptionColor, 0xffbf7f3fu);
    EXPECT_EQ(prompt.mBackgroundImage.getColor(), 0xff4080c0u);

    // A key without symbol or caption entry takes the keyboard's name.
    prompt.setKeyboardKey(KEY_A);
    EXPECT_EQ(caption(prompt), "A");

    // Without a key cap the caption is drawn in the tint itself.
    prompt.setBackgroundImage(Kiv::Testing::kControllerAtlas, "no-such-cap");
    // The region does not exist in that atlas, so resolving it leaves the background without a
    // picture and inactive.
    prompt.refreshImages();
    EXPECT_FALSE(prompt.mBackgroundImage.isActive());
    // The complement only serves to stand out against the cap. With no cap behind it, the caption
    // uses the tint unchanged.
    EXPECT_EQ(prompt.mCaptionColor, 0xff4080c0u);
}

TEST_F(PromptTest, TheLookFollowsTheDeviceUsedLast)
{
    connect(1, "Xbox One");
    // The prompt has both a button and a key, so a change of look can only come from the choice of
    // device.
    InputDeviceButtonImage& prompt = add(Kiv::Input::GAMEPAD_BUTTON_BOTTOM, KEY_BACKSPACE);
    usePad(1);
    EXPECT_TRUE(prompt.mButtonGlyph.isVisible());
    EXPECT_EQ(glyph(prompt), "xbox-down-button");
    EXPECT_FALSE(prompt.mKeyImage.isVisible());
    EXPECT_FALSE(prompt.mKeyLabel.isVisible());
    EXPECT_FALSE(shown(prompt.mBackgroundImage));

    useKeyboard();
    EXPECT_FALSE(prompt.mButtonGlyph.isVisible());
    EXPECT_TRUE(prompt.mKeyImage.isVisible());
    EXPECT_EQ(keySymbol(prompt), "backspace");
    EXPECT_TRUE(shown(prompt.mBackgroundImage));

    usePad(1);
    EXPECT_TRUE(prompt.mButtonGlyph.isVisible());
    prompt.setForceShowKeyboard(true);
    mpHarness->step();
    // Even a fresh pad press does not win against the forced keyboard look.
    usePad(1);
    EXPECT_FALSE(prompt.mButtonGlyph.isVisible());
    EXPECT_TRUE(prompt.mKeyImage.isVisible());
    prompt.setForceShowKeyboard(false);

    // On a console idiom the pad look shows whatever was used last.
    useKeyboard();
    EXPECT_FALSE(prompt.mButtonGlyph.isVisible());
    // The keyboard was used last, yet the glyph comes back after one frame. The prompt asks for
    // the idiom again while running, so the source may change at any time.
    InputDeviceButtonImage::setIdiomSource([] { return int32_t(3); });
    mpHarness->step();
    EXPECT_TRUE(prompt.mButtonGlyph.isVisible());
    EXPECT_EQ(glyph(prompt), "xbox-down-button");
    // Idiom 2 returns to the rule of the device used last. That is still the keyboard, so the
    // glyph goes away again.
    InputDeviceButtonImage::setIdiomSource([] { return int32_t(2); });
    mpHarness->step();
    EXPECT_FALSE(prompt.mButtonGlyph.isVisible());
}

TEST_F(PromptTest, AnAssignedControllerDecidesTheLook)
{
    connect(1, "DualShock 4");
    Pads pads;
    // Slot 0 is assigned to the player and index 7 stands for the keyboard. The test then moves
    // mActive alone and lets the prompt follow.
    pads.mbAssigned = true;
    pads.mActive = 0;
    pads.mKeyboardIndex = 7;
    InputDeviceButtonImage::setGamepadBindingProvider(&pads);
    InputDeviceButtonImage& prompt = add(Kiv::Input::GAMEPAD_BUTTON_TOP, KEY_BACKSPACE);
    useKeyboard();
    EXPECT_EQ(prompt.mActiveDevice, 0u);
    EXPECT_TRUE(prompt.mButtonGlyph.isVisible()) << "the player's pad, whatever was used last";
    EXPECT_EQ(glyph(prompt), "ps-up-button");
    pads.mActive = 7;
    // No setter is called: one frame is enough for the prompt to ask the provider again.
    mpHarness->step();
    EXPECT_TRUE(prompt.mKeyImage.isVisible()) << "the player plays on the keyboard";
    EXPECT_FALSE(prompt.mButtonGlyph.isVisible());
    pads.mActive = 3; // a slot without a pad
    mpHarness->step();
    // An assigned slot without a pad shows neither look. The prompt does not fall back to the
    // device used last.
    EXPECT_FALSE(prompt.mButtonGlyph.isVisible());
    EXPECT_FALSE(prompt.mKeyImage.isVisible());
}

TEST_F(PromptTest, TheGlyphSwitchSparesExplicitlyEnabledPrompts)
{
    connect(1, "Xbox One");
    InputDeviceButtonImage& plain = add(Kiv::Input::GAMEPAD_BUTTON_BOTTOM, InputDeviceButtonImage::kNoKey);
    InputDeviceButtonImage& kept = add(Kiv::Input::GAMEPAD_BUTTON_BOTTOM, InputDeviceButtonImage::kNoKey);
    // The prompt was enabled already. The explicit call is what exempts it from the glyph switch
    // below.
    kept.setEnabled(true);
    usePad(1);
    ASSERT_EQ(glyph(plain), "xbox-down-button");

    InputDeviceButtonImage::setGlyphsShown(false);
    // The switch reaches existing prompts immediately, with no frame in between.
    EXPECT_EQ(glyph(plain), "");
    EXPECT_FALSE(shown(plain.mBackgroundImage));
    // Switched off, the prompt only stops drawing and stays an active node. An explicit
    // setEnabled(false), further down, makes the node itself inactive.
    EXPECT_TRUE(plain.isActive());
    EXPECT_EQ(glyph(kept), "xbox-down-button");
    mpHarness->step(3);
    EXPECT_EQ(glyph(plain), "") << "the frames keep it hidden";

    InputDeviceButtonImage::setGlyphsShown(true);
    EXPECT_EQ(glyph(plain), "xbox-down-button");

    // Explicitly disabled: the prompt itself goes inactive.
    kept.setEnabled(false);
    EXPECT_FALSE(kept.isActive());
    EXPECT_EQ(glyph(kept), "");
}

TEST_F(PromptTest, IntentsSupplyTheButtonAndKeyNotSetExplicitly)
{
    connect(1, "Xbox One");
    Pads pads;
    pads.mButtons[kIntent] = Kiv::Input::GAMEPAD_BUTTON_BOTTOM;
    Keys keys;
    keys.mKeys[kIntent] = KEY_ESCAPE;
    InputDeviceButtonImage::setGamepadBindingProvider(&pads);
    InputDeviceButtonImage::setKeyboardBindingProvider(&keys);
    InputDeviceButtonImage& prompt = add(InputDeviceButtonImage::kNoButton, InputDeviceButtonImage::kNoKey);
    usePad(1);
    // Setting the intent asks both providers at once, so the button and the key are filled in
    // before the next frame.
    prompt.setIntent(kIntent);
    EXPECT_EQ(prompt.mGamepadButton, uint32_t(Kiv::Input::GAMEPAD_BUTTON_BOTTOM));
    EXPECT_EQ(prompt.mKeyboardKey, int32_t(KEY_ESCAPE));
    EXPECT_EQ(glyph(prompt), "xbox-down-button");

    prompt.setGamepadButton(Kiv::Input::GAMEPAD_BUTTON_RIGHT);
    EXPECT_EQ(glyph(prompt), "xbox-right-button") << "explicit";
    // The binding changes while an explicit button covers it. Left instead of the earlier bottom
    // below proves that the provider is asked anew and no old answer is reused.
    pads.mButtons[kIntent] = Kiv::Input::GAMEPAD_BUTTON_LEFT;
    prompt.setGamepadButton(InputDeviceButtonImage::kNoButton);
    EXPECT_EQ(glyph(prompt), "xbox-left-button") << "16 hands the button back to the intent";

    // A changed key binding reaches the prompt of that intent only.
    useKeyboard();
    EXPECT_EQ(keySymbol(prompt), "escape");
    // From here the map holds backspace, but the prompt keeps escape until a notice for its own
    // intent arrives. The notice for kIntent + 1 must not make it look.
    keys.mKeys[kIntent] = KEY_BACKSPACE;
    keys.notifyBindingChanged(kIntent + 1);
    EXPECT_EQ(keySymbol(prompt), "escape");
    keys.notifyBindingChanged(kIntent);
    EXPECT_EQ(keySymbol(prompt), "backspace");
}

TEST_F(PromptTest, AReplacedKeyboardProviderKeepsNoticesFlowing)
{
    Keys first;
    InputDeviceButtonImage::setKeyboardBindingProvider(&first);
    InputDeviceButtonImage& prompt = add(InputDeviceButtonImage::kNoButton, InputDeviceButtonImage::kNoKey);
    // A new prompt enters itself in the list of the provider that is current at its creation.
    EXPECT_EQ(first.listeners(), (std::vector<InputDeviceButtonImage*>{&prompt}));

    Keys second;
    second.mKeys[kIntent] = KEY_ESCAPE;
    // Replacing the provider moves the existing prompts from the old list to the new one. Without
    // that, the notice sent through the second provider below would reach nobody.
    InputDeviceButtonImage::setKeyboardBindingProvider(&second);
    EXPECT_TRUE(first.listeners().empty());
    EXPECT_EQ(second.listeners(), (std::vector<InputDeviceButtonImage*>{&prompt}));
    useKeyboard();
    prompt.setIntent(kIntent);
    EXPECT_EQ(keySymbol(prompt), "escape");
    second.mKeys[kIntent] = KEY_BACKSPACE;
    second.notifyBindingChanged(kIntent);
    EXPECT_EQ(keySymbol(prompt), "backspace");

    // The prompts are destroyed while the provider still exists, so its list can be checked for
    // leftovers.
    mPrompts.clear();
    EXPECT_TRUE(second.listeners().empty()) << "a prompt that goes leaves the list";
}

TEST_F(PromptTest, PressesOfTheKeySendEventsWithoutAController)
{
    InputDeviceButtonImage& prompt = add(InputDeviceButtonImage::kNoButton, KEY_ESCAPE);
    useKeyboard();
    std::vector<Heard> heard;
    // One handler takes all four ids, so the vector holds the real order of events across the
    // phases.
    for (uint32_t id : {EVENT_GAMEPAD_BUTTON_TRIGGERED, EVENT_GAMEPAD_BUTTON_LONG_TRIGGERED, EVENT_GAMEPAD_BUTTON_HOLD,
                        EVENT_GAMEPAD_BUTTON_RELEASED})
        prompt.addListener(id, Kiv::Composite::EventHandler::function(&onPressEvent, uint64_t(uintptr_t(&heard))));
    prompt.setTimeToHold(0.1f);
    prompt.setHoldTimeInterval(0.05f);
    mpHarness->key(kUsageEscape, true);
    mpHarness->step(10);
    mpHarness->key(kUsageEscape, false);
    mpHarness->step(2);
    // At least a trigger, one hold and a release.
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard.front().mId, EVENT_GAMEPAD_BUTTON_TRIGGERED);
    EXPECT_EQ(heard.front().mValue, 260);
    EXPECT_EQ(heard.front().mController, 255u);
    // 16 is kNoButton: a key press has no pad button to report.
    EXPECT_EQ(heard.front().mButton, 16u);
    EXPECT_EQ(heard.back().mId, EVENT_GAMEPAD_BUTTON_RELEASED);
    // The release carries a held time of 0, not the length of the press that has just ended.
    EXPECT_EQ(heard.back().mHeld, 0.0f);
    uint32_t holds = 0;
    for (const Heard& h : heard) {
        EXPECT_NE(h.mId, EVENT_GAMEPAD_BUTTON_LONG_TRIGGERED) << "long trigger is off";
        holds += h.mId == EVENT_GAMEPAD_BUTTON_HOLD;
    }
    // Held 10 frames of 1/60 s: holds from 0.1 s on, every 0.05 s at most.
    EXPECT_GE(holds, 1u);
    // Ten frames last about 0.167 s. Holds can fall near 0.10 s and 0.15 s, and the next, at 0.20
    // s, would come after the release.
    EXPECT_LE(holds, 2u);
    // The ring is shown only while a press builds up, so it is gone after the release.
    EXPECT_FALSE(prompt.mHoldRing.isVisible());

    // Explicitly disabled prompts track nothing.
    heard.clear();
    // The list was emptied first, so any entry found below must come from the disabled prompt.
    prompt.setEnabled(false);
    mpHarness->key(kUsageEscape, true);
    mpHarness->step(3);
    mpHarness->key(kUsageEscape, false);
    mpHarness->step(2);
    EXPECT_TRUE(heard.empty());
}

TEST_F(PromptTest, TheGameCanNameTheControllerToWatch)
{
    connect(1, "Xbox One");
    connect(2, "Xbox One");
    InputDeviceButtonImage& prompt = add(Kiv::Input::GAMEPAD_BUTTON_BOTTOM, InputDeviceButtonImage::kNoKey);
    // Pad 1 is the one used last, so the event from pad 2 below shows that presses are not limited
    // to that pad.
    usePad(1);
    std::vector<Heard> heard;
    prompt.addListener(EVENT_GAMEPAD_BUTTON_TRIGGERED,
                       Kiv::Composite::EventHandler::function(&onPressEvent, uint64_t(uintptr_t(&heard))));
    const auto tap = [this](uint32_t id) {
        mpHarness->pad(id, "buttonA", true);
        mpHarness->step();
        mpHarness->pad(id, "buttonA", false);
        mpHarness->step();
    };
    tap(2);
    ASSERT_EQ(heard.size(), 1u);
    // Controllers are reported by slot, one below the pad's id: pad 2 is slot 1, and the event
    // value is 5 + 1 = 6.
    EXPECT_EQ(heard[0].mController, 1u) << "any pad: the one that holds the button";
    EXPECT_EQ(heard[0].mValue, 6);

    Kiv::UI::createGlobalRecord();
    // The callback is a plain function pointer, so the lambda cannot capture. Static storage lets
    // it read the value all the same.
    static uint8_t sWatched = 0;
    getGlobalRecord()->mActiveController = {[](void*) { return sWatched; }, nullptr};
    heard.clear();
    // The same tap was reported a moment ago. Only the named controller has changed, so the
    // silence comes from the watch on slot 0.
    tap(2);
    EXPECT_TRUE(heard.empty()) << "slot 0 is watched";
    tap(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].mController, 0u);
    Kiv::UI::destroyGlobalRecord();
}

// Holds the requests of one texture until it is let through.
struct HeldTextures : Kiv::Rasterizer::TextureRequests {
    bool request(const char* url, Kiv::Rasterizer::TextureRecord* texture) override
    {
        if (mHeld == url) {
            // Returning true reports the request as accepted, so the texture counts as on its way
            // and not as failed.
            mWaiting.push_back(texture);
            return true;
        }
        return mpReal->request(url, texture);
    }
    // Hands the waiting textures to the real loader under the same path. The records are only
    // pointed to, so they must still exist at this moment.
    void letThrough()
    {
        for (Kiv::Rasterizer::TextureRecord* texture : mWaiting)
            mpReal->request(mHeld.c_str(), texture);
        mWaiting.clear();
    }

    Kiv::Rasterizer::TextureRequests* mpReal = nullptr;
    std::string mHeld;
    std::vector<Kiv::Rasterizer::TextureRecord*> mWaiting;
};

TEST_F(PromptTest, AnAtlasThatArrivesLateIsShownOnArrival)
{
    Kiv::Rasterizer::ResourceManager& manager = *Kiv::Rasterizer::ResourceManager::getInstance();
    HeldTextures held;
    held.mpReal = manager.getLoader();
    Kiv::Base::String packed;
    // Textures are requested under the hashed path, not the atlas name. Holding the plain name
    // would match no request, and the atlas would load straight away.
    ASSERT_TRUE(Kiv::VFS::hashedPath(Kiv::Testing::kGlyphsAtlas, packed));
    held.mHeld = packed.c_str();
    // The loader is swapped before the prompt exists, so the first request for the atlas is caught
    // as well.
    manager.setLoader(&held);

    connect(1, "Xbox One");
    InputDeviceButtonImage& prompt = add(Kiv::Input::GAMEPAD_BUTTON_BOTTOM, InputDeviceButtonImage::kNoKey);
    prompt.setSymbolAtlas(Kiv::Testing::kGlyphsAtlas);
    usePad(1);
    // Exactly one request waits, although several frames have run: a pending atlas is not
    // requested again.
    ASSERT_EQ(held.mWaiting.size(), 1u);
    EXPECT_EQ(glyph(prompt), "") << "nothing to show yet";
    held.letThrough();
    // Nothing is set on the prompt after the arrival. It picks up the picture through the frames.
    mpHarness->step(2);
    EXPECT_EQ(glyph(prompt), "xbox-down-button");
    // The real loader goes back before held leaves scope, or the manager would keep a pointer to a
    // dead object.
    manager.setLoader(held.mpReal);
}

TEST_F(PromptTest, BadInputShowsNothing)
{
    connect(1, "Xbox One");
    // An empty builder gives a style with neither an atlas nor a font, so cases that use it have
    // nothing to fall back on.
    StyleRecord* bare = InputDeviceButtonImage::styles().registerStyle(mpTheme, "bare", StyleBuilder{}, nullptr);
    ASSERT_NE(bare, nullptr);
    struct Case {
        const char* mpName;
        uint32_t mButton;
        int32_t mKey;
        const char* mpAtlas; // null: the style's
        const char* mpStyle; // null: the default
        bool mbPad;
    };
    const Case cases[] = {
        {"unknown button", 99, InputDeviceButtonImage::kNoKey, nullptr, nullptr, true},
        {"unknown key", InputDeviceButtonImage::kNoButton, 200, nullptr, nullptr, false},
        {"negative key", InputDeviceButtonImage::kNoButton, -7, nullptr, nullptr, false},
        {"no atlas at all", 3, KEY_BACKSPACE, nullptr, "bare", true},
        {"no atlas for keys", 3, KEY_BACKSPACE, nullptr, "bare", false},
        {"missing atlas", 3, KEY_BACKSPACE, "build://Missing.atlas", nullptr, true},
        {"missing atlas for keys", 3, KEY_BACKSPACE, "build://Missing.atlas", "bare", false},
    };
    for (const Case& c : cases) {
        // Prompts pile up over the loop, so every later step also runs the earlier bad ones again.
        InputDeviceButtonImage& prompt = add(c.mButton, c.mKey);
        if (c.mpStyle)
            prompt.setStyleName(c.mpStyle);
        if (c.mpAtlas)
            prompt.setSymbolAtlas(c.mpAtlas);
        if (c.mbPad)
            usePad(1);
        else
            useKeyboard();
        // Several frames run so that a picture put up late, not only one set at once, would be
        // noticed.
        mpHarness->step(3);
        EXPECT_EQ(glyph(prompt), "") << c.mpName;
        EXPECT_EQ(keySymbol(prompt), "") << c.mpName;
        // A caption may be set, but without a font it draws nothing.
        EXPECT_TRUE(caption(prompt).empty() ||
                    prompt.mKeyLabel.mTextNode.getFont() == Kiv::Composite::kNoFontSet)
            << c.mpName;
        EXPECT_FALSE(prompt.mBackgroundImage.isActive()) << c.mpName;
    }

    // A missing symbol atlas with a font falls back to the caption.
    InputDeviceButtonImage& fallback = add(InputDeviceButtonImage::kNoButton, KEY_BACKSPACE);
    // Unlike the bare cases above, this prompt keeps the default style and with it a font, so the
    // caption and its key cap can replace the symbol.
    fallback.setSymbolAtlas("build://Missing.atlas");
    mpHarness->step();
    EXPECT_EQ(caption(fallback), "BKSP");
    EXPECT_TRUE(fallback.mBackgroundImage.isActive());

    // Intents without providers change nothing.
    InputDeviceButtonImage& orphan = add(InputDeviceButtonImage::kNoButton, InputDeviceButtonImage::kNoKey);
    // The fixture sets no providers, so the intent finds nobody to ask and both values stay at
    // their none markers.
    orphan.setIntent(kIntent);
    EXPECT_EQ(orphan.mGamepadButton, InputDeviceButtonImage::kNoButton);
    EXPECT_EQ(orphan.mKeyboardKey, InputDeviceButtonImage::kNoKey);
    EXPECT_EQ(orphan.mActiveDevice, InputDeviceButtonImage::kAutomaticDevice);
    mpHarness->step(2);
}

TEST_F(PromptTest, WithoutAKeyboardDeviceNoCaptionShows)
{
    Kiv::Input::shutdownInput();
    // The input layer is restarted with every default part except the keyboard, before the prompt
    // is created, so the prompt never meets a keyboard device.
    Kiv::Input::initInput(Kiv::Input::kDefaultInputFlags & ~Kiv::Input::INPUT_INIT_KEYBOARD);
    InputDeviceButtonImage& prompt = add(InputDeviceButtonImage::kNoButton, KEY_A);
    // Without a keyboard device no key press can bring up the keyboard look, so it has to be
    // forced.
    prompt.setForceShowKeyboard(true);
    mpHarness->step(2);
    // KEY_A has no symbol, and its caption is the name the keyboard device gives. With no device
    // there is no text, and the empty key cap is not shown either.
    EXPECT_EQ(caption(prompt), "");
    EXPECT_FALSE(prompt.mBackgroundImage.isActive());
    // A symbol needs no keyboard device.
    prompt.setKeyboardKey(KEY_BACKSPACE);
    EXPECT_EQ(keySymbol(prompt), "backspace");
}

} // namespace
