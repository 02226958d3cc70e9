#pragma once
// A player's loadout on the player's actor: the hero's gear (filled by the
// actor delegate when the loadout message arrives), the actors that belong
// to it and the override set while a loadout-override buff is active.
// Destroying it destroys the attached actors that still exist.
#include "Common/Models/GearItem.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Solvane {

class CLoadout : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    static constexpr uint32_t kAttachedCount = 4;

    CLoadout() = default;
    ~CLoadout() override;

    LoadoutRecord mLoadout;
    uint32_t mWord = 3;
    Kiv::Gameplay::WeakHandle mAttachedActors[kAttachedCount];
    // -1: none.
    int32_t mLoadoutOverride = -1;
};

} // namespace Kiv::Solvane
