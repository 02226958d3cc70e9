// The game theme's HUD and plaque-bar styles drawn on the device from the
// packed data, against four goldens, byte for byte whatever the number of
// rasteriser threads: Testing/Golden/kit/hud-styles.png (six HUD labels,
// the small button up and down, the icon button, the medium blue button up
// and disabled, the score table's header off and on, a zone icon, the game
// mode message's check box off and on) and kit/plaque-bars.png (the eight
// plaque-bar styles at 60 % of their maximum with the drain still at 80 %),
// kit/ability-buttons.png (one hero's primary, heavy, dash and tool buttons
// ready and unavailable, the mask style, a tool button showing its keyboard
// glyph, the keyboard made the device it shows by a key press) and
// kit/plaques.png (the five plaques of the kit-plaques scenario at 70 %
// with the default counter at 3 and a bounty counter at 4 hung on each).
#include "Client/UI/Tests/Gpu/ThemeGoldenPage.h"

#include "Client/Components/CCapturePointRep.h"
#include "Client/Components/CFenActorRepDelegate.h"
#include "Client/Helpers/BuffCounterAttachment.h"
#include "Client/UI/Kit/AbilityButtonStyles.h"
#include "Client/UI/Kit/PlaqueBarStyles.h"
#include "Client/Views/HUD/AbilityButtonVC.h"
#include "Client/UI/Kit/PlaqueStyles.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/UI/BuffCounterControl.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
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

TEST_F(HudStylesGoldenTest, OneHerosAbilityButtonsReadyAndUnavailableTheMaskAndAToolsKeyboardGlyph)
{
    using Kiv::Solvane::AbilityButtonVC;
    struct Shown {
        const char* mpStyle;
        // 2 ready (the UP block), 7 unavailable (the DISABLED block).
        uint32_t mState;
        bool mbGlyph;
    };
    const Shown shown[] = {
        {"abilitybutton_solvane_primary_zev", 2, false},      {"abilitybutton_solvane_heavy_zev", 2, false},
        {"abilitybutton_solvane_dash_zev", 2, false},         {"abilitybutton_solvane_skill_common_001", 2, false},
        {"abilitybutton_solvane_primary_zev", 7, false},      {"abilitybutton_solvane_heavy_zev", 7, false},
        {"abilitybutton_solvane_dash_zev", 7, false},         {"abilitybutton_solvane_skill_common_001", 7, false},
        {"abilitybutton_solvane_mask", 2, false},             {"abilitybutton_solvane_skill_common_001", 2, true},
    };
    showPage();
    uint32_t index = 0;
    AbilityButtonVC* glyphed = nullptr;
    for (const Shown& entry : shown) {
        SCOPED_TRACE(entry.mpStyle);
        auto& button = own<AbilityButtonVC>();
        button.setStyleName(entry.mpStyle);
        ASSERT_NE(button.buttonStyle(), nullptr);
        // Centred: the ready ones and the mask above, the unavailable ones
        // below, the glyph's tool button last.
        const uint32_t column = index < 4 ? index : index < 8 ? index - 4 : index == 8 ? 4 : 0;
        const uint32_t line = index < 4 || index == 8 ? 0 : index < 8 ? 1 : 2;
        button.setPosition({110.0f + 200.0f * float(column), 90.0f + 165.0f * float(line)});
        button.setFixedSize({110, 110});
        button.setSize(110.0f, 110.0f);
        button.setShowGlyph(entry.mbGlyph);
        mPage.addChild(&button, false);
        Kiv::Solvane::AbilityButtonDisplay display;
        display.state = entry.mState;
        display.charges = 1.0f;
        display.maxCharges = 1.0f;
        display.isTraySlot = true;
        button.display(display);
        glyphed = entry.mbGlyph ? &button : glyphed;
        ++index;
    }
    // A key press makes the keyboard the device the glyph shows.
    mpHarness->step();
    mpHarness->key(0x2c, true);
    mpHarness->step();
    mpHarness->key(0x2c, false);
    ASSERT_NE(glyphed, nullptr);
    glyphed->mpGlyph->refreshState();
    expectGolden("kit/ability-buttons");
}

TEST_F(HudStylesGoldenTest, TheFivePlaquesAtSeventyPercentWithTheirCounters)
{
    namespace G = Kiv::Gameplay;
    const struct {
        const char* mpStyle;
        const char* mpName;
    } shown[] = {
        {"plaque_solvane_character", "Ally"},
        {"plaque_solvane_npc", "Trader"},
        {G::CFenActorRepDelegate::kSelfStyle, "Me"},
        {G::CCapturePointRep::kPlaqueStyle, nullptr},
        {"plaque_solvane_name_only", "Sign"},
    };
    std::vector<G::PlaqueWidget*> plaques;
    std::vector<G::BuffCounterControl*> counters;
    // Centres: three plaques above, two below.
    const Kiv::Math::Vector2 centres[] = {{180.0f, 150.0f}, {512.0f, 150.0f}, {844.0f, 150.0f}, {300.0f, 390.0f},
                                          {724.0f, 390.0f}};
    uint32_t index = 0;
    for (const auto& entry : shown) {
        SCOPED_TRACE(entry.mpStyle);
        // Placed, not sized: a plaque measures itself.
        showPage();
        auto& plaque = own<G::PlaqueWidget>();
        plaque.setPosition(centres[index++]);
        mPage.addChild(&plaque, false);
        plaque.setStyleName(entry.mpStyle);
        ASSERT_NE(plaque.widgetStyle(), nullptr);
        if (entry.mpName)
            plaque.setNameTextAndRefresh(WString(entry.mpName), false);
        for (uint32_t row = 0; row < G::kPlaqueRows; ++row) {
            plaque.setSlotMaximum(row, 0, 100.0f);
            plaque.setSlotValue(row, 0, 70.0f, false);
        }
        if (entry.mpStyle == G::CCapturePointRep::kPlaqueStyle) {
            G::CCapturePointRep::setUpBar(plaque, 100.0f);
            plaque.setSlotValue(0, 0, 70.0f, false);
        }
        const struct {
            uint32_t mId;
            int32_t mCount;
        } hung[] = {{Kiv::Base::hashFnv1a(Kiv::Solvane::kBuffCounterDefaultStyle), 3}, {0x4693e186u, 4}};
        float y = -48.0f;
        for (const auto& one : hung) {
            auto& counter = own<G::BuffCounterControl>();
            plaque.mAttachments.addChild(&counter, true);
            counter.setStyleId(one.mId);
            counter.setPosition({0.0f, y});
            y -= 44.0f;
            Kiv::Client::setBuffCounterCount(counter, one.mCount);
            // Sized by its measure, as the plaque's owner sizes it.
            counter.setSizePair2(counter.sizeHint());
            counters.push_back(&counter);
        }
        plaques.push_back(&plaque);
    }
    mpHarness->step(1, 30.0f);
    for (G::PlaqueWidget* plaque : plaques)
        plaque->layoutRows();
    expectGolden("kit/plaques");
    for (G::BuffCounterControl* counter : counters)
        counter->removeFromParent(false);
}

} // namespace
