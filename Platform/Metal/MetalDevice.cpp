#include "Platform/Metal/MetalDevice.h"

namespace Kiv::Platform {

std::unique_ptr<MTLCommandQueue> MTLDevice::newCommandQueue() const { return std::make_unique<MTLCommandQueue>(); }

MTLDevice* MTLCreateSystemDefaultDevice()
{
    static MTLDevice sDevice;
    return &sDevice;
}

} // namespace Kiv::Platform
