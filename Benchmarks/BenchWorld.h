#pragma once
// World set-up shared by the crowd benchmarks.
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"

namespace Kiv::Bench {

// A world whose pools hold a crowd of up to 1024 actors, their buff sets and
// their markers.
inline void registerCrowdComponents(Kiv::Gameplay::ComponentRegistry& registry)
{
    for (const char* type : {"CActor", "CBuffSet", "CBuff"})
        registry.setCapacityOverride(Kiv::Base::hashFnv1a(type), 1024);
    Kiv::Solvane::Testing::registerAllComponents(registry);
}

} // namespace Kiv::Bench
