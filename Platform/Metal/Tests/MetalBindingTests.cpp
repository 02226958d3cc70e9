// Buffers rebound between draws reach the draws that read them, whichever
// pipeline was bound when they changed.
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderPass.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

using namespace Kiv::Platform;

namespace {

// vs_full needs no vertex data: indices 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), a
// triangle that covers the whole target. fs_tint reads its colour from binding 5, the index the
// cases pass to setFragmentBuffer, while fs_red reads no buffer at all.
const char* const kShaders = R"(//! function vs_full vertex
#version 450
void main() { vec2 p = vec2((gl_VertexIndex << 1) & 2, gl_VertexIndex & 2); gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }
//! function fs_tint fragment
#version 450
layout(set = 0, binding = 5) readonly buffer Tint { vec4 uTint; };
layout(location = 0) out vec4 oColor;
void main() { oColor = uTint; }
//! function fs_red fragment
#version 450
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0, 0.0, 0.0, 1.0); }
)";

using Pixel = std::array<uint8_t, 4>;

// Holds two pipelines that differ only in their fragment function, and the tint buffers the cases
// switch between. The member initialisers use the device at once, so one must exist before a
// Fixture is made; init then has to succeed before draw is called.
struct Fixture {
    MTLDevice* device = MTLCreateSystemDefaultDevice();
    std::unique_ptr<MTLCommandQueue> queue = device->newCommandQueue();
    std::shared_ptr<MTLRenderPipelineState> tint, red;
    std::shared_ptr<MTLBuffer> green, blue, both;

    bool init()
    {
        MTLError error;
        auto library = device->newLibraryWithSource(kShaders, MTLCompileOptions{}, &error);
        if (!library)
            return false;
        // Builds a pipeline around the named fragment function. Its colour format has to agree
        // with the target that draw creates, RGBA8 in both.
        auto state = [&](const char* fragment) {
            MTLRenderPipelineDescriptor descriptor;
            descriptor.setVertexFunction(library->newFunctionWithName("vs_full"));
            descriptor.setFragmentFunction(library->newFunctionWithName(fragment));
            // The descriptor is empty because vs_full works from the vertex index and declares no
            // inputs.
            descriptor.setVertexDescriptor(std::make_shared<MTLVertexDescriptor>());
            descriptor.colorAttachments[0].setPixelFormat(kMTLPixelFormatRGBA8Unorm);
            return device->newRenderPipelineStateWithDescriptor(descriptor, &error);
        };
        tint = state("fs_tint");
        red = state("fs_red");
        const float greenTint[4] = {0, 1, 0, 1};
        const float blueTint[4] = {0, 0, 1, 1};
        // Two tints end to end, green then blue. Each is four 4-byte floats, so blue starts at
        // byte 16, the offset the last two cases use.
        const float bothTints[8] = {0, 1, 0, 1, 0, 0, 1, 1};
        green = device->newBufferWithBytes(greenTint, sizeof(greenTint));
        blue = device->newBufferWithBytes(blueTint, sizeof(blueTint));
        both = device->newBufferWithBytes(bothTints, sizeof(bothTints));
        return tint && red && green && blue && both;
    }

    // The target's colour after the encoding.
    Pixel draw(const std::function<void(MTLRenderCommandEncoder&)>& encode)
    {
        auto descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(kMTLPixelFormatRGBA8Unorm, 4, 4, false);
        descriptor.setUsage(kMTLTextureUsageRenderTarget);
        auto target = device->newTextureWithDescriptor(descriptor);
        MTLRenderPassDescriptor pass;
        pass.colorAttachments[0].setTexture(target);
        // The pass begins from the default clear colour, opaque black. That differs from the three
        // colours the pipelines can produce, so a draw that was lost is not mistaken for one that
        // ran.
        pass.colorAttachments[0].setLoadAction(kMTLLoadActionClear);
        auto commands = queue->commandBuffer();
        MTLRenderCommandEncoder* encoder = commands->renderCommandEncoderWithDescriptor(pass);
        encode(*encoder);
        encoder->endEncoding();
        commands->commit();
        // The wait comes before the read so that the pixel holds the finished result.
        commands->waitUntilCompleted();
        Pixel pixel{};
        // Reads the single texel at (1,1). The row length of 16 is that of the full 4-texel row,
        // but a region of one texel fills just the 4 bytes of pixel.
        target->getBytes(pixel.data(), 16, MTLRegionMake2D(1, 1, 1, 1), 0);
        return pixel;
    }
};

TEST(MetalBindingTests, TheLastBoundBufferReachesTheDraw)
{
    Fixture f;
    ASSERT_TRUE(f.init());
    // The last draw in each case covers the target and should read blue. Green would mean it used
    // the earlier binding, and red that the pipeline switch was lost.
    const Pixel kBlue{0, 0, 255, 255};
    const struct {
        const char* name;
        std::function<void(MTLRenderCommandEncoder&)> encode;
    } kCases[] = {
        {"rebound between draws of one pipeline",
            [&](MTLRenderCommandEncoder& e) {
                e.setRenderPipelineState(f.tint);
                e.setFragmentBuffer(f.green, 0, 5);
                e.drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
                // Only the binding changes here, with no new pipeline call, so the second draw
                // depends on the buffer change alone being noticed.
                e.setFragmentBuffer(f.blue, 0, 5);
                e.drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
            }},
        {"rebound while a pipeline that does not read it is bound",
            [&](MTLRenderCommandEncoder& e) {
                e.setRenderPipelineState(f.tint);
                e.setFragmentBuffer(f.green, 0, 5);
                e.drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
                e.setRenderPipelineState(f.red);
                e.drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
                // The bound pipeline has no use for index 5, so the next draw has no reason to
                // pass the change on. It must still be remembered for the switch back to the tint
                // pipeline, whose last binding in use was green.
                e.setFragmentBuffer(f.blue, 0, 5);
                e.drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
                e.setRenderPipelineState(f.tint);
                e.drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
            }},
        {"offset moved between draws",
            [&](MTLRenderCommandEncoder& e) {
                e.setRenderPipelineState(f.tint);
                e.setFragmentBuffer(f.both, 0, 5);
                e.drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
                // The buffer stays the same and only the offset moves, from green at 0 to blue at
                // 16.
                e.setFragmentBufferOffset(16, 5);
                e.drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
            }},
        {"the same buffer bound again at another offset",
            [&](MTLRenderCommandEncoder& e) {
                e.setRenderPipelineState(f.tint);
                e.setFragmentBuffer(f.both, 0, 5);
                e.drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
                // A check that compared buffers alone would take this for a repeat of the earlier
                // call and keep drawing green.
                e.setFragmentBuffer(f.both, 16, 5);
                e.drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
            }},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(f.draw(c.encode), kBlue) << c.name;
}

} // namespace
