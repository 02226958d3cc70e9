#pragma once
// Registration of the gameplay components with the world's component
// registry, in the engine's order (which is also the order in which every
// world phase visits them), with their default pool capacities and phase
// handlers. The game's registration callback calls this between its own
// capacity settings and its own types.
//
// The engine's order of its 45 types: CAbility, CAbilityCharge, CAbilitySet,
// CActor, CActorSet, CAimHandler, CAttributeSet, CAutoNav, CBlockerZone,
// CBuff, CBuffSet, CBehaviorTreeController, CCombatable, CFacingOverride,
// CGameSession, CGenericTrigger, CLevel, CLevelLogic, CLevelLogicDelegate,
// CLevelLogicTriggerVolume, CLevelSynchronizationHelper, CLocatorSet,
// CMovementControllerAuthoritative, CMovementControllerPredictive,
// CPredictiveMovement, CNavMesh, CNavAgent, COwner, CPhysicsSimActor,
// CPhysicsSimShot, CQueuedAbility, CResponder, CResponseManager, CRigidBody,
// CScriptMemory, CShot, CShotCollisionVolume, CSyncedState, CTeam, CTimer,
// CTriggerVolume, CUpdateDelegate, CVisibility, CVisibilityTempReveal,
// CVisibilityVolume. Types not built yet are left out; the others keep this
// relative order.
namespace Kiv::Gameplay {

class ComponentRegistry;

void registerGameplayComponents(ComponentRegistry& registry);

} // namespace Kiv::Gameplay
