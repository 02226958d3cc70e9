#pragma once
// A pickup lying in the level: what it is, the actor it belongs to and its
// value. Initialising it tells its level logic ("onPickup"); what a pickup
// gives belongs to the game's rules.
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class CPickup : public Kiv::Gameplay::NetComponent {
public:
    static uint32_t sTypeIndex;

    static constexpr uint32_t kOnPickup = Kiv::Base::hashFnv1a("onPickup");

    // Keeps the name's hash, the collecting actor and the value, then fires
    // onPickup on the level logic of the pickup (its first CLevelLogic
    // child, else that of the collector) with the collector, the pickup's
    // own actor and the collector's team as the event's three handles.
    void initialise(const char* name, Kiv::Gameplay::CActor* actor, float value);

    uint32_t mNameHash = 0;
    Kiv::Gameplay::WeakHandle mActor;
    float mValue = 0.0f;
    uint8_t mbTaken = 0;
};

} // namespace Kiv::Solvane
