#pragma once
// A labelled queue; its command buffers run in the order they are committed.
#include <memory>
#include <string>

namespace Kiv::Platform {

class MTLCommandBuffer;
class MTLDevice;

class MTLCommandQueue {
public:
    explicit MTLCommandQueue(MTLDevice* device = nullptr) : mpDevice(device) {}

    void setLabel(const std::string& label) { mLabel = label; }
    const std::string& label() const { return mLabel; }
    MTLDevice* device() const { return mpDevice; }
    // Null on the null device.
    std::shared_ptr<MTLCommandBuffer> commandBuffer();

private:
    MTLDevice* mpDevice;
    std::string mLabel;
};

} // namespace Kiv::Platform
