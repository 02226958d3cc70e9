#pragma once
// The layer of the game view: its drawable settings, the device it draws
// with, the drawable size and the layer's bounds (both in pixels of the
// drawable / points of the layer, as the view sets them), and the headless
// display behind it: three drawables, the front image and frame capture.
// Settings are main-thread only; presents complete on the device's thread.
#include "Platform/Metal/MetalTypes.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Kiv::Platform {

class CAMetalLayer;
class MTLDevice;
class MTLTexture;

class CAMetalDrawable {
public:
    CAMetalDrawable(CAMetalLayer* layer, std::shared_ptr<MTLTexture> texture)
        : mpLayer(layer), mpTexture(std::move(texture))
    {
    }
    const std::shared_ptr<MTLTexture>& texture() const { return mpTexture; }
    CAMetalLayer* layer() const { return mpLayer; }

    // Called by the command buffer that presents it.
    void markPresenting() { mbPresenting = true; }
    void presented(double minimumDuration);
    void presentDone() { mbPresenting = false; }
    bool presenting() const { return mbPresenting; }

private:
    CAMetalLayer* mpLayer;
    std::shared_ptr<MTLTexture> mpTexture;
    std::atomic<bool> mbPresenting{false};
};

class CAMetalLayer {
public:
    CAMetalLayer() = default;
    ~CAMetalLayer();
    CAMetalLayer(const CAMetalLayer&) = delete;
    CAMetalLayer& operator=(const CAMetalLayer&) = delete;

    MTLPixelFormat pixelFormat() const { return mPixelFormat; }
    void setPixelFormat(MTLPixelFormat format) { mPixelFormat = format; }
    bool framebufferOnly() const { return mbFramebufferOnly; }
    void setFramebufferOnly(bool only) { mbFramebufferOnly = only; }
    bool presentsWithTransaction() const { return mbPresentsWithTransaction; }
    void setPresentsWithTransaction(bool presents) { mbPresentsWithTransaction = presents; }
    bool drawsAsynchronously() const { return mbDrawsAsynchronously; }
    void setDrawsAsynchronously(bool asynchronously) { mbDrawsAsynchronously = asynchronously; }
    MTLDevice* device() const { return mpDevice; }
    void setDevice(MTLDevice* device) { mpDevice = device; }

    double drawableWidth() const { return mDrawableWidth; }
    double drawableHeight() const { return mDrawableHeight; }
    void setDrawableSize(double width, double height)
    {
        mDrawableWidth = width;
        mDrawableHeight = height;
    }
    double boundsWidth() const { return mBoundsWidth; }
    double boundsHeight() const { return mBoundsHeight; }
    void setBounds(double width, double height)
    {
        mBoundsWidth = width;
        mBoundsHeight = height;
    }

    // The next drawable whose last present has completed and that nobody
    // holds, waiting up to the host's drawable wait; null after the wait,
    // without a device or with an empty drawable size.
    std::shared_ptr<CAMetalDrawable> nextDrawable();

    // The headless display: the last presented image, how many presents
    // completed and when the last one was shown on the host clock.
    std::shared_ptr<MTLTexture> frontTexture() const;
    uint64_t presentedCount() const;
    double lastPresentTime() const;

private:
    friend class CAMetalDrawable;
    void drawablePresented(CAMetalDrawable* drawable, double minimumDuration);

    MTLPixelFormat mPixelFormat = kMTLPixelFormatBGRA8Unorm;
    bool mbFramebufferOnly = true;
    bool mbPresentsWithTransaction = false;
    bool mbDrawsAsynchronously = false;
    MTLDevice* mpDevice = nullptr;
    double mDrawableWidth = 0.0;
    double mDrawableHeight = 0.0;
    double mBoundsWidth = 0.0;
    double mBoundsHeight = 0.0;

    mutable std::mutex mMutex;
    std::condition_variable mFreed;
    std::vector<std::shared_ptr<CAMetalDrawable>> mDrawables;
    uint32_t mMadeWidth = 0;
    uint32_t mMadeHeight = 0;
    MTLPixelFormat mMadeFormat = kMTLPixelFormatInvalid;
    std::shared_ptr<MTLTexture> mpFront;
    uint64_t mPresentedCount = 0;
    double mLastPresentTime = 0.0;
};

} // namespace Kiv::Platform
