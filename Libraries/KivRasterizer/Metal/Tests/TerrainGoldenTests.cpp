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

#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace Kiv::Rasterizer;

// Row-vector perspective with clip depth -1..1.
void perspective(float* out, float fovY, float aspect, float nearPlane, float farPlane)
{
    const float f = 1.0f / std::tan(0.5f * fovY);
    const float values[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (nearPlane + farPlane) / (nearPlane - farPlane),
                              -1, 0, 0, 2 * nearPlane * farPlane / (nearPlane - farPlane), 0};
    std::memcpy(out, values, sizeof values);
}

// Row-vector view from eye towards the origin, y up.
void lookAtOrigin(float* out, const float* eye)
{
    float back[3] = {eye[0], eye[1], eye[2]};
    const float length = std::sqrt(back[0] * back[0] + back[1] * back[1] + back[2] * back[2]);
    for (float& v : back)
        v /= length;
    // right = up x back, up' = back x right.
    float right[3] = {back[2], 0.0f, -back[0]};
    const float rightLength = std::sqrt(right[0] * right[0] + right[2] * right[2]);
    right[0] /= rightLength;
    right[2] /= rightLength;
    const float up[3] = {back[1] * right[2] - back[2] * right[1], back[2] * right[0] - back[0] * right[2],
                         back[0] * right[1] - back[1] * right[0]};
    auto dot = [eye](const float* axis) { return axis[0] * eye[0] + axis[1] * eye[1] + axis[2] * eye[2]; };
    const float values[16] = {right[0], up[0], back[0], 0, right[1], up[1], back[1], 0,
                              right[2], up[2], back[2], 0, -dot(right), -dot(up), -dot(back), 1};
    std::memcpy(out, values, sizeof values);
}

class TerrainGoldenTest : public ::testing::Test {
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

    Kiv::Testing::RenderHarness mHarness{512, 256};
    FrameArenas mArenas;
};

TEST_F(TerrainGoldenTest, ThreeLevelClipmapMatchesTheGolden)
{
    Kiv::Testing::ClipmapFixture fixture(4, 3);
    fixture.createMeshes();
    const uint8_t colors[3][4] = {{255, 230, 160, 255}, {170, 230, 255, 255}, {255, 170, 200, 255}};
    fixture.createTextures(0, colors);
    fixture.mSource.mpEngine = getTerrainClipmapsEngine();
    ASSERT_NE(fixture.mSource.mpEngine, nullptr);

    PassTarget target(0, 0, uint16_t(mHarness.width()), uint16_t(mHarness.height()));
    RenderCamera camera;
    const float eye[3] = {0.0f, 34.0f, 46.0f};
    lookAtOrigin(camera.mView, eye);
    perspective(camera.mProjection, 1.0f, float(mHarness.width()) / float(mHarness.height()), 1.0f, 200.0f);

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
    EXPECT_EQ(mHarness.matchPresented("terrain/clipmap-levels"), "");
    const Kiv::Testing::GoldenMatch match =
        Kiv::Testing::matchGolden(mHarness.presented(), Kiv::Testing::sourcePath("Testing/Golden/terrain/clipmap-levels.png"),
                                  Kiv::Testing::goldenFailureDir());
    EXPECT_TRUE(match.bMatch) << match.message;
    mHarness.waitIdle();
}

} // namespace
