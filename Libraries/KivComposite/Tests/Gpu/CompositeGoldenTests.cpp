// Composite frames drawn through the Metal stand-in and read back: the
// golden scenes (overlapping premultiplied quads, an own-pass view clipping
// its child, the six blend modes over a gradient) and two exact pixels; and
// the root's 640 x 480 design tree on a 1280 x 960 screen, drawn at scale 2.
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivRasterizer/Backend/Backend.h"
#include "Testing/CompositeFrame.h"
#include "Testing/QuadDrawable.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Testing::QuadDrawable;

constexpr uint32_t kWidth = 256;
constexpr uint32_t kHeight = 128;

// Bytes r, g, b, a as the composite stores them.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

class CompositeGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        mpFrame = std::make_unique<Kiv::Testing::CompositeFrame>();
        // The sizes live on the library's root, made with the frame.
        setScreenSize(float(kWidth), float(kHeight));
        setDesignSize(float(kWidth), float(kHeight));
        mScreen.setSize(float(kWidth), float(kHeight));
        // The tree's root clips to the screen.
        mScreen.setOwnPass(true);
    }
    void TearDown() override
    {
        for (auto it = mNodes.rbegin(); it != mNodes.rend(); ++it)
            (*it)->detach(false, false);
        mNodes.clear();
        mpFrame.reset();
    }

    QuadDrawable* quad(Node* parent, float x, float y, float width, float height, uint32_t colour,
                       BlendMode blend = BLEND_MODE_PREMULT)
    {
        auto node = std::make_unique<QuadDrawable>(x, y, width, height, colour);
        node->mpTexture = Kiv::Rasterizer::Backend::getBuiltinTexture(0);
        node->mTextureCount = 1;
        node->mBlend = blend;
        node->attachTo(parent, true);
        mNodes.push_back(std::move(node));
        return static_cast<QuadDrawable*>(mNodes.back().get());
    }
    ViewNode* view(Node* parent, float x, float y, float width, float height)
    {
        auto node = std::make_unique<ViewNode>();
        node->mPosition = {x, y};
        node->setSize(width, height);
        node->setOwnPass(true);
        node->attachTo(parent, true);
        mNodes.push_back(std::move(node));
        return static_cast<ViewNode*>(mNodes.back().get());
    }
    Kiv::Testing::RgbaImage draw(uint32_t frames = 1) { return mpFrame->drawFrames(mHarness, mScreen, frames); }
    static const uint8_t* pixel(const Kiv::Testing::RgbaImage& image, uint32_t x, uint32_t y)
    {
        return &image.rgba[(size_t(y) * image.width + x) * 4];
    }

    Kiv::Testing::RenderHarness mHarness{kWidth, kHeight};
    std::unique_ptr<Kiv::Testing::CompositeFrame> mpFrame;
    ScreenNode mScreen;
    std::vector<std::unique_ptr<Node>> mNodes;
};

TEST_F(CompositeGoldenTest, OverlappingPremultipliedQuads)
{
    quad(&mScreen, 16, 16, 120, 72, rgba(200, 40, 0, 255));
    quad(&mScreen, 80, 40, 120, 72, rgba(0, 96, 0, 128));
    quad(&mScreen, 120, 8, 100, 60, rgba(0, 0, 160, 160));
    quad(&mScreen, 40, 64, 200, 40, rgba(64, 64, 64, 64));
    draw(2);
    EXPECT_EQ(mHarness.matchPresented("composite/premultiplied-quads"), "");
}

TEST_F(CompositeGoldenTest, AScissoredViewClipsItsChild)
{
    quad(&mScreen, 0, 0, 256, 128, rgba(32, 32, 48, 255), BLEND_MODE_NONE);
    ViewNode* clip = view(&mScreen, 48, 24, 128, 64);
    // Sticks out of the view on every side.
    quad(clip, -24, -16, 176, 96, rgba(220, 120, 0, 255));
    quad(clip, 40, 16, 48, 32, rgba(0, 0, 200, 200));
    // After the view, on the screen again.
    quad(&mScreen, 200, 90, 40, 30, rgba(0, 160, 0, 255));
    draw();
    EXPECT_EQ(mHarness.matchPresented("composite/scissored-view"), "");
}

