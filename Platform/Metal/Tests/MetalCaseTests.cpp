// The device, command buffers, drawables, pipelines and formats, case by case.
#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/CommandBatcher.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderPass.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalHost.h"
#include "Platform/Metal/VulkanContext.h"
#include "Testing/ImageGolden.h"
#include "Testing/LogCapture.h"
#include "Testing/SourceTree.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace Kiv::Platform;

namespace {

// The "//! function" lines name the functions that newFunctionWithName looks up later. vs_pos
// declares a colour at location 1 but does not use it; the declaration alone makes it an input the
// vertex descriptor has to supply, which the pipeline cases rely on.
const char* const kShaders = R"(//! function vs_pos vertex
#version 450
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); }
//! function fs_red fragment
#version 450
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0, 0.0, 0.0, 1.0); }
)";

// Gives each case the process's one device and a queue of its own. The host settings are
// process-wide as well, so they are reset before and after a case; a fake clock or capture list
// would otherwise leak into the next one.
class MetalCases : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpDevice = MTLCreateSystemDefaultDevice();
        ASSERT_NE(mpDevice, nullptr) << "no CPU Vulkan device";
        mpQueue = mpDevice->newCommandQueue();
        MetalHost::reset();
    }
    void TearDown() override { MetalHost::reset(); }

    std::shared_ptr<MTLLibrary> library()
    {
        MTLError error;
        auto library = mpDevice->newLibraryWithSource(kShaders, MTLCompileOptions{}, &error);
        EXPECT_NE(library, nullptr) << error.localizedDescription;
        return library;
    }

    // Describes vertices of 24 bytes in buffer 8: a position of two floats at offset 0 and a
    // colour of four floats at offset 8, so 8 + 16 = 24. Passing false leaves out the colour,
    // which vs_pos still declares, and so makes a descriptor that must fail to build.
    MTLRenderPipelineDescriptor pipelineDescriptor(bool withColourInput)
    {
        auto lib = library();
        MTLRenderPipelineDescriptor descriptor;
        descriptor.setVertexFunction(lib->newFunctionWithName("vs_pos"));
        descriptor.setFragmentFunction(lib->newFunctionWithName("fs_red"));
        descriptor.colorAttachments[0].setPixelFormat(kMTLPixelFormatRGBA8Unorm);
        auto layout = std::make_shared<MTLVertexDescriptor>();
        layout->attributes[0] = {kMTLVertexFormatFloat2, 0, 8};
        if (withColourInput)
            layout->attributes[1] = {kMTLVertexFormatFloat4, 8, 8};
        layout->layouts[8].setStride(24);
        descriptor.setVertexDescriptor(layout);
        return descriptor;
    }

    MTLDevice* mpDevice = nullptr;
    std::unique_ptr<MTLCommandQueue> mpQueue;
};

TEST_F(MetalCases, OneNamedDevice)
{
    EXPECT_EQ(MTLCreateSystemDefaultDevice(), mpDevice);
    // Mesa's CPU driver carries "llvmpipe" in its device name, so a hardware device would fail
    // here.
    EXPECT_NE(mpDevice->name().find("llvmpipe"), std::string::npos) << mpDevice->name();
    EXPECT_TRUE(mpDevice->supportsFamily(1001));
    EXPECT_TRUE(mpDevice->supportsFamily(1004));
    EXPECT_FALSE(mpDevice->supportsFamily(1005));
}

TEST_F(MetalCases, HandlersRunOnceInCommitOrderOffTheCommittingThread)
{
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::vector<std::shared_ptr<MTLCommandBuffer>> buffers;
    for (int i = 0; i < 6; ++i) {
        auto buffer = mpQueue->commandBuffer();
        // The number is captured by value because the loop has moved on by the time the handler
        // runs. The vectors and the mutex are captured by reference, so they must outlive the
        // handlers.
        ASSERT_TRUE(buffer->addCompletedHandler([&, i](MTLCommandBuffer*) {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        }));
        buffers.push_back(buffer);
    }
    for (auto& buffer : buffers)
        buffer->commit();
    buffers.back()->waitUntilCompleted();
    // Waits for the whole device before the vectors are read without the mutex, so no handler is
    // still adding to them.
    mpDevice->waitIdle();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (std::thread::id id : threads)
        EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(buffers[0]->status(), kMTLCommandBufferStatusCompleted);

    // Capture starts only now, so the single line counted below comes from adding a handler to a
    // buffer that has already completed.
    Kiv::Testing::LogCapture log;
    EXPECT_FALSE(buffers[0]->addCompletedHandler([](MTLCommandBuffer*) {}));
    EXPECT_EQ(log.count(), 1u);
}

