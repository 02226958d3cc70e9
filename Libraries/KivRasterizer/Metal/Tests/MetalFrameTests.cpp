/*
 * Drives whole frames through the Metal backend and checks what they leave behind: the current
 * draw-data buffer, the back buffer, and how many drawables were presented and when. Several tests
 * share drawingFrame, which begins a frame, opens the back-buffer pass and may take ring bytes;
 * the test itself then calls endFrame. endFrame moves the ring to its next slot, so anything about
 * the frame's own buffer is read before it. Presents and freed slots are checked after waitIdle,
 * because the submitted work has to finish first.
 */
#include "KivRasterizer/Metal/DrawDataRing.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "MetalBackendFixture.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLTexture.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;
using Kiv::Rasterizer::Testing::MetalBackendTest;

// One frame that draws: the back-buffer pass opens and the ring takes bytes.
void drawingFrame(uint32_t bytes)
{
    Backend::beginFrame(0);
    // A failed ASSERT returns from this helper alone, so the calling test carries on. The frame is
    // left open for the caller to end.
    ASSERT_NE(openBackBufferPass(), nullptr);
    if (bytes) {
        ASSERT_NE(getDrawDataRing()->allocate(bytes, 0, 0), nullptr);
    }
}

TEST(MetalBackendTable, BindingSetsEveryEntry)
{
    // bindBackend writes the process-wide table, so it is saved here and put back at the end. The
    // checks in between are EXPECTs, which let a failing run still reach the restore.
    const BackendTable saved = gBackendTable;
    // Cleared first so that an entry bindBackend misses shows up as null instead of keeping its
    // earlier pointer.
    gBackendTable = {};
    bindBackend(kBackendMetal);
    // The table holds function pointers only.
    constexpr size_t kEntries = sizeof(BackendTable) / sizeof(void (*)());
    static_assert(sizeof(BackendTable) % sizeof(void (*)()) == 0);
    void (*entries[kEntries])();
    std::memcpy(entries, &gBackendTable, sizeof entries);
    for (size_t i = 0; i < kEntries; ++i)
        EXPECT_NE(entries[i], nullptr) << "entry " << i;
    gBackendTable = saved;
}

TEST(MetalPresentInterval, DurationPerInterval)
{
    // Interval 7 expects 1/8 and not 7/60: 60 / 7 rounds down to 8 presents a second. 61 and 200
    // would round down to 0 and are held at one second, while 0 means no minimum at all.
    const struct {
        uint32_t interval;
        double seconds;
    } cases[] = {{0, 0.0}, {1, 1.0 / 60}, {2, 1.0 / 30}, {7, 1.0 / 8}, {60, 1.0}, {61, 1.0}, {200, 1.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(presentMinimumDuration(c.interval), c.seconds) << c.interval;
}

TEST_F(MetalBackendTest, FramesTakeTheDrawDataBuffersInTurn)
{
    DrawDataRing* ring = getDrawDataRing();
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->count(), 4u);
    EXPECT_EQ(ring->bufferSize(), 12582912u);
    // Five sizes for four buffers, so the last frame has to come back to DrawData0. The largest
    // comes second, which shows that highestBytes keeps its peak through the smaller frames after
    // it.
    const uint32_t sizes[] = {100, 5000, 64, 300, 16};
    std::vector<std::string> labels;
    for (uint32_t bytes : sizes) {
        drawingFrame(bytes);
        EXPECT_EQ(ring->state(ring->currentIndex()), DrawDataRing::kCurrent);
        // The label is read before endFrame, after which currentIndex names the next frame's
        // buffer.
        labels.push_back(ring->buffer(ring->currentIndex())->label());
        Backend::endFrame();
        waitIdle();
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"DrawData0", "DrawData1", "DrawData2", "DrawData3", "DrawData0"}));
    EXPECT_EQ(ring->highestBytes(), 5000u);
    for (uint32_t i = 0; i < 4; ++i) {
        // The current slot is skipped because it is already set aside for the next frame; after
        // five frames that is slot 1.
        if (i != ring->currentIndex()) {
            EXPECT_EQ(ring->state(i), DrawDataRing::kFree) << i;
        }
    }
    EXPECT_EQ(mpLayer->presentedCount(), 5u);
}

