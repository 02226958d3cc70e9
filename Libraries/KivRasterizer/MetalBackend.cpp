/*
 * Keeps one process-wide record of the Metal device, its main command queue and the view's layer,
 * which the getters hand out as plain pointers. The record owns the queue alone; it never frees
 * the device or the layer.
 */
#include "KivRasterizer/MetalBackend.h"

#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/MetalDevice.h"

#include <memory>

namespace Kiv::Rasterizer {

namespace {

struct Backend {
    bool mbProbed = false;
    bool mbAvailable = false;
    Kiv::Platform::MTLDevice* mpDevice = nullptr;
    std::unique_ptr<Kiv::Platform::MTLCommandQueue> mpQueue;
    Kiv::Platform::CAMetalLayer* mpLayer = nullptr;
};

Backend gBackend;

} // namespace

bool isMetalAvailable()
{
    // A missing device is remembered as well, so a failed probe is not repeated. Shutdown leaves
    // this answer in place.
    if (!gBackend.mbProbed) {
        gBackend.mbAvailable = Kiv::Platform::MTLCreateSystemDefaultDevice() != nullptr;
        gBackend.mbProbed = true;
    }
    return gBackend.mbAvailable;
}

void attachMetalLayer(Kiv::Platform::CAMetalLayer* layer)
{
    gBackend.mpDevice = Kiv::Platform::MTLCreateSystemDefaultDevice();
    // Dropped first, so without a device getMainCommandQueue answers null and not the queue of an
    // earlier attach.
    gBackend.mpQueue.reset();
    if (gBackend.mpDevice) {
        gBackend.mpQueue = gBackend.mpDevice->newCommandQueue();
        gBackend.mpQueue->setLabel("Main Command Queue");
    }
    gBackend.mpLayer = layer;
    if (layer)
        layer->setDevice(gBackend.mpDevice);
}

Kiv::Platform::MTLDevice* getMetalDevice() { return gBackend.mpDevice; }
Kiv::Platform::MTLCommandQueue* getMainCommandQueue() { return gBackend.mpQueue.get(); }
Kiv::Platform::CAMetalLayer* getMetalLayer() { return gBackend.mpLayer; }

void initMetalBackend() {}

void shutdownMetalBackend()
{
    gBackend.mpLayer = nullptr;
    gBackend.mpQueue.reset();
    gBackend.mpDevice = nullptr;
}

} // namespace Kiv::Rasterizer
