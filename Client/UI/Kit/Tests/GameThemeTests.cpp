// The game's theme: "theme-01" registered through the built-in theme over
// the game's atlases and fonts (not mounted here, so its
// pictures and fonts stay empty), with the game's resources and the busy
// overlay's label style on top, handed to the markup layer.
#include "Client/UI/Kit/GameTheme.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/DefaultTheme.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class GameThemeTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Kiv::Testing::clearThemeStyles();
        Kiv::UI::destroyThemeRegistry();
    }
};

} // namespace

TEST_F(GameThemeTest, TheGameRegistersTheBuiltInThemeWithItsOwnResourcesAndStyles)
{
    ASSERT_EQ(Kiv::UI::getThemeRegistry(), nullptr);
    const uint32_t id = Kiv::Solvane::registerTheme();
    EXPECT_EQ(id, Kiv::Base::hashFnv1a("theme-01"));
    EXPECT_EQ(Kiv::UI::currentThemeId(), id);
    Kiv::UI::Theme* theme = Kiv::UI::findTheme(id);
    ASSERT_NE(theme, nullptr);
    struct Resource {
        const char* mName;
        const char* mValue;
    };
    const Resource resources[] = {
        {"controls_atlas", "build://MenuImages.atlas"},
        {"icons_atlas", "build://Icons.atlas"},
        {"font_regular", "build://UI/ThemeSolvane/Fonts2/QuasimodaP1.font"},
        {"font_heading", "build://UI/ThemeSolvane/Fonts2/QuasimodaP3.font"},
        {"font_detail", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
        {"font_bold", "build://UI/ThemeSolvane/Fonts2/QuasimodaB1.font"},
        {"Atlas_MenuImages", "build://MenuImages.atlas"},
        {"Font_CommonH2", "build://UI/ThemeSolvane/Fonts2/QuasimodaP2.font"},
        {"Sound_Button_Trigger", "event:/UI/UI_Pause_Minor"},
    };
    for (const Resource& resource : resources)
        EXPECT_STREQ(theme->resource(resource.mName), resource.mValue) << resource.mName;

    // The built-in styles are there, and the busy overlay's label is the
    // game's own, without a base.
    Kiv::UI::StyleTable* labels = Kiv::UI::Label::styles().findTable(id);
    ASSERT_NE(labels, nullptr);
    const Kiv::UI::StyleRecord* waiting = labels->find(Kiv::Base::hashFnv1a("label_waiting"));
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->mParentId, 0u);
    EXPECT_NE(labels->find(Kiv::Base::hashFnv1a("label-heading")), nullptr);
    ASSERT_NE(Kiv::UI::PushButton::styles().findTable(id), nullptr);
    EXPECT_NE(Kiv::UI::PushButton::styles().findTable(id)->find(0xeee74ae9u), nullptr);

    // Again (a second start-up in one process): the same theme, no second
    // entry.
    EXPECT_EQ(Kiv::Solvane::registerTheme(), id);
    EXPECT_EQ(Kiv::UI::getThemeRegistry()->mThemeIds.count(), 1u);
}

TEST_F(GameThemeTest, ApplyingTheThemeHandsItToTheMarkupLayer)
{
    Kiv::UI::UIMLDocumentManager* documents = Kiv::UI::UIMLDocumentManager::create();
    ASSERT_NE(documents, nullptr);
    const uint32_t id = Kiv::Solvane::applyGameTheme();
    EXPECT_EQ(Kiv::Solvane::GameTheme::themeId, id);
    EXPECT_EQ(documents->theme(), id);
    Kiv::UI::UIMLDocumentManager::destroy();
}
