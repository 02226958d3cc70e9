// The built-in programs drawn through the stand-in encoder with the binding
// contract, compared exactly with the images in Testing/Golden/backend (so
// every rasteriser thread count gives the same bytes) and with what each
// program computes. With
// KIV_WRITE_GOLDENS set the images are written there instead.
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "MetalBackendFixture.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderPass.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Testing/ImageGolden.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace Kiv::Rasterizer;
using namespace Kiv::Platform;
using Kiv::Rasterizer::Testing::MetalBackendTest;

// Size of the transform block in bytes. The matrix starts at byte 384 and takes 64 bytes, so it
// ends at 448, inside the block.
constexpr uint32_t kTransformBytes = 560;
constexpr uint32_t kModelViewProjectionOffset = 384;
constexpr uint32_t kConstantBuffer = 3;
constexpr uint32_t kTransformBuffer = 0;
// Metal numbers vertex data and other vertex-stage buffers in one table, so the vertices start at
// 8, clear of the transform at 0 and the constants at 3.
constexpr uint32_t kFirstVertexBuffer = 8;

// One draw and its golden image. The colour goes to constant 0, size is the side of the square
// target, and a null texture leaves texture and sampler unbound. The name is also the golden's
// file name below "backend/", and exact is handed to the comparison.
struct DrawCase {
    const char* name;
    uint32_t program;
    float color[4];
    Texture* texture;
    bool blend;
    uint32_t size;
    bool exact;
};

