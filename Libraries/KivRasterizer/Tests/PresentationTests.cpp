#include "KivRasterizer/AnimationManager.h"
#include "KivRasterizer/LoaderExtras.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivRasterizer/ResourceManagers.h"
#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/MetalDevice.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kiv::Rasterizer;

namespace {

TEST(MetalBackend, AttachKeepsLayerAndLabelsQueue)
{
    EXPECT_TRUE(isMetalAvailable());
    EXPECT_TRUE(isMetalAvailable());

    Kiv::Platform::CAMetalLayer layer;
    attachMetalLayer(&layer);
    ASSERT_NE(getMetalDevice(), nullptr);
    EXPECT_EQ(getMetalDevice(), Kiv::Platform::MTLCreateSystemDefaultDevice());
    EXPECT_EQ(layer.device(), getMetalDevice());
    ASSERT_NE(getMainCommandQueue(), nullptr);
    EXPECT_EQ(getMainCommandQueue()->label(), "Main Command Queue");
    EXPECT_EQ(getMetalLayer(), &layer);

    detachMetalLayer();
    EXPECT_EQ(getMetalLayer(), nullptr);
    EXPECT_EQ(getMainCommandQueue(), nullptr);
}

TEST(RenderSteps, RenderFrameLivesBetweenInitAndShutdown)
{
    EXPECT_EQ(getRenderFrame(), nullptr);
    initRenderThread(nullptr);
    RenderFrame* frame = getRenderFrame();
    EXPECT_NE(frame, nullptr);
    initRenderThread(nullptr);
    EXPECT_EQ(getRenderFrame(), frame);
    shutdownRenderThread();
    EXPECT_EQ(getRenderFrame(), nullptr);

    createLightSets();
    EXPECT_NE(getLightSets(), nullptr);
    destroyLightSets();
    EXPECT_EQ(getLightSets(), nullptr);
}

TEST(ResourceManagers, SingletonsHoldTheirLoader)
{
    EXPECT_EQ(MeshManager::getInstance(), MeshManager::getInstance());
    EXPECT_EQ(AnimationManager::getInstance(), AnimationManager::getInstance());

    // The loaders are the data manager's; only their addresses matter here.
    int objects[4];
    auto* meshLoader = reinterpret_cast<Kiv::DataMgr::MeshLoader*>(&objects[0]);
    auto* shaderLoader = reinterpret_cast<Kiv::DataMgr::ShaderLoader*>(&objects[1]);
    auto* textureLoader = reinterpret_cast<TextureRequests*>(&objects[2]);
    auto* animLoader = reinterpret_cast<Kiv::DataMgr::AnimLoader*>(&objects[3]);
    MeshManager::getInstance()->setLoader(meshLoader);
    ShaderManager::getInstance()->setLoader(shaderLoader);
    ResourceManager::getInstance()->setLoader(textureLoader);
    AnimationManager::getInstance()->setLoader(animLoader);
    EXPECT_EQ(MeshManager::getInstance()->getLoader(), meshLoader);
    EXPECT_EQ(ShaderManager::getInstance()->getLoader(), shaderLoader);
    EXPECT_EQ(ResourceManager::getInstance()->getLoader(), textureLoader);
    EXPECT_EQ(AnimationManager::getInstance()->getLoader(), animLoader);
    MeshManager::getInstance()->setLoader(nullptr);
    ShaderManager::getInstance()->setLoader(nullptr);
    ResourceManager::getInstance()->setLoader(nullptr);
    AnimationManager::getInstance()->setLoader(nullptr);
    EXPECT_EQ(MeshManager::getInstance()->getLoader(), nullptr);
}

TEST(AnimationManager, CodecKindSelectsSamplers)
{
    struct Case {
        uint8_t kind;
        bool hasCodec;
    };
    AnimationManager manager(64 * 1024);
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, true}, Case{4, false},
                          Case{255, false}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        AnimationClip clip;
        void* block = AnimationManager::allocate(&manager, 256, &clip);
        ASSERT_NE(block, nullptr);
        AnimationManager::attachClipData(&clip, block, 256, c.kind, 1.5f);
        EXPECT_EQ(clip.mpData, block);
        EXPECT_EQ(clip.mDataSize, 256u);
        EXPECT_EQ(clip.mValue, 1.5f);
        ASSERT_EQ(clip.mpCodec != nullptr, c.hasCodec);
        if (c.hasCodec) {
            EXPECT_EQ(clip.mpCodec->mKind, c.kind);
            float samples[3] = {7.0f, 7.0f, 7.0f};
            clip.mpCodec->mpSample(&clip, 0.5f, samples, 3);
            EXPECT_EQ(samples[2], 0.0f);
        }
        AnimationManager::releaseClipData(&clip);
        EXPECT_EQ(clip.mpData, nullptr);
        EXPECT_EQ(clip.mpCodec, nullptr);
    }
    EXPECT_EQ(manager.stats().mAllocations, 0u);
    EXPECT_EQ(manager.stats().mClips, 0u);
}

