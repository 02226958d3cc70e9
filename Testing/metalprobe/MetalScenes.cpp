/*
 * Draws small fixed scenes through the Metal classes and hands their pixels back as RGBA images.
 * renderMetalScene makes a Scene for the device, loads the shader library into it and picks a
 * scene function by number; renderPacked16 does the same for one 2 x 2 texture. A scene function
 * creates its textures and pipelines first, records its draws into a command buffer, ends the
 * encoder, commits, and then reads the result back. Pipelines take their functions from the loaded
 * library, so loadLibrary has to succeed before a scene runs. The libraries are shared by all
 * Scene objects of a device, while each Scene has its own command queue.
 */
#include "Testing/metalprobe/MetalScenes.h"

#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLDepthStencil.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderPass.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Testing/SourceTree.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace Kiv::Testing {

using namespace Kiv::Platform;

namespace {

// The default target size. sceneCopy depends on it: with 256 columns and 128 rows, both x and y *
// 2 still fit in one byte.
constexpr uint32_t kWidth = 256;
constexpr uint32_t kHeight = 128;

// The scenes' functions, compiled from Shaders/ and packed when the probe is
// built, at the path Testing/metalprobe/CMakeLists.txt gives them.
bool readLibraryFile(std::vector<uint8_t>& bytes, std::string& error)
{
    const std::string path = Kiv::Testing::buildPath("Testing/metalprobe/metalprobe.mtlb");
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the probe's shader library \"" + path + "\"";
        return false;
    }
    // Only a failure to open is reported by this function. Whether the bytes are a usable library
    // is found out by newLibraryWithData in loadLibrary.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Seven packed floats, 28 bytes in all. vertexLayout() repeats the offsets by hand, so a change to
// the order or type of the fields must be made there too.
struct Vertex {
    float x, y, z;
    float r, g, b, a;
};

// The device, queue and shader library that a scene function works with, plus helpers for the
// steps the scenes share. It does not own the device, which must outlive it.
class Scene {
public:
    explicit Scene(MTLDevice* device) : mpDevice(device), mpQueue(device->newCommandQueue()) {}

    // Takes the device's library from a cache that lasts as long as the process, and reads and
    // builds it only on the first use. The lock is held through the whole load, so two threads
    // that start on the same device build the library once.
    bool loadLibrary(std::string& error)
    {
        static std::mutex sMutex;
        static std::map<MTLDevice*, std::shared_ptr<MTLLibrary>> sLibraries;
        std::lock_guard<std::mutex> lock(sMutex);
        // For a device not seen before, this inserts a null pointer. If the load then fails, the
        // null stays in the map, so the next call tries again instead of returning a remembered
        // failure.
        std::shared_ptr<MTLLibrary>& library = sLibraries[mpDevice];
        if (!library) {
            std::vector<uint8_t> bytes;
            if (!readLibraryFile(bytes, error))
                return false;
            MTLError failure;
            library = mpDevice->newLibraryWithData(bytes.data(), bytes.size(), &failure);
            if (!library) {
                error = failure.localizedDescription;
                return false;
            }
        }
        mpLibrary = library;
        return true;
    }

    // Makes a texture without mipmaps that can be both drawn into and read by a shader. sceneCopy
    // needs the second use for its source. The depth and stencil textures are made here as well,
    // by passing their formats.
    std::shared_ptr<MTLTexture> target(MTLPixelFormat format, uint32_t width = kWidth, uint32_t height = kHeight)
    {
        MTLTextureDescriptor descriptor =
            MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, width, height, false);
        descriptor.setUsage(kMTLTextureUsageRenderTarget | kMTLTextureUsageShaderRead);
        return mpDevice->newTextureWithDescriptor(descriptor);
    }

    // Describes Vertex to a pipeline. Each attribute gives its format, its byte offset and the
    // index of its buffer: the position starts at 0, and the colour at 12, after three floats.
    // Buffer index 8 has to match the index that the draws pass to setVertexBuffer.
    static std::shared_ptr<MTLVertexDescriptor> vertexLayout()
    {
        auto layout = std::make_shared<MTLVertexDescriptor>();
        layout->attributes[0] = {kMTLVertexFormatFloat3, 0, 8};
        layout->attributes[1] = {kMTLVertexFormatFloat4, 12, 8};
        layout->layouts[8].setStride(sizeof(Vertex));
        return layout;
    }

    // Builds a pipeline with one colour attachment and no blending, depth or stencil. The format
    // has to be that of the texture drawn into, so a scene with a BGRA target must pass it.
    // Returns null on failure, as build does.
    std::shared_ptr<MTLRenderPipelineState> pipeline(const char* vertex, const char* fragment,
        MTLPixelFormat format = kMTLPixelFormatRGBA8Unorm, std::shared_ptr<MTLVertexDescriptor> layout = vertexLayout(),
        std::string* error = nullptr)
    {
        MTLRenderPipelineDescriptor descriptor;
        descriptor.setVertexFunction(mpLibrary->newFunctionWithName(vertex));
        descriptor.setFragmentFunction(mpLibrary->newFunctionWithName(fragment));
        descriptor.setVertexDescriptor(std::move(layout));
        descriptor.colorAttachments[0].setPixelFormat(format);
        return build(descriptor, error);
    }

    // Returns null when the device refuses the descriptor. The message is written only then and
    // only if error is given, so an earlier text in it survives a success.
    std::shared_ptr<MTLRenderPipelineState> build(const MTLRenderPipelineDescriptor& descriptor, std::string* error)
    {
        MTLError failure;
        auto state = mpDevice->newRenderPipelineStateWithDescriptor(descriptor, &failure);
        if (!state && error)
            *error = failure.localizedDescription;
        return state;
    }

    std::shared_ptr<MTLBuffer> vertices(const std::vector<Vertex>& data)
    {
        return mpDevice->newBufferWithBytes(data.data(), data.size() * sizeof(Vertex));
    }

    // A pass that clears colour attachment 0 before drawing and stores it afterwards, without
    // which the pixels need not survive for readBack. Callers that use more attachments add them
    // to the returned descriptor.
    static MTLRenderPassDescriptor clearPass(const std::shared_ptr<MTLTexture>& texture, MTLClearColor color)
    {
        MTLRenderPassDescriptor pass = MTLRenderPassDescriptor::renderPassDescriptor();
        pass.colorAttachments[0].setTexture(texture);
        pass.colorAttachments[0].setLoadAction(kMTLLoadActionClear);
        pass.colorAttachments[0].setStoreAction(kMTLStoreActionStore);
        pass.colorAttachments[0].setClearColor(color);
        return pass;
    }

