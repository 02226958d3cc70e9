/*
 * Fills the shared entry-point table for the detected back end, then starts it.
 */
#include "KivRasterizer/Backend/Backend.h"

#include "KivRasterizer/Metal/RasterizerMetal.h"

namespace Kiv::Rasterizer {

BackendTable gBackendTable = {};

int32_t getBackendKind() { return isMetalAvailable() ? kBackendMetal : kBackendNone; }

void bindBackend(int32_t kind)
{
    if (kind != kBackendMetal)
        return;
    bindMetalBackend(gBackendTable);
}

void startBackend()
{
    // Must come before init, which does nothing while its table entry is null.
    bindBackend(getBackendKind());
    Backend::init();
}

} // namespace Kiv::Rasterizer
