// The fog layers on the device: what the accumulation leaves in the fog
// texture after one frame and over many, which texture the layer's source
// binds, the targets a layer makes, its projection, and image goldens of a
// small scene with an L-shaped wall, with and without the blur.
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalTypes.h"
#include "Testing/LogCapture.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;
namespace Fog = Kiv::Rasterizer::FogOfWar;
using Kiv::Platform::MTLRegionMake2D;

constexpr uint32_t kSize = 256;
// The layer covers 32 x 32 world units: 8 texels a unit.
constexpr float kWorld = 32.0f;

// Passes the width as the bytes per row, so it suits only textures of one byte a texel. The bytes
// are read straight from the device texture, so the frame that writes them must have finished;
// frame() waits for that before it returns.
std::vector<uint8_t> readRed(const Texture& texture)
{
    const uint32_t width = texture.getWidth();
    const uint32_t height = texture.getHeight();
    std::vector<uint8_t> bytes(size_t(width) * height);
    texture.mpTexture->getBytes(bytes.data(), width, MTLRegionMake2D(0, 0, width, height), 0);
    return bytes;
}

// The texel of world point (x, y): y grows upwards, images are stored top
// row first.
uint8_t at(const std::vector<uint8_t>& image, float x, float y)
{
    // Point (16, 16) gives column 128 and row 255 - 128 = 127. Coordinates must be at least 0 and
    // below 32: 32 itself would give column 256 and wrap the unsigned row. The image must be kSize
    // square, and the layer must have the rectangle squareLayer() sets.
    const uint32_t column = uint32_t(x / kWorld * kSize);
    const uint32_t row = kSize - 1 - uint32_t(y / kWorld * kSize);
    return image[size_t(row) * kSize + column];
}

// recordBind gets no object to report to, so it leaves the texture here. It drops the slot number,
// which therefore goes unchecked.
Texture* gBoundTexture = nullptr;
void recordBind(uint32_t, Texture* texture) { gBoundTexture = texture; }

class FogLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        Fog::start();
        // The helpers and tests below pass context 0 as a literal, so the first context must get
        // that index.
        ASSERT_EQ(Fog::createContext(), 0);
    }
    void TearDown() override
    {
        Fog::stop();
        mHarness.waitIdle();
    }

    // One frame: the visibility step, the fog update and the frame run on
    // the device; what is given is recorded after the fog.
    void frame(const std::function<void(CommandList&)>& after = nullptr)
    {
        // Visibility is computed before the update that records passes from it, and the callback
        // gets a command list of its own, made after the fog's. The final wait lets a test read
        // texels or start another frame at once.
        mHarness.beginFrame();
        Fog::computeVisibility();
        Fog::update(&mFrame);
        if (after)
            after(*mFrame.newCommandList(false));
        mFrame.submit();
        mHarness.endFrame();
        mHarness.waitIdle();
    }
    int32_t squareLayer()
    {
        // Covers world 0..32 on both axes, the mapping at() assumes. The blur setting is left as
        // it is, so a test that needs mTextureA as the output turns the blur off itself.
        const int32_t layer = Fog::createLayer(0, kSize, kSize);
        Fog::setLayerWorldRect(0, layer, 0.0f, 0.0f, kWorld, kWorld);
        return layer;
    }
    static int32_t source(float x, float y, float radius)
    {
        const int32_t index = Fog::addSource(0);
        Fog::setSource(0, index, x, y, 1, false, radius);
        return index;
    }
    // The scene of the goldens: two sources and an L-shaped wall between.
    static void wallScene()
    {
        // Six x, y pairs: an upright at x 12..14 from y 4 to 16, and a foot at y 4..6 reaching x
        // 20. The first source stands 4 units left of the upright, well within its radius of 10,
        // so the wall cuts its light. The second reaches only 8 units while the nearest corner,
        // (14, 16), is 10 away, so its disc stays whole.
        const float wall[12] = {12, 4, 20, 4, 20, 6, 14, 6, 14, 16, 12, 16};
        Fog::addOccluder(0, wall, 6);
        source(8.0f, 10.0f, 10.0f);
        source(22.0f, 22.0f, 8.0f);
    }

    Kiv::Testing::RenderHarness mHarness{kSize, kSize};
    FrameArenas mArenas;
    FrameResultCache mCache;
    // Holds the addresses of mArenas and mCache, so it is declared after them and destroyed before
    // them.
    RenderFrame mFrame{&mArenas, &mCache, nullptr};
};

