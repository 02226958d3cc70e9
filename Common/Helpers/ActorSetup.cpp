/*
 * Gives an actor its visibility, combat and behaviour-tree components in that order; a component
 * that cannot be created is logged and the later steps still run, so the result's flags tell what
 * was made. The visibility group is borrowed from a shared allocator. An event subscription,
 * installed before a group is taken, returns it through release when the actor is about to be
 * destroyed.
 */
#include "Common/Helpers/ActorSetup.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane {

namespace {

using namespace Kiv::Gameplay;

bool gbHookInstalled = false;
// The value is never read; unsubscribeAll must be given the same address as subscribe.
int gHookOwner = 0; // the subscriber's address

void onActorGone(void*, CActor* actor) { ActorSetup::release(actor); }

// Takes a group only once the component exists, so a full pool uses up no group and leaves
// result.mGroup at -1.
bool setUpVisibility(CActor* actor, uint32_t meshId, ActorSetupResult& result)
{
    auto* visibility = static_cast<CVisibility*>(createComponent(actor, CVisibility::sTypeIndex));
    if (!visibility) {
        KIV_LOG(Kiv::Base::kLogError, "ActorSetup: no CVisibility left for actor 0x%08x", actor->mDefinitionId);
        return false;
    }
    // The group allocator hands out 256 groups; without one the actor stays
    // visible to everyone.
    result.mGroup = CVisibility::allocateGroupIndex();
    visibility->init(result.mGroup, meshId, nullptr, nullptr);
    return true;
}

} // namespace

uint32_t ActorSetup::meshIdOf(const char* navMeshName)
{
    return navMeshName && *navMeshName ? Kiv::Base::hashFnv1a(navMeshName) : 0;
}

ActorSetupResult ActorSetup::setUp(CActor* actor, const ActorSetupDefinition& definition)
{
    ActorSetupResult result;
    if (!actor)
        return result;
    installReleaseHook();
    result.mMeshId = meshIdOf(definition.mpNavMeshName);
    result.mbVisibility = setUpVisibility(actor, result.mMeshId, result);

    auto* combatable = static_cast<CCombatable*>(createComponent(actor, CCombatable::sTypeIndex));
    if (combatable) {
        result.mbCombatable = true;
        // On a networked peer that is not the host, mbCombatable true with mbLinked false is the
        // normal outcome and no failure.
        if (!isNetworkedNonHost()) {
            combatable->linkAttributeSet();
            // Read back from the component, so the flag is true only if linking left an attribute
            // set.
            result.mbLinked = combatable->getAttributeSet() != nullptr;
        }
    } else {
        KIV_LOG(Kiv::Base::kLogError, "ActorSetup: no CCombatable left for actor 0x%08x", actor->mDefinitionId);
    }

    if (definition.mpBehaviorTree && *definition.mpBehaviorTree) {
        auto* controller = static_cast<CBehaviorTreeController*>(
            createComponent(actor, CBehaviorTreeController::sTypeIndex));
        if (controller) {
            controller->setBehavior(actor, definition.mpBehaviorTree, definition.mpBehaviorArgument);
            result.mbBehaviorTree = true;
        } else {
            KIV_LOG(Kiv::Base::kLogError, "ActorSetup: no CBehaviorTreeController left for actor 0x%08x",
                    actor->mDefinitionId);
        }
    }
    return result;
}

void ActorSetup::release(CActor* actor)
{
    if (!actor)
        return;
    auto* visibility = findChild<CVisibility>(actor);
    if (!visibility || visibility->mGroupIndex < 0)
        return;
    CVisibility::releaseGroupIndex(visibility->mGroupIndex);
    // Marks the group as returned: an explicit release followed by the destroy event must not free
    // an index that another actor may hold by then.
    visibility->mGroupIndex = -1;
}

void ActorSetup::installReleaseHook()
{
    if (gbHookInstalled)
        return;
    Kiv::Base::gGameEventBus.subscribe(&gHookOwner, CActor::kEventOnPreDestroyActor, &onActorGone, 0, "ActorSetup",
                                       "gameEvent_onPreDestroyActor");
    gbHookInstalled = true;
}

void ActorSetup::removeReleaseHook()
{
    if (!gbHookInstalled)
        return;
    // Actors destroyed while the hook is out keep their groups unless release is called for them
    // directly.
    Kiv::Base::gGameEventBus.unsubscribeAll(&gHookOwner);
    gbHookInstalled = false;
}

} // namespace Kiv::Solvane
