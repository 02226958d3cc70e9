/*
 * Holds the parts of the action base that need the queue, the peer table or the world's roles,
 * while the concrete actions supply apply, replicate and clone.
 */
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstring>

namespace Kiv::Gameplay {

GameplayAction::GameplayAction()
    : mpNext(nullptr), mpPrev(nullptr), mpfnOnComplete(nullptr), mSourceActorGuid(0), mOriginPeer(-1), mbReplicate(1)
{
    std::memset(mCompletionData, 0, sizeof mCompletionData);
}

void GameplayAction::post(bool localOnly, bool immediate)
{
    // Set before the queue sees the action, because a queued clone copies this flag along with the
    // other fields.
    mbReplicate = localOnly ? 0 : 1;
    if (ActionQueue* queue = ActionQueue::instance())
        queue->post(*this, immediate);
}

bool GameplayAction::shouldSimulate() const { return shouldSimulateActor(mSourceActorGuid); }

void GameplayAction::setOriginPeerFromActor(uint64_t actorGuid)
{
    if (const PeerInfo* peer = PeerInfoManager::findByActor(actorGuid))
        mOriginPeer = peer->mPeerId;
}

void* GameplayAction::allocateFrom(ActionQueue& queue, size_t bytes)
{
    // The alignment of 8 must match the static_assert in cloneAs.
    return queue.arenaAllocate(bytes, 8);
}

} // namespace Kiv::Gameplay
