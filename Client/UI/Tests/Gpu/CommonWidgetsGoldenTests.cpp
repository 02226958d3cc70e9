// The game theme's common widgets drawn on the device from the data this
// build packed (its atlases and fonts): the three push buttons up and
// disabled, the toggle button off, on and disabled, the check box, radio
// button and switch on, a slider at 0.4, a tooltip beside its anchor, a tab
// bar with two tabs and a label, against one golden
// (Testing/Golden/kit/common-widgets.png), byte for byte whatever the
// number of rasteriser threads. The switch on draws its green track with
// the round thumb at its right end.
#include "Client/UI/Tests/Gpu/ThemeGoldenPage.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/RadioButton.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Controls/Switch.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Controls/Tooltip.h"

#include <gtest/gtest.h>

namespace {

namespace U = Kiv::UI;
using Kiv::Base::WString;

class CommonWidgetsGoldenTest : public Kiv::Testing::ThemeGoldenPage {};

TEST_F(CommonWidgetsGoldenTest, TheThemesCommonWidgets)
{
    const char* const buttons[] = {"pushbutton_solvane", "pushbutton_solvane_smaller", "pushbutton_minimal"};
    for (int i = 0; i < 3; ++i) {
        for (int disabled = 0; disabled < 2; ++disabled) {
            auto& button = place<U::PushButton>(buttons[i], 16.0f + 336.0f * float(i), 16.0f + 88.0f * float(disabled),
                                                320.0f, 72.0f);
            button.setText(WString(disabled ? "Locked" : "Play"));
            button.setEnabled(disabled == 0);
        }
    }
    for (int i = 0; i < 3; ++i) {
        auto& toggle = place<U::ToggleButton>("togglebutton_solvane", 16.0f + 176.0f * float(i), 200.0f, 160.0f, 64.0f);
        toggle.setToggled(i == 1, false);
        toggle.setEnabled(i != 2);
    }
    place<U::CheckBox>("checkbox_solvane", 560.0f, 200.0f, 64.0f, 64.0f).setToggled(true, false);
    place<U::RadioButton>("radiobutton_solvane", 648.0f, 200.0f, 64.0f, 64.0f).setToggled(true, false);
    place<U::Switch>("switch_solvane", 736.0f, 200.0f, 128.0f, 64.0f).setToggled(true, false);
    auto& slider = place<U::Slider>("slider_solvane", 16.0f, 296.0f, 480.0f, 64.0f);
    slider.setFraction(0.4f);
    auto& tabs = place<U::TabBar>("tabbar_standard", 16.0f, 392.0f, 480.0f, 96.0f);
    tabs.addTab(WString("Heroes"), "", "", "");
    tabs.addTab(WString("Powers"), "", "", "");
    auto& label = place<U::Label>("label_solvane", 528.0f, 408.0f, 480.0f, 64.0f);
    label.setText(WString("The run awaits"), true);
    auto& anchor = place<U::Label>("label_solvane", 520.0f, 296.0f, 8.0f, 64.0f);
    auto& tooltip = place<U::Tooltip>("tooltip_solvane", 552.0f, 296.0f, 400.0f, 64.0f);
    tooltip.show(WString("A tip for the run"), &anchor, U::Tooltip::kRight);
    tooltip.makeVisible();
    expectGolden("kit/common-widgets");
}

} // namespace
