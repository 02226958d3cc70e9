#pragma once
// Keeps a player's ability slots disabled while an effect asks for it; it
// removes itself once every slot is enabled again.
#include "KivBase/Components/Component.h"
#include <cstdint>

namespace Kiv::Solvane {

class CSolvaneAbilitySynchronizationHelper : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    static constexpr uint32_t kOnSetAbilitySlotEnabled = 0xB8FF2B86u; // "gameEvent_onSetAbilitySlotEnabled"
    static constexpr uint32_t kSlotCount = 4;

    CSolvaneAbilitySynchronizationHelper();
    ~CSolvaneAbilitySynchronizationHelper() override;

    // Game-bus handler: (slot 0..3, enabled flag). Other slots are ignored.
    static void onSetAbilitySlotEnabled(void* helper, int32_t slot, uint8_t enabled);

    uint8_t mbSlotDisabled[kSlotCount] = {};
};

} // namespace Kiv::Solvane
