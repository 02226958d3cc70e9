// The style hooks of the styled tags, through the registry as a theme
// document reaches them: a style enters its class's table of the theme
// under its key's hash, once, with its parent's hash and a reader bound to
// it, and leaves by its key.
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/ImageButton.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/List.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/RadioButton.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Controls/Switch.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/TabNavigator.h"
#include "KivUI/Controls/TextField.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Controls/Tooltip.h"
#include "KivUI/Controls/WaitingSymbol.h"
#include "KivUI/StyleTable.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/MarkupPanelButton.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivUIML/Registration/ElementRegistration.h"
#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
using Kiv::Base::hashFnv1a;

struct StyledTag {
    const char* mpTag;
    ClassStyleRegistry& (*mpStyles)();
};

template <class T>
ClassStyleRegistry& stylesOf()
{
    return T::styles();
}

// Every styled tag of the markup core, with the class table its styles go to.
const StyledTag kStyledTags[] = {
    {"Image", &stylesOf<Image>},
    {"Label", &stylesOf<Label>},
    {"PanelButton", &stylesOf<MarkupPanelButton>},
    {"ProgressBar", &stylesOf<ProgressBar>},
    {"PushButton", &stylesOf<PushButton>},
    {"ImageButton", &stylesOf<ImageButton>},
    {"ToggleButton", &stylesOf<ToggleButton>},
    {"CheckBox", &stylesOf<CheckBox>},
    {"RadioButton", &stylesOf<RadioButton>},
    {"Slider", &stylesOf<Slider>},
    {"WaitingSymbol", &stylesOf<WaitingSymbol>},
    {"TabNavigator", &stylesOf<TabNavigator>},
    {"TabBar", &stylesOf<TabBar>},
    {"Dropdown", &stylesOf<Dropdown>},
    {"TextField", &stylesOf<TextField>},
    {"List", &stylesOf<List>},
    {"ListItem", &stylesOf<ListItem>},
    {"Tooltip", &stylesOf<Tooltip>},
    {"Switch", &stylesOf<Switch>},
    {"InputDeviceButtonImage", &stylesOf<InputDeviceButtonImage>},
    {"TabButton", &stylesOf<ToggleButton>},
};

// The plaque bar's control lives in the game; its hooks come with the game's
// markup kit, so the core registration leaves the tag without any.
constexpr const char* kGameStyledTag = "PlaqueBar";

class StyleHookTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        createThemeRegistry();
        mpTheme = registerTheme(9);
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        for (const StyledTag& row : kStyledTags)
            row.mpStyles().clear();
        destroyThemeRegistry();
    }

    // The record of the key in the class's table of the test theme.
    const StyleRecord* record(const StyledTag& row, const char* key) const
    {
        StyleTable* table = row.mpStyles().findTable(mpTheme->getId());
        return table ? table->find(hashFnv1a(key)) : nullptr;
    }
    uint32_t count(const StyledTag& row) const
    {
        StyleTable* table = row.mpStyles().findTable(mpTheme->getId());
        return table ? table->count() : 0;
    }

    Theme* mpTheme = nullptr;
    const UIMLTypeRegistry& mRegistry = UIMLTypeRegistry::get();
};

TEST_F(StyleHookTable, AStyleEntersOnceUnderItsKeyAndLeavesByIt)
{
    for (const StyledTag& row : kStyledTags) {
        SCOPED_TRACE(row.mpTag);
        const uint32_t tag = hashFnv1a(row.mpTag);
        const AttachHook attach = mRegistry.styleReaderForTag(tag);
        const DetachHook detach = mRegistry.styleRemoverForTag(tag);
        ASSERT_NE(attach, nullptr);
        ASSERT_NE(detach, nullptr);

        auto style = Testing::makeStyle("k", {});
        style->mParent = "p";
        ASSERT_TRUE(attach(mpTheme, style.get()));
        const StyleRecord* entry = record(row, "k");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->mId, hashFnv1a("k"));
        EXPECT_EQ(entry->mParentId, hashFnv1a("p"));
        EXPECT_EQ(entry->mpTheme, mpTheme);
        EXPECT_FALSE(entry->mbBuilt);
        EXPECT_NE(entry->mBuilder.mpFunction, nullptr);
        EXPECT_EQ(entry->mBuilder.mState, uint64_t(reinterpret_cast<uintptr_t>(style.get())));

        // A second style of the key is refused and the first stays.
        auto again = Testing::makeStyle("k", {});
        EXPECT_FALSE(attach(mpTheme, again.get()));
        EXPECT_EQ(record(row, "k"), entry);
        EXPECT_EQ(entry->mBuilder.mState, uint64_t(reinterpret_cast<uintptr_t>(style.get())));
        EXPECT_EQ(count(row), 1u);

        // What is no style, or has no theme, enters nothing.
        BaseElement plain;
        EXPECT_FALSE(attach(mpTheme, &plain));
        EXPECT_FALSE(attach(nullptr, again.get()));
        EXPECT_EQ(count(row), 1u);

        // Detaching nothing or an absent key changes nothing; the key frees
        // its record (the leak check sees it go).
        detach(mpTheme, nullptr);
        detach(mpTheme, "absent");
        detach(nullptr, "k");
        EXPECT_EQ(record(row, "k"), entry);
        detach(mpTheme, "k");
        EXPECT_EQ(record(row, "k"), nullptr);
        EXPECT_EQ(count(row), 0u);
    }
}

TEST_F(StyleHookTable, OnlyTheStyledTagsHaveHooks)
{
    uint32_t tagCount = 0;
    const ElementTag* tags = builtInElementTags(tagCount);
    ASSERT_EQ(tagCount, 91u);
    uint32_t hooked = 0;
    for (uint32_t i = 0; i < tagCount; ++i) {
        SCOPED_TRACE(tags[i].mpName);
        bool styled = false;
        for (const StyledTag& row : kStyledTags)
            styled = styled || std::string(row.mpTag) == tags[i].mpName;
        EXPECT_EQ(mRegistry.styleReaderForTag(tags[i].mKey) != nullptr, styled);
        EXPECT_EQ(mRegistry.styleRemoverForTag(tags[i].mKey) != nullptr, styled);
        hooked += styled ? 1 : 0;
        if (std::string(tags[i].mpName) == kGameStyledTag) {
            EXPECT_TRUE(tags[i].mbControl) << "a control, styled by the game's kit";
        }
    }
    EXPECT_EQ(hooked, 21u);
    // The toggle button's pair serves the tab button too.
    EXPECT_EQ(mRegistry.styleReaderForTag(hashFnv1a("ToggleButton")), mRegistry.styleReaderForTag(hashFnv1a("TabButton")));
    EXPECT_EQ(mRegistry.styleRemoverForTag(hashFnv1a("ToggleButton")),
              mRegistry.styleRemoverForTag(hashFnv1a("TabButton")));
}

} // namespace
