// The platform-family icon's own style registry: its class style, its
// family pictures per state block, the image machinery reading its blocks,
// and its separation from the plain image's registry.
#include "Client/UI/Kit/PlatformFamilyIcon.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Theme.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

namespace U = Kiv::UI;
using Kiv::Base::hashFnv1a;

constexpr const char* kAtlas = "build://MenuImages.atlas";
constexpr const char* kImages[] = {"InputIcon_XBOX", "InputIcon_PS", "InputIcon_MISC"};

void buildFamilies(U::Control& control, uint64_t)
{
    for (PlatformFamilyIconStyleState& state : PlatformFamilyIcon::Styles::of(control.mpStyle)->mData.mStates) {
        for (uint32_t family = 0; family < PlatformFamilyIconStyleState::kFamilyCount; ++family) {
            state.mAtlases[family] = kAtlas;
            state.mImages[family] = kImages[family];
        }
    }
}

class PlatformFamilyIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        U::createThemeRegistry();
        mpTheme = U::registerTheme(hashFnv1a("icon-theme"));
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        PlatformFamilyIcon::styles().clear();
        Kiv::Testing::clearThemeStyles();
        U::destroyThemeRegistry();
    }

    U::Theme* mpTheme = nullptr;
};

TEST_F(PlatformFamilyIconTest, AnUnnamedIconTakesItsClassStyleWithTheFamilyPictures)
{
    static_assert(PlatformFamilyIcon::kDefaultStyleId == 0x24594b59u);
    PlatformFamilyIcon::styles().registerStyle(mpTheme, "platformfamilyicon_default",
                                               U::StyleBuilder{&buildFamilies, 0}, nullptr);
    PlatformFamilyIcon icon;
    icon.setStyleName(nullptr);
    ASSERT_NE(icon.mpStyle, nullptr);
    EXPECT_EQ(icon.mpStyle->mId, PlatformFamilyIcon::kDefaultStyleId);
    for (uint8_t state = 0; state < PlatformFamilyIconStyle::kStateCount; ++state) {
        SCOPED_TRACE(int(state));
        const PlatformFamilyIconStyleState* block = icon.stateStyle(state);
        ASSERT_NE(block, nullptr);
        for (uint32_t family = 0; family < PlatformFamilyIconStyleState::kFamilyCount; ++family) {
            EXPECT_STREQ(block->mAtlases[family], kAtlas);
            EXPECT_STREQ(block->mImages[family], kImages[family]);
        }
    }
    // The image machinery draws the icon's own block.
    EXPECT_EQ(icon.assetInForce(), &icon.currentIconStyle()->mAsset);
    EXPECT_EQ(icon.imageStyle(), nullptr);
    EXPECT_TRUE(icon.hasStyle("platformfamilyicon_default"));
}

TEST_F(PlatformFamilyIconTest, BlocksStartWithoutPicturesAndAStyleOffHasNone)
{
    PlatformFamilyIcon::styles().registerStyle(mpTheme, "platformfamilyicon_default", U::StyleBuilder{}, nullptr);
    PlatformFamilyIcon icon;
    icon.setStyleName(nullptr);
    const PlatformFamilyIconStyleState* block = icon.currentIconStyle();
    ASSERT_NE(block, nullptr);
    for (uint32_t family = 0; family < PlatformFamilyIconStyleState::kFamilyCount; ++family) {
        EXPECT_EQ(block->mAtlases[family], nullptr);
        EXPECT_EQ(block->mImages[family], nullptr);
    }
    EXPECT_EQ(icon.getColor(), 0xffffffffu);
    icon.mbStyleEnabled = 0;
    EXPECT_EQ(icon.currentIconStyle(), nullptr);
    EXPECT_EQ(icon.assetInForce(), nullptr);
}

TEST_F(PlatformFamilyIconTest, TheImageRegistryDoesNotReachTheIcon)
{
    U::Image::styles().registerStyle(mpTheme, "platformfamilyicon_default", U::StyleBuilder{}, nullptr);
    U::Image::styles().registerStyle(mpTheme, "image", U::StyleBuilder{}, nullptr);
    PlatformFamilyIcon icon;
    icon.setStyleName("image");
    EXPECT_EQ(icon.mpStyle, nullptr);
    EXPECT_EQ(icon.currentIconStyle(), nullptr);
    EXPECT_FALSE(icon.hasStyle("platformfamilyicon_default"));
    EXPECT_FALSE(icon.hasStyle("image"));

    U::Image image;
    image.setStyleName(nullptr);
    ASSERT_NE(image.mpStyle, nullptr);
    EXPECT_EQ(image.mpStyle->mId, U::Image::kDefaultStyleId);
}

} // namespace
} // namespace Kiv::Solvane
