/*
 * Brings the simulation services up, steps them once per frame and takes them down again.
 * startWorld must come first, then runWorldFrame for each frame, then stopWorld. The services are
 * reached through global accessors, so nothing is handed from one call to the next except the
 * registry that startWorld returns.
 */
#include "KivGameplay/Common/World/WorldSession.h"

#include "KivBase/DecayGrid/DecayGridSet.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ArenaBlockPool.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Gameplay {

ArchetypeRegistry* startWorld(const WorldConfig& config)
{
    resetWorldFrame();
    resetMoveRequests();
    CBehaviorTreeController::resetTickPass();
    // Only these two flags come from the configuration; the server and client roles keep whatever
    // was set before this call.
    setLocalPlayerAuthority(config.localPlayerAuthority != 0);
    setNetworkedSession(config.networkedSession != 0);
    // A service that cannot be made is logged and the start goes on, so a non-null result does not
    // prove that the other services exist.
    if (!ArenaBlockPool::create())
        KIV_LOG(Kiv::Base::kLogError, "World: no arena block pool");
    if (config.startNetworking && !networkStart(config.peerTimeoutSeconds, config.maxPeers))
        KIV_LOG(Kiv::Base::kLogError, "World: no peer manager");
    if (!createCollisionWorld())
        KIV_LOG(Kiv::Base::kLogError, "World: no collision world");
    if (!ActionQueue::create(config.immediateActions != 0))
        KIV_LOG(Kiv::Base::kLogError, "World: no action queue");
    destroyArchetypeRegistry();
    return createArchetypeRegistry();
}

void tickWorld()
{
    if (CollisionWorld2D* collision = currentCollisionWorld())
        collision->step();
    networkUpdate();
}

void runWorldFrame(const WorldFrameHooks& hooks)
{
    // A second tickWorld here would step the collision world twice in one frame; the
    // afterSessionStep hook runs in both cases.
    if (!hooks.sessionStepDone)
        tickWorld();
    if (hooks.afterSessionStep)
        hooks.afterSessionStep(hooks.context);
    updateWorld();
    if (hooks.afterPhases)
        hooks.afterPhases(hooks.context);
    Kiv::Base::DecayGridSet::advance(getFrameDelta());
    ActionQueue::flush();
    if (hooks.beforeLate)
        hooks.beforeLate(hooks.context);
    lateUpdateWorld();
}

void stopWorld()
{
    destroyArchetypeRegistry();
    ActionQueue::destroy();
    destroyCollisionWorld();
    // The peer manager is optional: with startNetworking 0 this start makes none.
    if (networkExists())
        networkStop();
    ArenaBlockPool::destroy();
}

} // namespace Kiv::Gameplay
