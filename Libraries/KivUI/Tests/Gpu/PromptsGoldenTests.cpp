// Input prompts and an image button drawn on a UI harness root on the Metal
// stand-in, on the prompt fixture atlases: top row a DualSense's bottom
// button (green diamond), an Xbox pad's right button (red disc), a key cap
// with "ESC", the backspace symbol on its key cap and a prompt whose hold
// ring stands at 50 % after a held second; below, an image button whose
// face is a plaque with a glare over it and the caption "PLAY".
// One golden.
#include "../../../KivComposite/Tests/TextFixture.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivUI/Controls/ImageButton.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Theme.h"
#include "Platform/GameController/ControllerList.h"
#include "Testing/PromptFixtures.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Kiv::Composite::Testing::wide;
using Kiv::UI::ImageButton;
using Kiv::UI::InputDeviceButtonImage;

class PromptsGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(sansSet(12, Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128, true);
        ASSERT_TRUE(mpHarness->ok());
        Kiv::Testing::addPromptAtlases(*mpHarness->textures());
        Kiv::UI::createThemeRegistry();
        Kiv::UI::Theme* theme = Kiv::UI::registerTheme(Kiv::Base::hashFnv1a("prompts-golden"));
        ASSERT_NE(theme, nullptr);
        Kiv::Testing::registerPromptStyle(theme, Kiv::Testing::kUiLabelFont);
        registerImageButtonStyle(theme);
        mSwapWas = Kiv::Base::gDeviceInfo.mButtonSwap;
        Kiv::Base::gDeviceInfo.mButtonSwap = 0;
    }
    void TearDown() override
    {
        mPrompts.clear();
        mpButton.reset();
        Kiv::Base::gDeviceInfo.mButtonSwap = mSwapWas;
        InputDeviceButtonImage::styles().clear();
        ImageButton::styles().clear();
        Kiv::UI::Label::styles().clear();
        Kiv::UI::Image::styles().clear();
        Kiv::UI::destroyThemeRegistry();
        mpHarness.reset();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }

    static void registerImageButtonStyle(Kiv::UI::Theme* theme)
    {
        Kiv::UI::StyleRecord* record =
            ImageButton::styles().registerStyle(theme, "imagebutton", Kiv::UI::StyleBuilder{}, nullptr);
        ASSERT_NE(record, nullptr);
        for (Kiv::UI::ImageButtonStyle& state : ImageButton::Styles::of(record)->mData.mStates) {
            state.mMainAsset.loadQuad(Kiv::Testing::kUiAtlas, "plaque");
            state.mMainAsset.mColor = 0xffffffffu;
            state.mOverlayAsset.loadQuad(Kiv::Testing::kUiAtlas, "glare");
            state.mCaption.setFont(Kiv::Testing::kUiLabelFont, 0xff602010u);
        }
    }

    InputDeviceButtonImage& add(float x, uint32_t button, int32_t key)
    {
        mPrompts.push_back(std::make_unique<InputDeviceButtonImage>());
        InputDeviceButtonImage& prompt = *mPrompts.back();
        mpHarness->add(prompt);
        prompt.setPosition({x, 12.0f});
        prompt.setSize(36.0f, 36.0f);
        prompt.setGamepadButton(button);
        prompt.setKeyboardKey(key);
        return prompt;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::vector<std::unique_ptr<InputDeviceButtonImage>> mPrompts;
    std::unique_ptr<ImageButton> mpButton;
    uint8_t mSwapWas = 0;
};

TEST_F(PromptsGoldenTest, GlyphsKeysRingAndImageButton)
{
    // Slot 0 a DualSense, slot 1 an Xbox One pad.
    ASSERT_NE(Kiv::Platform::connectVirtualController(1, "DualSense", "DualSense Wireless Controller"), nullptr);
    ASSERT_NE(Kiv::Platform::connectVirtualController(2, "Xbox One", "Xbox Wireless Controller"), nullptr);
    mpHarness->step();

    InputDeviceButtonImage& ps = add(8, Kiv::Input::GAMEPAD_BUTTON_BOTTOM, -1);
    ps.setDeviceIndex(0);
    InputDeviceButtonImage& xbox = add(56, Kiv::Input::GAMEPAD_BUTTON_RIGHT, -1);
    xbox.setDeviceIndex(1);
    InputDeviceButtonImage& caption = add(104, InputDeviceButtonImage::kNoButton, Kiv::Input::KEY_ESCAPE);
    caption.setSymbolAtlas(Kiv::Testing::kGlyphsAtlas);
    caption.setForceShowKeyboard(true);
    InputDeviceButtonImage& symbol = add(152, InputDeviceButtonImage::kNoButton, Kiv::Input::KEY_BACKSPACE);
    symbol.setForceShowKeyboard(true);
    InputDeviceButtonImage& ring = add(206, Kiv::Input::GAMEPAD_BUTTON_TOP, -1);
    ring.setDeviceIndex(0);
    ring.setLongTrigger(true);

    mpButton = std::make_unique<ImageButton>();
    mpHarness->add(*mpButton);
    mpButton->setPosition({68.0f, 70.0f});
    mpButton->setSize(120.0f, 48.0f);
    mpButton->mOverlayLabel.setText(wide("PLAY"), true);
    mpButton->invalidateLayout(false);

    // The pad becomes the device used last, then its top button is held for
    // half the time to hold (2 s).
    ASSERT_TRUE(mpHarness->pad(1, "buttonY", true));
    mpHarness->step();
    ASSERT_TRUE(mpHarness->pad(1, "buttonY", false));
    mpHarness->step();
    ASSERT_TRUE(mpHarness->pad(1, "buttonY", true));
    mpHarness->step(60);

    EXPECT_EQ(ps.mButtonGlyph.mImageName, "ps-down-button");
    EXPECT_EQ(xbox.mButtonGlyph.mImageName, "xbox-right-button");
    EXPECT_STREQ(caption.mKeyLabel.getText().str().c_str(), "ESC");
    EXPECT_EQ(caption.mCaptionColor, 0xff000000u);
    EXPECT_EQ(symbol.mKeyImage.mImageName, "backspace");
    EXPECT_EQ(ring.mButtonGlyph.mImageName, "ps-up-button");
    EXPECT_TRUE(ring.mHoldRing.isShown());
    EXPECT_NEAR(ring.mHoldRing.mWindingEnd, 0.5f, 1e-4f);
    EXPECT_EQ(mpButton->mOverlayImage.assetInForce(), &mpButton->currentImageButtonStyle()->mOverlayAsset);
    EXPECT_EQ(mpHarness->matchSnapshot("prompts"), "");
    ASSERT_TRUE(mpHarness->pad(1, "buttonY", false));
    mpHarness->step();
}

} // namespace