TEST_F(FogLayerTest, FirstFrameAccumulatesOneTwentiethOfTheVisibility)
{
    Fog::setBlurEnabled(0);
    const int32_t layer = squareLayer();
    ASSERT_EQ(layer, 0);
    source(16.0f, 16.0f, 8.0f);
    frame();
    const std::vector<uint8_t> fog = readRed(Fog::getLayer(0, layer)->mTextureA);
    // Inside half the radius fully visible: 0.05 of white; outside the
    // radius nothing.
    EXPECT_EQ(at(fog, 16.0f, 16.0f), 13);
    // This point is about 3.6 units from the source, within half the radius (4), so it must be as
    // bright as the centre: 0.05 x 255 = 12.75, stored as 13. The dark points that follow are 9
    // units or more away, beyond the radius of 8.
    EXPECT_EQ(at(fog, 19.0f, 14.0f), 13);
    EXPECT_EQ(at(fog, 2.0f, 2.0f), 0);
    EXPECT_EQ(at(fog, 30.0f, 16.0f), 0);
    EXPECT_EQ(at(fog, 16.0f, 25.0f), 0);
    // Between half the radius and the radius it falls off.
    const uint8_t edge = at(fog, 16.0f + 6.0f, 16.0f);
    // At 6 units the point is midway through the falloff; only the bounds are checked, not the
    // shape of the curve.
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 13);
    EXPECT_EQ(Fog::getLayer(0, layer)->mOutputIndex, 0u);
}

TEST_F(FogLayerTest, WithFogOffEveryTexelSettlesAt246)
{
    Fog::setBlurEnabled(0);
    const int32_t layer = squareLayer();
    Fog::setLayerFogEnabled(0, layer, 0);
    // The source covers little of the layer, yet every texel is expected to be equal. It is still
    // needed: a frame without any source records no fog passes, and nothing would accumulate.
    source(16.0f, 16.0f, 2.0f);
    const Texture& fog = Fog::getLayer(0, layer)->mTextureA;
    for (int i = 1; i <= 80; ++i) {
        frame();
        if (i == 58 || i == 59 || i == 80) {
            const std::vector<uint8_t> texels = readRed(fog);
            const auto [low, high] = std::minmax_element(texels.begin(), texels.end());
            // Equal extremes prove the whole texture uniform, so the lowest texel can stand for
            // all of them below.
            EXPECT_EQ(*low, *high) << "frame " << i;
            // 12.75 + 0.95 x 246 rounds back to 246: the blend stalls there.
            const int expected = i == 58 ? 243 : i == 59 ? 244 : 246;
            EXPECT_EQ(*low, expected) << "frame " << i;
        }
    }
}

TEST_F(FogLayerTest, SourceBindsTheAccumulatedOrTheBlurredTexture)
{
    const int32_t layer = squareLayer();
    source(16.0f, 16.0f, 8.0f);
    FogLayer* fog = Fog::getLayer(0, layer);
    FogLayerTextureSource* binding = Fog::getLayerTextureSource(0, layer);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->mpLayer, fog);
    const auto boundBy = [&] {
        // The whole table is saved and put back around the one call, so only this bind reaches the
        // recorder and the frames drawn between checks use the real entry.
        const BackendTable saved = gBackendTable;
        gBackendTable.mpBindTexture = &recordBind;
        gBoundTexture = nullptr;
        binding->bind(3);
        gBackendTable = saved;
        return gBoundTexture;
    };
    // Before the first frame the output is still the accumulated texture, although the blur is on.
    EXPECT_EQ(boundBy(), &fog->mTextureA);
    frame();
    EXPECT_EQ(fog->mOutputIndex, 1u);
    EXPECT_EQ(boundBy(), &fog->mTextureB);
    Fog::setBlurEnabled(0);
    frame();
    // Turning the blur off takes effect with the next frame, through the same binding object, so a
    // holder of the binding need not fetch it again.
    EXPECT_EQ(boundBy(), &fog->mTextureA);
}

