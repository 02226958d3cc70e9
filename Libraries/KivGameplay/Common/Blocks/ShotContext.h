#pragma once
// What a shot's block list runs with: the shot, the actor the event concerns,
// the event's payload, the run's selection and whether the shot only
// simulates (no effect on the world).
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Common/Session/ActorSelection.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CShot;

struct ShotContext {
    CShot* mpShot = nullptr;
    WeakHandle mContextActor;
    uint64_t mPayload = 0;
    ActorSelection mSelection;
    uint8_t mbSimulate = 0;
};

} // namespace Kiv::Gameplay
