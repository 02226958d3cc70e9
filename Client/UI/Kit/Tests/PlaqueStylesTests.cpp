// The game theme's plaque styles: a buff counter attached under the built
// theme, asking for no style, resolves to the table's default and its look;
// the capture point's plaque resolves to its plate with one bar row.
#include "Client/UI/Kit/GameTheme.h"
#include "Client/UI/Kit/PlaqueStyles.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Node/Node.h"
#include "KivGameplay/Client/UI/BuffCounterControl.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivUI/Theme.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

namespace {

using Kiv::Gameplay::BuffCounterControl;

// Attaches plaque controls to a bare composite node under a registered theme and checks which
// style records they resolve to. The buff counter gets its style from being attached alone, while
// the capture plaque is given a name and is then followed from its widget style down to the bar
// style its first row names. The style registries are shared between tests, so the teardown
// empties them, the plaque ones by name, and destroys the theme registry last.
class PlaqueStylesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        BuffCounterControl::styles().clear();
        Kiv::UI::PlaqueBar::styles().clear();
        Kiv::Gameplay::PlaqueWidget::styles().clear();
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
    // Only the low three bytes are compared, red lowest: 209 + 157 × 256 = 40401, or 0x009dd1.
    // Opacity is kept apart in mAlpha and checked on its own.
    EXPECT_EQ(style->mNormal.mColor & 0xffffffu, 209u | (157u << 8) | (0u << 16));
    EXPECT_FLOAT_EQ(style->mNormal.mAlpha, 1.0f);
    EXPECT_FLOAT_EQ(style->mNormal.mScale, 0.66f);
    EXPECT_LT(style->mThreshold, 0) << "no threshold";
    // The threshold variant is filled in even though the negative threshold marks it as not in
    // use.
    EXPECT_EQ(style->mThresholdVariant.mColor & 0xffffffu, 0u);
    EXPECT_FLOAT_EQ(style->mThresholdVariant.mAlpha, 1.2f);
    EXPECT_FLOAT_EQ(style->mThresholdVariant.mScale, 1.2f);
    EXPECT_EQ(style->mbRepeat, 0);
    EXPECT_EQ(style->mLabelStyle, "plaqueattachment_solvane_buffcounter_label_default");
    // The control is a local, so it is taken from its holder before either of them is destroyed.
    control.removeFromParent(false);
}

TEST_F(PlaqueStylesTest, AnAtlasTheThemeAlreadyNamesIsKept)
{
    // A null theme has to be accepted quietly, even at this point, before a theme registry exists.
    Kiv::Solvane::GameTheme::registerPlaqueStyles(nullptr);
    Kiv::UI::createThemeRegistry();
    Kiv::UI::Theme* theme = Kiv::UI::registerTheme(Kiv::Base::hashFnv1a("plaque-theme"));
    ASSERT_NE(theme, nullptr);
    // The order matters: the resource is set before the plaque styles are registered, so
    // registration finds the name taken and has to leave it as it is.
    theme->setResource("Atlas_HudImages", "build://Other.atlas");
    Kiv::Solvane::GameTheme::registerPlaqueStyles(theme);
    EXPECT_STREQ(theme->resource("Atlas_HudImages"), "build://Other.atlas");
    Kiv::Composite::Node holder;
    BuffCounterControl control;
    holder.addChild(&control, true);
    ASSERT_NE(control.counterStyle(), nullptr);
    // The kept atlas must also reach the style record, which shows that the picture follows the
    // theme resource and not a fixed path.
    EXPECT_EQ(control.counterStyle()->mImage.mAtlasPath, "build://Other.atlas");
    control.removeFromParent(false);
}

// The capture point's plaque (the name its component asks for) holds the
// capture bar in slot 0 over the plaque's width and keeps the ammunition
// row of the game's plain plaque.
TEST_F(PlaqueStylesTest, TheCapturePlaqueHoldsTheCaptureBar)
{
    const uint32_t id = Kiv::Solvane::registerTheme();
    ASSERT_NE(id, 0u);
    Kiv::Composite::Node holder;
    Kiv::Gameplay::PlaqueWidget plaque;
    holder.addChild(&plaque, true);
    // Named after attaching, so the style asked for here has to replace whatever the plaque
    // resolved when it joined the holder.
    plaque.setStyleName("plaque_solvane_capturepoint");
    const Kiv::Gameplay::PlaqueWidgetStyle* style = plaque.widgetStyle();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->mMinimumWidth, 226u);
    EXPECT_EQ(style->mRows[0].mbEnabled, 1);
    EXPECT_EQ(style->mRows[0].mBarStyle, "plaquebar_solvane_capturepoint");
    EXPECT_EQ(style->mRows[0].mHeight, 36u);
    // Row 1 is not the capture point's own; its bar style is the secondary ammunition one.
    EXPECT_EQ(style->mRows[1].mBarStyle, "plaquebar_solvane_secondary_ammo");

    plaque.setSlotMaximum(0, 0, 4.0f);
    plaque.setSlotValue(0, 0, 2.0f, false);
    // Reads the style from the live row, so the name stored in the widget style must also be found
    // in the bars' separate registry.
    const Kiv::UI::PlaqueBarStyle* bar = plaque.row(0)->barStyle();
    ASSERT_NE(bar, nullptr) << "the row's bar style " << style->mRows[0].mBarStyle << " is registered";
    EXPECT_EQ(bar->mKind, 1);
    EXPECT_EQ(bar->mTickSpacing, 0.0f) << "no ticks";
    const uint32_t fill = Kiv::Rasterizer::ResourceManager::regionNameHash("plaque_primary_angle_fill");
    EXPECT_EQ(bar->mSlots[0].mFill[0].mEntryHash, fill);
    EXPECT_EQ(bar->mSlots[0].mBackground.mEntryHash,
              Kiv::Rasterizer::ResourceManager::regionNameHash("plaque_primary_angle_base"));
    plaque.removeFromParent(false);
}

} // namespace
