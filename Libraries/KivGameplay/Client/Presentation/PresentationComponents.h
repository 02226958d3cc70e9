#pragma once
// Registers the client presentation components that content drives:
// CActorRep (updated in phase 4), CClientVisibility, CAnimController (the
// play and hold messages), CParticleFX, CSoundEmitter and CGameCamera.
namespace Kiv::Gameplay {

class ComponentRegistry;

void registerPresentationComponents(ComponentRegistry& registry);

} // namespace Kiv::Gameplay
