/*
 * Configures a Metal layer, keeps its size in step with the view and attaches it to the rasterizer
 * for the view's lifetime. geometryChanged sizes the layer, and presentFramebuffer passes the
 * resulting size to the application platform while mbInitialized is still false.
 */
#include "KivGameEntry/Platforms/Linux/MetalView.h"

#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameEntry/Application/ApplicationPlatform.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"

namespace Kiv::GameEntry {

MetalView::MetalView(ViewSize frame) : GameView(frame)
{
    setContentScale(1.0f);
    setMultipleTouchEnabled(true);
    setContentScaleFactor(lastContentScale());
    setOpaque(true);

    mLayer.setPresentsWithTransaction(false);
    mLayer.setDrawsAsynchronously(true);
    mLayer.setPixelFormat(Kiv::Platform::kMTLPixelFormatBGRA8Unorm);
    mLayer.setFramebufferOnly(true);
    // Gives the layer its bounds and drawable size before the back end receives it.
    geometryChanged();
    Kiv::Rasterizer::attachMetalLayer(&mLayer);
}

MetalView::~MetalView()
{
    // The back end must not keep a layer that is gone.
    if (Kiv::Rasterizer::getMetalLayer() == &mLayer)
        Kiv::Rasterizer::detachMetalLayer();
}

void MetalView::geometryChanged()
{
    ViewSize size = bounds();
    float factor = contentScaleFactor();
    mLayer.setBounds(size.mWidth, size.mHeight);
    // A view of 844 by 390 points at factor 3 gets a drawable of 2532 by 1170 pixels.
    mLayer.setDrawableSize(size.mWidth * factor, size.mHeight * factor);
}

bool MetalView::presentFramebuffer()
{
    if (!mbInitialized) {
        ViewSize size = getSize();
        if (ApplicationPlatform* platform = getApplicationPlatform())
            platform->onResize(float(size.mWidth), float(size.mHeight));
        mbInitialized = true;
    }
    return true;
}

ViewSize MetalView::getSize() const
{
    // One non-zero side is enough: a drawable of 0 by 7 is returned as it stands.
    if (mLayer.drawableWidth() != 0.0 || mLayer.drawableHeight() != 0.0)
        return {mLayer.drawableWidth(), mLayer.drawableHeight()};
    return {mLayer.boundsWidth(), mLayer.boundsHeight()};
}

} // namespace Kiv::GameEntry