TEST_F(FogLayerTest, LayerMakesItsTargetsInTheFogFormat)
{
    const int32_t layer = squareLayer();
    FogLayer* fog = Fog::getLayer(0, layer);
    ASSERT_NE(fog, nullptr);
    EXPECT_TRUE(Backend::supportsFeature(0));
    for (const Texture* texture : {&fog->mTextureA, &fog->mTextureB}) {
        EXPECT_EQ(texture->getWidth(), kSize);
        EXPECT_EQ(texture->getHeight(), kSize);
        EXPECT_EQ(texture->getFormat(), 23u);
    }
    EXPECT_EQ(fog->mTargetA.getColorTexture(0), &fog->mTextureA);
    EXPECT_EQ(fog->mTargetB.getColorTexture(0), &fog->mTextureB);
    // Each level is a quarter of the one before on both sides: 256 to 64 to 16. The third slot
    // stays empty, the chain's current texture is the last level made, and the mask has that
    // level's size.
    EXPECT_EQ(fog->mLevelCount, 2u);
    EXPECT_EQ(fog->mChain.mLevels[0].getWidth(), 64u);
    EXPECT_EQ(fog->mChain.mLevels[0].getHeight(), 64u);
    EXPECT_EQ(fog->mChain.mLevels[1].getWidth(), 16u);
    EXPECT_EQ(fog->mChain.mLevels[1].getHeight(), 16u);
    EXPECT_EQ(fog->mChain.mLevels[2].mpTarget, nullptr);
    EXPECT_EQ(fog->mChain.mpCurrent, fog->mChain.mLevels[1].mpColor);
    EXPECT_EQ(fog->mMask.getWidth(), 16u);
    EXPECT_EQ(fog->mMask.getHeight(), 16u);
    EXPECT_EQ(fog->mMask.mpColor->getFormat(), 23u);
    EXPECT_EQ(fog->mMask.mpDepth, nullptr);

    // The second layer is 1, a third is refused.
    EXPECT_EQ(Fog::createLayer(0, 64, 64), 1);
    EXPECT_EQ(Fog::createLayer(0, 64, 64), -1);
    Fog::destroyLayer(0, 0);
    // The layer is read through the pointer taken before destroyLayer, so these checks rely on its
    // storage staying in place with its fields reset, even though getLayer now answers null.
    EXPECT_EQ(fog->mTextureA.mpTexture, nullptr);
    EXPECT_EQ(fog->mMask.mpTarget, nullptr);
    EXPECT_EQ(fog->mChain.mLevelCount, 0u);
    EXPECT_EQ(fog->mChain.mWidth, DownsampleChain::kNone);
    EXPECT_EQ(Fog::getLayer(0, 0), nullptr);
    // Layer 1 is still in use, so the freed index 0 is given out again.
    EXPECT_EQ(Fog::createLayer(0, kSize, kSize), 0);
    // Another context index claims nothing.
    EXPECT_EQ(Fog::createLayer(1, kSize, kSize), -1);
    EXPECT_EQ(Fog::getLayerTextureSource(1, 0), nullptr);
}

TEST_F(FogLayerTest, WorldRectangleProjection)
{
    const int32_t layer = squareLayer();
    const float* projection = Fog::getLayer(0, layer)->mProjection;
    struct Row {
        const char* mpName;
        float mX, mY, mWidth, mHeight;
        bool mbTaken;
    } const rows[] = {
        {"positive", 10.0f, -4.0f, 20.0f, 8.0f, true},
        {"negative size", 30.0f, 4.0f, -20.0f, -8.0f, true},
        {"zero width", 1.0f, 2.0f, 0.0f, 5.0f, false},
        {"zero height", 1.0f, 2.0f, 5.0f, 0.0f, false},
        {"not a number", 1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN(), 5.0f, false},
        {"infinite", 1.0f, 2.0f, std::numeric_limits<float>::infinity(), 5.0f, false},
        {"overflowing scale", 1.0f, 2.0f, 1e-40f, 5.0f, false},
        {"overflowing centre", 3e38f, 2.0f, 3e38f, 5.0f, false},
    };
    // Either rectangle covers x 10..30 and y -4..4.
    const float expected[16] = {0.1f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, -2, 0, -2, 0, -1, 1};
    // For the rows taken, the scales are 2 / 20 = 0.1 and 2 / 8 = 0.25, and the centre (20, 0)
    // moves to the origin: -20 x 0.1 = -2. The negative row starts at x 30 and runs back to 10,
    // the same rectangle. In the overflow rows, 2 / 1e-40 exceeds the largest float, and so does
    // 3e38 + 1.5e38.
    for (const Row& row : rows) {
        // Starting each row from the unit rectangle keeps a result of the row before from passing
        // for this one, since both rows taken expect the same matrix. It also comes before the log
        // capture, so only the call under test is counted.
        Fog::setLayerWorldRect(0, layer, 0.0f, 0.0f, 1.0f, 1.0f);
        std::vector<float> before(projection, projection + 16);
        Kiv::Testing::LogCapture log;
        Fog::setLayerWorldRect(0, layer, row.mX, row.mY, row.mWidth, row.mHeight);
        if (row.mbTaken) {
            for (int i = 0; i < 16; ++i)
                EXPECT_FLOAT_EQ(projection[i], expected[i]) << row.mpName << " " << i;
            EXPECT_EQ(log.count(), 0u) << row.mpName;
        } else {
            // A refused rectangle leaves the earlier projection whole, with no element half
            // updated, and logs one warning.
            EXPECT_EQ(std::vector<float>(projection, projection + 16), before) << row.mpName;
            ASSERT_EQ(log.count(), 1u) << row.mpName;
            EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogWarning) << row.mpName;
        }
    }
}

