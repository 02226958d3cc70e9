#pragma once
// A pickup lying in the level: a circle around its actor that reports the
// actors touching it to the pickup's own level logic (PickupTouched, with
// the touching actor, the pickup's actor and the toucher's team) on every
// update while they stay, until the pickup is collected ("LB_Pickup").
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CLevelLogic;
class CTriggerVolume;
class TriggerVolumeShape;
class WeakHandle;
}

namespace Kiv::Solvane {

class CPickup : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    static constexpr uint32_t kPickupTouched = 0xbfe372ec;
    static constexpr uint64_t kTouchFlag = 1;

    // Creates the level logic and the trigger volume below the pickup: a
    // circle of the radius on the owner's ground position, following the
    // owner; starts the level logic of the name with the owner as delegate.
    void init(const char* levelLogicName, Kiv::Gameplay::CActor* owner, float radius);
    // The volume's stay callback (user: the pickup).
    static void onTouch(Kiv::Gameplay::TriggerVolumeShape* shape, Kiv::Gameplay::WeakHandle* occupant, void* user);

    Kiv::Gameplay::CTriggerVolume* mpTriggerVolume = nullptr;
    Kiv::Gameplay::CLevelLogic* mpLevelLogic = nullptr;
    // 1 once collected: touches are ignored from then on.
    uint8_t mbTaken = 0;
};

} // namespace Kiv::Solvane
