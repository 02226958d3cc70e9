// Textures loaded by name through the data manager's "texData" store from a
// pack, created on the Metal device across the frames that follow.
#include "KivBase/DataMgr/Loaders.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Stores/TextureStore.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Tasks/TaskSystem.h"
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
#include <vector>

namespace {

using namespace Kiv::Rasterizer;
using Kiv::Platform::MTLRegionMake2D;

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
        mSavedRam = Kiv::Base::gDeviceInfo.mRamBytes;
        Kiv::Base::gDeviceInfo.mRamBytes = 1ull << 30;
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        initRenderThread(&mArenas);
        mpScheduler = new Kiv::DataMgr::Scheduler();
        mpScheduler->addStore(new Kiv::DataMgr::TextureStore(ResourceManager::getInstance()));
        mpLoader = new Kiv::DataMgr::TextureLoader(mpScheduler);
        ResourceManager::getInstance()->reset();
        ResourceManager::getInstance()->setLoader(mpLoader);
    }
    void TearDown() override
    {
        ResourceManager::getInstance()->reset();
        ResourceManager::getInstance()->setLoader(nullptr);
        delete mpLoader;
        delete mpScheduler;
        shutdownRenderThread();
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
    void runFrame()
    {
        Backend::beginFrame(0);
        getRenderFrame()->submit();
        Backend::endFrame();
    }

    Kiv::Testing::TempDir mDir;
    FrameArenas mArenas;
    Kiv::DataMgr::Scheduler* mpScheduler = nullptr;
    Kiv::DataMgr::TextureLoader* mpLoader = nullptr;
    uint64_t mSavedRam = 0;
};

TEST_F(MetalTextureLoadTest, PackedTexturesBecomeReady)
{
    const std::vector<uint8_t> webpPixels = Kiv::Testing::rgbaPattern(8, 8);
    const std::vector<uint8_t> plainPixels = Kiv::Testing::rgbaPattern(4, 4);
    const std::string plain = Kiv::Testing::textureData(
        1, 1, 4, 4, 0, std::string(plainPixels.begin(), plainPixels.end()));
    Kiv::Testing::PackWriter pack;
    pack.addFile("build://Textures/webp.tex",
                 Kiv::Testing::textureData(1, 17, 8, 8, 0,
                                           Kiv::Testing::prefixedLevel(Kiv::Testing::losslessWebp(webpPixels, 8, 8))));
    pack.addFile("build://Textures/plain.tex", plain);
    pack.addFile("build://Textures/truncated.tex", plain.substr(0, plain.size() - 5));
    mountFiles(pack);

    const char* const paths[] = {"build://Textures/webp.tex", "build://Textures/plain.tex",
                                 "build://Textures/truncated.tex"};
    for (const char* path : paths)
        ResourceManager::getInstance()->requestTexture(path, 0);

    for (int frame = 0; frame < 3; ++frame)
        runFrame();
    waitIdle();

    const std::vector<uint8_t>* const expected[] = {&webpPixels, &plainPixels};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(paths[i]);
        TextureRecord* record = ResourceManager::getInstance()->findRecord(paths[i]);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->mState.load(), kTextureReady);
        ASSERT_TRUE(record->mTexture.isValid());
        EXPECT_EQ(record->mTexture.getFormat(), 1u);
        EXPECT_EQ(readBack(record->mTexture), *expected[i]);
    }
    TextureRecord* truncated = ResourceManager::getInstance()->findRecord(paths[2]);
    ASSERT_NE(truncated, nullptr);
    EXPECT_EQ(truncated->mState.load(), kTextureLoading);
    EXPECT_FALSE(truncated->mTexture.isValid());
}

} // namespace
