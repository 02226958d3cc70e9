#pragma once
// The layer of the game view: its drawable settings, the device it draws
// with, the drawable size and the layer's bounds (both in pixels of the
// drawable / points of the layer, as the view sets them). Main thread only.
#include <cstdint>

namespace Kiv::Platform {

class MTLDevice;

enum MTLPixelFormat : uint32_t {
    kMTLPixelFormatInvalid = 0,
    kMTLPixelFormatBGRA8Unorm = 80,
};

class CAMetalLayer {
public:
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

private:
    MTLPixelFormat mPixelFormat = kMTLPixelFormatBGRA8Unorm;
    bool mbFramebufferOnly = true;
    bool mbPresentsWithTransaction = false;
    bool mbDrawsAsynchronously = false;
    MTLDevice* mpDevice = nullptr;
    double mDrawableWidth = 0.0;
    double mDrawableHeight = 0.0;
    double mBoundsWidth = 0.0;
    double mBoundsHeight = 0.0;
};

} // namespace Kiv::Platform