TEST_F(MetalCases, CommittedWorkGoesToTheQueueInBatchesInCommitOrder)
{
    auto target = mpDevice->newTextureWithDescriptor(
        MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(kMTLPixelFormatRGBA8Unorm, 4, 4, false));
    ASSERT_NE(target, nullptr);
    // Makes a buffer whose only work is the clear of its pass, with no draw. The target's colour
    // therefore tells which buffer ran last: (1, 0) leaves 255, 0, 0, 255.
    auto clearTo = [&](double red, double green) {
        MTLRenderPassDescriptor pass;
        pass.colorAttachments[0].setTexture(target);
        pass.colorAttachments[0].setLoadAction(kMTLLoadActionClear);
        pass.colorAttachments[0].setClearColor({red, green, 0.0, 1.0});
        auto buffer = mpQueue->commandBuffer();
        MTLRenderCommandEncoder* encoder = buffer->renderCommandEncoderWithDescriptor(pass);
        EXPECT_NE(encoder, nullptr);
        if (encoder)
            encoder->endEncoding();
        return buffer;
    };
    auto texel = [&] {
        uint8_t bytes[4] = {};
        target->getBytes(bytes, 16, MTLRegionMake2D(1, 1, 1, 1), 0);
        return std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]};
    };

    // Held on commit; a read of what it drew sends it first.
    auto red = clearTo(1.0, 0.0);
    red->commit();
    // No wait stands between the commit and this read, so the read itself has to get the held work
    // sent and finished.
    EXPECT_EQ(texel(), (std::vector<int>{255, 0, 0, 255}));
    mpDevice->waitIdle();
    EXPECT_EQ(red->status(), kMTLCommandBufferStatusCompleted);

    // Completed before the later buffer's handler runs, in commit order.
    auto green = clearTo(0.0, 1.0);
    green->commit();
    // The buffer has no handler and nothing has asked for its result, so it is still held and
    // cannot have completed yet.
    EXPECT_EQ(green->status(), kMTLCommandBufferStatusCommitted);
    // Three outcomes are told apart: -1 means the handler did not run, 0 that it ran before the
    // green buffer had completed, and 1 that the order held.
    std::atomic<int> seenBefore{-1};
    auto told = mpQueue->commandBuffer();
    ASSERT_TRUE(told->addCompletedHandler([&](MTLCommandBuffer*) {
        seenBefore = green->status() == kMTLCommandBufferStatusCompleted ? 1 : 0;
    }));
    told->commit();
    told->waitUntilCompleted();
    mpDevice->waitIdle();
    EXPECT_EQ(seenBefore.load(), 1);
    EXPECT_EQ(texel(), (std::vector<int>{0, 255, 0, 255}));

    // Waiting on a held buffer sends it; so does a long run of them.
    auto waited = clearTo(1.0, 1.0);
    waited->commit();
    waited->waitUntilCompleted();
    EXPECT_EQ(waited->status(), kMTLCommandBufferStatusCompleted);
    std::vector<std::shared_ptr<MTLCommandBuffer>> run;
    // Commits as many buffers as the batcher may hold, with no handler and no wait, so that
    // reaching the limit is what sends them.
    for (size_t i = 0; i < CommandBatcher::kMaxHeldBuffers; ++i) {
        run.push_back(clearTo(0.0, 0.0));
        run.back()->commit();
    }
    // Encoded one after another, in order, in one recording.
    auto first = clearTo(1.0, 0.0);
    // Both buffers are encoded before either is committed. The final black, not red, shows that
    // the second one's clear ran after the first one's.
    auto second = clearTo(0.0, 0.0);
    first->commit();
    second->commit();
    mpDevice->waitIdle();
    EXPECT_EQ(texel(), (std::vector<int>{0, 0, 0, 255}));

    // One buffer encoding while another one does: both run, the later
    // encoder's buffer after the earlier one.
    {
        MTLRenderPassDescriptor pass;
        pass.colorAttachments[0].setTexture(target);
        pass.colorAttachments[0].setLoadAction(kMTLLoadActionClear);
        pass.colorAttachments[0].setClearColor({0.0, 0.0, 1.0, 1.0});
        auto outer = mpQueue->commandBuffer();
        MTLRenderCommandEncoder* encoder = outer->renderCommandEncoderWithDescriptor(pass);
        ASSERT_NE(encoder, nullptr);
        // The inner buffer is encoded and committed while the outer encoder is still open. The
        // outer one clears to blue and is committed last, yet the target ends red: the order
        // follows when the encoders were made, not when the buffers were committed.
        auto inner = clearTo(1.0, 0.0);
        inner->commit();
        encoder->endEncoding();
        outer->commit();
        mpDevice->waitIdle();
        EXPECT_EQ(inner->status(), kMTLCommandBufferStatusCompleted);
        EXPECT_EQ(outer->status(), kMTLCommandBufferStatusCompleted);
        EXPECT_EQ(texel(), (std::vector<int>{255, 0, 0, 255}));
    }

    // Dropped uncommitted after encoding: one Error; what follows still runs.
    {
        Kiv::Testing::LogCapture log;
        // Dropping the only reference destroys the buffer with its encoded work uncommitted. The
        // green clear that follows must land, which shows that the abandoned recording did not
        // block later ones.
        clearTo(1.0, 1.0).reset();
        EXPECT_EQ(log.count(), 1u);
        auto after = clearTo(0.0, 1.0);
        after->commit();
        after->waitUntilCompleted();
        EXPECT_EQ(after->status(), kMTLCommandBufferStatusCompleted);
        EXPECT_EQ(texel(), (std::vector<int>{0, 255, 0, 255}));
    }

    // Nothing waits here: the run went to the queue by itself.
    for (int tries = 0; tries < 500 && run.back()->status() != kMTLCommandBufferStatusCompleted; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The polling above gives up after about 5 seconds (500 tries of 10 ms), so a buffer that does
    // not complete fails here instead of hanging the program.
    for (const auto& buffer : run)
        EXPECT_EQ(buffer->status(), kMTLCommandBufferStatusCompleted);
}

TEST_F(MetalCases, FourthDrawableWhileThreeAreHeldIsNullAfterTheWait)
{
    // A hundredth of a second replaces the default of one second, to keep the refused request
    // short while still long enough to measure.
    ASSERT_TRUE(MetalHost::setValue("metal_drawable_wait", "0.01"));
    CAMetalLayer layer;
    layer.setDevice(mpDevice);
    layer.setDrawableSize(64, 32);
    auto first = layer.nextDrawable();
    auto second = layer.nextDrawable();
    auto third = layer.nextDrawable();
    ASSERT_TRUE(first && second && third);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_EQ(first->texture()->pixelFormat(), kMTLPixelFormatBGRA8Unorm);
    EXPECT_EQ(first->texture()->width(), 64u);
    const auto start = std::chrono::steady_clock::now();
    // Three drawables are held, so this request has to sit out the wait and then give null. The
    // elapsed time is checked as well, because an immediate null would pass this line alone.
    EXPECT_EQ(layer.nextDrawable(), nullptr);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10));
    // Presented on a buffer that is dropped without commit: free again.
    {
        auto buffer = mpQueue->commandBuffer();
        // Moving gives the buffer this case's only reference to the drawable. When the buffer goes
        // at the end of the block the drawable goes with it, which frees a place while the first
        // and third are still held.
        buffer->presentDrawable(std::move(second));
    }
    EXPECT_NE(layer.nextDrawable(), nullptr);
    // A new size makes new drawables.
    layer.setDrawableSize(32, 16);
    auto resized = layer.nextDrawable();
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(resized->texture()->width(), 32u);
}

TEST_F(MetalCases, PresentsKeepTheirMinimumDurationOnTheHostClock)
{
    // The clock stands still, so the times seen below can only come from the minimum duration and
    // not from time passing.
    MetalHost::setHostClock([] { return 100.0; });
    CAMetalLayer layer;
    layer.setDevice(mpDevice);
    layer.setDrawableSize(16, 16);
    for (int i = 0; i < 3; ++i) {
        auto drawable = layer.nextDrawable();
        ASSERT_NE(drawable, nullptr);
        auto buffer = mpQueue->commandBuffer();
        buffer->presentDrawable(drawable, 1.0 / 30.0);
        buffer->commit();
        buffer->waitUntilCompleted();
        // Each present falls one thirtieth of a second after the one before: 100, then about
        // 100.033, then about 100.067. The buffer is waited for first, so that its present has
        // been recorded when the time is read.
        EXPECT_DOUBLE_EQ(layer.lastPresentTime(), 100.0 + i / 30.0);
    }
    EXPECT_EQ(layer.presentedCount(), 3u);
    EXPECT_NE(layer.frontTexture(), nullptr);
}

