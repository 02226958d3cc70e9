// The front end drawing a frame on the device: 64 quads of a test engine
// through the forward pass with a shader made from a shader data file,
// sorted, into a render task that clears the back buffer.
#include "KivBase/Dispatch/Dispatch.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderData.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivVFS/FileSystem.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/QuadGeometryEngine.h"
#include "Testing/RenderHarness.h"
#include "Testing/ShaderDataWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;

// Constant 0 is the shader's tint, 1 the quad's rectangle, 2 its colour.
const char kQuadSource[] = "//! function vertex_program vertex\n"
                           "#version 450\n"
                           "layout(set = 0, binding = 3, std430) readonly buffer KivConstants { vec4 uConstants[128]; };\n"
                           "void main()\n"
                           "{\n"
                           "    const vec2 corners[6] = vec2[](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0),\n"
                           "                                   vec2(0.0, 1.0), vec2(1.0, 0.0), vec2(1.0, 1.0));\n"
                           "    vec4 rect = uConstants[1];\n"
                           "    gl_Position = vec4(mix(rect.xy, rect.zw, corners[gl_VertexIndex]), 0.5, 1.0);\n"
                           "}\n"
                           "//! function fragment_program fragment\n"
                           "#version 450\n"
                           "layout(set = 0, binding = 3, std430) readonly buffer KivConstants { vec4 uConstants[128]; };\n"
                           "layout(location = 0) out vec4 oColor;\n"
                           "void main() { oColor = uConstants[0] * uConstants[2]; }\n";

uint64_t quadState()
{
    return kStateWriteRed | kStateWriteGreen | kStateWriteBlue | kStateWriteAlpha |
           (uint64_t(kCompareAlways) << kStateDepthCompareShift) |
           (uint64_t(kCompareAlways) << kStateStencilCompareShift) | (uint64_t(kBlendOne) << kStateSourceColorShift) |
           (uint64_t(kBlendOne) << kStateSourceAlphaShift);
}

class FrontEndGoldenTest : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        mpDevice->putFile("fe/feQuads", std::string(kQuadSource));
        if (GetParam() != 0) {
            ASSERT_TRUE(Kiv::Base::initDispatch(GetParam(), 1024, nullptr));
        }
        initRenderThread(&mArenas);
        initFrontEnd(0);
    }
    void TearDown() override
    {
        for (uint32_t i = 0; i < kShaderPassSlots; ++i) {
            ShaderProgram* program = mRecord.mpPrograms[i];
            for (uint32_t later = i; later < kShaderPassSlots; ++later) {
                if (mRecord.mpPrograms[later] == program)
                    mRecord.mpPrograms[later] = nullptr;
            }
            delete program;
        }
        shutdownFrontEnd();
        shutdownRenderThread();
        if (Kiv::Base::isDispatchEnabled())
            Kiv::Base::shutdownDispatch();
        Kiv::VFS::destroyFileSystem();
    }

    // The fixture shader: its forward program tints by (1, 1, 1, 1).
    void makeShader()
    {
        Kiv::Testing::ShaderDataProgram program;
        program.mStateWords[0] = quadState();
        program.mConstants = {{0, {1, 1, 1, 1}, 0x7101}};
        program.mCode = Kiv::Testing::shaderCodeNaming("feQuads");
        Kiv::Testing::ShaderDataSection section;
        section.mId = uint8_t(shaderSectionId(getBackendKind()));
        section.mPrograms = {program};
        section.mPasses = {{kPassForwardHigh, 0}};
        const std::vector<uint8_t> file = Kiv::Testing::writeShaderData({section});
        ParsedShader parsed;
        parseShaderData(file.data(), file.size(), section.mId, "build://fe/quads", parsed);
        buildShader(parsed, &mRecord);
        mHandle.mpRecord = &mRecord;
    }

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
        std::vector<GeometryItem*> pointers;
        // An 8 x 8 grid; each quad overlaps its right neighbour, and the
        // sort layer (3 down to 0 across each four columns) puts it on top of
        // that neighbour, except from column 3 to 4. Quads of equal keys never
        // overlap, so the order the engine's jobs appended them in does not
        // show.
        for (Kiv::Testing::QuadItem& item : items) {
            const uint32_t column = item.mNumber % 8;
            const uint32_t row = item.mNumber / 8;
            item.mpShader = &mHandle;
            item.mHead.mFlags = ((7 - column) % 4) << GeometryItem::kLayerShift;
            item.mRect[0] = -0.95f + 0.235f * float(column);
            item.mRect[1] = -0.95f + 0.235f * float(row);
            item.mRect[2] = item.mRect[0] + 0.3f;
            item.mRect[3] = item.mRect[1] + 0.2f;
            item.mColor[0] = float(column) / 7.0f;
            item.mColor[1] = float(row) / 7.0f;
            item.mColor[2] = (column + row) % 2 ? 1.0f : 0.25f;
            pointers.push_back(&item.mHead);
        }
        PassTarget target(0, 0, uint16_t(mHarness.width()), uint16_t(mHarness.height()));
        RenderCamera camera;
        RenderTask task("quads", pointers.data(), uint32_t(pointers.size()), getRenderPass(kRenderPassForward),
                        &target, &camera, true);
        task.setClearColor(0.1f, 0.1f, 0.15f, 1.0f);
        mHarness.beginFrame();
        CommandList* list = getRenderFrame()->newCommandList(false);
        RenderFrame::addTask(*list, task, false);
        getRenderFrame()->submit();
        mHarness.endFrame();
        EXPECT_EQ(engine.mRun.size(), 64u);
        EXPECT_EQ(mHarness.matchPresented("frontend/quads"), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Workers, FrontEndGoldenTest, ::testing::Values(0u, 8u));

} // namespace
