#pragma once
// A fall-off ring: a mesh child loaded with the ring mesh on render layer
// 11. It has no handlers and no operations beyond its construction; nothing
// in the game makes one yet.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CMesh;
}

namespace Kiv::Solvane {

class CRingIndicator : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kRenderLayer = 11;
    static constexpr const char* kMeshName = "build://UI/Ring_FallOff/Ring_FallOff.mesh";

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();

    // Makes the mesh child (none when its pool is full) with the ring mesh.
    CRingIndicator();
    // The first mesh child, or null.
    Kiv::Gameplay::CMesh* mesh() const;
};

} // namespace Kiv::Solvane
