#pragma once
// Changing a gameplay component's world flags and telling its direct
// children: each child whose type handles the world-flags message
// (0x150e0384) gets (uint64_t mask, int32_t set).
#include <cstdint>

namespace Kiv::Gameplay {
class Component;
}

namespace Kiv::Composite::Node {

constexpr uint32_t kMsgWorldFlagsChanged = 0x150e0384;

// Sets (set) or clears the bits of the mask in the component's world flag
// word, then sends the message to each direct child.
void setFlags(Kiv::Gameplay::Component* component, uint64_t mask, bool set);

} // namespace Kiv::Composite::Node
