// A geometry engine's deferred draws reaching the device: 4,096 quads of
// the test engine built by its worker jobs over a pool of sixteen threads,
// sorted through the forward pass into a render task that clears the back
// buffer, against the same frame built with deferral off and the golden;
// and overlapping quads of one key, whose picture must not depend on which
// job built what first.
#include "KivBase/Dispatch/Dispatch.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/Geometry/EngineDispatch.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivVFS/FileSystem.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/QuadGeometryEngine.h"
#include "Testing/QuadShaderFixture.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;

constexpr uint32_t kQuads = 4096;
constexpr uint32_t kPoolThreads = 16;

class DeferredQuadsGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        mpDevice->putFile(Kiv::Testing::kQuadShaderFile, std::string(Kiv::Testing::kQuadShaderSource));
        ASSERT_TRUE(Kiv::Base::initDispatch(kPoolThreads, 1024, nullptr));
        ASSERT_EQ(initRenderThread(&mArenas), 1);
        initFrontEnd(0);
        Kiv::Testing::buildQuadShader(mRecord, mHandle);
    }
    void TearDown() override
    {
        Kiv::Testing::freeShaderPrograms(mRecord);
        shutdownFrontEnd();
        shutdownRenderThread();
        if (Kiv::Base::isDispatchEnabled())
            Kiv::Base::shutdownDispatch();
        Kiv::VFS::destroyFileSystem();
    }

    // One frame of the scene through the render frame; answers the image
    // presented.
    Kiv::Testing::RgbaImage drawFrame(Kiv::Testing::QuadGeometryEngine& engine)
    {
        std::vector<Kiv::Testing::QuadItem> items = engine.makeItems(kQuads);
        Kiv::Testing::layOutQuadGrid(items, &mHandle, Kiv::Testing::kQuadGrid64);
        return Kiv::Testing::drawQuadFrame(mHarness, items);
    }

    Kiv::Testing::RenderHarness mHarness{512, 512};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    FrameArenas mArenas;
    ShaderRecord mRecord;
    ShaderHandle mHandle;
};

TEST_F(DeferredQuadsGoldenTest, WorkerBuiltQuadsMatchTheUndeferredFrameAndTheGolden)
{
    ASSERT_NE(mRecord.mpPrograms[0], nullptr);
    ASSERT_EQ(dispatchWorkerCount(), kPoolThreads + 1);

    Kiv::Testing::QuadGeometryEngine deferred(&mArenas, true);
    deferred.mbDraws = true;
    const Kiv::Testing::RgbaImage deferredImage = drawFrame(deferred);
    EXPECT_TRUE(deferred.deferThisFrame());
    // The pool's sixteen threads and the evaluating one share the draws.
    EXPECT_EQ(deferred.mLastJobs, kPoolThreads + 1);
    EXPECT_EQ(deferred.mRun.size(), kQuads);
    EXPECT_EQ(mHarness.matchPresented("geometry/deferredQuads"), "");

    Kiv::Testing::QuadGeometryEngine direct(&mArenas, false);
    direct.mbDraws = true;
    const Kiv::Testing::RgbaImage directImage = drawFrame(direct);
    EXPECT_FALSE(direct.deferThisFrame());
    EXPECT_EQ(direct.mLastJobs, 0u);
    EXPECT_EQ(direct.mRun.size(), kQuads);
    ASSERT_EQ(deferredImage.rgba.size(), size_t(512) * 512 * 4);
    EXPECT_TRUE(deferredImage.rgba == directImage.rgba);
    EXPECT_EQ(mHarness.matchPresented("geometry/deferredQuads"), "");
}

// Every quad on one layer and wider than its step, so neighbours overlap
// with equal keys: only the order the list keeps decides which colour
// shows. Built over eight jobs, every frame shows the frame built inline.
TEST_F(DeferredQuadsGoldenTest, OverlappingEqualKeyQuadsShowTheSameImageEveryFrame)
{
    ASSERT_NE(mRecord.mpPrograms[0], nullptr);
    auto overlapping = [this](Kiv::Testing::QuadGeometryEngine& engine) {
        std::vector<Kiv::Testing::QuadItem> items = engine.makeItems(kQuads);
        Kiv::Testing::layOutQuadGrid(items, &mHandle, Kiv::Testing::QuadGrid{64, 0.029375f, 0.029375f, 0.06f, 0.05f});
        for (Kiv::Testing::QuadItem& item : items)
            item.mHead.mFlags = 0;
        return Kiv::Testing::drawQuadFrame(mHarness, items);
    };
    Kiv::Testing::QuadGeometryEngine direct(&mArenas, false);
    direct.mbDraws = true;
    const Kiv::Testing::RgbaImage expected = overlapping(direct);
    ASSERT_EQ(expected.rgba.size(), size_t(512) * 512 * 4);

    Kiv::Testing::QuadGeometryEngine deferred(&mArenas, true);
    deferred.mbDraws = true;
    deferred.mWorkers = 8;
    for (int frame = 0; frame < 12; ++frame) {
        const Kiv::Testing::RgbaImage image = overlapping(deferred);
        EXPECT_EQ(deferred.mLastJobs, 8u);
        ASSERT_TRUE(image.rgba == expected.rgba) << "frame " << frame;
    }
}

} // namespace