TEST_F(MetalBackendTest, FrameDrawingNothingPresentsNothingAndFreesItsSlot)
{
    // More frames than slots: a slot kept would block the fourth.
    for (int frame = 0; frame < 5; ++frame) {
        Backend::beginFrame(0);
        bool ran = false;
        addFrameCompletion([&ran](Kiv::Platform::MTLCommandBuffer*) { ran = true; });
        Backend::endFrame();
        // Checked without waitIdle: with no pass opened, the completion has to run before endFrame
        // returns. The lambda also refers to a local of this iteration.
        EXPECT_TRUE(ran) << frame;
    }
    waitIdle();
    EXPECT_EQ(mpLayer->presentedCount(), 0u);
}

TEST_F(MetalBackendTest, LayerWithoutDrawableRunsCompletionsAtOnce)
{
    // A layer of zero size has no drawable to give, so the pass cannot open and the back buffer
    // stays without a texture.
    attachLayer(0, 0);
    Backend::beginFrame(0);
    EXPECT_EQ(openBackBufferPass(), nullptr);
    EXPECT_FALSE(getBackBufferTexture()->mpTexture);
    std::atomic<int> ran{0};
    addFrameCompletion([&ran](Kiv::Platform::MTLCommandBuffer*) { ++ran; });
    Backend::endFrame();
    EXPECT_EQ(ran.load(), 1);
    waitIdle();
    EXPECT_EQ(mpLayer->presentedCount(), 0u);
}

TEST_F(MetalBackendTest, PresentsKeepTheSwapInterval)
{
    const struct {
        uint32_t interval;
        double gap;
    } cases[] = {{2, 1.0 / 30}, {0, 0.0}, {200, 1.0}};
    for (const auto& c : cases) {
        // A new layer starts its count of presents again, which is why two are expected in every
        // case.
        attachLayer(8, 8);
        Backend::setSwapInterval(c.interval);
        drawingFrame(0);
        Backend::endFrame();
        waitIdle();
        const double first = mpLayer->lastPresentTime();
        drawingFrame(0);
        Backend::endFrame();
        waitIdle();
        ASSERT_EQ(mpLayer->presentedCount(), 2u) << c.interval;
        // The first present on a fresh layer happens at the current clock whatever the interval;
        // the gap applies from the second one on.
        EXPECT_DOUBLE_EQ(first, mClock) << c.interval;
        EXPECT_NEAR(mpLayer->lastPresentTime() - first, c.gap, 1e-9) << c.interval;
    }
}

TEST_F(MetalBackendTest, EndFrameWithoutAFrameDoesNothing)
{
    DrawDataRing* ring = getDrawDataRing();
    // Neither stray call may advance the ring. Slot 0 therefore still serves the first real frame,
    // and ending that frame moves the index to 1.
    Backend::endFrame();
    Backend::endFrame();
    EXPECT_EQ(ring->currentIndex(), 0u);
    EXPECT_EQ(ring->state(0), DrawDataRing::kCurrent);
    drawingFrame(32);
    Backend::endFrame();
    waitIdle();
    EXPECT_EQ(ring->currentIndex(), 1u);
    EXPECT_EQ(mpLayer->presentedCount(), 1u);
}

TEST_F(MetalBackendTest, BackBufferFollowsTheDrawable)
{
    Backend::beginFrame(0);
    Texture* backBuffer = getBackBufferTexture();
    // No pass has been opened here, so beginning the frame is enough for the back buffer to have
    // its texture and size.
    ASSERT_TRUE(backBuffer->mpTexture);
    EXPECT_EQ(backBuffer->mpTexture->label(), "BackBuffer");
    EXPECT_EQ(backBuffer->mFormat, 14u); // BGRA8
    EXPECT_EQ(getBackBufferWidth(), 8u);
    EXPECT_EQ(getBackBufferHeight(), 8u);
    Backend::endFrame();
}

