// The HUD's prompts as the player sees them, from the shipped layouts and
// the HUD's atlas compiled from its source, drawn on the device and
// compared with their golden byte for byte, whatever the number of
// rasteriser threads: a portal's tooltip with its header, label, three
// reward icons and the glyph of the pad button that presses it, beside a
// plain prompt button with its caption and glyph. A pad is the device used
// last, so the pad's glyphs show. The glyphs come from the prompt fixture's
// controller atlas.
#include "Client/Views/HUD/HUDPortalTooltip.h"
#include "Client/Views/HUD/InputDevicePushButton.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/Layout.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "Testing/PromptFixtures.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/ShippedMarkupStage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
using Kiv::Base::hashFnv1a;

Kiv::UI::InputDeviceButtonImage* glyphOf(S::InputDevicePushButton& button)
{
    return dynamic_cast<Kiv::UI::InputDeviceButtonImage*>(
        button.controller().getView()->existingMember(hashFnv1a(S::InputDevicePushButton::kInputImageName)));
}

TEST(HudPromptGoldenTest, APortalTooltipWithRewardsAndItsGlyphBesideAPlainPrompt)
{
    Kiv::Testing::ShippedMarkupStage stage;
    ASSERT_NO_FATAL_FAILURE(stage.setUp());
    Kiv::Testing::UiHarness& harness = stage.harness();
    Kiv::Testing::addPromptAtlases(*harness.textures());
    std::string error;
    ASSERT_TRUE(Kiv::Testing::addHudTextures(*harness.textures(), error)) << error;
    // A pad press: the pad is the device used last.
    ASSERT_TRUE(harness.connectPad(1));
    ASSERT_TRUE(harness.pad(1, "buttonA", true));
    harness.step(1, 60.0f);
    ASSERT_TRUE(harness.pad(1, "buttonA", false));
    harness.step(1, 60.0f);
    ASSERT_NE(Kiv::Input::getLastInputKinds() & Kiv::UI::ActionBindingList::kGamepad, 0u);
    {
        // Both at the HUD's design size on a root of 1080 points' height
        // drawn at 256 pixels and zoomed twice: the tooltip on the left,
        // the prompt on the right.
        C::LayoutNode design;
        const float scale = 2.0f * 256.0f / 1080.0f;
        design.setScale({scale, scale});
        design.setSize(512.0f / scale, 256.0f / scale);
        harness.add(design);

        S::HUDPortalTooltip tooltip;
        ASSERT_TRUE(tooltip.hasDocument());
        design.addChild(&tooltip, false);
        tooltip.setPosition({90.0f, 190.0f});
        tooltip.setHeader(Kiv::Base::WString("Portal of Storms"));
        tooltip.setLabel(Kiv::Base::WString("Enter"));
        tooltip.setGamepadButton(Kiv::Input::GAMEPAD_BUTTON_BOTTOM);
        Kiv::Base::Array<Kiv::Base::String> rewards;
        for (const char* icon : {"reward_gold", "reward_gem", "reward_key"})
            rewards.add(Kiv::Base::String("build://HudImages.atlas:") + icon);
        tooltip.setRewards(rewards);
        ASSERT_EQ(tooltip.rewardRows().count(), 3u);

        S::InputDevicePushButton prompt;
        ASSERT_TRUE(prompt.hasDocument());
        design.addChild(&prompt, false);
        prompt.setPosition({620.0f, 230.0f});
        prompt.setLabel(Kiv::Base::WString("Shop"));
        prompt.setGamepadButton(Kiv::Input::GAMEPAD_BUTTON_RIGHT);

        harness.step(2, 60.0f);
        // The pad's glyph shows on both.
        for (S::InputDevicePushButton* button : {static_cast<S::InputDevicePushButton*>(&tooltip), &prompt}) {
            Kiv::UI::InputDeviceButtonImage* glyph = glyphOf(*button);
            ASSERT_NE(glyph, nullptr);
            EXPECT_TRUE(glyph->isVisible());
        }
        const Kiv::Testing::RgbaImage image = harness.snapshot();
        const std::string result =
            image.rgba.empty() ? "no image" : Kiv::Testing::matchOrWriteGolden(image, "hud/portal-tooltip", true);
        prompt.removeFromParent(false);
        tooltip.removeFromParent(false);
        design.removeFromParent(false);
        EXPECT_EQ(result, "");
    }
    stage.tearDown();
}

} // namespace
