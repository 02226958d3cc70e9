// The mesh room (Testing/MeshRoomScene.h) drawn on the device: its floor
// and boxes by the static mesh engine, its 64 posed bars GPU-skinned by the
// skinned one, both engines made by the renderer's mesh start-up and their
// records built by worker jobs; the meshes are mesh records acquired by
// name. Matched with Testing/Golden/meshes/room.png (written instead with
// KIV_WRITE_GOLDENS): within the default tolerance, exactly in the runs
// that fix the rasteriser's thread count.
#include "KivBase/Dispatch/Dispatch.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Meshes/MeshRendering.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivVFS/FileSystem.h"
#include "Testing/ImageGolden.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/MeshMaterialFixture.h"
#include "Testing/MeshRoomScene.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace Kiv::Rasterizer;

class MeshRoomGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        Kiv::VFS::createFileSystem(false);
        auto* device = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(device));
        ASSERT_TRUE(Kiv::Testing::putMeshMaterialLibraries(*device));
        ASSERT_TRUE(Kiv::Base::initDispatch(8, 1024, nullptr));
        ASSERT_EQ(initRenderThread(&mArenas), 1);
        initFrontEnd(0);
        ASSERT_NE(createMeshRendering(&mArenas, nullptr), nullptr);
        mbStarted = true;
    }
    void TearDown() override
    {
        if (mbStarted) {
            mScene.release();
            destroyMeshRendering();
            shutdownFrontEnd();
            shutdownRenderThread();
        }
        if (Kiv::Base::isDispatchEnabled())
            Kiv::Base::shutdownDispatch();
        Kiv::VFS::destroyFileSystem();
    }

    Kiv::Testing::RenderHarness mHarness{64, 64};
    FrameArenas mArenas;
    Kiv::Testing::MeshRoomScene mScene;
    bool mbStarted = false;
};

TEST_F(MeshRoomGoldenTest, StaticAndSkinnedMeshesFromRecordsMatchTheGolden)
{
    ASSERT_TRUE(mScene.build());
    mHarness.beginFrame();
    CommandList* list = getRenderFrame()->newCommandList(false);
    mScene.addTask(*list);
    getRenderFrame()->submit();
    mHarness.endFrame();
    const Kiv::Testing::RgbaImage image = mScene.colour();
    ASSERT_EQ(image.rgba.size(), size_t(Kiv::Testing::kMeshRoomWidth) * Kiv::Testing::kMeshRoomHeight * 4);

    const bool exact = std::getenv("LP_NUM_THREADS") != nullptr;
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "meshes/room", exact), "");
}

} // namespace