TEST(AnimationManager, LaterItemReplacesEarlierOne)
{
    AnimationManager manager(64 * 1024);
    uint32_t freeAtStart = manager.stats().mFreeBytes;
    AnimationClip clip;
    void* first = AnimationManager::allocate(&manager, 1000, &clip);
    AnimationManager::attachClipData(&clip, first, 1000, 1, 2.0f);
    void* second = AnimationManager::allocate(&manager, 500, &clip);
    ASSERT_NE(second, nullptr);
    AnimationManager::attachClipData(&clip, second, 500, 2, 3.0f);
    EXPECT_EQ(clip.mpData, second);
    EXPECT_EQ(clip.mpCodec->mKind, 2);
    AnimationManager::Stats stats = manager.stats();
    EXPECT_EQ(stats.mAllocations, 1u);
    EXPECT_EQ(stats.mClips, 1u);
    AnimationManager::releaseClipData(&clip);
    EXPECT_EQ(manager.stats().mFreeBytes, freeAtStart);
}

TEST(AnimationManager, AllocationFailureReportsThePool)
{
    AnimationManager manager(4096);
    AnimationClip clip;
    void* block = AnimationManager::allocate(&manager, 1024, &clip);
    ASSERT_NE(block, nullptr);
    AnimationManager::attachClipData(&clip, block, 1024, 0, 0.0f);

    Kiv::Testing::LogCapture log;
    AnimationClip other;
    EXPECT_EQ(AnimationManager::allocate(&manager, 8192, &other), nullptr);
    EXPECT_EQ(AnimationManager::allocate(nullptr, 16, &other), nullptr);
    ASSERT_EQ(log.count(), 1u);
    const Kiv::Testing::LoggedMessage message = log.messages()[0];
    EXPECT_EQ(message.level, Kiv::Base::kLogError);
    AnimationManager::Stats stats = manager.stats();
    char expected[256];
    snprintf(expected, sizeof(expected),
             "AnimationManager alloc of 8192 bytes failed. Free: %u, num allocs: 1, largest free: %u, clips: 1, "
             "cliprscs: 1",
             stats.mFreeBytes, stats.mLargestFree);
    EXPECT_EQ(message.text, expected);
    EXPECT_GT(stats.mFreeBytes, 2048u);
    EXPECT_LE(stats.mLargestFree, stats.mFreeBytes);
    AnimationManager::releaseClipData(&clip);
}

TEST(LoaderExtras, DefaultOperationsDoNothing)
{
    MeshLoaderExtras meshExtras;
    ShaderLoaderExtras shaderExtras;
    meshExtras.requestExtra(nullptr);
    meshExtras.releaseExtra(nullptr);
    shaderExtras.requestExtra(nullptr);
    shaderExtras.releaseExtra(nullptr);
}

} // namespace
