#include "Platform/Metal/CAMetalLayer.h"

#include "KivBase/Log/Log.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalHost.h"
#include "Platform/Metal/PngWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace Kiv::Platform {

void CAMetalDrawable::presented(double minimumDuration) { mpLayer->drawablePresented(this, minimumDuration); }

CAMetalLayer::~CAMetalLayer()
{
    // Presents in flight point back at this layer.
    if (mpDevice && mpDevice->context())
        mpDevice->waitIdle();
}

std::shared_ptr<CAMetalDrawable> CAMetalLayer::nextDrawable()
{
    if (!mpDevice || !mpDevice->context())
        return nullptr;
    const uint32_t width = static_cast<uint32_t>(mDrawableWidth);
    const uint32_t height = static_cast<uint32_t>(mDrawableHeight);
    if (width == 0 || height == 0)
        return nullptr;
    std::unique_lock<std::mutex> lock(mMutex);
    if (width != mMadeWidth || height != mMadeHeight || mPixelFormat != mMadeFormat || mDrawables.empty()) {
        mDrawables.clear();
        MTLTextureDescriptor descriptor =
            MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(mPixelFormat, width, height, false);
        descriptor.setUsage(kMTLTextureUsageRenderTarget | kMTLTextureUsageShaderRead);
        for (int i = 0; i < 3; ++i) {
            std::shared_ptr<MTLTexture> texture = mpDevice->newTextureWithDescriptor(descriptor);
            if (!texture)
                return nullptr;
            mDrawables.push_back(std::make_shared<CAMetalDrawable>(this, std::move(texture)));
        }
        mMadeWidth = width;
        mMadeHeight = height;
        mMadeFormat = mPixelFormat;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(MetalHost::drawableWait());
    for (;;) {
        for (const std::shared_ptr<CAMetalDrawable>& drawable : mDrawables) {
            // Free: not being presented and held by no one but the layer.
            if (!drawable->presenting() && drawable.use_count() == 1)
                return drawable;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return nullptr;
        // A holder dropping its drawable sends no signal: look again soon.
        mFreed.wait_for(lock, std::chrono::milliseconds(1));
    }
}

void CAMetalLayer::drawablePresented(CAMetalDrawable* drawable, double minimumDuration)
{
    uint64_t frame = 0;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        double now = MetalHost::hostTime();
        if (mPresentedCount > 0 && minimumDuration > 0.0)
            now = std::max(now, mLastPresentTime + minimumDuration);
        mLastPresentTime = now;
        frame = ++mPresentedCount;
        mpFront = drawable->texture();
    }
    if (MetalHost::isCaptureFrame(frame)) {
        const std::shared_ptr<MTLTexture>& texture = drawable->texture();
        const uint32_t width = texture->width();
        const uint32_t height = texture->height();
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        texture->getBytes(pixels.data(), width * 4, MTLRegionMake2D(0, 0, width, height), 0);
        if (texture->pixelFormat() == kMTLPixelFormatBGRA8Unorm) {
            for (size_t i = 0; i < pixels.size(); i += 4)
                std::swap(pixels[i], pixels[i + 2]);
        }
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%06llu.png", static_cast<unsigned long long>(frame));
        writePng(MetalHost::captureDir() + "/" + name, width, height, pixels.data(), size_t(width) * 4);
    }
    drawable->presentDone();
    mFreed.notify_all();
}

std::shared_ptr<MTLTexture> CAMetalLayer::frontTexture() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mpFront;
}

uint64_t CAMetalLayer::presentedCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPresentedCount;
}

double CAMetalLayer::lastPresentTime() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLastPresentTime;
}

} // namespace Kiv::Platform