    std::shared_ptr<MTLCommandBuffer> commands() { return mpQueue->commandBuffer(); }

    // Copies the texture's top level into out, row after row with no padding. It counts 4 bytes
    // for each pixel, so it suits the 8-bit RGBA and BGRA colour targets but not other pixel
    // sizes.
    static void readBack(const std::shared_ptr<MTLTexture>& texture, SceneImage& out)
    {
        out.width = texture->width();
        out.height = texture->height();
        out.rgba.assign(size_t(out.width) * out.height * 4, 0);
        texture->getBytes(out.rgba.data(), out.width * 4, MTLRegionMake2D(0, 0, out.width, out.height), 0);
        // Swaps the first and third byte so that images compare alike whatever the target's
        // format: pure red, stored as 0, 0, 255, 255, becomes 255, 0, 0, 255.
        if (texture->pixelFormat() == kMTLPixelFormatBGRA8Unorm) {
            for (size_t i = 0; i < out.rgba.size(); i += 4)
                std::swap(out.rgba[i], out.rgba[i + 2]);
        }
    }

    MTLDevice* mpDevice;
    std::unique_ptr<MTLCommandQueue> mpQueue;
    // Null until loadLibrary has succeeded. pipeline() and the scene functions use it without a
    // check.
    std::shared_ptr<MTLLibrary> mpLibrary;
};

// A rectangle of two triangles, counter-clockwise, in normalised coordinates.
void addQuad(std::vector<Vertex>& out, float x0, float y0, float x1, float y1, float z, const float (&c)[4])
{
    // The corners run bottom left, bottom right, top right, top left, with y pointing up. The
    // counter-clockwise order holds only while x0 < x1 and y0 < y1.
    const Vertex a{x0, y0, z, c[0], c[1], c[2], c[3]};
    const Vertex b{x1, y0, z, c[0], c[1], c[2], c[3]};
    const Vertex d{x1, y1, z, c[0], c[1], c[2], c[3]};
    const Vertex e{x0, y1, z, c[0], c[1], c[2], c[3]};
    // Both triangles share the diagonal from a to d. The six vertices are appended, so a caller
    // that reuses a vector must clear it first or it draws the earlier quads again.
    out.insert(out.end(), {a, b, d, a, d, e});
}

// Checks clearing alone: neither pass draws anything. Since a clear fills a whole texture, two
// colours side by side need two textures, which are joined on the CPU afterwards.
bool sceneClear(Scene& scene, SceneImage& out, std::string& error)
{
    // Left half cleared to (0, 0, 0, 1), right half by a second pass to
    // (0.25, 0.5, 0.75, 1): the right half as its own texture, copied over.
    auto target = scene.target(kMTLPixelFormatRGBA8Unorm);
    auto right = scene.target(kMTLPixelFormatRGBA8Unorm, kWidth / 2, kHeight);
    if (!target || !right) {
        error = "no target";
        return false;
    }
    auto commands = scene.commands();
    // Opening an encoder and ending it at once is enough, because the clear is the load action of
    // the pass.
    commands->renderCommandEncoderWithDescriptor(Scene::clearPass(target, {0, 0, 0, 1}))->endEncoding();
    commands->renderCommandEncoderWithDescriptor(Scene::clearPass(right, {0.25, 0.5, 0.75, 1}))->endEncoding();
    commands->commit();
    // The right texture is read by the CPU next, so its pass must have finished.
    commands->waitUntilCompleted();
    std::vector<uint8_t> pixels(size_t(kWidth / 2) * kHeight * 4);
    right->getBytes(pixels.data(), kWidth / 2 * 4, MTLRegionMake2D(0, 0, kWidth / 2, kHeight), 0);
    // Writes the 128 x 128 pixels at x = 128 and leaves the left half as cleared. The row stride
    // is that of the small image, 128 * 4 = 512 bytes, not that of the target. A channel cleared
    // to 0.75 arrives as 191, from 191.25.
    target->replaceRegion(MTLRegionMake2D(kWidth / 2, 0, kWidth / 2, kHeight), 0, pixels.data(), kWidth / 2 * 4);
    Scene::readBack(target, out);
    return true;
}

// Draws one triangle with a red, a green and a blue corner, so the colours between them come from
// interpolation. The target is BGRA, which makes this the scene that goes through the byte swap in
// readBack.
bool sceneTriangle(Scene& scene, SceneImage& out, std::string& error)
{
    auto target = scene.target(kMTLPixelFormatBGRA8Unorm);
    auto state = scene.pipeline("vs_color", "fs_color", kMTLPixelFormatBGRA8Unorm, Scene::vertexLayout(), &error);
    if (!target || !state)
        return false;
    // Each vertex is x, y, z followed by r, g, b, a. The corners run counter-clockwise, starting
    // at the bottom left.
    auto buffer = scene.vertices({{-0.8f, -0.8f, 0, 1, 0, 0, 1}, {0.8f, -0.8f, 0, 0, 1, 0, 1}, {0.0f, 0.8f, 0, 0, 0, 1, 1}});
    auto commands = scene.commands();
    MTLRenderCommandEncoder* encoder = commands->renderCommandEncoderWithDescriptor(Scene::clearPass(target, {0.1, 0.1, 0.1, 1}));
    encoder->setRenderPipelineState(state);
    encoder->setVertexBuffer(buffer, 0, 8);
    encoder->drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
    encoder->endEncoding();
    commands->commit();
    Scene::readBack(target, out);
    return true;
}