TEST_F(MetalCases, CapturedFramesMatchTheClearScene)
{
    Kiv::Testing::TempDir dir;
    ASSERT_TRUE(MetalHost::setValue("metal_capture_frames", "1,3"));
    ASSERT_TRUE(MetalHost::setValue("metal_capture_dir", dir.path()));
    Kiv::Testing::RgbaImage golden;
    std::string error;
    ASSERT_TRUE(Kiv::Testing::readPng(Kiv::Testing::sourcePath("Testing/Golden/metal/01-clear.png"), golden, error));
    // The golden image is stored as RGBA but the drawable's texture is BGRA, so red and blue are
    // swapped before the upload. The written file is compared with the unswapped golden, so the
    // capture has to swap them back.
    std::vector<uint8_t> bgra = golden.rgba;
    for (size_t i = 0; i < bgra.size(); i += 4)
        std::swap(bgra[i], bgra[i + 2]);
    CAMetalLayer layer;
    layer.setDevice(mpDevice);
    layer.setDrawableSize(golden.width, golden.height);
    for (int frame = 1; frame <= 3; ++frame) {
        auto drawable = layer.nextDrawable();
        ASSERT_NE(drawable, nullptr);
        drawable->texture()->replaceRegion(MTLRegionMake2D(0, 0, golden.width, golden.height), 0, bgra.data(), golden.width * 4);
        auto buffer = mpQueue->commandBuffer();
        buffer->presentDrawable(drawable);
        buffer->commit();
    }
    // The files are looked for only after the device is idle. Frame 2 was presented like the
    // others but is not in the list "1,3", so it must leave no file.
    mpDevice->waitIdle();
    EXPECT_FALSE(std::filesystem::exists(dir.file("frame-000002.png")));
    for (const char* name : {"frame-000001.png", "frame-000003.png"}) {
        const auto match = Kiv::Testing::matchGolden(
            [&] {
                Kiv::Testing::RgbaImage image;
                std::string readError;
                EXPECT_TRUE(Kiv::Testing::readPng(dir.file(name), image, readError)) << readError;
                return image;
            }(),
            Kiv::Testing::sourcePath("Testing/Golden/metal/01-clear.png"), Kiv::Testing::goldenFailureDir(), true);
        EXPECT_TRUE(match.bMatch) << name << ": " << match.message;
    }
}

TEST_F(MetalCases, AsynchronousPipelineWithAMissingVertexInputReportsOnce)
{
    std::mutex mutex;
    std::condition_variable done;
    int calls = 0;
    // Starts as true, the wrong answer, so that the check below passes only if the handler really
    // received null.
    bool gotState = true;
    std::string text;
    mpDevice->newRenderPipelineStateWithDescriptor(
        pipelineDescriptor(false), [&](std::shared_ptr<MTLRenderPipelineState> state, const MTLError* error) {
            std::lock_guard<std::mutex> lock(mutex);
            ++calls;
            gotState = state != nullptr;
            text = error ? error->localizedDescription : "";
            done.notify_all();
        });
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate covers both a wake-up without cause and a handler that ran before this wait
    // began. The limit of 30 seconds turns a missing call into a failure instead of a hang.
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(30), [&] { return calls > 0; }));
    // The handler takes the same mutex, so it must be free during the pause; a second call would
    // otherwise be blocked and go uncounted.
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(gotState);
    EXPECT_NE(text.find("vertex input 1"), std::string::npos) << text;

    MTLError error;
    // The same functions with the colour attribute supplied do build, so the failure above came
    // from the missing input and not from the shaders.
    EXPECT_NE(mpDevice->newRenderPipelineStateWithDescriptor(pipelineDescriptor(true), &error), nullptr)
        << error.localizedDescription;
}

// What the backend's shutdown relies on: once the wait returns, no build
// is left running in the driver.
TEST_F(MetalCases, WaitingForCompilesReturnsAfterEveryBuildHasAnswered)
{
    std::atomic<int> answered{0};
    std::atomic<int> withState{0};
    // Three builds are handed over without waiting in between. Their handlers run on the one
    // compile thread and sleep 50 ms each, so the wait has at least 150 ms of handler time to
    // cover.
    for (int i = 0; i < 3; ++i)
        mpDevice->newRenderPipelineStateWithDescriptor(
            pipelineDescriptor(true), [&](std::shared_ptr<MTLRenderPipelineState> state, const MTLError*) {
                // Slow enough that a wait that did not wait would be seen.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                // The counters are atomic because the handlers run on another thread. The state is
                // counted before the answer, so three answers mean that the states have been
                // counted too.
                withState += state ? 1 : 0;
                ++answered;
            });
    mpDevice->waitForCompiles();
    EXPECT_EQ(answered.load(), 3);
    EXPECT_EQ(withState.load(), 3);
    // Nothing pending: the wait returns at once.
    mpDevice->waitForCompiles();
}

TEST_F(MetalCases, FormatsWithoutATextureGiveNull)
{
    // Two compressed formats and the invalid one: creation must answer null instead of a texture
    // that cannot be used.
    for (MTLPixelFormat format : {kMTLPixelFormatPVRTC_RGBA_4BPP, kMTLPixelFormatETC2_RGB8, kMTLPixelFormatInvalid}) {
        auto descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, 8, 8, false);
        EXPECT_EQ(mpDevice->newTextureWithDescriptor(descriptor), nullptr) << format;
    }
    for (MTLPixelFormat format : {kMTLPixelFormatRGBA8Unorm, kMTLPixelFormatBGRA8Unorm, kMTLPixelFormatR8Unorm,
             kMTLPixelFormatB5G6R5Unorm, kMTLPixelFormatABGR4Unorm, kMTLPixelFormatR16Float, kMTLPixelFormatRG16Float,
             kMTLPixelFormatRGBA16Float, kMTLPixelFormatR32Float, kMTLPixelFormatRG32Float, kMTLPixelFormatRG11B10Float,
             kMTLPixelFormatDepth32Float, kMTLPixelFormatStencil8, kMTLPixelFormatDepth32Float_Stencil8}) {
        auto descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, 8, 4, true);
        auto texture = mpDevice->newTextureWithDescriptor(descriptor);
        ASSERT_NE(texture, nullptr) << format;
        // A full chain halves each side down to 1: 8 x 4, 4 x 2, 2 x 1 and 1 x 1, which makes four
        // levels.
        EXPECT_EQ(texture->mipmapLevelCount(), 4u);
        EXPECT_EQ(texture->pixelFormat(), format);
    }
}

