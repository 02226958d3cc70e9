#pragma once
// The client side of an actor's transformation into another form: it swaps
// the representation when the form is about to change.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CClientTransformation : public Component {
public:
    static uint32_t sTypeIndex;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    static void update(Component* component);
    static void onMessage(Component* component, uint32_t key, ...);
};

} // namespace Kiv::Gameplay
