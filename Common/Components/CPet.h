#pragma once
// A player's pet: a child of the owner's actor that refers to the pet's own
// actor. Set once by ActionInitializePet, cleared when the pet is dismissed.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class CPet : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // The pet's actor; null while none is linked or after it died (a dead
    // pet's reference is cleared on the way).
    Kiv::Gameplay::CActor* pet();
    bool hasPet() { return pet() != nullptr; }

    Kiv::Gameplay::WeakHandle mPet;
    float mFollowDistance = 5.0f;
    float mLeashDistance = 8.0f;
    float mSpeedFactor = 1.0f;
    float mCatchUpTime = 0.3f;
    float mIdleDelay = 0.5f;
};

} // namespace Kiv::Solvane
