#pragma once
// Registers the game's components after the engine's gameplay components
// (a registration callback for the world's set-up calls both).
namespace Kiv::Gameplay {
class ComponentRegistry;
}

namespace Kiv::Solvane {

void registerSolvaneComponents(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
