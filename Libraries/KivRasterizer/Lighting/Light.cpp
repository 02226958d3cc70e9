/*
 * Hands out light ids from 1 upwards; the atomic add keeps concurrent callers' ids distinct until
 * the counter wraps.
 */
#include "KivRasterizer/Lighting/Light.h"

#include <atomic>

namespace Kiv::Rasterizer {

namespace {
std::atomic<uint32_t> gNextLightId{0};
} // namespace

uint32_t takeLightId() { return gNextLightId.fetch_add(1, std::memory_order_relaxed) + 1; }

} // namespace Kiv::Rasterizer
