#pragma once
// The presentation of a capture point: its definition record, the view its
// plaque projects through and the layer it joins.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Composite {
class Node;
}

namespace Kiv::Gameplay {

class GameWorldView;

class CCapturePointRep : public Component {
public:
    static uint32_t sTypeIndex;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    static void update(Component* component);

    void setUp(const void* definition, GameWorldView* view, Kiv::Composite::Node* layer);
    const void* mpDefinition = nullptr;
    GameWorldView* mpView = nullptr;
    Kiv::Composite::Node* mpLayer = nullptr;
};

} // namespace Kiv::Gameplay
