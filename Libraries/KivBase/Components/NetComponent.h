#pragma once
// Base of the component classes whose types have world tables: each instance
// owns the world-table row of its world slot and a 48-bit world id.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class NetComponent : public Component {
public:
    // Clears the row (tag, flag mask, byte, parent) and gives the component a
    // new world id: its type index in the top 16 bits, the next value of the
    // world's id counter below.
    NetComponent();
    // Marks the id dead (type 0xffff, low bits 0).
    ~NetComponent() override;

    // -1 when the world tables are missing.
    int32_t worldSlot() const;
    // 0 when the world tables are missing.
    uint64_t worldId() const;
};

} // namespace Kiv::Gameplay
