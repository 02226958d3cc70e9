// Render-target view nodes drawn through the Metal stand-in and read back:
// a subtree drawn at render scale 0.5 and shown tinted, nested targets,
// and the graded node's combined table of an identity and an inverted
// table at weights 1 and 3, each read against the colours it must hold.
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Render/GradedViewRTNode.h"
#include "KivComposite/Render/ViewRTNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "Testing/CompositeFrame.h"
#include "Testing/QuadDrawable.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Rasterizer::Texture;
using Kiv::Testing::QuadDrawable;
using Kiv::Testing::RgbaImage;

constexpr uint32_t kWidth = 256;
constexpr uint32_t kHeight = 128;

// Bytes r, g, b, a as the composite stores them.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

struct Rgb {
    int r, g, b;
};

class ViewRTGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        mpFrame = std::make_unique<Kiv::Testing::CompositeFrame>();
        setScreenSize(float(kWidth), float(kHeight));
        setDesignSize(float(kWidth), float(kHeight));
        mScreen.setSize(float(kWidth), float(kHeight));
        mScreen.setOwnPass(true);
    }
    void TearDown() override
    {
        for (auto it = mNodes.rbegin(); it != mNodes.rend(); ++it)
            (*it)->detach(false, false);
        mNodes.clear();
        for (Texture* texture : mTextures) {
            texture->release();
            texture->destroy();
            delete texture;
        }
        mpFrame.reset();
    }

    template <typename T>
    T* keep(std::unique_ptr<T> node, Node* parent)
    {
        T* raw = node.get();
        raw->attachTo(parent, true);
        mNodes.push_back(std::move(node));
        return raw;
    }
    QuadDrawable* quad(Node* parent, float x, float y, float width, float height, uint32_t colour,
                       BlendMode blend = BLEND_MODE_PREMULT)
    {
        QuadDrawable* node = keep(std::make_unique<QuadDrawable>(x, y, width, height, colour), parent);
        node->mpTexture = Kiv::Rasterizer::Backend::getBuiltinTexture(0);
        node->mTextureCount = 1;
        node->mBlend = blend;
        return node;
    }
    template <typename T = ViewRTNode>
    T* target(Node* parent, float scale, uint32_t tint)
    {
        T* node = keep(std::make_unique<T>(), parent);
        node->setSize(float(kWidth), float(kHeight));
        node->setRenderScale(scale);
        node->setColor(tint);
        return node;
    }
    // The layout pass that updates the nodes, then the frames.
    RgbaImage draw(uint32_t frames = 1)
    {
        for (uint32_t i = 0; i < frames; ++i) {
            mScreen.runLayoutPass(0.0f);
            mLast = mpFrame->drawFrames(mHarness, mScreen, 1);
        }
        return mLast;
    }
    static Rgb pixel(const RgbaImage& image, uint32_t x, uint32_t y)
    {
        const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    static void expectPixel(const RgbaImage& image, uint32_t x, uint32_t y, Rgb expected, int tolerance,
                            const std::string& what)
    {
        const Rgb got = pixel(image, x, y);
        EXPECT_LE(std::abs(got.r - expected.r), tolerance) << what << " red at " << x << ", " << y;
        EXPECT_LE(std::abs(got.g - expected.g), tolerance) << what << " green at " << x << ", " << y;
        EXPECT_LE(std::abs(got.b - expected.b), tolerance) << what << " blue at " << x << ", " << y;
    }
    // A colour table of edge n: texel (x, y) of slice s holds f(red x,
    // green y, blue s), each level i standing for i x 255 / (n - 1).
    Texture* table(uint32_t edge, bool inverted)
    {
        std::vector<uint8_t> texels(size_t(edge) * edge * edge * 4);
        for (uint32_t y = 0; y < edge; ++y) {
            for (uint32_t x = 0; x < edge * edge; ++x) {
                uint8_t* t = &texels[(size_t(y) * edge * edge + x) * 4];
                const uint32_t levels[3] = {x % edge, y, x / edge};
                for (int c = 0; c < 3; ++c) {
                    const uint32_t value = levels[c] * 255 / (edge - 1);
                    t[c] = uint8_t(inverted ? 255 - value : value);
                }
                t[3] = 255;
            }
        }
        Texture* texture = new Texture();
        texture->construct();
        texture->create(texels.data(), texels.size(), edge * edge, edge, 1, 1, 0, 0);
        texture->setFilters(0, 0, 0);
        texture->setAddressModes(0, 0, 0);
        mTextures.push_back(texture);
        return texture;
    }

    Kiv::Testing::RenderHarness mHarness{kWidth, kHeight};
    std::unique_ptr<Kiv::Testing::CompositeFrame> mpFrame;
    ScreenNode mScreen;
    std::vector<std::unique_ptr<Node>> mNodes;
    std::vector<Texture*> mTextures;
    RgbaImage mLast;
};