// Constants 1 onward of the programs that take their corners from constants.
void writeCorners(uint32_t program, float* constants)
{
    // Six corners of x, y, u, v, one constant each. Here v also grows with y, from 0 at the bottom
    // to 1 at the top.
    static const float kQuad[24] = {-1, -1, 0, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
    // Three clip-space positions. Reaching out to 3 lets a single triangle cover the whole target,
    // with the excess clipped away.
    static const float kTriangle[12] = {-1, -1, 0, 1, -1, 3, 0, 1, 3, -1, 0, 1};
    // The copy starts four floats in because constant 0 holds the colour. Other programs leave the
    // constants as they are.
    if (program == 17)
        std::memcpy(constants + 4, kQuad, sizeof kQuad);
    else if (program == 24)
        std::memcpy(constants + 4, kTriangle, sizeof kTriangle);
}

class MetalGoldenTest : public MetalBackendTest {
protected:
    // Renders one case into a target of its own and reads the pixels back. When the encoder or the
    // pipeline cannot be made it returns the image unfilled, so callers compare its width or size
    // before indexing pixels.
    Kiv::Testing::RgbaImage draw(const DrawCase& c)
    {
        Kiv::Testing::RgbaImage image;
        MTLDevice* device = getMetalDevice();
        std::shared_ptr<MTLTexture> target = createMetalTexture(c.size, c.size, 1, 1, kTextureRenderTarget);
        std::shared_ptr<MTLCommandBuffer> commands = getMainCommandQueue()->commandBuffer();
        MTLRenderPassDescriptor pass;
        pass.colorAttachments[0].setTexture(target);
        pass.colorAttachments[0].setLoadAction(kMTLLoadActionClear);
        // Opaque black, the background the blended case is computed against.
        pass.colorAttachments[0].setClearColor({0.0, 0.0, 0.0, 1.0});
        MTLRenderCommandEncoder* encoder = commands->renderCommandEncoderWithDescriptor(pass);
        if (!encoder)
            return image;

        const Program* program = Backend::getBuiltinProgram(c.program);
        MTLRenderPipelineDescriptor pipeline;
        pipeline.setVertexFunction(program->mpVertexFunction);
        pipeline.setFragmentFunction(program->mpFragmentFunction);
        // Metal requires the pipeline's colour format to match the attachment's, so this has to
        // change together with the target's format.
        pipeline.colorAttachments[0].setPixelFormat(kMTLPixelFormatRGBA8Unorm);
        if (c.blend) {
            pipeline.colorAttachments[0].setBlendingEnabled(true);
            // Source times alpha plus target times one minus alpha, for RGB. The alpha factors are
            // not set and keep their defaults.
            pipeline.colorAttachments[0].setSourceRGBBlendFactor(kMTLBlendFactorSourceAlpha);
            pipeline.colorAttachments[0].setDestinationRGBBlendFactor(kMTLBlendFactorOneMinusSourceAlpha);
        }
        // These two programs read their corners from the constants, so they get neither a vertex
        // descriptor nor vertex buffers.
        const bool fromConstants = c.program == 17 || c.program == 24;
        if (!fromConstants) {
            // The full-screen quad: position at slot 0, coordinate at slot 5,
            // and its white colours at slot 4 in a second buffer.
            auto vertices = std::make_shared<MTLVertexDescriptor>();
            vertices->attributes[0] = {kMTLVertexFormatFloat2, 0, kFirstVertexBuffer};
            vertices->attributes[5] = {kMTLVertexFormatFloat2, 8, kFirstVertexBuffer};
            vertices->attributes[4] = {kMTLVertexFormatUChar4Normalized, 0, kFirstVertexBuffer + 1};
            // The strides come from the quad's own layout, so they stay right if its vertex format
            // changes. The attribute offsets above are fixed and would not follow.
            vertices->layouts[kFirstVertexBuffer].setStride(layoutStride(*getFullscreenQuad(), 0));
            vertices->layouts[kFirstVertexBuffer + 1].setStride(layoutStride(*getFullscreenQuad(), 1));
            pipeline.setVertexDescriptor(vertices);
            encoder->setVertexBuffer(getFullscreenQuad()->mBuffers[0].mpBuffer, 0, kFirstVertexBuffer);
            encoder->setVertexBuffer(getFullscreenQuad()->mBuffers[1].mpBuffer, 0, kFirstVertexBuffer + 1);
        }
        MTLError error;
        std::shared_ptr<MTLRenderPipelineState> state = device->newRenderPipelineStateWithDescriptor(pipeline, &error);
        EXPECT_TRUE(state) << error.localizedDescription;
        if (!state)
            return image;
        encoder->setRenderPipelineState(state);

        // Room for 128 four-float constants, zeroed so that those a program does not receive read
        // as 0.
        float constants[128 * 4] = {};
        std::memcpy(constants, c.color, sizeof c.color);
        writeCorners(c.program, constants);
        std::shared_ptr<MTLBuffer> constantBuffer = device->newBufferWithBytes(constants, sizeof constants);
        encoder->setVertexBuffer(constantBuffer, 0, kConstantBuffer);
        encoder->setFragmentBuffer(constantBuffer, 0, kConstantBuffer);
        float transform[kTransformBytes / 4] = {};
        // Steps of five floats walk the diagonal of a 4 x 4 matrix: floats 96, 101, 106 and 111
        // become 1. The result is an identity, so positions pass through unchanged.
        for (int i = 0; i < 4; ++i)
            transform[kModelViewProjectionOffset / 4 + i * 5] = 1.0f;
        std::shared_ptr<MTLBuffer> transformBuffer = device->newBufferWithBytes(transform, sizeof transform);
        encoder->setVertexBuffer(transformBuffer, 0, kTransformBuffer);
        encoder->setFragmentBuffer(transformBuffer, 0, kTransformBuffer);
        if (c.texture) {
            // Called for its effect on the texture; the sampler bound below is read from mpSampler
            // and not from the return value.
            getSamplerState(c.texture);
            encoder->setFragmentTexture(c.texture->mpTexture, 0);
            encoder->setFragmentSamplerState(c.texture->mpSampler, 0);
        }
        // The triangle of program 24 has three vertices; the quads, from constants or buffers,
        // have six.
        encoder->drawPrimitives(kMTLPrimitiveTypeTriangle, 0, c.program == 24 ? 3 : 6);
        // The order matters: encoding must end before the commit, and the pixels can be read once
        // the commands have completed.
        encoder->endEncoding();
        commands->commit();
        commands->waitUntilCompleted();
        image.width = image.height = c.size;
        image.rgba.resize(size_t(c.size) * c.size * 4);
        target->getBytes(image.rgba.data(), c.size * 4, MTLRegionMake2D(0, 0, c.size, c.size), 0);
        return image;
    }

    void matchOrWrite(const DrawCase& c, const Kiv::Testing::RgbaImage& image)
    {
        // An empty string means success, so on failure the comparison prints the returned text as
        // the reason.
        EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, std::string("backend/") + c.name, c.exact), "") << c.name;
    }

    // A 4 x 4 texture: left half white, right half black.
    Texture* halfWhite()
    {
        uint8_t pixels[64] = {};
        for (int i = 0; i < 16; ++i) {
            // i % 4 is the column. Columns 0 and 1 get 255 in all four channels; the others keep
            // black and set just their alpha, so both halves are opaque.
            if (i % 4 < 2)
                std::memset(pixels + 4 * i, 255, 4);
            else
                pixels[4 * i + 3] = 255;
        }
        mHalfWhite.construct();
        mHalfWhite.create(pixels, sizeof pixels, 4, 4, 1, 1, 0, 0);
        return &mHalfWhite;
    }
    void TearDown() override
    {
        // Goes before the base teardown, since the texture was made after the base set-up. It also
        // runs for tests that never called halfWhite, on the zeroed member.
        mHalfWhite.destroy();
        MetalBackendTest::TearDown();
    }
    Texture mHalfWhite = {};
};

