#pragma once
// The client's overrides of the pool sizes of the engine's client component
// types, set right after the game's own overrides. None yet.
namespace Kiv::Gameplay {
class ComponentRegistry;
}

namespace Kiv::Solvane {

void setClientComponentCapacities(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