bool sceneTexturedQuads(Scene& scene, SceneImage& out, std::string& error)
{
    // A 4 x 4 checker of four colours, drawn in a 3 x 2 grid: columns clamp,
    // repeat and mirrored repeat (texture coordinates -1 to 2), rows nearest
    // and linear filtering.
    auto target = scene.target(kMTLPixelFormatRGBA8Unorm);
    MTLTextureDescriptor descriptor =
        MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(kMTLPixelFormatRGBA8Unorm, 4, 4, false);
    auto texture = scene.mpDevice->newTextureWithDescriptor(descriptor);
    auto state = scene.pipeline("vs_tex", "fs_tex", kMTLPixelFormatRGBA8Unorm, Scene::vertexLayout(), &error);
    if (!target || !texture || !state)
        return false;
    const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    uint8_t texels[4 * 4 * 4];
    for (int y = 0; y < 4; ++y) {
        // Halving x and y makes blocks of 2 x 2 texels with one colour each: x = 3, y = 1 gives
        // index 0 * 2 + 1 = 1, green. Red is top left, blue bottom left and white bottom right.
        for (int x = 0; x < 4; ++x)
            std::memcpy(texels + (y * 4 + x) * 4, colours[(y / 2) * 2 + (x / 2)], 4);
    }
    texture->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 0, texels, 16);

    std::vector<Vertex> quads;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            // A cell is two thirds wide with a margin of 0.02 on either side, so the middle column
            // runs from about -0.313 to 0.313. The rows are 1 high with the same margin: the lower
            // one runs from -0.98 to -0.02.
            const float x0 = -1.0f + column * (2.0f / 3.0f) + 0.02f;
            const float x1 = x0 + 2.0f / 3.0f - 0.04f;
            const float y1 = 1.0f - row * 1.0f - 0.02f;
            const float y0 = y1 - 0.96f;
            // Colour slots carry texture coordinates (u, v); v = -1 at the top.
            quads.insert(quads.end(), {{x0, y0, 0, -1, 2, 0, 0}, {x1, y0, 0, 2, 2, 0, 0}, {x1, y1, 0, 2, -1, 0, 0},
                                          {x0, y0, 0, -1, 2, 0, 0}, {x1, y1, 0, 2, -1, 0, 0}, {x0, y1, 0, -1, -1, 0, 0}});
        }
    }
    // All six quads go into one buffer, in the order row by row that the draw loop below counts
    // on.
    auto buffer = scene.vertices(quads);
    auto commands = scene.commands();
    MTLRenderCommandEncoder* encoder = commands->renderCommandEncoderWithDescriptor(Scene::clearPass(target, {0, 0, 0, 1}));
    encoder->setRenderPipelineState(state);
    encoder->setVertexBuffer(buffer, 0, 8);
    encoder->setFragmentTexture(texture, 0);
    // In the order of the columns: clamp, repeat, mirrored repeat. The same mode is used for both
    // texture directions.
    const MTLSamplerAddressMode modes[3] = {
        kMTLSamplerAddressModeClampToEdge, kMTLSamplerAddressModeRepeat, kMTLSamplerAddressModeMirrorRepeat};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Only the sampler changes from cell to cell. The pipeline, vertex buffer and texture
            // set before the loop stay bound for all six draws.
            MTLSamplerDescriptor sampler;
            sampler.setMinFilter(row == 0 ? kMTLSamplerMinMagFilterNearest : kMTLSamplerMinMagFilterLinear);
            sampler.setMagFilter(row == 0 ? kMTLSamplerMinMagFilterNearest : kMTLSamplerMinMagFilterLinear);
            sampler.setSAddressMode(modes[column]);
            sampler.setTAddressMode(modes[column]);
            encoder->setFragmentSamplerState(scene.mpDevice->newSamplerStateWithDescriptor(sampler), 0);
            // Finds the cell's quad by its place in the buffer: row 1, column 2 starts at vertex
            // (1 * 3 + 2) * 6 = 30 and uses the last six of the 36 vertices.
            encoder->drawPrimitives(kMTLPrimitiveTypeTriangle, uint32_t((row * 3 + column) * 6), 6);
        }
    }
    encoder->endEncoding();
    commands->commit();
    Scene::readBack(target, out);
    return true;
}

bool sceneCulling(Scene& scene, SceneImage& out, std::string& error)
{
    // Left: a counter-clockwise triangle (kept); right: a clockwise one
    // (culled as a back face).
    auto target = scene.target(kMTLPixelFormatRGBA8Unorm);
    auto state = scene.pipeline("vs_color", "fs_color", kMTLPixelFormatRGBA8Unorm, Scene::vertexLayout(), &error);
    if (!target || !state)
        return false;
    // The first three vertices go left, right, top, which is counter-clockwise; the last three go
    // left, top, right, which is clockwise. A correct image shows yellow on the left and no cyan
    // at all.
    auto buffer = scene.vertices({{-0.9f, -0.8f, 0, 1, 1, 0, 1}, {-0.1f, -0.8f, 0, 1, 1, 0, 1}, {-0.5f, 0.8f, 0, 1, 1, 0, 1},
        {0.1f, -0.8f, 0, 0, 1, 1, 1}, {0.5f, 0.8f, 0, 0, 1, 1, 1}, {0.9f, -0.8f, 0, 0, 1, 1, 1}});
    auto commands = scene.commands();
    MTLRenderCommandEncoder* encoder = commands->renderCommandEncoderWithDescriptor(Scene::clearPass(target, {0, 0, 0, 1}));
    encoder->setRenderPipelineState(state);
    encoder->setVertexBuffer(buffer, 0, 8);
    // Both settings are needed before the draw. Metal starts with clockwise as the front and no
    // culling, so with the cull mode alone the yellow triangle would vanish and the cyan one stay.
    encoder->setFrontFacingWinding(kMTLWindingCounterClockwise);
    encoder->setCullMode(kMTLCullModeBack);
    encoder->drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 6);
    encoder->endEncoding();
    commands->commit();
    Scene::readBack(target, out);
    return true;
}

bool sceneCopy(Scene& scene, SceneImage& out, std::string& error)
{
    // A source of distinct texel values copied by a full-screen triangle.
    auto source = scene.target(kMTLPixelFormatRGBA8Unorm);
    auto target = scene.target(kMTLPixelFormatRGBA8Unorm);
    // No vertex descriptor is set and no vertex buffer is bound later, so vs_full has to make its
    // three corners without vertex input.
    MTLRenderPipelineDescriptor descriptor;
    descriptor.setVertexFunction(scene.mpLibrary->newFunctionWithName("vs_full"));
    descriptor.setFragmentFunction(scene.mpLibrary->newFunctionWithName("fs_copy"));
    descriptor.colorAttachments[0].setPixelFormat(kMTLPixelFormatRGBA8Unorm);
    auto state = scene.build(descriptor, &error);
    if (!source || !target || !state)
        return false;
    std::vector<uint8_t> texels(size_t(kWidth) * kHeight * 4);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = &texels[(size_t(y) * kWidth + x) * 4];
            // Red tells the column and green the row, so a shifted or flipped copy is noticed. The
            // pixel at x = 10, y = 3 holds 10, 6, 70 + 39 = 109 and 255 - 9 = 246.
            p[0] = uint8_t(x);
            p[1] = uint8_t(y * 2);
            p[2] = uint8_t((x * 7 + y * 13) & 0xff);
            p[3] = uint8_t(255 - (x ^ y));
        }
    }
    source->replaceRegion(MTLRegionMake2D(0, 0, kWidth, kHeight), 0, texels.data(), kWidth * 4);
    auto commands = scene.commands();
    // No source texel is all zeros: where x is 0, alpha is at least 128. A pixel the triangle
    // fails to cover therefore keeps the clear value and is found by the comparison below.
    MTLRenderCommandEncoder* encoder = commands->renderCommandEncoderWithDescriptor(Scene::clearPass(target, {0, 0, 0, 0}));
    encoder->setRenderPipelineState(state);
    encoder->setFragmentTexture(source, 0);
    encoder->drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
    encoder->endEncoding();
    commands->commit();
    Scene::readBack(target, out);
    // The copy must match byte for byte, with no tolerance. The image has already been stored in
    // out, so it is there to look at even when the scene fails.
    if (out.rgba != texels) {
        error = "the copy differs from its source";
        return false;
    }
    return true;
}