TEST_F(MetalBackendTest, DrawDataPastTheBufferIsRefusedOnceAFrame)
{
    DrawDataRing* ring = getDrawDataRing();
    Kiv::Testing::LogCapture log;
    drawingFrame(0);
    // A request for exactly the buffer's size succeeds, so the limit is inclusive. The mark in the
    // last byte then shows that the refused requests wrote nothing there.
    uint8_t* whole = static_cast<uint8_t*>(ring->allocate(kDrawDataBufferSize, 0, 0));
    ASSERT_NE(whole, nullptr);
    whole[kDrawDataBufferSize - 1] = 0xab;
    EXPECT_EQ(ring->allocate(1, 3, 3), nullptr);
    EXPECT_EQ(ring->allocate(16, 3, 3), nullptr);
    EXPECT_EQ(ring->usedBytes(), kDrawDataBufferSize);
    EXPECT_EQ(whole[kDrawDataBufferSize - 1], 0xab);
    // Two requests were refused but one warning is logged, and it quotes the first refused size.
    EXPECT_EQ(log.count(), 1u);
    EXPECT_TRUE(log.contains("1 bytes of draw data"));
    Backend::endFrame();
    waitIdle();

    // The next frame has room again and warns anew.
    drawingFrame(16);
    // The 16 bytes already taken leave too little room for a full-size request. The refused amount
    // does not count towards highestBytes.
    EXPECT_EQ(ring->allocate(kDrawDataBufferSize, 0, 0), nullptr);
    Backend::endFrame();
    EXPECT_EQ(log.count(), 2u);
    EXPECT_EQ(ring->highestBytes(), kDrawDataBufferSize);
}

TEST_F(MetalBackendTest, AllocationsAreAlignedAndBound)
{
    DrawDataRing* ring = getDrawDataRing();
    drawingFrame(0);
    uint8_t* first = static_cast<uint8_t*>(ring->allocate(20, 0, 0));
    uint8_t* second = static_cast<uint8_t*>(ring->allocate(4, 3, 3));
    ASSERT_NE(first, nullptr);
    // The first 20 bytes are rounded up to the next multiple of 16, so the second block starts at
    // 32. Used bytes end at 32 + 4 = 36, with no padding after the last block.
    EXPECT_EQ(second - first, 32);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 16, 0u);
    EXPECT_EQ(ring->usedBytes(), 36u);
    Backend::endFrame();
}

TEST_F(MetalBackendTest, InitMakesTheFullscreenQuad)
{
    VertexLayout* quad = getFullscreenQuad();
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->getVertexCount(), 6u);
    EXPECT_EQ(quad->attributeStride(0), 16u);
    const float* position = static_cast<const float*>(quad->attributePointer(0));
    const float* coordinate = static_cast<const float*>(quad->attributePointer(5));
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(coordinate, position + 2);
    // Six vertices of four floats, x, y, u, v, which is the 16-byte stride checked above. The
    // coordinate runs upwards with y: the top edge at y = 1 has v = 1.
    const float expected[24] = {-1, 1, 0, 1, 1, 1, 1, 1, 1, -1, 1, 0, 1, -1, 1, 0, -1, -1, 0, 0, -1, 1, 0, 1};
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(position[i], expected[i]) << i;
    Backend::shutdown();
    EXPECT_EQ(getFullscreenQuad(), nullptr);
    EXPECT_EQ(getDrawDataRing(), nullptr);
    EXPECT_EQ(Backend::getBuiltinProgram(0), nullptr);
    EXPECT_EQ(Backend::getBuiltinTexture(0), nullptr);
    // Started again so that the fixture's teardown finds the backend running, as it was before the
    // test.
    Backend::init();
}

} // namespace
