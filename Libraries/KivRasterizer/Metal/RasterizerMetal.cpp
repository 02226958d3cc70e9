#include "KivRasterizer/Metal/RasterizerMetal.h"

#include "KivBase/Strings/BoundedCopy.h"
#include "KivRasterizer/Backend/Backend.h"
#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/MetalDevice.h"

#include <memory>

namespace Kiv::Rasterizer {

namespace {

// GPU families the feature queries ask about.
constexpr uint32_t kAppleFamily3 = 1003;
constexpr uint32_t kAppleFamily4 = 1004;

struct DeviceState {
    bool mbProbed = false;
    bool mbAvailable = false;
    Kiv::Platform::MTLDevice* mpDevice = nullptr;
    std::unique_ptr<Kiv::Platform::MTLCommandQueue> mpQueue;
    Kiv::Platform::CAMetalLayer* mpLayer = nullptr;
    uint32_t mSwapInterval = 0;
};

DeviceState gDevice;

// The layer's device, or the system's before a layer is attached.
Kiv::Platform::MTLDevice* queryDevice()
{
    return gDevice.mpDevice ? gDevice.mpDevice : Kiv::Platform::MTLCreateSystemDefaultDevice();
}

void beginFrame(int32_t) {}
void endFrame() {}
void prepareSuspend() {}
void suspend() {}
void resume() {}
void setSwapInterval(uint32_t interval) { gDevice.mSwapInterval = interval; }
void setParticleHint(void*, int32_t) {}

bool supportsFeature(uint32_t feature)
{
    switch (feature) {
    case 0:
    case 1:
    case 3:
    case 5:
    case 7:
        return true;
    case 6:
    case 8: {
        Kiv::Platform::MTLDevice* device = queryDevice();
        return device && device->supportsFamily(feature == 6 ? kAppleFamily4 : kAppleFamily3);
    }
    default:
        return false;
    }
}

bool getDeviceName(char* destination, uint32_t wanted)
{
    if (wanted == 0)
        return false;
    Kiv::Platform::MTLDevice* device = queryDevice();
    Kiv::Base::strCopy(destination, kDeviceNameSize, device ? device->name().c_str() : "");
    return true;
}

} // namespace

bool isMetalAvailable()
{
    if (!gDevice.mbProbed) {
        gDevice.mbAvailable = Kiv::Platform::MTLCreateSystemDefaultDevice() != nullptr;
        gDevice.mbProbed = true;
    }
    return gDevice.mbAvailable;
}

void attachMetalLayer(Kiv::Platform::CAMetalLayer* layer)
{
    gDevice.mpDevice = Kiv::Platform::MTLCreateSystemDefaultDevice();
    gDevice.mpQueue.reset();
    if (gDevice.mpDevice) {
        gDevice.mpQueue = gDevice.mpDevice->newCommandQueue();
        gDevice.mpQueue->setLabel("Main Command Queue");
    }
    gDevice.mpLayer = layer;
    if (layer)
        layer->setDevice(gDevice.mpDevice);
}

Kiv::Platform::MTLDevice* getMetalDevice() { return gDevice.mpDevice; }
Kiv::Platform::MTLCommandQueue* getMainCommandQueue() { return gDevice.mpQueue.get(); }
Kiv::Platform::CAMetalLayer* getMetalLayer() { return gDevice.mpLayer; }
uint32_t getMetalSwapInterval() { return gDevice.mSwapInterval; }

void initMetalBackend() {}

void shutdownMetalBackend()
{
    gDevice.mpLayer = nullptr;
    gDevice.mpQueue.reset();
    gDevice.mpDevice = nullptr;
}

void bindMetalBackend(BackendTable& table)
{
    table.mpInit = &initMetalBackend;
    table.mpShutdown = &shutdownMetalBackend;
    table.mpBeginFrame = &beginFrame;
    table.mpEndFrame = &endFrame;
    table.mpPrepareSuspend = &prepareSuspend;
    table.mpSuspend = &suspend;
    table.mpResume = &resume;
    table.mpSetSwapInterval = &setSwapInterval;
    table.mpSupportsFeature = &supportsFeature;
    table.mpGetDeviceName = &getDeviceName;
    table.mpSetParticleHint = &setParticleHint;
}

} // namespace Kiv::Rasterizer
