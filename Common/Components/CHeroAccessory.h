#pragma once
// An accessory worn by a hero: the hero's handle and the accessory's records.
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
};

} // namespace Kiv::Solvane