// Draws vertices with the pipeline into an open encoder from a fresh buffer.
void drawVertices(Scene& scene, MTLRenderCommandEncoder* encoder, const std::vector<Vertex>& data,
    MTLPrimitiveType type = kMTLPrimitiveTypeTriangle)
{
    // Index 8 is the one vertexLayout() names. The pipeline must already be set and use that
    // layout, and the buffer stays bound after the draw.
    encoder->setVertexBuffer(scene.vertices(data), 0, 8);
    encoder->drawPrimitives(type, 0, uint32_t(data.size()));
}

bool sceneBlend(Scene& scene, SceneImage& out, std::string& error)
{
    // Columns: the ten source factors (destination factor one minus it);
    // rows: the five operations. Each cell: a background, then a blended quad.
    auto target = scene.target(kMTLPixelFormatRGBA8Unorm);
    auto plain = scene.pipeline("vs_color", "fs_color", kMTLPixelFormatRGBA8Unorm, Scene::vertexLayout(), &error);
    if (!target || !plain)
        return false;
    auto commands = scene.commands();
    MTLRenderCommandEncoder* encoder = commands->renderCommandEncoderWithDescriptor(Scene::clearPass(target, {0, 0, 0, 1}));
    // Both colours have an alpha other than 0 or 1, and their channels differ, so factors based on
    // alpha or colour give results that can be told apart.
    const float background[4] = {0.2f, 0.4f, 0.6f, 0.5f};
    const float source[4] = {0.9f, 0.5f, 0.1f, 0.75f};
    for (int operation = 0; operation < 5; ++operation) {
        // A cell is 0.2 wide and 0.4 high, which on the 256 x 128 target is a square of 25.6
        // pixels. Ten columns and five rows fill the image.
        for (int factor = 0; factor < 10; ++factor) {
            const float x0 = -1.0f + factor * 0.2f;
            const float y1 = 1.0f - operation * 0.4f;
            std::vector<Vertex> back;
            std::vector<Vertex> front;
            // The background fills the cell up to a margin of 0.01, while the blended quad covers
            // only its lower half. The upper half keeps the plain background for comparison.
            addQuad(back, x0 + 0.01f, y1 - 0.39f, x0 + 0.19f, y1 - 0.01f, 0, background);
            addQuad(front, x0 + 0.01f, y1 - 0.39f, x0 + 0.19f, y1 - 0.2f, 0, source);
            // Blend state is part of a Metal pipeline and not of the encoder, so each of the 50
            // cells needs a pipeline of its own.
            MTLRenderPipelineDescriptor descriptor;
            descriptor.setVertexFunction(scene.mpLibrary->newFunctionWithName("vs_color"));
            descriptor.setFragmentFunction(scene.mpLibrary->newFunctionWithName("fs_color"));
            descriptor.setVertexDescriptor(Scene::vertexLayout());
            auto& colour = descriptor.colorAttachments[0];
            colour.setPixelFormat(kMTLPixelFormatRGBA8Unorm);
            colour.setBlendingEnabled(true);
            // The loop counters are cast straight to the enums, so this depends on Metal's
            // numbering. The destination takes factor 9 - factor: column 4, source alpha, pairs
            // with 5, one minus source alpha. With add, red there becomes 0.9 * 0.75 + 0.2 * 0.25
            // = 0.725.
            colour.setSourceRGBBlendFactor(MTLBlendFactor(factor));
            colour.setSourceAlphaBlendFactor(MTLBlendFactor(factor));
            colour.setDestinationRGBBlendFactor(MTLBlendFactor(9 - factor));
            colour.setDestinationAlphaBlendFactor(MTLBlendFactor(9 - factor));
            // Operations 3 and 4 are minimum and maximum in Metal's numbering. They ignore the
            // factors, so all cells within either of those two rows should look the same.
            colour.setRgbBlendOperation(MTLBlendOperation(operation));
            colour.setAlphaBlendOperation(MTLBlendOperation(operation));
            auto blended = scene.build(descriptor, &error);
            if (!blended)
                return false;
            // The background goes in without blending, so its exact values, alpha included, are
            // what the second quad blends with. The pipeline has to be switched back for each
            // cell.
            encoder->setRenderPipelineState(plain);
            drawVertices(scene, encoder, back);
            encoder->setRenderPipelineState(blended);
            drawVertices(scene, encoder, front);
        }
    }
    encoder->endEncoding();
    commands->commit();
    Scene::readBack(target, out);
    return true;
}

// The vs_color and fs_color pipeline with a depth attachment and, if asked for, a stencil
// attachment. Its formats must agree with the textures of the pass it is used in, hence the flag:
// sceneDepth has no stencil texture, sceneStencil has one.
MTLRenderPipelineDescriptor depthStencilPipeline(Scene& scene, bool withStencil)
{
    MTLRenderPipelineDescriptor descriptor;
    descriptor.setVertexFunction(scene.mpLibrary->newFunctionWithName("vs_color"));
    descriptor.setFragmentFunction(scene.mpLibrary->newFunctionWithName("fs_color"));
    descriptor.setVertexDescriptor(Scene::vertexLayout());
    descriptor.colorAttachments[0].setPixelFormat(kMTLPixelFormatRGBA8Unorm);
    descriptor.setDepthAttachmentPixelFormat(kMTLPixelFormatDepth32Float);
    if (withStencil)
        descriptor.setStencilAttachmentPixelFormat(kMTLPixelFormatStencil8);
    return descriptor;
}

