/*
 * Runs the real rasteriser on a private layer and turns its output into RGBA images that can be
 * compared with golden files. The constructor swaps the process-wide back-end table and host
 * clock, and the destructor undoes both, so harnesses that overlap must be destroyed in reverse
 * order. A frame goes from beginFrame through submitted commands to endFrame, which blocks until
 * the GPU is idle; after that the pixels can be read.
 */
#include "Testing/RenderHarness.h"

#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "KivRasterizer/RenderSteps.h"
#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalHost.h"
#include "Platform/Metal/PngWriter.h"
#include "Testing/SourceTree.h"

#include <cstdlib>
#include <utility>

namespace Kiv::Testing {

RenderHarness::RenderHarness(uint32_t width, uint32_t height) : mWidth(width), mHeight(height)
{
    mSaved = Kiv::Rasterizer::gBackendTable;
    // Starting from an empty table makes the mpInit test below show whether startBackend filled
    // it, not what an earlier back end left.
    Kiv::Rasterizer::gBackendTable = {};
    if (!Kiv::Platform::MTLCreateSystemDefaultDevice())
        return;
    // The lambda reads mClock at each call, so a change made through clock() is seen at once. It
    // captures this, so the destructor has to remove it.
    Kiv::Platform::MetalHost::setHostClock([this] { return mClock; });
    mpLayer = std::make_unique<Kiv::Platform::CAMetalLayer>();
    mpLayer->setDrawableSize(width, height);
    Kiv::Rasterizer::attachMetalLayer(mpLayer.get());
    Kiv::Rasterizer::startBackend();
    mbOk = Kiv::Rasterizer::gBackendTable.mpInit != nullptr;
}

RenderHarness::~RenderHarness()
{
    // A null layer means the constructor stopped early for want of a device, and only the table
    // needs restoring. Otherwise the GPU is drained before pooled targets are released, and the
    // layer is detached before it is freed, so the rasteriser never holds a dangling pointer.
    if (mpLayer) {
        waitIdle();
        Kiv::Rasterizer::Backend::setSwapInterval(0);
        Kiv::Rasterizer::releasePooledTargets();
        Kiv::Rasterizer::detachMetalLayer();
        mpLayer.reset();
        Kiv::Platform::MetalHost::setHostClock(nullptr);
    }
    Kiv::Rasterizer::gBackendTable = mSaved;
}

void RenderHarness::beginFrame() { Kiv::Rasterizer::Backend::beginFrame(0); }

void RenderHarness::endFrame()
{
    Kiv::Rasterizer::Backend::endFrame();
    waitIdle();
}

void RenderHarness::waitIdle() const
{
    if (Kiv::Platform::MTLDevice* device = Kiv::Platform::MTLCreateSystemDefaultDevice())
        device->waitIdle();
}

uint64_t RenderHarness::presentedCount() const { return mpLayer ? mpLayer->presentedCount() : 0; }

// A null layer is accepted and gives an empty image, as does a layer with no front texture.
RgbaImage presentedImage(const Kiv::Platform::CAMetalLayer* layer)
{
    RgbaImage image;
    // Frames the game committed may still be on the GPU, and the layer's
    // front is the last one finished: wait for them, so that the image is
    // the last frame's however far behind the rasteriser runs.
    if (Kiv::Platform::MTLDevice* device = layer ? Kiv::Platform::MTLCreateSystemDefaultDevice() : nullptr)
        device->waitIdle();
    std::shared_ptr<Kiv::Platform::MTLTexture> front = layer ? layer->frontTexture() : nullptr;
    if (!front)
        return image;
    image.width = front->width();
    image.height = front->height();
    // Widened to size_t first, so the product is not computed in 32 bits.
    image.rgba.resize(size_t(image.width) * image.height * 4);
    front->getBytes(image.rgba.data(), image.width * 4, Kiv::Platform::MTLRegionMake2D(0, 0, image.width, image.height),
                    0);
    // Swaps the first and third byte of each texel: stored 10 20 30 255 becomes 30 20 10 255.
    // Other formats are passed on in their stored order.
    if (front->pixelFormat() == Kiv::Platform::kMTLPixelFormatBGRA8Unorm) {
        for (size_t i = 0; i < image.rgba.size(); i += 4)
            std::swap(image.rgba[i], image.rgba[i + 2]);
    }
    return image;
}

std::string matchPresentedImage(const Kiv::Platform::CAMetalLayer* layer, const std::string& name)
{
    const RgbaImage image = presentedImage(layer);
    // Checked before the golden step, so write mode cannot replace a golden with an empty image.
    if (image.rgba.empty())
        return "nothing was presented";
    return matchOrWriteGolden(image, name, true);
}

std::string matchOrWriteGolden(const RgbaImage& image, const std::string& name, bool bExact)
{
    const std::string path = sourcePath("Testing/Golden/" + name + ".png");
    // Only the variable's presence counts; setting it to 0 still writes.
    if (std::getenv("KIV_WRITE_GOLDENS")) {
        return Kiv::Platform::writePng(path, image.width, image.height, image.rgba.data(), size_t(image.width) * 4)
                   ? std::string()
                   : "cannot write " + path;
    }
    const GoldenMatch match = matchGolden(image, path, goldenFailureDir(), bExact);
    return match.bMatch ? std::string() : match.message;
}

// Unlike presentedImage this never reorders channels, so a BGRA texture comes back as BGRA. The
// buffer allows exactly 4 bytes a texel, so a wider format would overrun it.
std::vector<uint8_t> readRgba8(const Kiv::Rasterizer::Texture& texture)
{
    std::vector<uint8_t> bytes;
    if (!texture.mpTexture)
        return bytes;
    const uint32_t width = texture.mpTexture->width();
    const uint32_t height = texture.mpTexture->height();
    bytes.resize(size_t(width) * height * 4);
    texture.mpTexture->getBytes(bytes.data(), width * 4, Kiv::Platform::MTLRegionMake2D(0, 0, width, height), 0);
    return bytes;
}

RgbaImage RenderHarness::drawForward(const char* name, Kiv::Rasterizer::GeometryItem** items, uint32_t count,
                                     Kiv::Rasterizer::PassTarget& target, Kiv::Rasterizer::RenderCamera& camera,
                                     const float (&clear)[3])
{
    namespace R = Kiv::Rasterizer;
    // The task is a local, and it stays alive until endFrame has submitted and waited for the
    // frame.
    R::RenderTask task(name, items, count, R::getRenderPass(R::kRenderPassForward), &target, &camera, true);
    task.setClearColor(clear[0], clear[1], clear[2], 1.0f);
    task.setClearDepth(1.0f);
    beginFrame();
    R::CommandList* list = R::getRenderFrame()->newCommandList(false);
    R::RenderFrame::addTask(*list, task, false);
    R::getRenderFrame()->submit();
    endFrame();

    RgbaImage image;
    // The frame has been drawn by now even if the target has no colour texture; only the read-back
    // is skipped.
    const R::Texture* colour = target.mpTarget ? target.mpTarget->mpColor[0] : nullptr;
    if (!colour || !colour->mpTexture)
        return image;
    image.width = colour->mpTexture->width();
    image.height = colour->mpTexture->height();
    image.rgba = readRgba8(*colour);
    return image;
}

RgbaImage RenderHarness::presented() const { return presentedImage(mpLayer.get()); }

std::string RenderHarness::matchPresented(const std::string& name) const
{
    return matchPresentedImage(mpLayer.get(), name);
}

} // namespace Kiv::Testing
