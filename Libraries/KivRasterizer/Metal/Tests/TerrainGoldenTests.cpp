// A three-level clipmap terrain reaching the device: the clipmap engine the
// renderer's start-up makes turns a terrain item of a render task into its
// record, which draws every level's blocks, fix-ups and trims with built-in
// program 22 and the level's texture into the back buffer.
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/Geometry/TerrainGeometryEngines.h"
#include "KivRasterizer/RenderSteps.h"
#include "Testing/ClipmapFixture.h"
#include "Testing/ImageGolden.h"
#include "Testing/RenderHarness.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Kiv::Rasterizer;

struct GoldenSize {
    uint32_t width;
    uint32_t height;
    const char* golden;
};

// The golden scene, also drawn by the clipmap benchmark at its size.
class TerrainGoldenTest : public ::testing::TestWithParam<GoldenSize> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        ASSERT_EQ(initRenderThread(&mArenas), 0);
        createGeometryEngines(&mArenas, nullptr);
    }
    void TearDown() override
    {
        destroyGeometryEngines();
        shutdownRenderThread();
    }

    Kiv::Testing::RenderHarness mHarness{GetParam().width, GetParam().height};
    FrameArenas mArenas;
};

TEST_P(TerrainGoldenTest, ThreeLevelClipmapMatchesTheGolden)
{
    Kiv::Testing::ClipmapFixture fixture(4, 3);
    fixture.createMeshes();
    fixture.createTextures(0, Kiv::Testing::kClipmapGoldenColors);
    fixture.mSource.mpEngine = getTerrainClipmapsEngine();
    ASSERT_NE(fixture.mSource.mpEngine, nullptr);

    PassTarget target(0, 0, uint16_t(mHarness.width()), uint16_t(mHarness.height()));
    RenderCamera camera;
    Kiv::Testing::clipmapGoldenView(camera.mView, camera.mProjection, mHarness.width(), mHarness.height());

    GeometryItem* items[1] = {&fixture.mSource};
    RenderTask task("terrain", items, 1, nullptr, &target, &camera, false);
    task.setClearColor(0.1f, 0.1f, 0.15f, 1.0f);
    task.setClearDepth(1.0f);
    mHarness.beginFrame();
    CommandList* list = getRenderFrame()->newCommandList(false);
    RenderFrame::addTask(*list, task, false);
    getRenderFrame()->submit();
    mHarness.endFrame();
    EXPECT_EQ(fixture.mSource.mAsked.load(), 1u);

    // Exactly the golden, so every rasteriser thread count gives the same
    // bytes; within the default tolerance as well.
    const std::string name = std::string("terrain/") + GetParam().golden;
    EXPECT_EQ(mHarness.matchPresented(name), "");
    const Kiv::Testing::GoldenMatch match =
        Kiv::Testing::matchGolden(mHarness.presented(), Kiv::Testing::sourcePath("Testing/Golden/" + name + ".png"),
                                  Kiv::Testing::goldenFailureDir());
    EXPECT_TRUE(match.bMatch) << match.message;
    mHarness.waitIdle();
}

INSTANTIATE_TEST_SUITE_P(Sizes, TerrainGoldenTest,
                         testing::Values(GoldenSize{512, 256, "clipmap-levels"},
                                         GoldenSize{886, 410, "clipmap-levels-886x410"}),
                         [](const testing::TestParamInfo<GoldenSize>& info) { return std::to_string(info.param.width); });

} // namespace