uint8_t channel(const Kiv::Testing::RgbaImage& image, uint32_t x, uint32_t y, uint32_t c)
{
    return image.rgba[(size_t(y) * image.width + x) * 4 + c];
}

TEST_F(MetalGoldenTest, ClearAndTintFillTheTarget)
{
    const DrawCase cases[] = {
        {"clear", 24, {0.25f, 0.5f, 0.75f, 1.0f}, nullptr, false, 8, true},
        {"tint", 0, {1.0f, 0.0f, 0.5f, 1.0f}, nullptr, false, 8, true},
    };
    for (const DrawCase& c : cases) {
        const Kiv::Testing::RgbaImage image = draw(c);
        // Stops before the pixel loops, which would otherwise index an image that draw left
        // unfilled.
        ASSERT_EQ(image.width, c.size) << c.name;
        for (uint32_t y = 0; y < c.size; ++y) {
            for (uint32_t x = 0; x < c.size; ++x) {
                // Expected bytes round to nearest: 0.25 gives 63.75 and so 64, 0.5 gives 127.5 and
                // so 128, 0.75 gives 191.25 and so 191.
                for (uint32_t k = 0; k < 4; ++k)
                    ASSERT_EQ(channel(image, x, y, k), uint8_t(std::lround(c.color[k] * 255.0f)))
                        << c.name << " " << x << "," << y << " channel " << k;
            }
        }
        matchOrWrite(c, image);
    }
}

TEST_F(MetalGoldenTest, TextureProgramsCopyAndTint)
{
    Texture* pattern = Backend::getBuiltinTexture(2);
    std::vector<uint8_t> source(64);
    pattern->mpTexture->getBytes(source.data(), 16, MTLRegionMake2D(0, 0, 4, 4), 0);

    // The target is 4 x 4 like the pattern, so a pixel falls on one texel and the copy can be
    // compared byte for byte.
    const DrawCase copy = {"texture", 1, {1, 1, 1, 1}, pattern, false, 4, true};
    const Kiv::Testing::RgbaImage copied = draw(copy);
    EXPECT_EQ(copied.rgba, source);
    matchOrWrite(copy, copied);

    const DrawCase tinted = {"tint-texture", 6, {0.5f, 1.0f, 0.25f, 1.0f}, pattern, false, 4, true};
    const Kiv::Testing::RgbaImage product = draw(tinted);
    ASSERT_EQ(product.rgba.size(), source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        // i % 4 picks the channel, so a byte is scaled by its own part of the tint.
        const float expected = float(source[i]) * tinted.color[i % 4];
        // One step of slack covers rounding: 255 * 0.25 is 63.75, and both 63 and 64 pass.
        EXPECT_LE(std::fabs(float(product.rgba[i]) - expected), 1.0f) << "byte " << i;
    }
    matchOrWrite(tinted, product);
}

TEST_F(MetalGoldenTest, FullscreenTintBlendsOverBlack)
{
    // White at alpha 0.05 over black gives 255 * 0.05 = 12.75, which rounds to 13. The texture's
    // black half adds nothing and stays 0.
    const DrawCase c = {"fullscreen-tint", 17, {1.0f, 1.0f, 1.0f, 0.05f}, halfWhite(), true, 4, true};
    const Kiv::Testing::RgbaImage image = draw(c);
    ASSERT_EQ(image.width, 4u);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            // Covers the three colour channels; alpha is left to the golden image.
            for (uint32_t k = 0; k < 3; ++k)
                EXPECT_EQ(channel(image, x, y, k), x < 2 ? 13 : 0) << x << "," << y << " channel " << k;
        }
    }
    matchOrWrite(c, image);
}

} // namespace
