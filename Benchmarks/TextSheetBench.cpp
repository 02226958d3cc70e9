// Labels on screen: text nodes of 20 characters of DejaVuSans at 13 px.
// 1. Whole frames through the composite (glyph atlas upload, recording,
//    shaping and vertex fill) and the Metal stand-in, against raw Vulkan
//    drawing the same vertices, already in a buffer, with the same font
//    program and the atlas texture into a target of the same size. The
//    quad renderer's frame buffer holds 30,720 vertices, so the scene is
//    the 256 nodes (5,120 glyphs) that fill it.
// 2. The renderer's own CPU time for 2,000 such nodes of a bitmap set
//    (every layout reshaped, then its vertices written) against a plain
//    loop of findGlyph, advance and quad writes over the same texts.
// Each side's output is checked against the other's once before timing;
// the ratio is reported as a counter.
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/FontSet.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivComposite/Text/TextNode.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "Benchmarks/FrameTiming.h"
#include "Benchmarks/RawCompositeDraw.h"
#include "Benchmarks/RawVulkanPass.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivVFS/FileSystem.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/VulkanContext.h"
#include "Testing/CompositeFrame.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/RecordingBackend.h"
#include "Testing/RenderHarness.h"
#include "Testing/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Clock = std::chrono::steady_clock;
using Kiv::Testing::FontDocumentWriter;

constexpr uint32_t kWidth = 512;
constexpr uint32_t kHeight = 256;
constexpr uint32_t kCharacters = 20;
// 30,720 / (20 * 6) = 256. More nodes would not fit in the vertex buffer that the raw side draws
// from.
constexpr uint32_t kDrawnNodes = QuadRenderer::kBufferVertices / (kCharacters * kQuadVertices);
// These make 2000 * 20 * 6 = 240,000 vertices, far more than one frame buffer holds, so this case
// writes to ordinary vectors.
constexpr uint32_t kCpuNodes = 2000;
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontUrl = "build://Fonts/DejaVuSans.ttf";

// 20 letters and digits, different for every node.
Kiv::Base::WString nodeText(uint32_t index)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string text;
    // 13 shares no factor with 62, so the 20 characters of one text all differ. Node 1 begins with
    // entries 7 and 20, "H" and "U".
    for (uint32_t i = 0; i < kCharacters; ++i)
        text.push_back(kAlphabet[(index * 7 + i * 13) % 62]);
    return Kiv::Base::WString(text.c_str());
}

