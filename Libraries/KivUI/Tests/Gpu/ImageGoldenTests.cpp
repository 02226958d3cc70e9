// Images drawn through the quad renderer on the Metal stand-in and read
// back: plain, tinted, desaturated, flipped, turned, three-sliced, COVER
// cropped, a radial sector, an additive blend, nine-sliced, with a tiled
// centre and a screen blend over a colour block, against one golden.
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/Image.h"
#include "Testing/CompositeFrame.h"
#include "Testing/RenderHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kWidth = 256;
constexpr uint32_t kHeight = 128;

class ImageGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpFrame = std::make_unique<Kiv::Testing::CompositeFrame>();
        Kiv::Composite::setScreenSize(float(kWidth), float(kHeight));
        Kiv::Composite::setDesignSize(float(kWidth), float(kHeight));
        mScreen.setSize(float(kWidth), float(kHeight));
        mScreen.setOwnPass(true);
        mpTextures = std::make_unique<Kiv::Testing::UiAtlasTextures>();
    }
    void TearDown() override
    {
        mScreen.detachChildren(false, false);
        mImages.clear();
        mTiled.reset();
        mpTextures.reset();
        mpFrame.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    Kiv::UI::Image& add(float x, float y, float w, float h)
    {
        mImages.push_back(std::make_unique<Kiv::UI::Image>());
        Kiv::UI::Image& image = *mImages.back();
        image.setPosition({x, y});
        image.setSize(w, h);
        mScreen.addChild(&image, true);
        return image;
    }

    Kiv::Testing::RenderHarness mHarness{kWidth, kHeight};
    std::unique_ptr<Kiv::Testing::CompositeFrame> mpFrame;
    std::unique_ptr<Kiv::Testing::UiAtlasTextures> mpTextures;
    Kiv::Composite::ScreenNode mScreen;
    std::vector<std::unique_ptr<Kiv::UI::Image>> mImages;
    Kiv::UI::ImageAsset mTiled;
};

TEST_F(ImageGoldenTest, Images)
{
    using Kiv::Testing::kUiAtlas;
    // Top row: plain green, tinted red, half-saturated blue grey, flipped,
    // turned 30 degrees.
    add(8, 8, 40, 40).setImage(kUiAtlas, "fill");
    Kiv::UI::Image& tinted = add(56, 8, 40, 40);
    tinted.setImage(kUiAtlas, "highlight");
    tinted.setColor(0xff3030ffu);
    Kiv::UI::Image& grey = add(104, 8, 40, 40);
    grey.setImage(kUiAtlas, "plaque");
    grey.setSaturation(0.5f);
    Kiv::UI::Image& flipped = add(152, 8, 40, 40);
    flipped.setImage(kUiAtlas, "glare");
    flipped.setFlipH(true);
    flipped.setFlipV(true);
    Kiv::UI::Image& turned = add(200, 8, 40, 40);
    turned.setImage(kUiAtlas, "fill-red");
    turned.setRotation(30.0f);
    // Bottom row: a three-slice of the three icons, a COVER crop, a sector
    // of 0 to 0.3 turns and an additive glare over the green fill.
    Kiv::UI::Image& sliced = add(8, 72, 96, 24);
    sliced.setThreeSliceImage(kUiAtlas, "icon", true);
    Kiv::UI::Image& cover = add(112, 72, 48, 24);
    cover.setResizeMode(Kiv::UI::ImageStyle::COVER);
    cover.setImage(kUiAtlas, "ring");
    cover.setAnchor({0.0f, 0.0f});
    Kiv::UI::Image& sector = add(168, 64, 40, 40);
    sector.setImage(kUiAtlas, "highlight");
    sector.setWindingRange(0.0f, 0.3f);
    add(216, 64, 32, 32).setImage(kUiAtlas, "fill");
    Kiv::UI::Image& glow = add(216, 64, 32, 32);
    glow.setImage(kUiAtlas, "glare");
    glow.setBlendMode(Kiv::Composite::BLEND_MODE_ADDITIVE);
    // Bottom strip: a nine-slice and a tiled nine-slice frame, then a glare
    // screen-blended over a tinted colour block.
    add(8, 106, 40, 20).setNineSliceImage(kUiAtlas, "frame", false);
    Kiv::UI::Image& tiled = add(56, 106, 40, 20);
    tiled.setAsset(nullptr);
    Kiv::UI::loadTiledNineSlice(mTiled, kUiAtlas, "frame");
    tiled.setAsset(&mTiled);
    Kiv::UI::Image& block = add(104, 106, 40, 20);
    block.setImage(kUiAtlas, "highlight");
    block.setColor(0xff804020u);
    Kiv::UI::Image& screen = add(114, 106, 20, 20);
    screen.setImage(kUiAtlas, "glare");
    screen.setBlendMode(Kiv::Composite::BLEND_MODE_SCREEN);

    for (int i = 0; i < 2; ++i) {
        mScreen.update(1.0f / 30.0f);
        mpFrame->drawFrames(mHarness, mScreen, 1);
    }
    EXPECT_EQ(mHarness.matchPresented("ui/images"), "");
}

} // namespace
