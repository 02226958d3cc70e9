// The game theme's plaque styles: a buff counter attached under the built
// theme, asking for no style, resolves to the table's default and its look.
#include "Client/UI/Kit/GameTheme.h"
#include "Client/UI/Kit/PlaqueStyles.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Node/Node.h"
#include "KivGameplay/Client/UI/BuffCounterControl.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivUI/Theme.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

namespace {

using Kiv::Gameplay::BuffCounterControl;

class PlaqueStylesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        BuffCounterControl::styles().clear();
        Kiv::Testing::clearThemeStyles();
        Kiv::UI::destroyThemeRegistry();
    }
};

TEST_F(PlaqueStylesTest, ABuffCounterUnderTheGameThemeTakesTheDefaultStyle)
{
    const uint32_t id = Kiv::Solvane::registerTheme();
    ASSERT_NE(id, 0u);
    Kiv::UI::Theme* theme = Kiv::UI::findTheme(id);
    ASSERT_NE(theme, nullptr);
    EXPECT_STREQ(theme->resource("Atlas_HudImages"), "build://HudImages.atlas");

    Kiv::Composite::Node holder;
    BuffCounterControl control;
    holder.addChild(&control, true);
    const Kiv::Gameplay::BuffCounterStyle* style = control.counterStyle();
    ASSERT_NE(style, nullptr);
    ASSERT_NE(control.mpStyle, nullptr);
    EXPECT_EQ(control.mpStyle->mId, Kiv::Base::hashFnv1a("plaqueattachment_solvane_buffcounter_default"));
    EXPECT_EQ(style->mImage.mAtlasPath, "build://HudImages.atlas");
    EXPECT_EQ(style->mImage.mEntryHash, Kiv::Rasterizer::ResourceManager::regionNameHash("whiteSquare"));
    EXPECT_EQ(style->mNormal.mColor & 0xffffffu, 209u | (157u << 8) | (0u << 16));
    EXPECT_FLOAT_EQ(style->mNormal.mAlpha, 1.0f);
    EXPECT_FLOAT_EQ(style->mNormal.mScale, 0.66f);
    EXPECT_LT(style->mThreshold, 0) << "no threshold";
    EXPECT_EQ(style->mThresholdVariant.mColor & 0xffffffu, 0u);
    EXPECT_FLOAT_EQ(style->mThresholdVariant.mAlpha, 1.2f);
    EXPECT_FLOAT_EQ(style->mThresholdVariant.mScale, 1.2f);
    EXPECT_EQ(style->mbRepeat, 0);
    EXPECT_EQ(style->mLabelStyle, "plaqueattachment_solvane_buffcounter_label_default");
    control.removeFromParent(false);
}

TEST_F(PlaqueStylesTest, AnAtlasTheThemeAlreadyNamesIsKept)
{
    Kiv::Solvane::registerPlaqueStyles(nullptr);
    Kiv::UI::createThemeRegistry();
    Kiv::UI::Theme* theme = Kiv::UI::registerTheme(Kiv::Base::hashFnv1a("plaque-theme"));
    ASSERT_NE(theme, nullptr);
    theme->setResource("Atlas_HudImages", "build://Other.atlas");
    Kiv::Solvane::registerPlaqueStyles(theme);
    EXPECT_STREQ(theme->resource("Atlas_HudImages"), "build://Other.atlas");
    Kiv::Composite::Node holder;
    BuffCounterControl control;
    holder.addChild(&control, true);
    ASSERT_NE(control.counterStyle(), nullptr);
    EXPECT_EQ(control.counterStyle()->mImage.mAtlasPath, "build://Other.atlas");
    control.removeFromParent(false);
}

} // namespace
