// Textures loaded by name through the data manager's "texData" store from a
// pack, created on the Metal device across the frames that follow.
#include "KivBase/DataMgr/Loaders.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Stores/TextureStore.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/World/WorldQueues.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivVFS/FileSystem.h"
#include "MetalBackendFixture.h"
#include "Platform/Metal/MTLTexture.h"
#include "Testing/PackWriter.h"
#include "Testing/TempDir.h"
#include "Testing/WebpWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;
using Kiv::Platform::MTLRegionMake2D;

// Reads level 0 as tightly packed rows of four bytes a pixel, so it suits format 1. The texture's
// upload has to be finished; expectLoaded calls waitIdle first.
std::vector<uint8_t> readBack(const Texture& texture)
{
    const uint32_t w = texture.mpTexture->width();
    const uint32_t h = texture.mpTexture->height();
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    texture.mpTexture->getBytes(pixels.data(), w * 4, MTLRegionMake2D(0, 0, w, h), 0);
    return pixels;
}

class MetalTextureLoadTest : public Kiv::Rasterizer::Testing::MetalBackendTest {
protected:
    void SetUp() override
    {
        MetalBackendTest::SetUp();
        // The queues come before the scheduler and loader that put work on them. gtest calls SetUp
        // after construction, so the derived class's override of withQueues decides.
        if (withQueues()) {
            ASSERT_TRUE(Kiv::Base::initDispatch(2, 256, nullptr));
            ASSERT_TRUE(Kiv::Gameplay::createWorldQueues(true));
            Kiv::Gameplay::bindUpdateQueue();
        }
        mSavedRam = Kiv::Base::gDeviceInfo.mRamBytes;
        // Fixed at 1 GiB so that the tests see the same device memory on any machine; TearDown
        // puts the real value back.
        Kiv::Base::gDeviceInfo.mRamBytes = 1ull << 30;
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        initRenderThread(&mArenas);
        mpScheduler = new Kiv::DataMgr::Scheduler();
        mpScheduler->addStore(new Kiv::DataMgr::TextureStore(ResourceManager::getInstance()));
        // With queues, jobs finish on workers as for the game's loading
        // thread: the scheduler belongs to another thread.
        if (withQueues())
            std::thread([this] { mpScheduler->bindToCurrentThread(); }).join();
        mpLoader = new Kiv::DataMgr::TextureLoader(mpScheduler);
        ResourceManager::getInstance()->reset();
        // Set after the reset, so the manager starts empty and its first request already goes to
        // this loader.
        ResourceManager::getInstance()->setLoader(mpLoader);
    }
    void TearDown() override
    {
        // Records are dropped and the loader detached first, so no new request can reach the
        // objects deleted below.
        ResourceManager::getInstance()->reset();
        ResourceManager::getInstance()->setLoader(nullptr);
        // Jobs still running may use the loader and the scheduler, so the queue is drained before
        // either is deleted.
        Kiv::Gameplay::waitForDefaultQueue();
        // The loader was built on the scheduler, so it goes first.
        delete mpLoader;
        delete mpScheduler;
        shutdownRenderThread();
        if (withQueues()) {
            Kiv::Gameplay::destroyWorldQueues();
            Kiv::Base::shutdownDispatch();
        }
        Kiv::Base::TaskSystem::destroy();
        Kiv::VFS::destroyFileSystem();
        Kiv::Base::gDeviceInfo.mRamBytes = mSavedRam;
        MetalBackendTest::TearDown();
    }
    // The store reads textures by their own paths below "build".
    void mountFiles(const Kiv::Testing::PackWriter& files)
    {
        for (const auto& item : files.items()) {
            const std::string path = mDir.file("build/" + item.url.substr(item.url.find("://") + 3));
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            ASSERT_TRUE(Kiv::Testing::writeWholeFile(path, item.bytes));
        }
        ASSERT_TRUE(Kiv::VFS::mount("build", mDir.file("build").c_str(), false));
    }
    virtual bool withQueues() const { return false; }
    // The application's frame: the update queue, then the render frame.
    void runFrame()
    {
        // The queue is drained before the submit, so work that this frame's submit puts on the
        // update queue is handled by the next runFrame.
        Kiv::Gameplay::drainUpdateQueue();
        Backend::beginFrame(0);
        getRenderFrame()->submit();
        Backend::endFrame();
    }
    struct Fixture {
        // Source pixels, kept for comparison with what the device returns. The WebP copy is
        // lossless, so it too must match exactly.
        std::vector<uint8_t> mWebpPixels = Kiv::Testing::rgbaPattern(8, 8);
        std::vector<uint8_t> mPlainPixels = Kiv::Testing::rgbaPattern(4, 4);
    };
    // A WebP texture (format 17), an RGBA one (format 1) and a truncated
    // copy of the second, requested by name.
    void requestFixture(const Fixture& fixture)
    {
        const std::string plain = Kiv::Testing::textureData(
            1, 1, 4, 4, 0, std::string(fixture.mPlainPixels.begin(), fixture.mPlainPixels.end()));
        Kiv::Testing::PackWriter pack;
        pack.addFile(kPaths[0], Kiv::Testing::textureData(1, 17, 8, 8, 0,
                                                          Kiv::Testing::prefixedLevel(Kiv::Testing::losslessWebp(
                                                              fixture.mWebpPixels, 8, 8))));
        pack.addFile(kPaths[1], plain);
        // Five bytes short of a full file, so this load has to fail without disturbing the other
        // two.
        pack.addFile(kPaths[2], plain.substr(0, plain.size() - 5));
        // Mounted before the requests, since without queues a request reads its file at once.
        mountFiles(pack);
        for (const char* path : kPaths)
            ResourceManager::getInstance()->requestTexture(path, 0);
    }
    bool bothReady() const
    {
        // Looks at the first two paths; the truncated file never becomes ready, so including it
        // would make this false for good. A record that does not exist yet counts as not ready.
        for (int i = 0; i < 2; ++i) {
            const TextureRecord* record = ResourceManager::getInstance()->findRecord(kPaths[i]);
            if (!record || record->mState.load() != kTextureReady)
                return false;
        }
        return true;
    }
    void expectLoaded(const Fixture& fixture)
    {
        // The uploads must be finished before readBack copies the pixels.
        waitIdle();
        const std::vector<uint8_t>* const expected[] = {&fixture.mWebpPixels, &fixture.mPlainPixels};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(kPaths[i]);
            TextureRecord* record = ResourceManager::getInstance()->findRecord(kPaths[i]);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->mState.load(), kTextureReady);
            ASSERT_TRUE(record->mTexture.isValid());
            // Both end as format 1: the WebP file was stored as format 17 and is decoded on the
            // way.
            EXPECT_EQ(record->mTexture.getFormat(), 1u);
            EXPECT_EQ(readBack(record->mTexture), *expected[i]);
        }
        TextureRecord* truncated = ResourceManager::getInstance()->findRecord(kPaths[2]);
        ASSERT_NE(truncated, nullptr);
        // A failed load leaves its record in the loading state with no valid texture, so nothing
        // can draw with it.
        EXPECT_EQ(truncated->mState.load(), kTextureLoading);
        EXPECT_FALSE(truncated->mTexture.isValid());
    }

    static constexpr const char* kPaths[3] = {"build://Textures/webp.tex", "build://Textures/plain.tex",
                                              "build://Textures/truncated.tex"};

    Kiv::Testing::TempDir mDir;
    // Lent to initRenderThread, so it has to outlive the shutdownRenderThread call in TearDown.
    FrameArenas mArenas;
    Kiv::DataMgr::Scheduler* mpScheduler = nullptr;
    Kiv::DataMgr::TextureLoader* mpLoader = nullptr;
    uint64_t mSavedRam = 0;
};

// Without a dispatch pool the chain runs on the requesting thread.
TEST_F(MetalTextureLoadTest, SynchronousLoad)
{
    const Fixture fixture;
    requestFixture(fixture);
    // No frame has run, so the whole chain must have finished inside requestTexture.
    EXPECT_TRUE(bothReady());
    expectLoaded(fixture);
}

// With the game's queues, "create" waits for the frame's submit and
// "finish" for the update queue.
class MetalTextureQueuedLoadTest : public MetalTextureLoadTest {
protected:
    bool withQueues() const override { return true; }
};

TEST_F(MetalTextureQueuedLoadTest, ReadyWithinThreeFrames)
{
    const Fixture fixture;
    requestFixture(fixture);
    // No frame has been submitted yet, so the textures cannot have been created, however fast the
    // workers are.
    EXPECT_FALSE(bothReady());
    // Stops as soon as both are ready, and three frames are the most it allows. More than one is
    // needed, because what a submit leaves for the update queue waits for the next frame's drain.
    for (int frame = 0; frame < 3 && !bothReady(); ++frame)
        runFrame();
    EXPECT_TRUE(bothReady());
    expectLoaded(fixture);
}

} // namespace
