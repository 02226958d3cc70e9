#pragma once
// An actor as a behaviour tree saw it at one moment: a weak handle to it, its
// position and its facing (unit length).
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

namespace Kiv::Gameplay {

class CActor;

struct ActorSnapshot {
    // Null handle with the invalid serial, zero vectors.
    void clear();
    // Handle, position and facing of the actor (normalised; (1, 0, 0) when
    // too short). A null actor clears.
    void capture(CActor* actor);
    // The actor while the handle resolves; a stale handle is reset.
    CActor* resolve();

    WeakHandle mActor;
    Kiv::Math::Vector3 mPosition = Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 mFacing = Kiv::Math::Vector3::kZero;
};

} // namespace Kiv::Gameplay
