#pragma once
// The shader and the layout of the test engine's quad scenes: a forward
// program made from a shader data file whose code draws the quad's
// rectangle (constant 1) in its colour (constant 2) times the shader's tint
// (constant 0), and a grid of quads in which each overlaps its right
// neighbour. Header only, like the test engine: it needs the renderer.
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderData.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "Testing/ForwardProgram.h"
#include "Testing/QuadGeometryEngine.h"
#include "Testing/RenderHarness.h"
#include "Testing/ShaderDataWriter.h"

#include <cstdint>
#include <vector>

namespace Kiv::Testing {

// The name the shader's program names its code by, and where the back end
// then looks that code up on the "build" device (the name's first two
// letters are its folder).
inline constexpr char kQuadShaderCodeName[] = "feQuads";
inline constexpr char kQuadShaderFile[] = "fe/feQuads";
inline constexpr char kQuadShaderSource[] =
    "//! function vertex_program vertex\n"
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
inline constexpr float kQuadShaderTint[4] = {1, 1, 1, 1};

// Every channel written, depth and stencil always passing, no blending.
inline uint64_t quadShaderState()
{
    using namespace Kiv::Rasterizer;
    return kStateWriteRed | kStateWriteGreen | kStateWriteBlue | kStateWriteAlpha |
           (uint64_t(kCompareAlways) << kStateDepthCompareShift) |
           (uint64_t(kCompareAlways) << kStateStencilCompareShift) | (uint64_t(kBlendOne) << kStateSourceColorShift) |
           (uint64_t(kBlendOne) << kStateSourceAlphaShift);
}

// Builds the shader's forward program into record (its code must be on
// the file system at kQuadShaderFile) and points handle at it.
inline void buildQuadShader(Kiv::Rasterizer::ShaderRecord& record, Kiv::Rasterizer::ShaderHandle& handle)
{
    buildForwardProgram(record, handle, quadShaderState(), kQuadShaderTint, kQuadShaderCodeName, "build://fe/quads");
}

// A grid of columns x rows quads from (-0.95, -0.95) in clip space, item n
// at column n % columns, row n / columns. Each quad is wider than a step,
// so it overlaps its right neighbour; its sort layer (columns - 1 - column)
// % 4 puts it on top of that neighbour except where the layer wraps. Quads
// of one layer never overlap, so the order the engine's jobs appended them
// in does not show.
struct QuadGrid {
    uint32_t mColumns;
    float mStepX;
    float mStepY;
    float mWidth;
    float mHeight;
};

inline void layOutQuadGrid(std::vector<QuadItem>& items, Kiv::Rasterizer::ShaderHandle* shader, const QuadGrid& grid)
{
    const uint32_t rows = uint32_t((items.size() + grid.mColumns - 1) / grid.mColumns);
    for (QuadItem& item : items) {
        const uint32_t column = item.mNumber % grid.mColumns;
        const uint32_t row = item.mNumber / grid.mColumns;
        item.mpShader = shader;
        item.mHead.mFlags = ((grid.mColumns - 1 - column) % 4) << Kiv::Rasterizer::GeometryItem::kLayerShift;
        item.mRect[0] = -0.95f + grid.mStepX * float(column);
        item.mRect[1] = -0.95f + grid.mStepY * float(row);
        item.mRect[2] = item.mRect[0] + grid.mWidth;
        item.mRect[3] = item.mRect[1] + grid.mHeight;
        item.mColor[0] = float(column) / float(grid.mColumns - 1);
        item.mColor[1] = float(row) / float(rows > 1 ? rows - 1 : 1);
        item.mColor[2] = (column + row) % 2 ? 1.0f : 0.25f;
    }
}

// The 8 x 8 scene of the front end's golden and the 64 x 64 scene of the
// deferred-engine golden.
inline constexpr QuadGrid kQuadGrid8 = {8, 0.235f, 0.235f, 0.3f, 0.2f};
inline constexpr QuadGrid kQuadGrid64 = {64, 0.029375f, 0.029375f, 0.038f, 0.025f};

// Draws the items as one forward task over the harness's whole layer,
// cleared to (0.1, 0.1, 0.15), in one frame, and answers the presented image.
inline RgbaImage drawQuadFrame(RenderHarness& harness, std::vector<QuadItem>& items)
{
    using namespace Kiv::Rasterizer;
    std::vector<GeometryItem*> pointers;
    for (QuadItem& item : items)
        pointers.push_back(&item.mHead);
    PassTarget target(0, 0, uint16_t(harness.width()), uint16_t(harness.height()));
    RenderCamera camera;
    RenderTask task("quads", pointers.data(), uint32_t(pointers.size()), getRenderPass(kRenderPassForward), &target,
                    &camera, true);
    task.setClearColor(0.1f, 0.1f, 0.15f, 1.0f);
    harness.beginFrame();
    CommandList* list = getRenderFrame()->newCommandList(false);
    RenderFrame::addTask(*list, task, false);
    getRenderFrame()->submit();
    harness.endFrame();
    return harness.presented();
}

} // namespace Kiv::Testing