TEST_F(FogLayerTest, FrameRecordsOnlyWithTriangles)
{
    const int32_t layer = squareLayer();
    FogState* state = Fog::getState();
    // No source: nothing recorded, the ring stays (two frames, so that the
    // source added next is due at once).
    frame();
    frame();
    EXPECT_EQ(state->mRingIndex, 0u);
    EXPECT_EQ(Fog::getLayer(0, layer)->mAccumulated, 0);

    source(16.0f, 16.0f, 8.0f);
    // The steps of frame() are written out here because the recorded commands must be inspected
    // between the update and the submit.
    mHarness.beginFrame();
    Fog::computeVisibility();
    Fog::update(&mFrame);
    // One list: vision, accumulation, two downsample levels, mask and the
    // two blur passes, the vision matrix jittered by the first offset.
    ASSERT_EQ(mFrame.commandLists().mCount, 1u);
    CommandList* list = mFrame.commandLists().mpHead->asCommandList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->children().mCount, 7u);
    auto* vision = dynamic_cast<FogVisionTask*>(list->children().mpHead);
    ASSERT_NE(vision, nullptr);
    EXPECT_EQ(vision->mpTarget, &Fog::getLayer(0, layer)->mTargetB);
    EXPECT_EQ(vision->mpCurrent, &state->mLayouts[0]);
    EXPECT_EQ(vision->mpNext, &state->mLayouts[1]);
    EXPECT_EQ(vision->mVertexCount, 6u);
    EXPECT_EQ(vision->mClearToWhite, 0);
    // The rectangle starts at 0, so the unjittered translation is -1. The offset of 0.000625 is
    // 0.08 of a texel at this size, as 256 texels span 2 units of clip space.
    EXPECT_FLOAT_EQ(vision->mMatrix[12], -1.0f - 0.000625f);
    EXPECT_FLOAT_EQ(vision->mMatrix[13], -1.0f + 0.000625f);
    auto* accumulate = dynamic_cast<FogAccumulateTask*>(vision->next());
    ASSERT_NE(accumulate, nullptr);
    EXPECT_EQ(accumulate->mpTarget, &Fog::getLayer(0, layer)->mTargetA);
    // The accumulation reads the texture the vision pass has just drawn, so it must come directly
    // after that pass in the list.
    EXPECT_EQ(accumulate->mpSource, &Fog::getLayer(0, layer)->mTextureB);
    EXPECT_FLOAT_EQ(accumulate->mWeight, 0.95f);
    EXPECT_EQ(accumulate->mFirst, 1);
    mFrame.submit();
    mHarness.endFrame();
    mHarness.waitIdle();
    EXPECT_EQ(state->mRingIndex, 1u);

    // Two layers take the next two offsets in the same frame; the second
    // accumulation of layer 0 loads what the first left.
    Fog::createLayer(0, 64, 64);
    // The same world rectangle as layer 0 keeps the unjittered translation at -1, so the matrices
    // of the two layers differ here only by their offsets.
    Fog::setLayerWorldRect(0, 1, 0.0f, 0.0f, kWorld, kWorld);
    mHarness.beginFrame();
    Fog::computeVisibility();
    Fog::update(&mFrame);
    // Fetched again, since the earlier pointer belongs to the frame already submitted.
    list = mFrame.commandLists().mpHead->asCommandList();
    std::vector<FogVisionTask*> visions;
    std::vector<FogAccumulateTask*> accumulations;
    for (RenderCommand* command = list->children().mpHead; command; command = command->next()) {
        if (auto* task = dynamic_cast<FogVisionTask*>(command))
            visions.push_back(task);
        if (auto* task = dynamic_cast<FogAccumulateTask*>(command))
            accumulations.push_back(task);
    }
    ASSERT_EQ(visions.size(), 2u);
    EXPECT_FLOAT_EQ(visions[0]->mMatrix[12], -1.0f + 0.000625f);
    EXPECT_FLOAT_EQ(visions[0]->mMatrix[13], -1.0f - 0.000625f);
    EXPECT_FLOAT_EQ(visions[1]->mMatrix[12], -1.0f - 0.000625f);
    EXPECT_FLOAT_EQ(visions[1]->mMatrix[13], -1.0f - 0.000625f);
    // Both layers of a frame share one visibility layout; only the jitter offset advances with
    // each layer.
    EXPECT_EQ(visions[1]->mpCurrent, &state->mLayouts[1]);
    ASSERT_EQ(accumulations.size(), 2u);
    EXPECT_EQ(accumulations[0]->mFirst, 0);
    // The first-time flag belongs to the layer: layer 1 starts afresh while layer 0 builds on its
    // earlier frame.
    EXPECT_EQ(accumulations[1]->mFirst, 1);
    mFrame.submit();
    mHarness.endFrame();
    mHarness.waitIdle();
    // The ring moves once a frame, not once a layer: 2 here, though three offsets have been used.
    EXPECT_EQ(state->mRingIndex, 2u);
}

