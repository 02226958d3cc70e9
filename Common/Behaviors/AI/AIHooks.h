#pragma once
// Small gameplay hooks the game calls through its component tables.
namespace Kiv::Gameplay {
class Component;
}

namespace Kiv::Solvane {

// Bit 32 of the actor flags of the actor that owns the component (the
// component itself or its nearest actor parent); false when no actor owns
// it.
bool hasActorFlag32(const Kiv::Gameplay::Component* component);

} // namespace Kiv::Solvane
