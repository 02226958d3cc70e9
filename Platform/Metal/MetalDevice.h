#pragma once
// The headless host's Metal: one null system device that draws nothing, and
// the labelled command queues made from it.
#include <memory>
#include <string>

namespace Kiv::Platform {

class MTLCommandQueue {
public:
    void setLabel(const std::string& label) { mLabel = label; }
    const std::string& label() const { return mLabel; }

private:
    std::string mLabel;
};

class MTLDevice {
public:
    const std::string& name() const { return mName; }
    std::unique_ptr<MTLCommandQueue> newCommandQueue() const;

private:
    friend MTLDevice* MTLCreateSystemDefaultDevice();
    MTLDevice() = default;
    std::string mName = "Null Metal Device";
};

// The process's device; every call answers the same one.
MTLDevice* MTLCreateSystemDefaultDevice();

} // namespace Kiv::Platform
