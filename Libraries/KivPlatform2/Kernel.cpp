#include "KivPlatform2/Kernel.h"

#include <atomic>

namespace Kiv::Platform {

namespace {

// Made and destroyed on the main thread, worked on the frame thread.
std::atomic<bool> gbKernel{false};
std::atomic<uint64_t> gWorkCount{0};

} // namespace

bool createKernel()
{
    if (gbKernel.exchange(true))
        return false;
    gWorkCount = 0;
    return true;
}

void destroyKernel()
{
    gbKernel = false;
    gWorkCount = 0;
}

bool kernelExists() { return gbKernel.load(); }

void connectionWork()
{
    if (gbKernel.load())
        ++gWorkCount;
}

uint64_t connectionWorkCount() { return gWorkCount.load(); }

} // namespace Kiv::Platform