TEST_F(MetalCases, TexturesRoundTripRegionsAndRefuseOutsideOnes)
{
    auto texture = mpDevice->newTextureWithDescriptor(
        MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(kMTLPixelFormatR32Float, 4, 4, false));
    ASSERT_NE(texture, nullptr);
    // Negative values and values above 1 would be clamped by a normalized format, so getting them
    // back unchanged shows that the floats are stored as they are.
    const float in[4] = {1.5f, -2.0f, 3.25f, 1e6f};
    texture->replaceRegion(MTLRegionMake2D(1, 2, 2, 2), 0, in, 8);
    float out[4] = {};
    texture->getBytes(out, 8, MTLRegionMake2D(1, 2, 2, 2), 0);
    EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(in, in + 4));

    Kiv::Testing::LogCapture log;
    // Starting at (3,3), a 2 x 2 region reaches 5 in a texture 4 wide, so it is outside. The read
    // after it fits in size but asks for level 1, and the texture has only level 0. Each refusal
    // logs one line.
    texture->replaceRegion(MTLRegionMake2D(3, 3, 2, 2), 0, in, 8);
    texture->getBytes(out, 8, MTLRegionMake2D(0, 0, 4, 4), 1);
    EXPECT_EQ(log.count(), 2u);
}

TEST_F(MetalCases, ARecycledCommandPoolServesItsOneBufferAgain)
{
    VulkanContext* context = mpDevice->context();
    ASSERT_NE(context, nullptr);
    VkCommandBuffer first = VK_NULL_HANDLE;
    const VkCommandPool pool = context->takeCommandPool(first);
    ASSERT_NE(pool, VK_NULL_HANDLE);
    ASSERT_NE(first, VK_NULL_HANDLE);
    // The pool and its buffer are handed back as a pair, which lets the next taker receive both
    // without allocating a buffer.
    context->returnCommandPool(pool, first);
    // Copies in between record in pools of their own and give them back.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(context->runNow([](VkCommandBuffer) {}));
    VkCommandBuffer again = VK_NULL_HANDLE;
    const VkCommandPool same = context->takeCommandPool(again);
    EXPECT_EQ(same, pool);
    EXPECT_EQ(again, first);
    const VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr, 0, nullptr};
    // Getting the same handle back is not enough: the buffer must also accept a new recording
    // after its time in the store.
    EXPECT_EQ(vkBeginCommandBuffer(again, &begin), VK_SUCCESS);
    EXPECT_EQ(vkEndCommandBuffer(again), VK_SUCCESS);
    // The context belongs to the process-wide device, so the pool is given back for later cases to
    // use.
    context->returnCommandPool(same, again);
}

TEST_F(MetalCases, TexturesStreamedFrameByFrameHoldEachFrame)
{
    // A stream of frames of one size (the staging memory is kept), then
    // regions of other sizes and padded rows, in a byte-swapped format too.
    // The same with a texture the host writes in place.
    struct Case {
        MTLPixelFormat format;
        uint32_t bytesPerPixel;
        bool bInPlace;
    };
    for (const Case& c : {Case{kMTLPixelFormatBGRA8Unorm, 4, false}, Case{kMTLPixelFormatB5G6R5Unorm, 2, false},
             Case{kMTLPixelFormatBGRA8Unorm, 4, true}}) {
        constexpr uint32_t kWidth = 8, kHeight = 4;
        auto descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(c.format, kWidth, kHeight, false);
        if (c.bInPlace)
            descriptor.setCpuCacheMode(kMTLCPUCacheModeWriteCombined);
        auto texture = mpDevice->newTextureWithDescriptor(descriptor);
        ASSERT_NE(texture, nullptr) << c.format;
        // Confirms which write path is under test. Without this a texture that fell back to queued
        // copies would pass the rest and leave in-place writing untested.
        ASSERT_EQ(texture->writesInPlace(), c.bInPlace) << c.format;
        const uint32_t row = kWidth * c.bytesPerPixel;
        std::vector<uint8_t> frame(size_t(row) * kHeight), out(frame.size());
        for (uint8_t n = 0; n < 5; ++n) {
            // Consecutive frames differ by 31 in each byte, modulo 256, so a read that returned
            // the previous frame would not match anywhere.
            for (size_t i = 0; i < frame.size(); ++i)
                frame[i] = uint8_t(i * 7 + n * 31);
            texture->replaceRegion(MTLRegionMake2D(0, 0, kWidth, kHeight), 0, frame.data(), row);
            texture->getBytes(out.data(), row, MTLRegionMake2D(0, 0, kWidth, kHeight), 0);
            ASSERT_EQ(out, frame) << "format " << c.format << ", frame " << int(n);
        }
        // A 3 x 2 region from rows 5 pixels wide lands in place and nowhere else.
        const uint32_t padded = 5 * c.bytesPerPixel;
        // A source row is 5 pixels, of which only 3 are used: for BGRA that is 20 bytes with 12
        // copied. The other 8 are padding that must not show up in the texture.
        std::vector<uint8_t> region(size_t(padded) * 2);
        for (size_t i = 0; i < region.size(); ++i)
            region[i] = uint8_t(200 - i);
        texture->replaceRegion(MTLRegionMake2D(4, 1, 3, 2), 0, region.data(), padded);
        std::vector<uint8_t> expected = frame;
        // Builds the expected picture by hand on top of the last frame. For BGRA a row is 32
        // bytes, so the first region row lands at byte 1 * 32 + 4 * 4 = 48 and the second at 80.
        for (uint32_t y = 0; y < 2; ++y)
            std::copy_n(region.data() + size_t(y) * padded, 3 * c.bytesPerPixel,
                        expected.data() + size_t(1 + y) * row + 4 * c.bytesPerPixel);
        texture->getBytes(out.data(), row, MTLRegionMake2D(0, 0, kWidth, kHeight), 0);
        EXPECT_EQ(out, expected) << c.format;
        // A larger copy after the smaller ones.
        std::vector<uint8_t> wide(size_t(row + 4) * kHeight, 0x5A);
        // The texture's size is unchanged but each source row has 4 bytes more. The source is thus
        // larger than that of the earlier full frames, and memory kept for those has to grow or be
        // replaced.
        texture->replaceRegion(MTLRegionMake2D(0, 0, kWidth, kHeight), 0, wide.data(), row + 4);
        texture->getBytes(out.data(), row, MTLRegionMake2D(0, 0, kWidth, kHeight), 0);
        EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0x5A)) << c.format;
    }
    // A texture going away right after a queued frame waits for it.
    for (int i = 0; i < 4; ++i) {
        auto texture = mpDevice->newTextureWithDescriptor(
            MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(kMTLPixelFormatBGRA8Unorm, 64, 64, false));
        ASSERT_NE(texture, nullptr);
        std::vector<uint8_t> frame(64 * 64 * 4, uint8_t(i));
        texture->replaceRegion(MTLRegionMake2D(0, 0, 64, 64), 0, frame.data(), 64 * 4);
        // A second write follows the first directly and the texture is destroyed at the end of the
        // turn, with no read or wait to drain the copies beforehand.
        texture->replaceRegion(MTLRegionMake2D(0, 0, 64, 64), 0, frame.data(), 64 * 4);
    }
}

