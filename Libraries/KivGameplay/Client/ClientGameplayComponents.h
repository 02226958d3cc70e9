#pragma once
// The engine's client component types: registered after the engine's own
// and before the game's. The engine has none of its own yet.
namespace Kiv::Gameplay {

class ComponentRegistry;

void registerClientGameplayComponents(ComponentRegistry& registry);

} // namespace Kiv::Gameplay
