/*
 * Passes a visibility value to the observing actor's children and sends it to the single peer tied
 * to that actor. Each method resolves both references for itself and stops when either actor is
 * missing; replicate does not check whether apply got through.
 */
#include "KivGameplay/Common/Actions/ActionModifyVisibility.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"

namespace Kiv::Gameplay {

void ActionModifyVisibility::apply()
{
    // The GUID a reference held before its lookup (0 for a weak handle).
    const uint64_t fromGuid = mpFromActor.isGuid() ? mpFromActor.guid() : 0;
    // Read before resolve, since a reference may no longer hold a GUID afterwards and the log
    // below reports the original one.
    const uint64_t toGuid = mpToActor.isGuid() ? mpToActor.guid() : 0;
    CActor* from = mpFromActor.resolve();
    if (!from)
        KIV_LOG(Kiv::Base::kLogError, "No actor was found for mpFromActor in ActionModifyVisibility for GUID:%llu",
                static_cast<unsigned long long>(fromGuid));
    CActor* to = mpToActor.resolve();
    if (!to)
        KIV_LOG(Kiv::Base::kLogError, "No actor was found for mpToActor in ActionModifyVisibility for GUID:%llu",
                static_cast<unsigned long long>(toGuid));
    // The return waits until both lookups are done, so two missing actors give two log lines.
    if (!from || !to)
        return;
    const uint32_t visibility = mVisibility;
    sendToChildren(from, kMsgModifyVisibility, to, visibility);
}

void ActionModifyVisibility::replicate()
{
    // The observer's stored GUID while unresolved, else its world id.
    const bool unresolved = mpFromActor.isGuid();
    const uint64_t stored = mpFromActor.guid();
    CActor* from = mpFromActor.resolve();
    const uint64_t fromId = unresolved || !from ? stored : getWorldId(from);
    // An id of 0 skips the peer lookup and ends in the return below.
    const PeerInfo* peer = fromId ? PeerInfoManager::findByActor(fromId) : nullptr;
    if (!peer)
        return;
    CActor* to = mpToActor.resolve();
    if (!from || !to)
        return;
    sendModifyVisibility(peer->mPeerId, getWorldId(from), getWorldId(to), mVisibility);
}

} // namespace Kiv::Gameplay