// Overlaps four quads at different depths, changing the compare function and depth writing between
// draws. The draw order matters, since each test runs against the depth that the earlier draws
// left.
bool sceneDepth(Scene& scene, SceneImage& out, std::string& error)
{
    auto target = scene.target(kMTLPixelFormatRGBA8Unorm);
    auto depth = scene.target(kMTLPixelFormatDepth32Float);
    auto state = scene.build(depthStencilPipeline(scene, false), &error);
    if (!target || !depth || !state)
        return false;
    MTLRenderPassDescriptor pass = Scene::clearPass(target, {0, 0, 0, 1});
    pass.depthAttachment.setTexture(depth);
    pass.depthAttachment.setLoadAction(kMTLLoadActionClear);
    // 1.0 is the far end, so the first quads pass a less-than test wherever nothing has been
    // drawn.
    pass.depthAttachment.setClearDepth(1.0);
    auto stateFor = [&](MTLCompareFunction compare, bool write) {
        MTLDepthStencilDescriptor descriptor;
        descriptor.setDepthCompareFunction(compare);
        descriptor.setDepthWriteEnabled(write);
        return scene.mpDevice->newDepthStencilStateWithDescriptor(descriptor);
    };
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1}, blue[4] = {0, 0, 1, 1}, white[4] = {1, 1, 1, 1};
    auto commands = scene.commands();
    MTLRenderCommandEncoder* encoder = commands->renderCommandEncoderWithDescriptor(pass);
    encoder->setRenderPipelineState(state);
    std::vector<Vertex> quad;
    // Red at 0.5 writes depth; green behind it fails where they overlap.
    encoder->setDepthStencilState(stateFor(kMTLCompareFunctionLess, true));
    addQuad(quad, -0.9f, -0.6f, 0.1f, 0.6f, 0.5f, red);
    drawVertices(scene, encoder, quad);
    quad.clear();
    // At depth 0.7 green is hidden where red left 0.5, from x = -0.4 to 0.1 and y = -0.6 to 0.2.
    // Elsewhere it passes against 1.0 and writes its own depth.
    addQuad(quad, -0.4f, -0.9f, 0.5f, 0.2f, 0.7f, green);
    drawVertices(scene, encoder, quad);
    // Blue in front without writing; white behind blue but in front of red
    // passes wherever depth is still red's.
    encoder->setDepthStencilState(stateFor(kMTLCompareFunctionLessEqual, false));
    quad.clear();
    addQuad(quad, -0.2f, -0.3f, 0.9f, 0.9f, 0.2f, blue);
    drawVertices(scene, encoder, quad);
    encoder->setDepthStencilState(stateFor(kMTLCompareFunctionGreater, false));
    quad.clear();
    // White passes where 0.6 is greater than the stored depth: over red's 0.5, so from x = -0.7 to
    // 0.1, and there on top of blue as well. Further right the depth is still 1.0 and it fails.
    // Had blue written its 0.2, white would reach to x = 0.7.
    addQuad(quad, -0.7f, 0.3f, 0.7f, 0.5f, 0.6f, white);
    drawVertices(scene, encoder, quad);
    encoder->endEncoding();
    commands->commit();
    Scene::readBack(target, out);
    return true;
}

bool sceneStencil(Scene& scene, SceneImage& out, std::string& error)
{
    // Separate Depth32F and Stencil8 textures: two overlapping quads count
    // into the stencil (replace, then increment), then full-screen draws
    // show where it holds 1 (green) and 2 (blue), and invert marks the rest.
    auto target = scene.target(kMTLPixelFormatRGBA8Unorm);
    auto depth = scene.target(kMTLPixelFormatDepth32Float);
    auto stencil = scene.target(kMTLPixelFormatStencil8);
    auto state = scene.build(depthStencilPipeline(scene, true), &error);
    if (!target || !depth || !stencil || !state)
        return false;
    MTLRenderPassDescriptor pass = Scene::clearPass(target, {0, 0, 0, 1});
    pass.depthAttachment.setTexture(depth);
    pass.depthAttachment.setLoadAction(kMTLLoadActionClear);
    pass.stencilAttachment.setTexture(stencil);
    pass.stencilAttachment.setLoadAction(kMTLLoadActionClear);
    pass.stencilAttachment.setStoreAction(kMTLStoreActionStore);
    pass.stencilAttachment.setClearStencil(0);
    // Builds a state from a stencil test and the operation applied where it passes. The parameter
    // pass hides the render pass of the same name. The depth comparison is left at Metal's
    // default, which always passes, so only the stencil test decides.
    auto stateFor = [&](MTLCompareFunction compare, MTLStencilOperation pass) {
        MTLStencilDescriptor face;
        face.setStencilCompareFunction(compare);
        face.setDepthStencilPassOperation(pass);
        MTLDepthStencilDescriptor descriptor;
        // Both faces get the same settings, so the result does not depend on the winding of the
        // quads.
        descriptor.setFrontFaceStencil(face);
        descriptor.setBackFaceStencil(face);
        return scene.mpDevice->newDepthStencilStateWithDescriptor(descriptor);
    };
    const float dark[4] = {0.2f, 0.2f, 0.2f, 1}, green[4] = {0, 1, 0, 1}, blue[4] = {0, 0, 1, 1}, grey[4] = {0.5f, 0.5f, 0.5f, 1};
    auto commands = scene.commands();
    MTLRenderCommandEncoder* encoder = commands->renderCommandEncoderWithDescriptor(pass);
    encoder->setRenderPipelineState(state);
    std::vector<Vertex> quad;
    // Writes the reference value 1 into the stencil over the whole first quad, whatever was there
    // before.
    encoder->setDepthStencilState(stateFor(kMTLCompareFunctionAlways, kMTLStencilOperationReplace));
    encoder->setStencilReferenceValue(1);
    addQuad(quad, -0.8f, -0.8f, 0.2f, 0.8f, 0.5f, dark);
    drawVertices(scene, encoder, quad);
    encoder->setDepthStencilState(stateFor(kMTLCompareFunctionAlways, kMTLStencilOperationIncrementClamp));
    quad.clear();
    // Adds one to what is stored: 0 becomes 1 in the part of this quad outside the first, and 1
    // becomes 2 in the overlap, from x = -0.2 to 0.2 and y = -0.5 to 0.5.
    addQuad(quad, -0.2f, -0.5f, 0.8f, 0.5f, 0.5f, dark);
    drawVertices(scene, encoder, quad);
    std::vector<Vertex> full;
    addQuad(full, -1, -1, 1, 1, 0.5f, green);
    // The reference value is still 1 from the first quad, so green goes where exactly one quad was
    // drawn. Keep leaves the counts intact for the next two draws.
    encoder->setDepthStencilState(stateFor(kMTLCompareFunctionEqual, kMTLStencilOperationKeep));
    drawVertices(scene, encoder, full);
    full.clear();
    addQuad(full, -1, -1, 1, 1, 0.5f, blue);
    // With the same state, a new reference value moves the test to the overlap.
    encoder->setStencilReferenceValue(2);
    drawVertices(scene, encoder, full);
    full.clear();
    addQuad(full, -1, -1, 1, 1, 0.5f, grey);
    encoder->setDepthStencilState(stateFor(kMTLCompareFunctionEqual, kMTLStencilOperationInvert));
    // Selects the pixels that neither quad touched. With this the three full-screen draws cover
    // the counts 0, 1 and 2, so no dark or black pixel should be left in the image.
    encoder->setStencilReferenceValue(0);
    drawVertices(scene, encoder, full);
    encoder->endEncoding();
    commands->commit();
    Scene::readBack(target, out);
    return true;
}