TEST_F(ViewRTGoldenTest, ASubtreeAtHalfScaleShownTinted)
{
    quad(&mScreen, 0, 0, 256, 128, rgba(0, 0, 64, 255), BLEND_MODE_NONE);
    ViewRTNode* node = target(&mScreen, 0.5f, rgba(255, 200, 128, 255));
    // White top left, red bottom right, half-covered green in the middle.
    quad(node, 16, 16, 64, 32, rgba(255, 255, 255, 255));
    quad(node, 160, 80, 80, 40, rgba(255, 0, 0, 255));
    quad(node, 100, 40, 40, 40, rgba(0, 128, 0, 128));
    const RgbaImage image = draw(2);
    ASSERT_TRUE(node->areResourcesReady());
    EXPECT_EQ(node->getTargetSize(), (TargetSize{256, 128}));
    EXPECT_EQ(mHarness.matchPresented("composite/rt-half-scale-tinted"), "");
    // Drawn at half size and scaled up, the picture keeps its place and
    // its way up; the tint multiplies.
    expectPixel(image, 48, 32, {255, 200, 128}, 1, "white under the tint");
    expectPixel(image, 200, 100, {255, 0, 0}, 1, "red under the tint");
    expectPixel(image, 120, 60, {0, 100, 32}, 2, "half green under the tint, over the background");
    // Where the subtree drew nothing the target is clear: the background.
    expectPixel(image, 8, 120, {0, 0, 64}, 0, "background bottom left");
    expectPixel(image, 250, 4, {0, 0, 64}, 0, "background top right");

    // Tint alpha 0: no quad shows, though the subtree still renders into
    // the target.
    node->setColor(rgba(255, 255, 255, 0));
    const RgbaImage hidden = draw();
    for (uint32_t y = 0; y < kHeight; y += 7)
        for (uint32_t x = 0; x < kWidth; x += 7)
            expectPixel(hidden, x, y, {0, 0, 64}, 0, "tint alpha 0");
    const std::vector<uint8_t> texels = Kiv::Testing::readRgba8(*node->getColorTexture());
    ASSERT_EQ(texels.size(), size_t(kWidth) * kHeight * 4);
    // The subtree at half size in the target's top-left quarter: the white
    // quad at (16, 16, 64 x 32) is stored at (8, 8, 32 x 16), nothing
    // outside the quarter; the red quad at (80, 40), half green at (50, 20).
    const auto texel = [&](uint32_t x, uint32_t y) { return &texels[(size_t(y) * kWidth + x) * 4]; };
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(texel(8, 8)[c], 255) << c;
        EXPECT_EQ(texel(39, 23)[c], 255) << c;
        EXPECT_EQ(texel(40, 23)[c], 0) << c;
        EXPECT_EQ(texel(130, 70)[c], 0) << c;
        EXPECT_EQ(texel(100, 50)[c], c == 0 || c == 3 ? 255 : 0) << c;
    }
    EXPECT_EQ(texel(60, 30)[1], 128);
}

