// The game theme's common widgets drawn on the device from the data this
// build packed (its atlases and fonts): the three push buttons up and
// disabled, the toggle button off, on and disabled, the check box, radio
// button and switch on, a slider at 0.4, a tooltip beside its anchor, a tab
// bar with two tabs and a label, against one golden
// (Testing/Golden/kit/common-widgets.png), byte for byte whatever the
// number of rasteriser threads. The switch on draws its green track with
// the round thumb at its right end.
#include "Client/UI/Kit/GameTheme.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/RadioButton.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Controls/Switch.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Controls/Tooltip.h"
#include "KivUI/Theme.h"
#include "KivVFS/FileSystem.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace U = Kiv::UI;
using Kiv::Base::WString;

class CommonWidgetsGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::VFS::createFileSystem(false);
        Kiv::Composite::createFontManager();
        ASSERT_TRUE(Kiv::VFS::mount("build", Kiv::Testing::buildPath("Data").c_str(), false));
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(512, 256, true);
        ASSERT_TRUE(mpHarness->ok());
        Kiv::Testing::serveShippedPictures(*mpHarness->textures());
        Kiv::Solvane::GameTheme::build();
        ASSERT_NE(Kiv::Solvane::GameTheme::themeId, 0u);
    }
    void TearDown() override
    {
        mPage.detachChildren(false, false);
        for (Kiv::Composite::Node* node : mShown)
            node->removeFromParent(false);
        mControls.clear();
        Kiv::Testing::clearThemeStyles();
        U::destroyThemeRegistry();
        Kiv::Solvane::GameTheme::themeId = 0;
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
        Kiv::Composite::GlyphAtlas::destroy();
        Kiv::Composite::destroyFontManager();
        Kiv::VFS::destroyFileSystem();
    }

    // The control at (x, y), w x h, in the style, on
    // a page of 1024 x 512 design points drawn at half size.
    template <class Control> Control& place(const char* style, float x, float y, float w, float h)
    {
        if (mShown.empty()) {
            mPage.setScale({0.5f, 0.5f});
            mPage.setPosition({0.0f, 0.0f});
            mpHarness->add(mPage);
            mShown.push_back(&mPage);
        }
        auto control = std::make_unique<Control>();
        Control& made = *control;
        made.setStyleName(style);
        made.setSize(w, h);
        made.setPosition({x, y});
        mPage.addChild(&made, false);
        mControls.push_back(std::move(control));
        return made;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::vector<std::unique_ptr<Kiv::Composite::Node>> mControls;
    std::vector<Kiv::Composite::Node*> mShown;
    Kiv::Composite::LayoutNode mPage;
};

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
    mpHarness->step(2, 60.0f);
    const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "kit/common-widgets", true), "");
}

} // namespace