// Lays six images of the same size out as three columns by two rows.
void tileSix(const std::vector<SceneImage>& images, SceneImage& out)
{
    // Takes the size from the first image, so the list must not be empty, and an image of another
    // size would be read wrongly.
    const uint32_t w = images[0].width, h = images[0].height;
    out.width = w * 3;
    out.height = h * 2;
    out.rgba.assign(size_t(out.width) * out.height * 4, 0);
    for (size_t i = 0; i < images.size(); ++i) {
        // Image 4 goes to column 4 % 3 = 1 and row 4 / 3 = 1, which for 128 x 64 images puts its
        // corner at (128, 64).
        const uint32_t ox = uint32_t(i % 3) * w, oy = uint32_t(i / 3) * h;
        // Copied line by line, because a line of the result is three images wide.
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(&out.rgba[((size_t(oy) + y) * out.width + ox) * 4], &images[i].rgba[size_t(y) * w * 4], w * 4);
    }
}

// Draws one triangle into six colour attachments at once and shows them side by side. Each target
// is 128 x 64, so the tiled image is 384 x 128.
bool sceneSixAttachments(Scene& scene, SceneImage& out, std::string& error)
{
    MTLRenderPipelineDescriptor descriptor;
    descriptor.setVertexFunction(scene.mpLibrary->newFunctionWithName("vs_color"));
    descriptor.setFragmentFunction(scene.mpLibrary->newFunctionWithName("fs_mrt"));
    descriptor.setVertexDescriptor(Scene::vertexLayout());
    MTLRenderPassDescriptor pass;
    std::vector<std::shared_ptr<MTLTexture>> targets;
    // The pipeline's formats and the pass's textures are filled in together, under the same index,
    // because Metal needs the two to agree for every attachment.
    for (int i = 0; i < 6; ++i) {
        targets.push_back(scene.target(kMTLPixelFormatRGBA8Unorm, 128, 64));
        if (!targets.back())
            return false;
        descriptor.colorAttachments[i].setPixelFormat(kMTLPixelFormatRGBA8Unorm);
        pass.colorAttachments[i].setTexture(targets.back());
        pass.colorAttachments[i].setLoadAction(kMTLLoadActionClear);
        pass.colorAttachments[i].setClearColor({0, 0, 0, 1});
    }
    auto state = scene.build(descriptor, &error);
    if (!state)
        return false;
    auto commands = scene.commands();
    MTLRenderCommandEncoder* encoder = commands->renderCommandEncoderWithDescriptor(pass);
    encoder->setRenderPipelineState(state);
    drawVertices(scene, encoder, {{-0.8f, -0.8f, 0, 1, 0, 0, 1}, {0.8f, -0.8f, 0, 0, 1, 0, 1}, {0.0f, 0.8f, 0, 0, 0, 1, 1}});
    encoder->endEncoding();
    commands->commit();
    std::vector<SceneImage> images(6);
    for (int i = 0; i < 6; ++i)
        Scene::readBack(targets[i], images[i]);
    tileSix(images, out);
    return true;
}

// Draws into one attachment and then, in the same pass, runs fs_readback to fill a second one. No
// texture is bound, so the shader has to get at the first attachment's pixels through the pass
// itself. The second attachment is the image returned.
bool sceneInPlaceRead(Scene& scene, SceneImage& out, std::string& error)
{
    auto colour0 = scene.target(kMTLPixelFormatRGBA8Unorm);
    auto colour1 = scene.target(kMTLPixelFormatRGBA8Unorm);
    MTLRenderPipelineDescriptor write0;
    write0.setVertexFunction(scene.mpLibrary->newFunctionWithName("vs_color"));
    write0.setFragmentFunction(scene.mpLibrary->newFunctionWithName("fs_color"));
    write0.setVertexDescriptor(Scene::vertexLayout());
    write0.colorAttachments[0].setPixelFormat(kMTLPixelFormatRGBA8Unorm);
    write0.colorAttachments[1].setPixelFormat(kMTLPixelFormatRGBA8Unorm);
    // Both pipelines list both attachments, since the pass has both, and the write masks decide
    // which one is written. The first pipeline leaves attachment 1 alone, the second leaves
    // attachment 0 alone.
    write0.colorAttachments[1].setWriteMask(kMTLColorWriteMaskNone);
    MTLRenderPipelineDescriptor read0 = write0;
    read0.setFragmentFunction(scene.mpLibrary->newFunctionWithName("fs_readback"));
    read0.colorAttachments[0].setWriteMask(kMTLColorWriteMaskNone);
    read0.colorAttachments[1].setWriteMask(kMTLColorWriteMaskAll);
    auto writer = scene.build(write0, &error);
    // The second build is skipped when the first fails, so error keeps the message of the first.
    auto reader = writer ? scene.build(read0, &error) : nullptr;
    if (!colour0 || !colour1 || !writer || !reader)
        return false;
    MTLRenderPassDescriptor pass = Scene::clearPass(colour0, {0.1, 0.2, 0.3, 1});
    pass.colorAttachments[1].setTexture(colour1);
    pass.colorAttachments[1].setLoadAction(kMTLLoadActionClear);
    auto commands = scene.commands();
    MTLRenderCommandEncoder* encoder = commands->renderCommandEncoderWithDescriptor(pass);
    encoder->setRenderPipelineState(writer);
    drawVertices(scene, encoder, {{-0.8f, -0.8f, 0, 1, 0, 0, 1}, {0.8f, -0.8f, 0, 0, 1, 0, 1}, {0.0f, 0.8f, 0, 0, 0, 1, 1}});
    // Only the pipeline changes and the encoder stays open. Ending it here would turn the read
    // into one across two passes, which is not what this scene is for.
    encoder->setRenderPipelineState(reader);
    std::vector<Vertex> full;
    const float any[4] = {0, 0, 0, 1};
    addQuad(full, -1, -1, 1, 1, 0, any);
    drawVertices(scene, encoder, full);
    encoder->endEncoding();
    commands->commit();
    // Reads the second attachment, which shows the triangle only if the first draw wrote it and
    // the second could read it.
    Scene::readBack(colour1, out);
    return true;
}