TEST_F(MetalCases, CopiesOfOneSizeLandWhereEachAsks)
{
    // A stream keeps its staging memory for copies of one size; each copy
    // still goes to its own origin and level, whatever the one before it.
    auto texture = mpDevice->newTextureWithDescriptor(
        MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(kMTLPixelFormatBGRA8Unorm, 8, 4, true));
    ASSERT_NE(texture, nullptr);
    ASSERT_GE(texture->mipmapLevelCount(), 2u);
    // A copy on the host of what both levels should hold, updated alongside each write: 8 x 4
    // texels make 128 bytes and 4 x 2 texels make 32.
    std::vector<uint8_t> levels[2] = {std::vector<uint8_t>(8 * 4 * 4), std::vector<uint8_t>(4 * 2 * 4)};
    for (size_t i = 0; i < levels[0].size(); ++i)
        levels[0][i] = uint8_t(i);
    // Only level 0 is filled at the start. Level 1 needs no filling because the first copy below
    // covers it completely before anything is compared.
    texture->replaceRegion(MTLRegionMake2D(0, 0, 8, 4), 0, levels[0].data(), 8 * 4);
    struct Copy {
        uint32_t x, y, level;
    };
    // Each copy is 4 x 2 texels, the whole of level 1 or a quarter of level 0. The list changes
    // sometimes the level and sometimes just the origin, so a destination kept from the previous
    // copy would be noticed.
    const Copy copies[] = {{0, 0, 1}, {0, 0, 0}, {4, 2, 0}, {4, 0, 0}, {0, 0, 1}, {0, 2, 0}, {0, 0, 0}};
    uint8_t fill = 100;
    for (const Copy& c : copies) {
        std::vector<uint8_t> bytes(4 * 2 * 4);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(fill + i);
        // A copy uses 32 consecutive byte values and the next starts 37 later: 100 to 131, then
        // 137 to 168. Neighbouring copies share no value, so misplaced bytes can be recognised.
        fill = uint8_t(fill + 37);
        texture->replaceRegion(MTLRegionMake2D(c.x, c.y, 4, 2), c.level, bytes.data(), 4 * 4);
        const uint32_t levelWidth = c.level == 0 ? 8 : 4;
        // Applies the copy to the expected level. For the copy to (4,2) of level 0 the second row
        // goes to byte ((2 + 1) * 8 + 4) * 4 = 112.
        for (uint32_t y = 0; y < 2; ++y)
            std::copy_n(bytes.data() + y * 16, 16, levels[c.level].data() + ((c.y + y) * levelWidth + c.x) * 4);
        // Both levels are compared after each copy, so a write that reached the wrong level is
        // caught at once and not hidden by a later copy.
        for (uint32_t level = 0; level < 2; ++level) {
            const uint32_t w = level == 0 ? 8 : 4, h = level == 0 ? 4 : 2;
            std::vector<uint8_t> out(size_t(w) * h * 4);
            texture->getBytes(out.data(), w * 4, MTLRegionMake2D(0, 0, w, h), level);
            EXPECT_EQ(out, levels[level]) << "after the copy to (" << c.x << ", " << c.y << ") of level " << c.level
                                          << ", level " << level;
        }
    }
}

// Both fragment functions read binding 16, which is where a texture set at fragment index 0
// arrives. fs_sample takes the centre of the texture for every pixel, enough for solid frames.
// fs_fetch copies the texel at the pixel's own position, so the target becomes a full copy of the
// texture.
const char* const kSamplingShaders = R"(//! function vs_full vertex
#version 450
void main() { vec2 p = vec2((gl_VertexIndex << 1) & 2, gl_VertexIndex & 2); gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }
//! function fs_sample fragment
#version 450
layout(set = 0, binding = 16) uniform sampler2D uTex;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(uTex, vec2(0.5)); }
//! function fs_fetch fragment
#version 450
layout(set = 0, binding = 16) uniform sampler2D uTex;
layout(location = 0) out vec4 oColor;
void main() { oColor = texelFetch(uTex, ivec2(gl_FragCoord.xy), 0); }
)";

// Draws of a streamed texture into 4 x 4 targets of their own, one per frame.
struct StreamedDraws {
    // The device and queue are borrowed from the fixture, which must outlive this object. The
    // state and texture start as null and are filled by init, which has to succeed before the
    // other methods are used.
    MTLDevice* mpDevice;
    MTLCommandQueue* mpQueue;
    std::shared_ptr<MTLRenderPipelineState> mpState;
    std::shared_ptr<MTLTexture> mpTexture;

