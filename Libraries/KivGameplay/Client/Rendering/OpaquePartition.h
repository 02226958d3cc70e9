#pragma once
// Which opaque sources the deferred frame draws into its G-buffer: a source
// whose owner holds a mesh that has its mesh data, and whose every sub-mesh
// has a material with a program at the G-buffer pass's name index. An empty
// sub-mesh list passes. A sub-mesh whose material is not resolved yet (the
// loader attaches the data before the materials) does not, so the source
// is drawn with the transparents until it is. Everything else goes to the
// forward list; both lists keep the order of the sources.
#include <cstdint>

namespace Kiv::Rasterizer {
struct GeometryItem;
}

namespace Kiv::Gameplay {

bool drawsInGBuffer(const Kiv::Rasterizer::GeometryItem* source, uint8_t gBufferPass);

struct OpaquePartition {
    uint32_t mDeferredCount = 0;
    uint32_t mForwardCount = 0;
};

// deferred and forward each hold at least count entries.
OpaquePartition partitionOpaques(Kiv::Rasterizer::GeometryItem* const* sources, uint32_t count,
                                 uint8_t gBufferPass, Kiv::Rasterizer::GeometryItem** deferred,
                                 Kiv::Rasterizer::GeometryItem** forward);

} // namespace Kiv::Gameplay
