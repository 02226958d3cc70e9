#pragma once
// A player's pet: a child of the owner's actor that makes the pet's actor
// follow the owner smoothly, a little behind, to the side and above. Set by
// ActionInitializePet. The pet is held by a weak handle: a destroyed pet is
// forgotten, never followed.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class ComponentRegistry;
}

namespace Kiv::Solvane {

class CPet : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // The pet's actor; null while none is linked or after it is gone (the
    // stale handle is cleared on the way).
    Kiv::Gameplay::CActor* pet();
    bool hasPet() { return pet() != nullptr; }

    // Phase 4: turns and moves the pet toward its place beside the owner,
    // closing 1 - e^(-rate x dt) of the gap per frame.
    static void update(Kiv::Gameplay::Component* component);
    void follow(float dt);

    Kiv::Gameplay::WeakHandle mPet;
    float mPositionRate = 5.0f;
    float mRotationRate = 8.0f;
    float mBackOffset = 1.0f;
    float mSideOffset = 0.3f;
    float mHeightOffset = 0.5f;
};

void registerPet(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
