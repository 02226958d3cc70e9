/*
 * Walks from a component up through its parents to the nearest actor and reads one bit of that
 * actor's world flags.
 */
#include "Common/Behaviors/AI/AIHooks.h"

#include "KivBase/Components/ComponentType.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstdint>

namespace Kiv::Solvane {

bool hasActorFlag32(const Kiv::Gameplay::Component* component)
{
    using Kiv::Gameplay::Component;
    for (const Component* at = component; at; at = at->parent()) {
        const Kiv::Gameplay::ComponentType* type = Component::typeOf(at);
        // The first actor found decides; actors further up are not consulted.
        if (type && type->mTypeIndex == Kiv::Gameplay::CActor::sTypeIndex)
            return (Kiv::Gameplay::getWorldFlags(at) >> 32) & 1u;
    }
    return false;
}

} // namespace Kiv::Solvane
