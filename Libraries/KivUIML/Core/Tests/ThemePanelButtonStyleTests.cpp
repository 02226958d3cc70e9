// The built-in "panelbutton" style the document manager gives markup panel
// buttons with each theme: it takes the look of the controls library's
// panel-button table of that theme.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivUI/Controls/PanelButton.h"
#include "KivUI/StyleTable.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/MarkupPanelButton.h"
#include "Testing/RecordingBackend.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;

// How often a library look was built, to see records built once.
int gLookBuilds = 0;

// A library look: the minimum width of every state is the builder's word,
// the down state plays a sound and bounces.
void buildLook(Control& control, uint64_t width)
{
    ++gLookBuilds;
    ButtonStyleStates& states = PanelButton::Styles::of(control.mpStyle)->mData;
    for (ButtonStyle& state : states.mStates) {
        state.mMinWidth = uint32_t(width);
        state.mMinHeight = 56;
    }
    states.mStates[kStateDown].mSoundOnDown = "press";
    states.mStates[kStateDown].mpPressed = &pressBounce;
    states.mStates[kStateDown].mpReleased = &releaseBounce;
}

// A library look with a picture per state: "fill", the down state
// "fill-red".
void buildPictureLook(Control& control, uint64_t)
{
    ButtonStyleStates& states = PanelButton::Styles::of(control.mpStyle)->mData;
    for (uint32_t state = 0; state < ButtonStyleStates::kStateCount; ++state)
        states.mStates[state].mAsset.loadQuad(Kiv::Testing::kUiAtlas, state == kStateDown ? "fill-red" : "fill");
}

class ThemePanelButtonStyle : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLookBuilds = 0;
        createThemeRegistry();
        mpTheme = registerTheme(kTheme);
        ASSERT_NE(mpTheme, nullptr);
        mpManager = UIMLDocumentManager::create();
        ASSERT_NE(mpManager, nullptr);
    }
    void TearDown() override
    {
        UIMLDocumentManager::destroy();
        MarkupPanelButton::styles().clear();
        PanelButton::styles().clear();
        destroyThemeRegistry();
    }

    void addLook(const char* name, uint64_t width)
    {
        ASSERT_NE(PanelButton::styles().registerStyle(mpTheme, name, StyleBuilder{&buildLook, width}, nullptr),
                  nullptr);
    }

    static constexpr uint32_t kTheme = 7;
    Theme* mpTheme = nullptr;
    UIMLDocumentManager* mpManager = nullptr;
};

TEST_F(ThemePanelButtonStyle, AButtonTakesTheLibraryLookOfItsTheme)
{
    addLook("panelbutton", 200);
    mpManager->setTheme(kTheme);
    StyleTable* table = MarkupPanelButton::styles().findTable(kTheme);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->contains(MarkupPanelButton::kDefaultStyleId));

    MarkupPanelButton button;
    button.applyStyle();
    for (uint8_t state = 0; state < 4; ++state) {
        const ButtonStyle* look = button.stateStyle(state);
        ASSERT_NE(look, nullptr) << int(state);
        EXPECT_EQ(look->mMinWidth, 200u) << int(state);
        EXPECT_EQ(look->mMinHeight, 56u) << int(state);
        EXPECT_EQ(look->mMaxWidth, 0xffffu) << int(state);
    }
    const ButtonStyle* down = button.stateStyle(kStateDown);
    EXPECT_EQ(down->mSoundOnDown, "press");
    EXPECT_EQ(down->mpPressed, &pressBounce);
    EXPECT_EQ(down->mpReleased, &releaseBounce);
    EXPECT_EQ(button.stateStyle(kStateUp)->mpPressed, nullptr);
    EXPECT_EQ(button.mMinWidth, 200u) << "the refresh applied the copied minimum";

    // Built once: a second button reads the built record.
    MarkupPanelButton second;
    second.applyStyle();
    EXPECT_EQ(gLookBuilds, 1);
    EXPECT_EQ(second.stateStyle(kStateUp)->mMinWidth, 200u);
}

