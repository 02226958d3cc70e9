// The front end drawing a frame on the device: 64 quads of a test engine
// through the forward pass with a shader made from a shader data file,
// sorted, into a render task that clears the back buffer.
#include "KivBase/Dispatch/Dispatch.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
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

class FrontEndGoldenTest : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        mpDevice->putFile(Kiv::Testing::kQuadShaderFile, std::string(Kiv::Testing::kQuadShaderSource));
        if (GetParam() != 0) {
            ASSERT_TRUE(Kiv::Base::initDispatch(GetParam(), 1024, nullptr));
        }
        initRenderThread(&mArenas);
        initFrontEnd(0);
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

    // The fixture shader: its forward program tints by (1, 1, 1, 1).
    void makeShader() { Kiv::Testing::buildQuadShader(mRecord, mHandle); }

    Kiv::Testing::RenderHarness mHarness{256, 128};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    FrameArenas mArenas;
    ShaderRecord mRecord;
    ShaderHandle mHandle;
};

TEST_P(FrontEndGoldenTest, SixtyFourSortedQuadsThroughTheForwardPass)
{
    makeShader();
    ASSERT_NE(mRecord.mpPrograms[0], nullptr);
    for (bool deferred : {true, false}) {
        SCOPED_TRACE(deferred);
        Kiv::Testing::QuadGeometryEngine engine(&mArenas, deferred);
        engine.mbDraws = true;
        std::vector<Kiv::Testing::QuadItem> items = engine.makeItems(64);
        // The 8 x 8 grid: each quad overlaps its right neighbour and, by
        // its sort layer, lies on top of it except from column 3 to 4.
        Kiv::Testing::layOutQuadGrid(items, &mHandle, Kiv::Testing::kQuadGrid8);
        Kiv::Testing::drawQuadFrame(mHarness, items);
        EXPECT_EQ(engine.mRun.size(), 64u);
        EXPECT_EQ(mHarness.matchPresented("frontend/quads"), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Workers, FrontEndGoldenTest, ::testing::Values(0u, 8u));

} // namespace