TEST_F(CompositeGoldenTest, SixBlendModesOverAGradient)
{
    // A horizontal ramp of 64 strips, red rising and blue falling, with a
    // green band in the lower half.
    for (uint32_t strip = 0; strip < 64; ++strip) {
        const uint32_t level = strip * 4;
        quad(&mScreen, float(strip * 4), 0, 4, 128, rgba(level, 0, 255 - level, 255), BLEND_MODE_NONE);
    }
    quad(&mScreen, 0, 64, 256, 64, rgba(0, 128, 0, 128));
    const uint32_t grey = rgba(128, 128, 128, 128);
    for (uint32_t mode = 0; mode < kBlendModeCount; ++mode)
        quad(&mScreen, 8.0f + float(mode) * 41, 16, 36, 96, grey, BlendMode(mode));
    draw();
    EXPECT_EQ(mHarness.matchPresented("composite/blend-modes"), "");
}

TEST_F(CompositeGoldenTest, ExactPixels)
{
    quad(&mScreen, 0, 0, 1, 1, rgba(255, 255, 255, 255));
    quad(&mScreen, 100, 50, 40, 20, rgba(255, 0, 0, 255));
    const Kiv::Testing::RgbaImage image = draw();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    // The 1 x 1 quad at (0, 0) lights the top-left pixel alone.
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 3; ++x) {
            const uint8_t expected = x == 0 && y == 0 ? 255 : 0;
            EXPECT_EQ(pixel(image, x, y)[0], expected) << x << ", " << y;
            EXPECT_EQ(pixel(image, x, y)[1], expected) << x << ", " << y;
        }
    }
    // An opaque red quad over the white texture is exactly red inside and
    // ends at its edges.
    for (uint32_t x : {100u, 120u, 139u}) {
        for (uint32_t y : {50u, 60u, 69u}) {
            const uint8_t* p = pixel(image, x, y);
            EXPECT_EQ(p[0], 255) << x << ", " << y;
            EXPECT_EQ(p[1], 0) << x << ", " << y;
            EXPECT_EQ(p[2], 0) << x << ", " << y;
        }
    }
    EXPECT_EQ(pixel(image, 99, 60)[0], 0);
    EXPECT_EQ(pixel(image, 140, 60)[0], 0);
    EXPECT_EQ(pixel(image, 120, 49)[0], 0);
    EXPECT_EQ(pixel(image, 120, 70)[0], 0);
}

// The library's root with its default 640 x 480 design size on a screen of
// twice that: every design unit covers two pixels each way.
class CompositeScaleGoldenTest : public ::testing::Test {
protected:
    static constexpr uint32_t kScreenWidth = 1280;
    static constexpr uint32_t kScreenHeight = 960;

    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        mpFrame = std::make_unique<Kiv::Testing::CompositeFrame>();
        setScreenSize(float(kScreenWidth), float(kScreenHeight));
        // The root's update applies the new size.
        update(0.0f);
    }
    void TearDown() override
    {
        for (auto it = mNodes.rbegin(); it != mNodes.rend(); ++it)
            (*it)->detach(false, false);
        mNodes.clear();
        mpFrame.reset();
    }
    QuadDrawable* quad(Node* parent, float x, float y, float width, float height, uint32_t colour,
                       BlendMode blend = BLEND_MODE_PREMULT)
    {
        auto node = std::make_unique<QuadDrawable>(x, y, width, height, colour);
        node->mpTexture = Kiv::Rasterizer::Backend::getBuiltinTexture(0);
        node->mTextureCount = 1;
        node->mBlend = blend;
        node->attachTo(parent, true);
        mNodes.push_back(std::move(node));
        return static_cast<QuadDrawable*>(mNodes.back().get());
    }
    const uint8_t* pixel(const Kiv::Testing::RgbaImage& image, uint32_t x, uint32_t y) const
    {
        return &image.rgba[(size_t(y) * image.width + x) * 4];
    }

    Kiv::Testing::RenderHarness mHarness{kScreenWidth, kScreenHeight};
    std::unique_ptr<Kiv::Testing::CompositeFrame> mpFrame;
    std::vector<std::unique_ptr<Node>> mNodes;
};