    bool init()
    {
        MTLError error;
        auto library = mpDevice->newLibraryWithSource(kSamplingShaders, MTLCompileOptions{}, &error);
        if (!library)
            return false;
        MTLRenderPipelineDescriptor descriptor;
        descriptor.setVertexFunction(library->newFunctionWithName("vs_full"));
        descriptor.setFragmentFunction(library->newFunctionWithName("fs_sample"));
        descriptor.setVertexDescriptor(std::make_shared<MTLVertexDescriptor>());
        descriptor.colorAttachments[0].setPixelFormat(kMTLPixelFormatRGBA8Unorm);
        mpState = mpDevice->newRenderPipelineStateWithDescriptor(descriptor, &error);
        auto streamed = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(kMTLPixelFormatBGRA8Unorm, 4, 4, false);
        // This cache mode is what asks for writing in place, since the texture is otherwise a
        // plain one with a single level.
        streamed.setCpuCacheMode(kMTLCPUCacheModeWriteCombined);
        mpTexture = mpDevice->newTextureWithDescriptor(streamed);
        return mpState && mpTexture;
    }
    // A solid BGRA frame.
    void write(const std::array<uint8_t, 4>& bgra)
    {
        std::vector<uint8_t> frame(4 * 4 * 4);
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = bgra[i % 4];
        mpTexture->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 0, frame.data(), 16);
    }
    std::shared_ptr<MTLTexture> target()
    {
        auto descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(kMTLPixelFormatRGBA8Unorm, 4, 4, false);
        descriptor.setUsage(kMTLTextureUsageRenderTarget | kMTLTextureUsageShaderRead);
        return mpDevice->newTextureWithDescriptor(descriptor);
    }
    // Encodes the draw into a new buffer, left uncommitted.
    std::shared_ptr<MTLCommandBuffer> encode(const std::shared_ptr<MTLTexture>& target, bool endEncoding = true)
    {
        MTLRenderPassDescriptor pass;
        pass.colorAttachments[0].setTexture(target);
        pass.colorAttachments[0].setLoadAction(kMTLLoadActionClear);
        auto buffer = mpQueue->commandBuffer();
        MTLRenderCommandEncoder* encoder = buffer->renderCommandEncoderWithDescriptor(pass);
        if (!encoder)
            return buffer;
        encoder->setRenderPipelineState(mpState);
        encoder->setFragmentTexture(mpTexture, 0);
        encoder->drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
        // With false the encoder stays open, which leaves the buffer in the middle of encoding for
        // the case that needs a reader in that state.
        if (endEncoding)
            encoder->endEncoding();
        return buffer;
    }
    static std::array<uint8_t, 4> rgba(const std::shared_ptr<MTLTexture>& target)
    {
        std::array<uint8_t, 4> pixel{};
        target->getBytes(pixel.data(), 16, MTLRegionMake2D(2, 2, 1, 1), 0);
        return pixel;
    }
};

// Gives each frame its own colour: frame 0 is (10, 250, 0) and frame 5 is (210, 100, 35). The
// channels stay within a byte up to frame 6; at 7 the red would be 290 and wrap.
std::array<uint8_t, 4> frameColour(int n) { return {uint8_t(10 + 40 * n), uint8_t(250 - 30 * n), uint8_t(7 * n), 255}; }

TEST_F(MetalCases, DrawsOfAStreamedTextureEachShowTheFrameTheyWereCommittedWith)
{
    // Frames rewritten while the draws of earlier ones are still in flight:
    // held in the batcher (no handler) or already queued (a handler).
    StreamedDraws draws{mpDevice, mpQueue.get(), nullptr, nullptr};
    ASSERT_TRUE(draws.init());
    ASSERT_TRUE(draws.mpTexture->writesInPlace());
    constexpr int kFrames = 6;
    std::vector<std::shared_ptr<MTLTexture>> targets;
    std::vector<std::shared_ptr<MTLCommandBuffer>> buffers;
    std::atomic<int> handled{0};
    for (int n = 0; n < kFrames; ++n) {
        const auto colour = frameColour(n);
        // The colour is written as RGBA but the streamed texture is BGRA, so red and blue change
        // places here. Sampling turns them back, and the targets are compared with the colour as
        // given.
        draws.write({colour[2], colour[1], colour[0], colour[3]});
        targets.push_back(draws.target());
        buffers.push_back(draws.encode(targets.back()));
        // Odd frames get a handler and even ones do not, so held and queued draws alternate. Of
        // the six frames, three are handled.
        if (n % 2 == 1)
            buffers.back()->addCompletedHandler([&](MTLCommandBuffer*) { ++handled; });
        buffers.back()->commit();
    }
    mpDevice->waitIdle();
    EXPECT_EQ(handled.load(), kFrames / 2);
    for (int n = 0; n < kFrames; ++n) {
        EXPECT_EQ(buffers[n]->status(), kMTLCommandBufferStatusCompleted) << "frame " << n;
        // Each draw has a target of its own, so all the results can be read at the end. A draw
        // that read the texture too late would show a later frame's colour.
        EXPECT_EQ(StreamedDraws::rgba(targets[n]), frameColour(n)) << "frame " << n;
    }
    // A buffer encoded after the last write, and one after a further write.
    auto after = draws.target();
    auto buffer = draws.encode(after);
    buffer->commit();
    buffer->waitUntilCompleted();
    // No write came after the loop, so this draw must still find the last frame, number 5.
    EXPECT_EQ(StreamedDraws::rgba(after), frameColour(kFrames - 1));
}