// Draws the primitive types other than the triangle list, each in its own colours and mostly its
// own part of the image, so that a type that fails can be told from the others.
bool scenePrimitives(Scene& scene, SceneImage& out, std::string& error)
{
    auto target = scene.target(kMTLPixelFormatRGBA8Unorm);
    auto state = scene.pipeline("vs_color", "fs_color", kMTLPixelFormatRGBA8Unorm, Scene::vertexLayout(), &error);
    if (!target || !state)
        return false;
    auto commands = scene.commands();
    MTLRenderCommandEncoder* encoder = commands->renderCommandEncoderWithDescriptor(Scene::clearPass(target, {0, 0, 0, 1}));
    encoder->setRenderPipelineState(state);
    std::vector<Vertex> points;
    // Eight yellow points going down to the right, from (-0.9, 0.6) to (-0.34, -0.45).
    for (int i = 0; i < 8; ++i)
        points.push_back({-0.9f + i * 0.08f, 0.6f - i * 0.15f, 0, 1, 1, 0, 1});
    drawVertices(scene, encoder, points, kMTLPrimitiveTypePoint);
    // A line list takes its vertices in pairs: these four make two separate lines that cross, one
    // cyan and one magenta.
    drawVertices(scene, encoder,
        {{-0.2f, -0.8f, 0, 0, 1, 1, 1}, {0.2f, 0.8f, 0, 0, 1, 1, 1}, {-0.1f, 0.8f, 0, 1, 0, 1, 1}, {0.3f, -0.8f, 0, 1, 0, 1, 1}},
        kMTLPrimitiveTypeLine);
    // A strip joins each vertex to the one before, so four vertices make three lines. The first is
    // white, the last orange, and the one between fades from white to orange.
    drawVertices(scene, encoder,
        {{0.4f, -0.8f, 0, 1, 1, 1, 1}, {0.6f, 0.8f, 0, 1, 1, 1, 1}, {0.8f, -0.8f, 0, 1, 0.5f, 0, 1}, {0.95f, 0.8f, 0, 1, 0.5f, 0, 1}},
        kMTLPrimitiveTypeLineStrip);
    // Four vertices make two triangles that share the edge between the second and third, and
    // together they fill a small rectangle at the lower left.
    drawVertices(scene, encoder,
        {{-0.9f, -0.9f, 0, 0.5f, 0.5f, 1, 1}, {-0.9f, -0.7f, 0, 0.5f, 0.5f, 1, 1}, {-0.5f, -0.9f, 0, 0.5f, 0.5f, 1, 1},
            {-0.5f, -0.7f, 0, 1, 1, 1, 1}},
        kMTLPrimitiveTypeTriangleStrip);
    encoder->endEncoding();
    commands->commit();
    Scene::readBack(target, out);
    return true;
}

uint16_t toHalf(float value)
{
    // Exact for the few values used here (normal, within half range).
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    // Zero has an exponent field of 0, which the shift of the bias below would make negative, so
    // it is handled apart. The sign is kept: -0.0 gives 0x8000.
    if ((bits & 0x7fffffff) == 0)
        return uint16_t(bits >> 16);
    const uint32_t sign = (bits >> 16) & 0x8000;
    // Moves the exponent from the float bias of 127 to the half bias of 15. The result has to lie
    // between 1 and 30, since nothing here handles smaller or larger numbers.
    const int32_t exponent = int32_t((bits >> 23) & 0xff) - 127 + 15;
    // Keeps the top 10 of the 23 mantissa bits and drops the rest without rounding. For 0.8 the
    // exponent is 14 and the mantissa 0x266, which gives 0x3A66; -0.8 gives 0xBA66.
    return uint16_t(sign | uint32_t(exponent) << 10 | ((bits >> 13) & 0x3ff));
}

