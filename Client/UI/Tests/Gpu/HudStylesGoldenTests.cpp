// The game theme's HUD and plaque-bar styles drawn on the device from the
// packed data, against two goldens, byte for byte whatever the number of
// rasteriser threads: Testing/Golden/kit/hud-styles.png (six HUD labels,
// the small button up and down, the icon button, the medium blue button up
// and disabled, the score table's header off and on, a zone icon, the game
// mode message's check box off and on) and kit/plaque-bars.png (the eight
// plaque-bar styles at 60 % of their maximum with the drain still at 80 %).
#include "Client/UI/Tests/Gpu/ThemeGoldenPage.h"

#include "Client/UI/Kit/PlaqueBarStyles.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/ToggleButton.h"

namespace {

namespace U = Kiv::UI;
using Kiv::Base::WString;

using HudStylesGoldenTest = Kiv::Testing::ThemeGoldenPage;

TEST_F(HudStylesGoldenTest, TheHudsLabelsButtonsToggleIconAndCheckBox)
{
    const char* const labels[] = {"label_hud_banner",     "label_hud_announcement", "label_hud_scoreboard_score",
                                  "label_scoreTableAlly", "label_scoreTableEnemy",  "label_hud_flyout_damage"};
    // The labels down the left; the two medium buttons (their minimum is
    // wider than asked) on the right; the rest along the bottom.
    for (int i = 0; i < 6; ++i)
        place<U::Label>(labels[i], 16.0f, 8.0f + 64.0f * float(i), 440.0f, 60.0f).setText(WString("123 HUD"), true);
    for (int disabled = 0; disabled < 2; ++disabled) {
        auto& medium =
            place<U::PushButton>(nullptr, 470.0f, 2.0f + 204.0f * float(disabled), 240.0f, 96.0f, 0x58718559u);
        medium.setText(WString("Ready"));
        medium.setEnabled(disabled == 0);
    }
    for (int down = 0; down < 2; ++down) {
        auto& small = place<U::PushButton>(nullptr, 16.0f + 130.0f * float(down), 416.0f, 120.0f, 72.0f, 0xc030e628u);
        small.setText(WString("Go"));
        if (down)
            small.setState(U::kStateDown, 1);
    }
    place<U::PushButton>(nullptr, 276.0f, 408.0f, 120.0f, 96.0f, 0x182e47d5u);
    for (int on = 0; on < 2; ++on) {
        auto& header =
            place<U::ToggleButton>("togglebutton_scoreTableHeader", 410.0f + 170.0f * float(on), 420.0f, 160.0f, 64.0f);
        header.setText(WString("Score"));
        header.setToggled(on == 1, false);
    }
    place<U::Image>(nullptr, 754.0f, 412.0f, 96.0f, 96.0f, 0xbbd60f69u);
    for (int on = 0; on < 2; ++on)
        place<U::CheckBox>("checkbox_gamemode_message", 864.0f + 80.0f * float(on), 424.0f, 72.0f, 72.0f)
            .setToggled(on == 1, false);
    expectGolden("kit/hud-styles");
}

TEST_F(HudStylesGoldenTest, TheEightBarsAtSixtyPercentWithTheirDrainsAtEighty)
{
    uint32_t row = 0;
    for (const auto& entry : Kiv::Solvane::GameTheme::kPlaqueBars) {
        SCOPED_TRACE(entry.mpName);
        auto& bar = place<U::PlaqueBar>(entry.mpName, 16.0f + 504.0f * float(row % 2), 24.0f + 120.0f * float(row / 2),
                                        480.0f, 48.0f);
        ASSERT_NE(bar.barStyle(), nullptr);
        // The first layer alone makes the total.
        for (uint32_t slot = 1; slot < bar.slotCount(); ++slot)
            bar.setMaximum(slot, 0.0f);
        bar.setMaximum(0, 100.0f);
        bar.setValue(0, 80.0f, false);
        bar.setValue(0, 60.0f, true);
        ++row;
    }
    expectGolden("kit/plaque-bars");
}

} // namespace
