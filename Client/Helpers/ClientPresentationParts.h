#pragma once
// The heroes' animation-graph controller, registered with the game's client
// component classes.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CAnimGraph;

// Drives the graph of the hero's representation (null: none).
class CHeroAnimGraphController : public Component {
public:
    static uint32_t sTypeIndex;
    // Sent with the key of a "Weapon" definition when the hero's weapon type
    // changes.
    static constexpr uint32_t kMsgWeaponTypeChanged = 0x4bf00742;

    // Registers the class with the registry being built (see
    // Client/Components/ClientComponentRegistry.h).
    static void registerComponent();
    static void update(Component* component);
    static void onMessage(Component* component, uint32_t key, ...);

    void setGraph(CAnimGraph* graph) { mpGraph = graph; }
    CAnimGraph* mpGraph = nullptr;
};

} // namespace Kiv::Gameplay
