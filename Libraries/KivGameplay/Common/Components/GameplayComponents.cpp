/*
 * Fills a world's component registry with the gameplay classes, giving each a pool size and
 * connecting its static functions to world phases and message hashes. Registration order matters
 * as much as content, because a phase visits the classes in that order: moving a block changes
 * which class sees another's results in the same pass. Handler calls stand below the registration
 * of the class whose function they pass, and should stay in that block. A few classes are
 * registered through their own helper functions, called at the point where their place in the
 * order falls.
 */
#include "KivGameplay/Common/Components/GameplayComponents.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/World/TypeHandlerMap.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CAimHandler.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CAutoNav.h"
#include "KivGameplay/Common/Components/CBlockerZone.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CGenericTrigger.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CResponder.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/CLevelLogicDelegate.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CLevelSynchronizationHelper.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/COwner.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CPhysicsSimShot.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/CRigidBody.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/CShotCollisionVolume.h"
#include "KivGameplay/Common/Components/CSyncedState.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/CTriggerVolume.h"
#include "KivGameplay/Common/Components/CUpdateDelegate.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/CVisibilityTempReveal.h"
#include "KivGameplay/Common/Components/CVisibilityVolume.h"
#include "KivGameplay/Common/Components/MovementControllers.h"

namespace Kiv::Gameplay {

// Runs again for each new world, so calls that reach beyond the registry, such as the record
// handler for "Ability" and the visibility group reset, must bear being repeated.
void registerGameplayComponents(ComponentRegistry& registry)
{
    // The last argument is the default pool capacity, counted in instances.
    registerComponentClass<CAbility>(registry, "CAbility", 1536);
    // Ability records placed by scenes and levels.
    registerTypeHandler(getTypeHandlerMap(), "Ability", &CAbility::spawnFromRecord);
    registry.setBatchHandler(3, &CAbility::updateAll);
    // Six of the seven hashes are CAbilityCharge's, so an ability learns of charge changes by
    // message. One function receives them all; a hash added here also needs handling in
    // CAbility::onMessage.
    for (uint32_t hash : {CAbilityCharge::kMsgChargeUnavailable, CAbilityCharge::kMsgChargeAvailable,
                          CAbilityCharge::kMsgChargeChanged, CAbilityCharge::kMsgChargeFull,
                          CAbilityCharge::kMsgChargeDepleted, CAbilityCharge::kMsgChargeGained,
                          CAbility::kMsgReplaceTarget})
        registry.addMessageHandler(hash, &CAbility::onMessage);
    registerComponentClass<CAbilityCharge>(registry, "CAbilityCharge", 1536);
    // Shares phase 3 with CAbility::updateAll but comes after it. A charge that changes here
    // therefore reaches abilities in this pass only through the messages above; their update has
    // already run.
    registry.setBatchHandler(3, &CAbilityCharge::updateAll);
    // Connects charges to attribute changes, so they need not poll the attribute set in their
    // update.
    registry.addMessageHandler(CAttributeSet::kMsgAttributeChanged, &CAbilityCharge::onMessage);
    registerComponentClass<CAbilitySet>(registry, "CAbilitySet", 256);
    for (uint32_t hash :
         {CAbilitySet::kMsgModifyAllAbilitiesMaxCooldowns, CAbilitySet::kMsgModifyAbilityMaxCooldowns,
          CAbilitySet::kMsgModifyAllAbilitiesMaxCharges, CAbilitySet::kMsgModifyAbilityMaxCharges,
          CAbilitySet::kMsgModifyAllAbilitiesRange, CAbilitySet::kMsgModifyAbilityRange,
          CAbilitySet::kMsgSwapAbilityKeys, CAbilitySet::kMsgSetAbilityDisabled})
        registry.addMessageHandler(hash, &CAbilitySet::onMessage);
    registerComponentClass<CActor>(registry, "CActor", 256);
    // Uses the creation and destruction phases instead of a numbered one, so actors get no
    // per-frame update from this block.
    registry.setHandler(kPhaseCreated, &CActor::onCreated, false);
    registry.setHandler(kPhaseDestroyed, &CActor::onDestroyed, false);
    // Registered with a pool alone: without a phase or message handler here, the class acts only
    // when other code calls it. The same holds for the other single-line registrations below.
    registerComponentClass<CActorSet>(registry, "CActorSet", 1024);
    registerComponentClass<CAimHandler>(registry, "CAimHandler", 64);
    registry.setHandler(4, &CAimHandler::update, false);
    for (uint32_t hash : {CAimHandler::kMsgAbilityAimAt, CAimHandler::kMsgAimUpdate, CAimHandler::kMsgAimCancel})
        registry.addMessageHandler(hash, &CAimHandler::onMessage);
    registerComponentClass<CAttributeSet>(registry, "CAttributeSet", 256);
    registerComponentClass<CAutoNav>(registry, "CAutoNav", 256);
    registry.setHandler(3, &CAutoNav::update, false);
    // The teleport message goes to three classes here: CAutoNav, CNavAgent and CPhysicsSimActor. A
    // change to what it carries has to be made in all three handlers.
    registry.addMessageHandler(kMsgTeleport, &CAutoNav::onTeleport);
    registerComponentClass<CBlockerZone>(registry, "CBlockerZone", 32);
    registerComponentClass<CBuff>(registry, "CBuff", 1024);
    // The buff classes connect their own phases and messages, so look in registerHandlers for
    // them. The call follows the class registration, as with the handlers set directly.
    CBuff::registerHandlers(registry);
    registerComponentClass<CBuffSet>(registry, "CBuffSet", 256);
    CBuffSet::registerHandlers(registry);
    // Stands between CBuffSet and CCombatable because that is this controller's place in the
    // visiting order.
    registerBehaviorTreeController(registry);
    registerComponentClass<CCombatable>(registry, "CCombatable", 256);
    // State is updated in phase 4 and pending changes are applied in phase 6, which leaves the
    // phase 5 work, such as navigation and physics, to run between the two.
    registry.setHandler(4, &CCombatable::updateState, false);
    registry.setHandler(6, &CCombatable::applyPending, false);
    for (uint32_t hash : {CCombatable::kMsgReceiveDamage, CCombatable::kMsgReceiveHeal, CCombatable::kMsgForceDeath,
                          CCombatable::kMsgResetCombat, CCombatable::kMsgReviveFull,
                          CCombatable::kMsgSetMaxHealthAttribute, CCombatable::kMsgSetRegenAttribute,
                          CCombatable::kMsgSetOutOfCombatRegenAttribute})
        registry.addMessageHandler(hash, &CCombatable::onMessage);
    registerComponentClass<CFacingOverride>(registry, "CFacingOverride", 512);
    registry.setHandler(5, &CFacingOverride::update, false);
    // One slot by default, as for CLevel and CResponseManager: these classes are meant to have a
    // single live instance in a world.
    registerComponentClass<CGameSession>(registry, "CGameSession", 1);
    registry.setHandler(4, &CGameSession::update, false);
    registerComponentClass<CGenericTrigger>(registry, "CGenericTrigger", 128);
    registerComponentClass<CLevel>(registry, "CLevel", 1);
    registry.setHandler(kPhaseCreated, &CLevel::onCreated, false);
    registerComponentClass<CLevelLogic>(registry, "CLevelLogic", 512);
    // In phase 4 the session updates first, then the level logic, then its delegates, so level
    // logic sees the session state of the same pass.
    registry.setHandler(4, &CLevelLogic::update, false);
    registry.addMessageHandler(CLevelLogic::kMsgMatchStart, &CLevelLogic::onMessage);
    registerComponentClass<CLevelLogicDelegate>(registry, "CLevelLogicDelegate", 256);
    registry.setHandler(4, &CLevelLogicDelegate::update, false);
    registerComponentClass<CLevelLogicTriggerVolume>(registry, "CLevelLogicTriggerVolume", 256);
    registerLevelSynchronizationHelper(registry);
    registerComponentClass<CLocatorSet>(registry, "CLocatorSet", 64);
    // Registers the movement classes as a group, ahead of CNavMesh and CNavAgent; moving the call
    // would shift the whole group in the visiting order.
    registerMovementControllers(registry);
    registerComponentClass<CNavMesh>(registry, "CNavMesh", 32);
    registerComponentClass<CNavAgent>(registry, "CNavAgent", 256);
    registry.setHandler(5, &CNavAgent::update, false);
    registry.addMessageHandler(kMsgTeleport, &CNavAgent::onTeleport);
    registerComponentClass<COwner>(registry, "COwner", 128);
    registerComponentClass<CPhysicsSimActor>(registry, "CPhysicsSimActor", 256);
    // Follows CNavAgent::update within phase 5, so the simulation works on what navigation decided
    // in this pass and not in the one before.
    registry.setHandler(5, &CPhysicsSimActor::update, false);
    registry.addMessageHandler(kMsgTeleport, &CPhysicsSimActor::onMessage);
    registerComponentClass<CPhysicsSimShot>(registry, "CPhysicsSimShot", 512);
    registerComponentClass<CQueuedAbility>(registry, "CQueuedAbility", 256);
    // Comes after CCombatable::updateState in phase 4, so queued abilities are handled against the
    // combat state of this pass.
    registry.setBatchHandler(4, &CQueuedAbility::updateAll);
    registry.addMessageHandler(CQueuedAbility::kMsgForceDeath, &CQueuedAbility::onMessage);
    registerComponentClass<CResponder>(registry, "CResponder", 256);
    registry.setHandler(4, &CResponder::update, false);
    registerComponentClass<CResponseManager>(registry, "CResponseManager", 1);
    // Responders are visited before their manager in phase 4. The manager's second handler, in
    // phase 5, runs once the other phase 4 handlers are through, including those of classes
    // registered after it.
    registry.setHandler(4, &CResponseManager::onUpdate, false);
    registry.setHandler(5, &CResponseManager::onLateUpdate, false);
    registerComponentClass<CRigidBody>(registry, "CRigidBody", 1024);
    registerComponentClass<CScriptMemory>(registry, "CScriptMemory", 2057);
    registerComponentClass<CShot>(registry, "CShot", 640);
    registry.setHandler(3, &CShot::update, false);
    // Both this and CCombatable::applyPending run in phase 6, with combat first, so the late shot
    // update finds pending combat changes already applied.
    registry.setHandler(6, &CShot::lateUpdate, false);
    registry.addMessageHandler(CShot::kMsgReplaceTarget, &CShot::onMessage);
    registerComponentClass<CShotCollisionVolume>(registry, "CShotCollisionVolume", 256);
    registerComponentClass<CSyncedState>(registry, "CSyncedState", 64);
    registerComponentClass<CTeam>(registry, "CTeam", 8);
    registerComponentClass<CTimer>(registry, "CTimer", 4096);
    // Timers take part in two phases. The early pass follows the ability, charge and shot updates
    // of phase 3; the late one precedes only CUpdateDelegate among the phase 4 handlers set here.
    registry.setBatchHandler(3, &CTimer::updateEarlyAll);
    registry.setBatchHandler(4, &CTimer::updateLateAll);
    registerComponentClass<CTriggerVolume>(registry, "CTriggerVolume", 512);
    // Trigger volumes come after the navigation and physics updates of phase 5, so they test where
    // things are after this pass's movement.
    registry.setBatchHandler(5, &CTriggerVolume::updateAll);
    registerComponentClass<CUpdateDelegate>(registry, "CUpdateDelegate", 256);
    registry.setHandler(4, &CUpdateDelegate::update, false);
    registerComponentClass<CVisibility>(registry, "CVisibility", 256);
    // Observer groups belong to a world: a new world hands out all of them
    // afresh, whatever the last one left unreleased at its teardown.
    CVisibility::resetGroupAllocator();
    // The last phase 5 handler set here, so visibility is worked out after the trigger volumes
    // have had their turn.
    registry.setBatchHandler(5, &CVisibility::updateAll);
    registry.setHandler(kPhaseDestroyed, &CVisibility::onDestroyed, false);
    registerComponentClass<CVisibilityTempReveal>(registry, "CVisibilityTempReveal", 2048);
    registerComponentClass<CVisibilityVolume>(registry, "CVisibilityVolume", 256);
}

} // namespace Kiv::Gameplay