TEST_F(CompositeScaleGoldenTest, DesignTreeDrawsAtScaleTwo)
{
    Root* root = getRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(getRootScale().x, 2.0f);
    ASSERT_EQ(getRootScale().y, 2.0f);
    // The design rectangle's background, in design units.
    quad(root, 0, 0, 640, 480, rgba(24, 24, 40, 255), BLEND_MODE_NONE);
    quad(root, 0, 0, 1, 1, rgba(255, 255, 255, 255));
    quad(root, 100, 50, 40, 20, rgba(255, 0, 0, 255));
    quad(root, 630, 470, 10, 10, rgba(0, 255, 0, 255));
    quad(root, 120, 60, 60, 40, rgba(0, 0, 128, 128));
    // An own-pass view clipping a child that sticks out on every side.
    auto clip = std::make_unique<ViewNode>();
    clip->mPosition = {320, 240};
    clip->setSize(200, 120);
    clip->setOwnPass(true);
    clip->attachTo(root, true);
    ViewNode* view = clip.get();
    mNodes.push_back(std::move(clip));
    quad(view, -20, -10, 240, 140, rgba(220, 120, 0, 255));
    const Kiv::Testing::RgbaImage image = mpFrame->drawFrames(mHarness, *root, 2);
    ASSERT_EQ(image.width, kScreenWidth);
    ASSERT_EQ(image.height, kScreenHeight);
    EXPECT_EQ(mHarness.matchPresented("composite/design-at-scale-2"), "");

    struct Probe {
        uint32_t mX, mY;
        uint8_t mRed, mGreen, mBlue;
    };
    const Probe probes[] = {
        // The 1 x 1 design quad covers exactly 2 x 2 pixels.
        {0, 0, 255, 255, 255}, {1, 1, 255, 255, 255}, {2, 0, 24, 24, 40}, {0, 2, 24, 24, 40},
        // The red quad at (100, 50), 40 x 20: pixels 200..279 by 100..139.
        // (The translucent navy quad covers its lower right from 240, 120.)
        {200, 100, 255, 0, 0}, {279, 100, 255, 0, 0}, {239, 139, 255, 0, 0}, {199, 120, 24, 24, 40},
        {280, 105, 24, 24, 40}, {220, 99, 24, 24, 40}, {220, 140, 24, 24, 40},
        // The last design unit at the bottom right fills the last pixels.
        {1260, 940, 0, 255, 0}, {1279, 959, 0, 255, 0}, {1259, 950, 24, 24, 40},
        // The view clips its child to pixels 640..1039 by 480..719.
        {640, 480, 220, 120, 0}, {1039, 719, 220, 120, 0}, {639, 600, 24, 24, 40}, {1040, 600, 24, 24, 40},
        {800, 479, 24, 24, 40}, {800, 720, 24, 24, 40},
    };
    for (const Probe& probe : probes) {
        const uint8_t* p = pixel(image, probe.mX, probe.mY);
        EXPECT_EQ(p[0], probe.mRed) << probe.mX << ", " << probe.mY;
        EXPECT_EQ(p[1], probe.mGreen) << probe.mX << ", " << probe.mY;
        EXPECT_EQ(p[2], probe.mBlue) << probe.mX << ", " << probe.mY;
    }
}

} // namespace
