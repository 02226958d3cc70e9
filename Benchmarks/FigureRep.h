#pragma once
// The representation the client benchmarks give each of their actors: the
// benchmark figure mesh, no skeleton and no animation graph.
#include "KivGameplay/Client/Presentation/CActorRep.h"

namespace Kiv::Bench {

inline const Kiv::Gameplay::ActorRep& figureRepresentation()
{
    static const Kiv::Gameplay::ActorRep rep = [] {
        Kiv::Gameplay::ActorRep r{};
        r.mpMeshName = "bench://Meshes/figure.mesh";
        r.mpSkeletonName = "";
        r.mpGraphName = "";
        r.mState = -1.0f;
        return r;
    }();
    return rep;
}

} // namespace Kiv::Bench