TEST_F(MetalCases, DrawsCommittedWhileAnotherThreadStreamsSeeWholeFrames)
{
    // A decoder thread writes solid frames while this thread commits draws
    // that copy every texel: each draw shows one frame, never parts of two.
    constexpr uint32_t kSize = 256;
    MTLError error;
    auto library = mpDevice->newLibraryWithSource(kSamplingShaders, MTLCompileOptions{}, &error);
    ASSERT_NE(library, nullptr) << error.localizedDescription;
    MTLRenderPipelineDescriptor pipeline;
    pipeline.setVertexFunction(library->newFunctionWithName("vs_full"));
    pipeline.setFragmentFunction(library->newFunctionWithName("fs_fetch"));
    pipeline.setVertexDescriptor(std::make_shared<MTLVertexDescriptor>());
    pipeline.colorAttachments[0].setPixelFormat(kMTLPixelFormatRGBA8Unorm);
    auto state = mpDevice->newRenderPipelineStateWithDescriptor(pipeline, &error);
    ASSERT_NE(state, nullptr) << error.localizedDescription;
    auto streamed = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(kMTLPixelFormatBGRA8Unorm, kSize, kSize, false);
    streamed.setCpuCacheMode(kMTLCPUCacheModeWriteCombined);
    auto texture = mpDevice->newTextureWithDescriptor(streamed);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->writesInPlace());
    // All four channels hold the same value, so a frame is one repeated byte. A mixture of two
    // frames then shows up as two different values, whatever the channel order.
    auto solid = [&](uint8_t k) {
        return std::vector<uint8_t>(size_t(kSize) * kSize * 4, k);
    };
    // Writes a whole frame before the thread starts, so that a draw made ahead of its first write
    // also finds a uniform picture.
    texture->replaceRegion(MTLRegionMake2D(0, 0, kSize, kSize), 0, solid(1).data(), kSize * 4);
    std::atomic<bool> stop{false};
    const std::vector<uint8_t> frames[2] = {solid(2), solid(3)};
    std::thread decoder([&] {
        // The index flips between 0 and 1, so the two prepared frames alternate without pause and
        // are built only once, outside the loop.
        for (int k = 0; !stop.load(); k ^= 1)
            texture->replaceRegion(MTLRegionMake2D(0, 0, kSize, kSize), 0, frames[k].data(), kSize * 4);
    });
    std::vector<std::shared_ptr<MTLTexture>> targets;
    for (int n = 0; n < 24; ++n) {
        auto descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(kMTLPixelFormatRGBA8Unorm, kSize, kSize, false);
        descriptor.setUsage(kMTLTextureUsageRenderTarget | kMTLTextureUsageShaderRead);
        targets.push_back(mpDevice->newTextureWithDescriptor(descriptor));
        MTLRenderPassDescriptor pass;
        pass.colorAttachments[0].setTexture(targets.back());
        pass.colorAttachments[0].setLoadAction(kMTLLoadActionClear);
        auto buffer = mpQueue->commandBuffer();
        MTLRenderCommandEncoder* encoder = buffer->renderCommandEncoderWithDescriptor(pass);
        ASSERT_NE(encoder, nullptr);
        encoder->setRenderPipelineState(state);
        encoder->setFragmentTexture(texture, 0);
        encoder->drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
        encoder->endEncoding();
        // The handler does nothing; it is there because a buffer with one goes to the queue
        // instead of being held in the batcher.
        buffer->addCompletedHandler([](MTLCommandBuffer*) {});
        buffer->commit();
        // Waiting at every fourth draw mixes moments when no draw is outstanding with runs in
        // which several are.
        if (n % 4 == 3)
            buffer->waitUntilCompleted();
    }
    // The writer keeps going until all draws have completed, and is stopped and joined only
    // afterwards. Stopping it first would leave the last draws without a competing write.
    mpDevice->waitIdle();
    stop = true;
    decoder.join();
    for (size_t n = 0; n < targets.size(); ++n) {
        std::vector<uint8_t> out(size_t(kSize) * kSize * 4);
        targets[n]->getBytes(out.data(), kSize * 4, MTLRegionMake2D(0, 0, kSize, kSize), 0);
        // Counts the bytes equal to the first one. A whole frame gives 256 * 256 * 4 = 262144, and
        // a draw that caught two frames gives fewer.
        const size_t parts = size_t(std::count(out.begin(), out.end(), out[0]));
        EXPECT_EQ(parts, out.size()) << "draw " << n << " shows more than one frame";
    }
}

TEST_F(MetalCases, StreamedWritesThatCannotWaitForTheirReadersStillLand)
{
    // A reader held behind a buffer that is still encoding on this thread,
    // and a reader queued after a buffer whose completed handler writes: a
    // wait would never end, so these writes go through the queued copy.
    StreamedDraws draws{mpDevice, mpQueue.get(), nullptr, nullptr};
    ASSERT_TRUE(draws.init());
    {
        draws.write({1, 2, 3, 255});
        auto first = draws.target();
        auto held = draws.encode(first);
        held->commit();
        auto second = draws.target();
        // Left open on purpose. The held reader was committed before it and is not sent while this
        // encoding goes on, so the write below cannot wait for that reader.
        auto encoding = draws.encode(second, false);
        draws.write({40, 50, 60, 255});
        std::vector<uint8_t> out(4 * 4 * 4);
        draws.mpTexture->getBytes(out.data(), 16, MTLRegionMake2D(0, 0, 4, 4), 0);
        // The first byte is blue, 40 in the new frame and 1 in the old, so the read shows whether
        // the write landed although both readers were still outstanding.
        EXPECT_EQ(out[0], 40);
        encoding->commit();
        encoding->waitUntilCompleted();
        EXPECT_EQ(held->status(), kMTLCommandBufferStatusCompleted);
    }
    {
        auto writer = mpQueue->commandBuffer();
        // The handler writes while buffers are being completed, and the reader behind this one
        // uses the same texture. Waiting for that reader inside the handler would hold up the
        // thread that has to complete it.
        writer->addCompletedHandler([&](MTLCommandBuffer*) { draws.write({70, 80, 90, 255}); });
        auto target = draws.target();
        auto reader = draws.encode(target);
        writer->commit();
        reader->commit();
        reader->waitUntilCompleted();
        mpDevice->waitIdle();
        std::vector<uint8_t> out(4 * 4 * 4);
        draws.mpTexture->getBytes(out.data(), 16, MTLRegionMake2D(0, 0, 4, 4), 0);
        // Only the texture's final content is checked, after the device is idle. The target's
        // colour is left unchecked.
        EXPECT_EQ(out[0], 70);
    }
}