// A markup style that extends "panelbutton" runs its reader with its own
// key: the library look of that key when the theme has one, else the
// library's default look.
TEST_F(ThemePanelButtonStyle, TheLookIsTheOneOfTheStylesOwnKey)
{
    struct Case {
        const char* mKey;
        std::vector<std::pair<const char*, uint64_t>> mLooks;
        uint32_t mWidth;
    };
    const Case cases[] = {
        {"panelbutton", {{"panelbutton", 200}, {"wide", 320}}, 200},
        {"wide", {{"panelbutton", 200}, {"wide", 320}}, 320},
        {"narrow", {{"panelbutton", 200}, {"wide", 320}}, 200},
        // A look table without "panelbutton" falls back to nothing.
        {"narrow", {{"wide", 320}}, 0},
        // An empty table, or none at all, copies nothing.
        {"panelbutton", {}, 0},
    };
    for (const Case& c : cases) {
        PanelButton::styles().clear();
        MarkupPanelButton::styles().clear();
        UIMLDocumentManager::destroy();
        mpManager = UIMLDocumentManager::create();
        for (const auto& [name, width] : c.mLooks)
            addLook(name, width);
        if (c.mLooks.empty()) {
            ASSERT_NE(PanelButton::styles().tableForTheme(kTheme), nullptr);
        }
        mpManager->setTheme(kTheme);
        if (std::string(c.mKey) != "panelbutton")
            MarkupPanelButton::styles().registerStyle(mpTheme, c.mKey, StyleBuilder{}, "panelbutton");

        MarkupPanelButton button;
        button.setStyleName(c.mKey);
        button.applyStyle();
        ASSERT_NE(button.mpStyle, nullptr) << c.mKey;
        EXPECT_EQ(button.mpStyle->mId, Kiv::Base::hashFnv1a(c.mKey)) << "the markup record stays the button's";
        for (uint8_t state = 0; state < 4; ++state)
            EXPECT_EQ(button.stateStyle(state)->mMinWidth, c.mWidth) << c.mKey << " looks " << c.mLooks.size();
    }
}

// Each state's picture comes along with its own texture reference: the
// markup record keeps drawing after the library look is gone, and the atlas
// is freed once both are.
TEST_F(ThemePanelButtonStyle, TheStatePicturesComeAlongAndOutliveTheLibraryLook)
{
    ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
    {
        Kiv::Testing::RecordingBackend backend;
        auto textures = std::make_unique<Kiv::Testing::UiAtlasTextures>();
        Kiv::Rasterizer::ResourceManager* manager = Kiv::Rasterizer::ResourceManager::getInstance();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(PanelButton::styles().registerStyle(mpTheme, "panelbutton", StyleBuilder{&buildPictureLook, 0},
                                                      nullptr),
                  nullptr);
        mpManager->setTheme(kTheme);
        {
            MarkupPanelButton button;
            button.applyStyle();
            ASSERT_NE(button.stateStyle(kStateUp), nullptr);
            const ImageAsset& up = button.stateStyle(kStateUp)->mAsset;
            const ImageAsset& down = button.stateStyle(kStateDown)->mAsset;
            ASSERT_TRUE(up.hasContent());
            ASSERT_TRUE(down.hasContent());
            SkinRegions upRegions;
            SkinRegions downRegions;
            ASSERT_TRUE(up.regions(upRegions));
            ASSERT_TRUE(down.regions(downRegions));
            EXPECT_EQ(upRegions.mpRegions[0]->x(), 0u) << "fill";
            EXPECT_EQ(downRegions.mpRegions[0]->x(), 16u) << "fill-red";
            EXPECT_NE(button.asset(), nullptr);

            // The library look goes; the copies still draw.
            PanelButton::styles().clear();
            EXPECT_TRUE(button.stateStyle(kStateUp)->mAsset.hasContent());
            EXPECT_TRUE(button.stateStyle(kStateDown)->mAsset.hasContent());
            button.mpStyle = nullptr;
        }
        UIMLDocumentManager::destroy();
        mpManager = nullptr;
        MarkupPanelButton::styles().clear();
        EXPECT_EQ(manager->recordsInUse(), 0u) << "every reference was given back";
        EXPECT_EQ(manager->handlesInUse(), 0u);
        textures.reset();
    }
    Kiv::Base::TaskSystem::destroy();
}

TEST_F(ThemePanelButtonStyle, OnlyAChangedThemeThatExistsIsGivenTheStyle)
{
    addLook("panelbutton", 200);
    // No theme of that id: nothing is registered.
    mpManager->setTheme(99);
    EXPECT_EQ(MarkupPanelButton::styles().findTable(99), nullptr);
    EXPECT_EQ(mpManager->theme(), 99u);

    mpManager->setTheme(kTheme);
    MarkupPanelButton button;
    button.applyStyle();
    StyleRecord* record = button.mpStyle;
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->mbBuilt);
    // The same theme again changes nothing: the record stays built.
    mpManager->setTheme(kTheme);
    EXPECT_TRUE(record->mbBuilt);
    EXPECT_EQ(gLookBuilds, 1);

    // Back after another theme: the record is initialised again in place,
    // so the button that holds it stays valid and reads it afresh.
    mpManager->setTheme(99);
    mpManager->setTheme(kTheme);
    EXPECT_FALSE(record->mbBuilt);
    EXPECT_EQ(button.mpStyle, record);
    EXPECT_EQ(button.stateStyle(kStateUp)->mMinWidth, 0u) << "defaults until applied again";
    button.applyStyle();
    EXPECT_EQ(button.stateStyle(kStateUp)->mMinWidth, 200u);

    // The manager withdraws the style when it goes.
    button.mpStyle = nullptr;
    UIMLDocumentManager::destroy();
    ASSERT_NE(MarkupPanelButton::styles().findTable(kTheme), nullptr);
    EXPECT_FALSE(MarkupPanelButton::styles().findTable(kTheme)->contains(MarkupPanelButton::kDefaultStyleId));
}

} // namespace
