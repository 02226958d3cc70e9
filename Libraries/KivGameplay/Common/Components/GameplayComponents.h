#pragma once
// Registration of the gameplay components with the world's component
// registry, in the engine's order (which is also the order in which every
// world phase visits them), with their default pool capacities and phase
// handlers. The game's registration callback calls this between its own
// capacity settings and its own types.
namespace Kiv::Gameplay {

class ComponentRegistry;

void registerGameplayComponents(ComponentRegistry& registry);

} // namespace Kiv::Gameplay
