// Images drawn through the quad renderer on the Metal stand-in and read
// back: plain, tinted, desaturated, flipped, turned, three-sliced, COVER
// cropped, a radial sector, an additive blend, nine-sliced, with a tiled
// centre and a screen blend over a colour block, against one golden.
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Root/RootServices.h"
#include "Testing/CompositeFrame.h"
#include "Testing/RenderHarness.h"
#include "Testing/UiScenes.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>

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
        mpTextures.reset();
        mpFrame.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    Kiv::Testing::RenderHarness mHarness{kWidth, kHeight};
    std::unique_ptr<Kiv::Testing::CompositeFrame> mpFrame;
    std::unique_ptr<Kiv::Testing::UiAtlasTextures> mpTextures;
    Kiv::Composite::ScreenNode mScreen;
};

TEST_F(ImageGoldenTest, Images)
{
    Kiv::Testing::ImagesScene scene(mScreen);
    for (int i = 0; i < 2; ++i) {
        mScreen.update(1.0f / 30.0f);
        mpFrame->drawFrames(mHarness, mScreen, 1);
    }
    EXPECT_EQ(mHarness.matchPresented("ui/images"), "");
}

} // namespace