// A build folder with DejaVuSans and two sets: the font file at 13 px and a
// bitmap set of fixed metrics over ASCII.
class TextFiles {
public:
    bool start()
    {
        std::ifstream file(kFontPath, std::ios::binary);
        const std::string font((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A font file that cannot be opened reads as an empty string, so a machine without
        // DejaVuSans ends up here.
        if (font.empty())
            return false;
        Kiv::VFS::createFileSystem(false);
        if (!Kiv::VFS::mount("build", mDir.path().c_str(), false))
            return false;
        FontDocumentWriter::FaceRecord face;
        face.metrics.pixelSize = 13;
        face.metrics.ascent = 12.0f;
        face.metrics.descent = -3.0f;
        face.metrics.lineAdvance = 15.0f;
        // The document refers to the font by its hashed name. It is made from the same URL that
        // putHashed stores the file under below, so the two must not drift apart.
        face.fileName = FontDocumentWriter::hashedName(kFontUrl);
        face.ranges = {{0, 0xffff}};
        std::vector<FontDocumentWriter::GlyphRecord> glyphs;
        for (uint16_t c = 0x20; c < 0x7f; ++c) {
            FontDocumentWriter::GlyphRecord glyph;
            glyph.codepoint = c;
            // Advances vary between 7, 8 and 9, so that a wrong pen position shows up in the
            // comparison. "A" is 65, and 65 % 3 = 2 gives 9.
            glyph.advance = 7.0f + float(c % 3);
            // Offset and height are both 10, so a glyph's quad reaches from 10 above the baseline
            // down to the baseline.
            glyph.offsetY = 10.0f;
            glyph.width = 6.0f;
            glyph.height = 10.0f;
            glyph.right = 0.1f;
            glyph.bottom = 0.1f;
            glyphs.push_back(glyph);
        }
        return FontDocumentWriter::putHashed(mDir.path(), kFontUrl, font) &&
               FontDocumentWriter::putHashed(mDir.path(), "build://UI/Label.font",
                                             FontDocumentWriter::rangesDocument(face.metrics, {face})) &&
               FontDocumentWriter::putHashed(mDir.path(), "build://UI/Fixed.font",
                                             FontDocumentWriter::tableDocument(0, face.metrics, "Fixed.tex", glyphs, {}));
    }
    // The file system goes first; mDir is a member and is destroyed after this body, so the
    // mounted folder outlasts it.
    ~TextFiles() { Kiv::VFS::destroyFileSystem(); }

private:
    Kiv::Testing::TempDir mDir;
};

// Puts the text nodes under one screen node and owns them both. It also changes the global screen
// size for as long as it lives, so two sheets should not overlap.
struct Sheet {
    Sheet(uint8_t font, uint32_t count)
    {
        setScreenSize(float(kWidth), float(kHeight));
        setDesignSize(float(kWidth), float(kHeight));
        mScreen.setSize(float(kWidth), float(kHeight));
        mScreen.setOwnPass(true);
        for (uint32_t i = 0; i < count; ++i) {
            auto node = std::make_unique<TextNode>();
            // The lowest byte, red, stays between 0x40 and 0xFF, so drawn text can be found later
            // by looking for red above zero. Node 1 gets 0x40 + 37 = 0x65 and 0xFF - 11 = 0xF4,
            // together 0xFFC0F465.
            node->setFontAndColor(font, 0xFF000000u | (0x40 + i * 37 % 0xC0) | (0xFF - i * 11 % 0x80) << 8 | 0xC0u << 16);
            node->setText(nodeText(i));
            // Four columns 128 apart and 64 rows 4 apart, so 256 nodes fill the grid once and rows
            // overlap. Node 256 starts again at the top left, which matters just for the CPU case.
            node->setPosition({float(i % 4) * 128.0f, float(i / 4 % 64) * 4.0f});
            node->attachTo(&mScreen, true);
            mNodes.push_back(std::move(node));
        }
    }
    ~Sheet()
    {
        // Nodes leave the screen before either is destroyed, so neither is left pointing at the
        // other.
        for (auto& node : mNodes)
            node->detach(false, false);
        setScreenSize(kDefaultScreenWidth, kDefaultScreenHeight);
    }
    // Every node's vertices, written as the renderer writes them.
    uint32_t writeVertices(CompositeVertex* out, uint32_t capacity)
    {
        // The nodes write one after another in list order into the same writer. The returned count
        // lets callers notice when fewer vertices came out than expected.
        VertexWriter writer{out, 0, capacity};
        for (auto& node : mNodes)
            node->emitVertices(writer);
        return writer.mWritten;
    }

    ScreenNode mScreen;
    std::vector<std::unique_ptr<TextNode>> mNodes;
};

void BM_TextSheetVersusRawVulkan(benchmark::State& state)
{
    // Chooses the CPU Vulkan driver for the loader, so it must come before the first device is
    // created. The last argument 0 leaves a value that is already set in place.
    setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
    if (!Kiv::Platform::MTLCreateSystemDefaultDevice()) {
        state.SkipWithError("no CPU Vulkan device");
        return;
    }
    Kiv::Testing::RenderHarness harness(kWidth, kHeight);
    TextFiles files;
    if (!harness.ok() || !files.start()) {
        state.SkipWithError("the back end or the font files did not start");
        return;
    }
    auto frame = std::make_unique<Kiv::Testing::CompositeFrame>();
    const uint8_t font = loadFontSet("build://UI/Label.font");
    auto sheet = std::make_unique<Sheet>(font, kDrawnNodes);
    Kiv::Rasterizer::Texture* atlas = GlyphAtlas::getTexture();

    using namespace Kiv::Rasterizer;
    const auto compositeFrame = [&] {
        harness.beginFrame();
        PassTarget target(0, 0, kWidth, kHeight);
        RenderCamera camera;
        // The task holds the addresses of target and camera. All three are locals of this lambda
        // and live until the frame has been executed.
        TargetTask clear("clear", &target, &camera);
        clear.setClearColor(0, 0, 0, 1);
        RenderFrame::addTask(*frame->frame().newCommandList(false), clear, false);
        // Recording comes before the atlas is prepared and flushed, so glyphs first asked for by
        // this frame can still be uploaded in it. The frame's own prepare and execute follow.
        sheet->mScreen.recordRenderTasks(&frame->frame());
        GlyphAtlas::prepare();
        GlyphAtlas::flush(frame->frame());
        frame->frame().prepare();
        frame->frame().execute();
        harness.endFrame();
        return harness.presented();
    };
    // Two frames place every glyph in the atlas.
    compositeFrame();
    compositeFrame();

    VertexLayout layout;
    Kiv::Benchmarks::setUpCompositeLayout(layout);
    // Written after the two warm-up frames, when the glyphs have their places in the atlas, so the
    // texture coordinates match the texture the raw side samples. From here on the raw side does
    // no text work.
    const uint32_t vertexCount = sheet->writeVertices(static_cast<CompositeVertex*>(layout.bufferContents(0)),
                                                      QuadRenderer::kBufferVertices);

    using namespace Kiv::Platform;
    MTLDevice* device = MTLCreateSystemDefaultDevice();
    VulkanContext* context = device->context();
    // Both sides use the same font program, so a difference in time comes from the work around the
    // draw and not from the shader.
    const Program* program = Backend::getBuiltinProgram(TextNode::kFontShader);
    std::shared_ptr<MTLTexture> rawTarget =
        Kiv::Benchmarks::newRawRenderTarget(device, kMTLPixelFormatBGRA8Unorm, kWidth, kHeight);
    std::shared_ptr<MTLRenderPipelineState> pipeline = Kiv::Benchmarks::newCompositePipeline(
        device, program, Kiv::Benchmarks::compositeVertexDescriptor(), kMTLPixelFormatBGRA8Unorm);
    MTLSamplerState* sampler = getSamplerState(atlas);
    std::shared_ptr<MTLBuffer> data = device->newBufferWithLength(Kiv::Benchmarks::kTransformBytes);
    VkFence fence = Kiv::Benchmarks::newRawFence(context);
    if (!rawTarget || !pipeline || !data || !sampler || !atlas || !atlas->mpTexture) {
        state.SkipWithError("the raw set-up failed");
        return;
    }
    Kiv::Benchmarks::writeTransformBlock(static_cast<uint8_t*>(data->contents()), kWidth, kHeight);
    const Kiv::Benchmarks::RawTarget target =
        Kiv::Benchmarks::rawColourTarget(context, rawTarget->attachmentView(), VK_FORMAT_B8G8R8A8_UNORM, kWidth,
                                         kHeight);
    // The pipeline is fetched once, outside rawFrame, so creating it is not part of the timed raw
    // frame.
    const VkPipeline vkPipeline = pipeline->pipelineFor(kMTLPrimitiveTypeTriangle);
    const VkBuffer vertexBuffer = layout.mBuffers[0].mpBuffer->vkBuffer();
    const auto rawFrame = [&] {
        Kiv::Benchmarks::RawPass raw =
            Kiv::Benchmarks::beginCompositeDraw(context, target, kWidth, kHeight, vkPipeline, vertexBuffer);
        VkCommandBuffer commands = raw.mCommands;
        const VkDescriptorBufferInfo transform{data->vkBuffer(), 0, Kiv::Benchmarks::kTransformBytes};
        const VkDescriptorImageInfo image{sampler->vkSampler(), atlas->mpTexture->sampledView(),
                                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        Kiv::Benchmarks::pushCompositeBindings(context, commands, *pipeline, transform, nullptr, image);
        // A single draw covers the whole sheet, 30,720 vertices in one instance.
        vkCmdDraw(commands, vertexCount, 1, 0, 0);
        Kiv::Benchmarks::finishRawPass(context, raw, fence);
    };

    const Kiv::Testing::RgbaImage composite = compositeFrame();
    rawFrame();
    // Some glyph must have drawn, or both sides could agree on nothing.
    size_t lit = 0;
    // Steps by 4 to visit one RGBA pixel at a time and looks at red alone; the clear colour is
    // black, so red above zero means text.
    for (size_t i = 0; i < composite.rgba.size(); i += 4)
        lit += composite.rgba[i] != 0;
    // The count must be exact: a single character without a glyph would leave it 6 short. Pixels
    // are compared after that test has passed.
    const bool rawSame = vertexCount == kDrawnNodes * kCharacters * kQuadVertices &&
                         Kiv::Benchmarks::rawTargetMatches(*rawTarget, composite, kWidth, kHeight);
    if (!rawSame || lit == 0)
        state.SkipWithError("the composite frame differs from the raw Vulkan draw");
    else
        Kiv::Benchmarks::timeCompositeAgainstRaw(state, compositeFrame, rawFrame);
    vkDestroyFence(context->device(), fence, nullptr);
    layout.release();
    layout.destroy();
    // The sheet goes before the frame, so its nodes are detached while the composite's frame still
    // exists.
    sheet.reset();
    frame.reset();
}
// Real time is used because drawing done on the driver's own threads would not show in this
// thread's CPU time.
BENCHMARK(BM_TextSheetVersusRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain loop: per text, per character the glyph, its quad at the pen,
// then the advance.
uint32_t plainGlyphLoop(FontSet& set, const std::vector<Kiv::Base::WString>& texts,
                        const std::vector<Kiv::Math::Vector2>& origins, const std::vector<uint32_t>& colours,
                        CompositeVertex* out)
{
    // There is no bounds check: out must have room for 6 vertices for every character of every
    // text.
    CompositeVertex* at = out;
    for (size_t t = 0; t < texts.size(); ++t) {
        float pen = 0.0f;
        const float x = origins[t].x;
        // Glyphs hang from the baseline, which lies one ascent below the node's top. With the
        // ascent of 12, a node at y = 0 has its quads from 12 - 10 = 2 to 12.
        const float y = origins[t].y + set.mAscent;
        const uint32_t rgba = colours[t];
        for (uint32_t i = 0; i < texts[t].length(); ++i) {
            // A character that yields no glyph writes nothing and does not move the pen.
            const Glyph* glyph = set.getGlyph(set.findGlyph(*texts[t].at(i)));
            if (!glyph)
                continue;
            const float x0 = x + glyph->mOffsetX + pen;
            const float y0 = y - glyph->mOffsetY;
            const float x1 = x0 + glyph->mWidth;
            const float y1 = y0 + glyph->mHeight;
            // Two triangles that share the diagonal from bottom left to top right. The corners
            // must come in the renderer's order, as the two outputs are compared byte by byte.
            const float corners[6][4] = {
                {x0, y0, glyph->mLeft, glyph->mTop},  {x0, y1, glyph->mLeft, glyph->mBottom},
                {x1, y0, glyph->mRight, glyph->mTop}, {x0, y1, glyph->mLeft, glyph->mBottom},
                {x1, y1, glyph->mRight, glyph->mBottom}, {x1, y0, glyph->mRight, glyph->mTop},
            };
            for (const auto& corner : corners) {
                at->mX = corner[0];
                at->mY = corner[1];
                at->mZ = 0.0f;
                // Copies the packed colour over the four bytes that start at mRed, so its lowest
                // byte becomes red on a little-endian machine.
                std::memcpy(&at->mRed, &rgba, 4);
                at->mU = corner[2];
                at->mV = corner[3];
                ++at;
            }
            // Taking the larger value keeps the pen from moving back if an advance is negative.
            pen = std::max(pen, pen + glyph->mAdvance);
        }
    }
    return uint32_t(at - out);
}

void BM_TextCpuVersusGlyphLoop(benchmark::State& state)
{
    Kiv::Testing::RecordingBackend backend;
    TextFiles files;
    if (!files.start()) {
        state.SkipWithError("the font files did not start");
        return;
    }
    auto frame = std::make_unique<Kiv::Testing::CompositeFrame>();
    const uint8_t font = loadFontSet("build://UI/Fixed.font");
    FontSet* set = getFontSet(font);
    if (!set) {
        state.SkipWithError("the bitmap set did not load");
        return;
    }
    auto sheet = std::make_unique<Sheet>(font, kCpuNodes);
    const uint32_t capacity = kCpuNodes * kCharacters * kQuadVertices;
    // Both buffers start out with equal contents, so bytes that neither side writes cannot cause a
    // difference.
    std::vector<CompositeVertex> composite(capacity), loop(capacity);
    std::vector<Kiv::Base::WString> texts;
    std::vector<Kiv::Math::Vector2> origins;
    std::vector<uint32_t> colours;
    // Texts, origins and colours are collected before timing, so the plain loop reads flat arrays
    // and touches no nodes. World positions are used, as those already include the parent screen.
    for (auto& node : sheet->mNodes) {
        texts.push_back(node->layout().getText());
        origins.push_back(node->getWorldTransform().mTopLeft);
        colours.push_back(node->mColor);
    }
    const auto compositeSide = [&] {
        // Without this a layout shaped once could be used again, and later passes would time the
        // vertex writes alone.
        for (auto& node : sheet->mNodes)
            node->layout().markDirty();
        return sheet->writeVertices(composite.data(), capacity);
    };
    const uint32_t written = compositeSide();
    const uint32_t plain = plainGlyphLoop(*set, texts, origins, colours, loop.data());
    // Both counts are checked before the bytes. A full count of 240,000 shows that every character
    // gave a quad on both sides.
    if (written != capacity || plain != written ||
        std::memcmp(composite.data(), loop.data(), size_t(written) * sizeof(CompositeVertex)) != 0) {
        state.SkipWithError("the composite's vertices differ from the loop's");
    } else {
        double compositeSeconds = 0.0, loopSeconds = 0.0;
        // Both sides run in each iteration, one straight after the other, so a change in machine
        // speed affects them alike. The benchmark's own time is their sum, and the split is
        // reported through the counters.
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            benchmark::DoNotOptimize(compositeSide());
            const Clock::time_point middle = Clock::now();
            benchmark::DoNotOptimize(plainGlyphLoop(*set, texts, origins, colours, loop.data()));
            loopSeconds += std::chrono::duration<double>(Clock::now() - middle).count();
            compositeSeconds += std::chrono::duration<double>(middle - start).count();
        }
        const double n = double(state.iterations());
        state.counters["composite_us"] = 1e6 * compositeSeconds / n;
        state.counters["loop_us"] = 1e6 * loopSeconds / n;
        // The ratio of the two totals, not a mean of ratios: 3 ms against 2 ms gives 1.5. A loop
        // time of zero gives 0 instead of a division by zero.
        state.counters["ratio"] = loopSeconds > 0.0 ? compositeSeconds / loopSeconds : 0.0;
    }
    sheet.reset();
    frame.reset();
}
BENCHMARK(BM_TextCpuVersusGlyphLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