TEST_F(ViewRTGoldenTest, NestedTargets)
{
    quad(&mScreen, 0, 0, 256, 128, rgba(40, 40, 40, 255), BLEND_MODE_NONE);
    ViewRTNode* outer = target(&mScreen, 1.0f, rgba(255, 255, 255, 255));
    quad(outer, 8, 8, 120, 56, rgba(0, 0, 255, 255));
    ViewRTNode* inner = target(outer, 0.5f, rgba(128, 255, 255, 255));
    quad(inner, 64, 32, 128, 64, rgba(255, 255, 0, 255));
    // After the inner node, in the outer's pass.
    quad(outer, 200, 100, 40, 20, rgba(0, 255, 0, 255));
    const RgbaImage image = draw(2);
    ASSERT_TRUE(outer->areResourcesReady());
    ASSERT_TRUE(inner->areResourcesReady());
    EXPECT_EQ(mHarness.matchPresented("composite/rt-nested"), "");
    expectPixel(image, 20, 20, {0, 0, 255}, 1, "outer's blue");
    // The inner yellow, tinted to half red, over the outer's blue.
    expectPixel(image, 100, 50, {128, 255, 0}, 1, "inner over blue");
    expectPixel(image, 180, 80, {128, 255, 0}, 1, "inner alone");
    expectPixel(image, 220, 110, {0, 255, 0}, 1, "outer's green after the inner");
    expectPixel(image, 4, 124, {40, 40, 40}, 0, "background");
}

TEST_F(ViewRTGoldenTest, CombinedTableOfIdentityAndInvertedAtOneAndThree)
{
    constexpr uint32_t kEdge = 16;
    GradedViewRTNode* node = target<GradedViewRTNode>(&mScreen, 1.0f, rgba(255, 255, 255, 255));
    quad(node, 0, 0, 256, 128, rgba(128, 128, 128, 255));
    ASSERT_TRUE(node->addLookupTable(table(kEdge, false), 1, 1.0f));
    ASSERT_TRUE(node->addLookupTable(table(kEdge, true), 2, 3.0f));
    draw();
    ASSERT_TRUE(node->isGradingActive());
    ASSERT_NE(node->getCombinedTable(), nullptr);
    EXPECT_FALSE(node->isDirty());
    const std::vector<uint8_t> texels = Kiv::Testing::readRgba8(*node->getCombinedTable());
    ASSERT_EQ(texels.size(), size_t(kEdge) * kEdge * kEdge * 4);
    RgbaImage combined{kEdge * kEdge, kEdge, texels};
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(combined, "composite/rt-combined-table", true), "");
    // Every entry: 0.25 x identity + 0.75 x inverted, within 1/255.
    uint32_t wrong = 0;
    for (uint32_t y = 0; y < kEdge; ++y) {
        for (uint32_t x = 0; x < kEdge * kEdge; ++x) {
            const uint32_t levels[3] = {x % kEdge, y, x / kEdge};
            for (int c = 0; c < 3; ++c) {
                const float value = float(levels[c] * 255 / (kEdge - 1));
                const float expected = 0.25f * value + 0.75f * (255.0f - value);
                const float got = texels[(size_t(y) * kEdge * kEdge + x) * 4 + c];
                if (std::fabs(got - expected) > 1.0f && wrong++ < 8)
                    ADD_FAILURE() << "entry " << x << ", " << y << " channel " << c << ": " << got << " for "
                                  << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0u);

    // Grey 128 through two flat tables of 128 and of its inverse 127.
    node->clearLookupTables();
    const auto flat = [&](uint8_t level) {
        std::vector<uint8_t> texels(size_t(4) * 2 * 4, level);
        Texture* texture = new Texture();
        texture->construct();
        texture->create(texels.data(), texels.size(), 4, 2, 1, 1, 0, 0);
        mTextures.push_back(texture);
        return texture;
    };
    ASSERT_TRUE(node->addLookupTable(flat(128), 1, 1.0f));
    ASSERT_TRUE(node->addLookupTable(flat(127), 2, 3.0f));
    draw();
    const std::vector<uint8_t> grey = Kiv::Testing::readRgba8(*node->getCombinedTable());
    ASSERT_EQ(grey.size(), size_t(4) * 2 * 4);
    for (size_t i = 0; i < grey.size(); ++i)
        EXPECT_LE(std::fabs(float(grey[i]) - (0.25f * 128 + 0.75f * 127)), 1.0f) << i;
}

} // namespace
