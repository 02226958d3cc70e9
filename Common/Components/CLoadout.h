#pragma once
// A player's loadout: the gear slots, their counters and the chosen items.
#include "Common/Models/GearItem.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Containers/Array.h"
#include <cstdint>

namespace Kiv::Solvane {

class CLoadout : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // Every list starts empty.
    Kiv::Base::Array<uint32_t> mGear;
    Kiv::Base::Array<uint32_t> mWeapons;
    Kiv::Base::Array<uint32_t> mSkins;
    int32_t mGearSlots = 1;
    int32_t mWeaponSlots = 1;
    int32_t mSkinSlots = 1;
    int32_t mAbilitySlots = 3;
    Kiv::Gameplay::WeakHandle mHandles[4];
    uint32_t mValues[4] = {};
    int32_t mLastIndex = -1;
    // The loadout the player set last.
    LoadoutRecord mLoadout;
};

} // namespace Kiv::Solvane
