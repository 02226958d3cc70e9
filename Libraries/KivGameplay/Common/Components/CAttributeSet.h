#pragma once
// The actor's attribute values (health, speed, damage and the like, over the
// game's attribute schema).
#include "KivBase/Components/Component.h"
#include "KivGameplay/Common/World/AttributeSet.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CAttributeSet : public Component {
public:
    static uint32_t sTypeIndex;

    AttributeSet mAttributes;
};

} // namespace Kiv::Gameplay
