#pragma once
// The engine's 23 client component types, registered after the engine's
// simulation types and before the game's, in this order (phases run per type
// in registration order, so the order is part of the behaviour):
// CActorRep, CAnimation, CAnimController, CAnimSet, CAnimGraph,
// CAudioListener, CBuffCounterPlaque, CClientVisibility, CCamera, CCamera3D,
// CCameraOverride, CFogOfWarRep, CGlare, CLevelRep, CLight, CParticleFX,
// CPlaque, CMesh, CShotRep, CSound2D, CSound3D,
// CTextOverlayPlaqueAttachment, CWeather. Capacity overrides set on the
// registry before the call win over each class's default.
#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;

constexpr uint32_t kClientComponentTypeCount = 23;

void registerClientComponents(ComponentRegistry& registry);

} // namespace Kiv::Gameplay
