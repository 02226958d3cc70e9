// The game theme's menu styles drawn on the device from the packed data,
// against two goldens, byte for byte whatever the number of rasteriser
// threads: Testing/Golden/kit/menu-buttons.png (four menu labels, the blue
// button up and disabled, the gold button of fixed height, the whole gold
// button, a play-menu tile up and hovered) and kit/menu-lists.png (a text
// field unfocused and in error, a dropdown, a list of two items with the
// second selected, the main menu's root tab bar of three tabs, the gear
// inventory's progress bar at half).
#include "Client/UI/Tests/Gpu/ThemeGoldenPage.h"

#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/List.h"
#include "KivUI/Controls/PanelButton.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/TextField.h"

namespace {

namespace U = Kiv::UI;
using Kiv::Base::WString;

using MenuStylesGoldenTest = Kiv::Testing::ThemeGoldenPage;

TEST_F(MenuStylesGoldenTest, TheMenusLabelsAndButtons)
{
    const char* const labels[] = {"label_popup_header", "label_inventory_itemheader", "label_rewards_sectiontitle",
                                  "label_tutorial_big"};
    for (int i = 0; i < 4; ++i)
        place<U::Label>(labels[i], 16.0f, 16.0f + 64.0f * float(i), 480.0f, 56.0f).setText(WString("Menu text"), true);
    for (int disabled = 0; disabled < 2; ++disabled) {
        auto& blue = place<U::PushButton>(nullptr, 528.0f, 16.0f + 88.0f * float(disabled), 220.0f, 72.0f, 0x735c7798u);
        blue.setText(WString(disabled ? "Locked" : "Play"));
        blue.setEnabled(disabled == 0);
    }
    place<U::PushButton>(nullptr, 768.0f, 16.0f, 240.0f, 87.0f, 0xa814cbacu).setText(WString("Gold"));
    place<U::PushButton>(nullptr, 768.0f, 120.0f, 240.0f, 72.0f, 0xb705f9aau).setText(WString("Claim"));
    for (int hover = 0; hover < 2; ++hover) {
        auto& tile = place<U::PanelButton>("panelbutton_playmenu_tile", 16.0f + 420.0f * float(hover), 280.0f, 400.0f,
                                           220.0f);
        if (hover)
            tile.setState(U::kStateFocused, 1); // the hovered state
    }
    expectGolden("kit/menu-buttons");
}

TEST_F(MenuStylesGoldenTest, TheMenusTextFieldsListsTabsAndProgressBar)
{
    for (int error = 0; error < 2; ++error) {
        auto& field = place<U::TextField>("textfield_solvane", 16.0f, 16.0f + 88.0f * float(error), 400.0f, 72.0f);
        field.setText(WString(error ? "taken" : "Hero"));
        field.setError(error == 1);
    }
    auto& dropdown = place<U::Dropdown>("dropdown_solvane", 16.0f, 200.0f, 400.0f, 72.0f);
    Kiv::Base::Array<WString> options;
    options.add(WString("Normal"));
    options.add(WString("Hard"));
    dropdown.setOptions(options);
    auto& list = place<U::List>("list_solvane", 448.0f, 16.0f, 300.0f, 256.0f);
    for (const char* text : {"Friends", "Rivals"}) {
        auto& item = own<U::ListItem>();
        item.setStyleName("listitem_solvane");
        item.setText(WString(text));
        list.addSelectableItem(&item, false);
    }
    list.selectItem(1);
    ASSERT_TRUE(list.isItemSelected(1));
    U::ListItem* second = nullptr;
    for (auto& node : mControls)
        if (auto* item = dynamic_cast<U::ListItem*>(node.get()))
            second = item;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->mTextNode.mColor, 0xff000000u) << "the selected item's text is black";
    auto& tabs = place<U::TabBar>("tabbar_mainMenu_rootTabBar", 16.0f, 296.0f, 992.0f, 160.0f);
    for (const char* caption : {"Play", "Heroes", "Store"})
        tabs.addTab(WString(caption), "", "", "");
    tabs.selectTab(0, false);
    auto& bar = place<U::ProgressBar>("progressbar_gearInventory_itemxp", 780.0f, 16.0f, 220.0f, 48.0f);
    bar.setProgress(false, 0.5f);
    expectGolden("kit/menu-lists");
}

} // namespace