TEST_F(FogLayerTest, DestroyLayerRebindsTheDefaultTexture)
{
    initGlobalShaderParams();
    GlobalShaderParams* params = getGlobalShaderParams();
    ASSERT_NE(params, nullptr);
    const int32_t layer = squareLayer();
    // The slot's address is kept so that the test sees what the parameter holds after the layer is
    // gone. The parameter holds a plain pointer, which would be left pointing at a destroyed
    // layer's source if it were not replaced.
    ResourceObject** slot = params->resourceSlot(params->indexOf("FogOfWar.Texture"), 0);
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(params->setResource("FogOfWar.Texture", 0, Fog::getLayerTextureSource(0, layer)));
    EXPECT_EQ(*slot, Fog::getLayerTextureSource(0, layer));
    Fog::destroyLayer(0, layer);
    EXPECT_EQ(*slot, getDefaultTextureBinding());

    // The context's teardown does the same for a layer still in use.
    const int32_t again = squareLayer();
    params->setResource("FogOfWar.Texture", 0, Fog::getLayerTextureSource(0, again));
    Fog::destroyContext(0);
    EXPECT_EQ(*slot, getDefaultTextureBinding());
    // Released only after the context is destroyed, because that teardown writes the default
    // binding into these parameters.
    releaseGlobalShaderParams();
}

class FogLayerGoldenTest : public FogLayerTest {
protected:
    // Shows the layer's output texture (red as grey) and compares it.
    void expectGolden(int32_t layer, const char* name)
    {
        frame([&](CommandList& list) {
            FogLayer* fog = Fog::getLayer(0, layer);
            // Chosen inside the callback, which runs after this frame's fog update, so the picture
            // follows the output index as that update leaves it.
            Texture* output = fog->mOutputIndex ? &fog->mTextureB : &fog->mTextureA;
            FullscreenPassTask task;
            task.init(nullptr);
            task.setSize(kSize, kSize);
            task.setProgram(kPostProgramTextureR);
            task.setRenderState(kPostStateCopy);
            task.setInput(0, output);
            const float black[4] = {0, 0, 0, 1};
            task.setConstants(black, 4);
            RenderFrame::addTask(list, task, false);
        });
        EXPECT_EQ(mHarness.matchPresented(std::string("fog/") + name), "");
    }
    // frames - 1 frames, then the last one with the picture.
    void run(int32_t layer, int frames, const char* name)
    {
        // Accumulation carries on from earlier calls on the same layer, so frames counts
        // additional frames, not the total. With 1 the loop is skipped and only the pictured frame
        // runs.
        for (int i = 1; i < frames; ++i)
            frame();
        expectGolden(layer, name);
    }
};

TEST_F(FogLayerGoldenTest, WallSceneWithoutBlur)
{
    Fog::setBlurEnabled(0);
    const int32_t layer = squareLayer();
    wallScene();
    run(layer, 1, "wall-1-frame");
    // 1 + 29 makes the 30 frames of the name. Before rounding, a texel visible throughout has by
    // then reached 1 - 0.95^30, about 79% of white, against 5% in the first picture.
    run(layer, 29, "wall-30-frames");
}

TEST_F(FogLayerGoldenTest, WallSceneWithBlur)
{
    // The blur is not switched on here; the test relies on its being on after the fixture's start.
    const int32_t layer = squareLayer();
    wallScene();
    run(layer, 1, "wall-1-frame-blur");
    run(layer, 29, "wall-30-frames-blur");
}

} // namespace