TEST_F(MetalCases, OnlyStreamedTexturesOfLinearFormatsAreWrittenInPlace)
{
    const VkFormatFeatureFlags all = VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT | VK_FORMAT_FEATURE_TRANSFER_SRC_BIT
        | VK_FORMAT_FEATURE_TRANSFER_DST_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT;
    auto streamed = [](MTLPixelFormat format) {
        auto descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, 8, 8, false);
        descriptor.setCpuCacheMode(kMTLCPUCacheModeWriteCombined);
        return descriptor;
    };
    // The first row is the one that qualifies, and each later row changes a single condition: the
    // linear features, the descriptor or the format. A failure therefore points to the condition
    // named in the row.
    const struct {
        const char* name;
        std::function<void(MTLTextureDescriptor&)> change;
        MTLPixelFormat format;
        VkFormatFeatureFlags linear;
        bool bInPlace;
    } kCases[] = {
        {"streamed BGRA", [](MTLTextureDescriptor&) {}, kMTLPixelFormatBGRA8Unorm, all, true},
        {"no linear features", [](MTLTextureDescriptor&) {}, kMTLPixelFormatBGRA8Unorm, 0, false},
        {"no linear filtering", [](MTLTextureDescriptor&) {}, kMTLPixelFormatBGRA8Unorm,
            all & ~VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT, false},
        {"no copies out", [](MTLTextureDescriptor&) {}, kMTLPixelFormatBGRA8Unorm,
            all & ~VK_FORMAT_FEATURE_TRANSFER_SRC_BIT, false},
        {"default cache mode", [](MTLTextureDescriptor& d) { d.setCpuCacheMode(kMTLCPUCacheModeDefaultCache); },
            kMTLPixelFormatBGRA8Unorm, all, false},
        {"render target", [](MTLTextureDescriptor& d) { d.setUsage(kMTLTextureUsageShaderRead | kMTLTextureUsageRenderTarget); },
            kMTLPixelFormatBGRA8Unorm, all, false},
        {"two levels", [](MTLTextureDescriptor& d) { d.setMipmapLevelCount(2); }, kMTLPixelFormatBGRA8Unorm, all,
            false},
        {"private storage", [](MTLTextureDescriptor& d) { d.setStorageMode(kMTLStorageModePrivate); },
            kMTLPixelFormatBGRA8Unorm, all, false},
        {"byte-swapped words", [](MTLTextureDescriptor&) {}, kMTLPixelFormatB5G6R5Unorm, all, false},
        {"stencil", [](MTLTextureDescriptor&) {}, kMTLPixelFormatStencil8, all, false},
    };
    for (const auto& c : kCases) {
        MTLTextureDescriptor descriptor = streamed(c.format);
        c.change(descriptor);
        // The last argument is the full feature set in each row, so the answer depends only on
        // what the row changes.
        EXPECT_EQ(writesInPlace(descriptor, formatInfo(c.format), c.linear, all), c.bInPlace) << c.name;
    }

    // On the device: a streamed format without linear support (stencil has
    // none on lavapipe) keeps the queued copies and round-trips as before.
    VulkanContext* context = mpDevice->context();
    // Checks the premise before the conclusion: the device must report no linear features for
    // stencil, or the refusal below would have some other cause.
    ASSERT_EQ(context->linearFormatFeatures(formatInfo(kMTLPixelFormatStencil8).vkFormat), 0u);
    auto texture = mpDevice->newTextureWithDescriptor(streamed(kMTLPixelFormatStencil8));
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->writesInPlace());
    for (uint8_t n = 0; n < 3; ++n) {
        // Stencil takes one byte per texel, so 8 x 8 texels make 64 bytes in rows of 8.
        std::vector<uint8_t> frame(64), out(64);
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = uint8_t(i * 3 + n * 17);
        texture->replaceRegion(MTLRegionMake2D(0, 0, 8, 8), 0, frame.data(), 8);
        texture->getBytes(out.data(), 8, MTLRegionMake2D(0, 0, 8, 8), 0);
        EXPECT_EQ(out, frame) << "frame " << int(n);
    }
}

TEST_F(MetalCases, TrappedMisusesLogOneErrorAndSkipTheDraw)
{
    auto target = mpDevice->newTextureWithDescriptor(
        MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(kMTLPixelFormatRGBA8Unorm, 8, 8, false));
    MTLError error;
    auto state = mpDevice->newRenderPipelineStateWithDescriptor(pipelineDescriptor(true), &error);
    ASSERT_NE(state, nullptr) << error.localizedDescription;
    auto vertices = mpDevice->newBufferWithLength(24 * 3);
    // Six bytes hold three 16-bit indices, exactly enough for one triangle, so asking for a fourth
    // goes past the end.
    auto indices = mpDevice->newBufferWithLength(6);
    MTLRenderPassDescriptor pass;
    pass.colorAttachments[0].setTexture(target);
    pass.colorAttachments[0].setLoadAction(kMTLLoadActionClear);
    auto buffer = mpQueue->commandBuffer();
    MTLRenderCommandEncoder* encoder = buffer->renderCommandEncoderWithDescriptor(pass);
    ASSERT_NE(encoder, nullptr);
    Kiv::Testing::LogCapture log;
    // No pipeline has been set yet, which is the first misuse. The counts below are running
    // totals, so each step adds exactly one line.
    encoder->drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
    EXPECT_EQ(log.count(), 1u);
    encoder->setRenderPipelineState(state);
    encoder->drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3); // no vertex buffer at index 8
    EXPECT_EQ(log.count(), 2u);
    encoder->setVertexBuffer(vertices, 0, 8);
    // Four indices of 2 bytes need 8 bytes and the buffer has 6. The same call with three needs 6
    // and passes, so the count stays at 3.
    encoder->drawIndexedPrimitives(kMTLPrimitiveTypeTriangle, 4, kMTLIndexTypeUInt16, indices, 0);
    EXPECT_EQ(log.count(), 3u);
    encoder->drawIndexedPrimitives(kMTLPrimitiveTypeTriangle, 3, kMTLIndexTypeUInt16, indices, 0);
    EXPECT_EQ(log.count(), 3u);
    encoder->endEncoding();
    buffer->commit();
    buffer->waitUntilCompleted();
    // The skipped draws do not spoil the buffer: it still completes, with its clear and the one
    // valid draw.
    EXPECT_EQ(buffer->status(), kMTLCommandBufferStatusCompleted);
}

// Needs no device, so it does not use the fixture and resets the settings itself at both ends.
TEST(MetalHostTests, SettingsParseOrRefuse)
{
    MetalHost::reset();
    EXPECT_EQ(MetalHost::drawableWait(), 1.0);
    EXPECT_TRUE(MetalHost::setValue("metal_capture_frames", "1,3,10"));
    EXPECT_TRUE(MetalHost::isCaptureFrame(3));
    EXPECT_FALSE(MetalHost::isCaptureFrame(2));
    // Each entry fails for its own reason: no digits, frame 0 (frames count from 1), an empty item
    // between commas, a letter, a minus sign, and a number of 13 digits where 12 are allowed.
    for (const char* bad : {"", "0", "1,,2", "x", "1,-3", "1234567890123"})
        EXPECT_FALSE(MetalHost::setValue("metal_capture_frames", bad)) << bad;
    // Frame 10 comes from the list accepted before the bad ones, so a refused list has not
    // replaced or cleared it.
    EXPECT_TRUE(MetalHost::isCaptureFrame(10));
    EXPECT_FALSE(MetalHost::setValue("metal_drawable_wait", "-1"));
    EXPECT_FALSE(MetalHost::setValue("metal_drawable_wait", "soon"));
    EXPECT_FALSE(MetalHost::setValue("metal_unknown", "1"));
    EXPECT_FALSE(MetalHost::setValue("metal_capture_dir", ""));
    MetalHost::reset();
}

} // namespace
