#pragma once
// The game's common component types, registered after the engine's (and the
// engine's client types) and before the game's client types: each with its
// pool capacity, its phase hooks and the component messages it handles.
#include <cstdint>

namespace Kiv::Gameplay {
class ComponentRegistry;
class Component;
}

namespace Kiv::Solvane {

// Registers a type's phase work and message handlers on the type being
// registered.
using ComponentBehaviourRegistrar = void (*)(Kiv::Gameplay::ComponentRegistry& registry);

// What the registration gives one type.
struct CommonComponentRow {
    const char* mpName;
    uint32_t mPhaseMask;          // bit n: a hook for phase n
    const uint32_t* mpMessages;   // the message ids it handles, in order
    uint32_t mMessageCount;
    // The type's own handlers where its behaviour is written; the others
    // take the placeholders for the phases and messages above.
    ComponentBehaviourRegistrar mpBehaviour = nullptr;
};

// The 27 types in their order.
const CommonComponentRow* commonComponentRows(uint32_t& count);

// Registers the 27 types in their order.
void registerCommonComponentTypes(Kiv::Gameplay::ComponentRegistry& registry);
// The name the world set-ups of the game's tools and tests use.
inline void registerSolvaneComponents(Kiv::Gameplay::ComponentRegistry& registry)
{
    registerCommonComponentTypes(registry);
}

// The handler of a message a type takes before its behaviour is written.
void ignoreComponentMessage(Kiv::Gameplay::Component* component, uint32_t messageId, ...);

} // namespace Kiv::Solvane
