#pragma once
// An accessory worn by a hero: the hero's handle, the accessory's records and
// the value it was spawned with.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include <cstdint>

namespace Kiv::Solvane {

class CHeroAccessory : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    Kiv::Gameplay::WeakHandle mHero;
    const void* mpDefinition = nullptr;
    const void* mpVisual = nullptr;
    uint32_t mValue = 0;
};

} // namespace Kiv::Solvane