bool sceneIndexed(Scene& scene, SceneImage& out, std::string& error)
{
    // Left: float positions with normalised-byte colours, 16-bit indices;
    // right: half positions with the same colours, 32-bit indices.
    auto target = scene.target(kMTLPixelFormatRGBA8Unorm);
    auto floatLayout = std::make_shared<MTLVertexDescriptor>();
    // One interleaved buffer: two floats take 8 bytes, the four colour bytes follow, and the
    // stride is 12. The normalised format turns a byte of 255 into 1.0 for the shader.
    floatLayout->attributes[0] = {kMTLVertexFormatFloat2, 0, 8};
    floatLayout->attributes[1] = {kMTLVertexFormatUChar4Normalized, 8, 8};
    floatLayout->layouts[8].setStride(12);
    auto halfLayout = std::make_shared<MTLVertexDescriptor>();
    halfLayout->attributes[0] = {kMTLVertexFormatHalf2, 0, 8};
    // The half layout reads from two buffers, positions from index 8 and colours from index 9.
    // Both have 4 bytes for each vertex.
    halfLayout->attributes[1] = {kMTLVertexFormatUChar4Normalized, 0, 9};
    halfLayout->layouts[8].setStride(4);
    halfLayout->layouts[9].setStride(4);
    auto floatState = scene.pipeline("vs_color", "fs_color", kMTLPixelFormatRGBA8Unorm, floatLayout, &error);
    auto halfState = floatState ? scene.pipeline("vs_color", "fs_color", kMTLPixelFormatRGBA8Unorm, halfLayout, &error) : nullptr;
    if (!target || !floatState || !halfState)
        return false;
    const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    const float corners[4][2] = {{-0.9f, -0.8f}, {-0.1f, -0.8f}, {-0.1f, 0.8f}, {-0.9f, 0.8f}};
    std::vector<uint8_t> floatVertices;
    std::vector<uint16_t> halfPositions;
    for (int i = 0; i < 4; ++i) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(corners[i]);
        floatVertices.insert(floatVertices.end(), p, p + 8);
        floatVertices.insert(floatVertices.end(), colours[i], colours[i] + 4);
        // Adding 1 moves the corners from the left half to the right half: -0.9 becomes 0.1 and
        // -0.1 becomes 0.9.
        halfPositions.push_back(toHalf(corners[i][0] + 1.0f));
        halfPositions.push_back(toHalf(corners[i][1]));
    }
    const uint16_t indices16[6] = {0, 1, 2, 0, 2, 3};
    // The leading 99 is not meant to be drawn. There are only four vertices, so it would spoil the
    // image if the offset given to the second draw were ignored.
    const uint32_t indices32[7] = {99, 0, 1, 2, 0, 2, 3};
    auto commands = scene.commands();
    MTLRenderCommandEncoder* encoder = commands->renderCommandEncoderWithDescriptor(Scene::clearPass(target, {0, 0, 0, 1}));
    encoder->setRenderPipelineState(floatState);
    encoder->setVertexBuffer(scene.mpDevice->newBufferWithBytes(floatVertices.data(), floatVertices.size()), 0, 8);
    encoder->drawIndexedPrimitives(kMTLPrimitiveTypeTriangle, 6, kMTLIndexTypeUInt16,
        scene.mpDevice->newBufferWithBytes(indices16, sizeof(indices16)), 0);
    encoder->setRenderPipelineState(halfState);
    // Index 8 must be bound again, because the new pipeline steps through it by 4 bytes, while the
    // buffer from the first draw has 12 for each vertex.
    encoder->setVertexBuffer(scene.mpDevice->newBufferWithBytes(halfPositions.data(), halfPositions.size() * 2), 0, 8);
    encoder->setVertexBuffer(scene.mpDevice->newBufferWithBytes(colours, sizeof(colours)), 0, 9);
    // The last argument is an offset in bytes: 4 skips one 32-bit index, so the six that are read
    // form the same two triangles as on the left.
    encoder->drawIndexedPrimitives(kMTLPrimitiveTypeTriangle, 6, kMTLIndexTypeUInt32,
        scene.mpDevice->newBufferWithBytes(indices32, sizeof(indices32)), 4);
    encoder->endEncoding();
    commands->commit();
    Scene::readBack(target, out);
    return true;
}

} // namespace

const std::vector<SceneInfo>& metalScenes()
{
    // The numbers must match the cases in renderMetalScene. The list is built on the first call
    // and kept until the program ends, so the returned reference stays valid.
    static const std::vector<SceneInfo> kScenes = {
        {1, "01-clear"},
        {2, "02-triangle"},
        {3, "03-textured-quads"},
        {4, "04-blend"},
        {5, "05-depth"},
        {6, "06-stencil"},
        {7, "07-six-attachments"},
        {8, "08-in-place-read"},
        {9, "09-points-lines-strip"},
        {10, "10-culling"},
        {11, "11-indexed"},
        {12, "12-copy"},
    };
    return kScenes;
}

bool renderMetalScene(MTLDevice* device, int number, SceneImage& out, std::string& error)
{
    // Checked before the Scene is made, since its constructor already asks the device for a
    // command queue.
    if (!device) {
        error = "no device";
        return false;
    }
    Scene scene(device);
    if (!scene.loadLibrary(error))
        return false;
    switch (number) {
    case 1: return sceneClear(scene, out, error);
    case 2: return sceneTriangle(scene, out, error);
    case 3: return sceneTexturedQuads(scene, out, error);
    case 4: return sceneBlend(scene, out, error);
    case 5: return sceneDepth(scene, out, error);
    case 6: return sceneStencil(scene, out, error);
    case 7: return sceneSixAttachments(scene, out, error);
    case 8: return sceneInPlaceRead(scene, out, error);
    case 9: return scenePrimitives(scene, out, error);
    case 10: return sceneCulling(scene, out, error);
    case 11: return sceneIndexed(scene, out, error);
    case 12: return sceneCopy(scene, out, error);
    // A number outside the list draws nothing and is reported as an error.
    default: error = "no scene " + std::to_string(number); return false;
    }
}

// Draws a 2 x 2 texture of 16-bit pixels into an RGBA8 target of the same size with the shaders of
// sceneCopy, so the result shows how the device unpacks the chosen format. The device must not be
// null, as the Scene constructor uses it.
bool renderPacked16(MTLDevice* device, bool rgba4444, SceneImage& out, std::string& error)
{
    Scene scene(device);
    if (!scene.loadLibrary(error))
        return false;
    MTLTextureDescriptor descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(
        rgba4444 ? kMTLPixelFormatABGR4Unorm : kMTLPixelFormatB5G6R5Unorm, 2, 2, false);
    auto texture = device->newTextureWithDescriptor(descriptor);
    auto target = scene.target(kMTLPixelFormatRGBA8Unorm, 2, 2);
    MTLRenderPipelineDescriptor pipeline;
    pipeline.setVertexFunction(scene.mpLibrary->newFunctionWithName("vs_full"));
    pipeline.setFragmentFunction(scene.mpLibrary->newFunctionWithName("fs_copy"));
    pipeline.colorAttachments[0].setPixelFormat(kMTLPixelFormatRGBA8Unorm);
    auto state = scene.build(pipeline, &error);
    if (!texture || !target || !state)
        return false;
    // libwebp's byte order: RGB 565 is rrrrrggg gggbbbbb, RGBA 4444 is
    // rrrrgggg bbbbaaaa.
    const uint8_t rgb565[8] = {0xf8, 0x00, 0x07, 0xe0, 0x00, 0x1f, 0xff, 0xff};
    const uint8_t rgba4444Bytes[8] = {0xf0, 0x0f, 0x0f, 0x0f, 0x00, 0xff, 0xff, 0xff};
    // The bytes are uploaded as they stand, with no swapping. The stride is 4 because a row holds
    // two pixels of 2 bytes.
    texture->replaceRegion(MTLRegionMake2D(0, 0, 2, 2), 0, rgba4444 ? rgba4444Bytes : rgb565, 4);
    auto commands = scene.commands();
    MTLRenderCommandEncoder* encoder = commands->renderCommandEncoderWithDescriptor(Scene::clearPass(target, {0, 0, 0, 0}));
    encoder->setRenderPipelineState(state);
    encoder->setFragmentTexture(texture, 0);
    encoder->drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
    encoder->endEncoding();
    commands->commit();
    Scene::readBack(target, out);
    return true;
}

} // namespace Kiv::Testing
