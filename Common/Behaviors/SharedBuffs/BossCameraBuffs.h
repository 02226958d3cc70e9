#pragma once
// The boss markers and damage filters, the boss and scripted camera buffs,
// the couch co-op camera driver and the cinematic actor lock.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ActorSelection;
class CActor;
class CBuff;
class EvalContext;
}

namespace Kiv::Solvane::BossCameraBuffs {

// The level variable that keeps the heroes' spread for the camera teleport.
constexpr uint32_t kSpreadVariable = 0x500ebae7;

struct Box {
    Kiv::Math::Vector3 mCentre;
    float mHalfDiagonal = 0.0f;
};
// The axis-aligned box around the selection's live actors; the zero box
// without one.
Box boxAround(Kiv::Gameplay::ActorSelection& selection);
// The co-op zoom for the largest distance e from the bearer to a selected
// hero: 2.2 e + 20.2 above 4, else 29, held to [29, 34.800003].
float coopZoom(float largestDistance);
Kiv::Gameplay::ValueWord coopZoomOfSelection(Kiv::Gameplay::EvalContext& context);

// The builders of the group's definitions (the markers have none).
void buildPizzaPartyDropper(Kiv::Gameplay::CBuff* buff);
void buildBoss(Kiv::Gameplay::CBuff* buff);
void buildBossCameraFar(Kiv::Gameplay::CBuff* buff);
void buildBossCameraJunkyard(Kiv::Gameplay::CBuff* buff);
void buildCoopZoom(Kiv::Gameplay::CBuff* buff);
void buildCouchCoopCameraControl(Kiv::Gameplay::CBuff* buff);
void buildBossCameraMid(Kiv::Gameplay::CBuff* buff);
void buildBossCameraShip(Kiv::Gameplay::CBuff* buff);
void buildCinematicLockActor(Kiv::Gameplay::CBuff* buff);
void buildOverrideCamera(Kiv::Gameplay::CBuff* buff);
void buildTakeoverCamera(Kiv::Gameplay::CBuff* buff);
void buildEveryoneLookAtMe(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::BossCameraBuffs
