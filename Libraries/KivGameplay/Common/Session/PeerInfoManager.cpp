/*
 * Keeps the peer records of a networked game in one growable pointer array, reached through a
 * single manager pointer that networkStart sets and networkStop clears. The table owns clones of
 * the records added to it, while connections are only referenced and closed. Records fill the
 * first mCount slots without gaps, and a removal moves the last one into the hole, so an index or
 * the order of records holds only until the next removal.
 */
#include "KivGameplay/Common/Session/PeerInfoManager.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Time/Clock.h"
#include "KivGameplay/Common/Networking/Connection.h"

#include <new>

namespace Kiv::Gameplay {

namespace {

PeerInfoManager* gManager = nullptr;

void closeIfOpen(Connection* connection)
{
    if (connection && connection->isOpen())
        connection->closeNow();
}

} // namespace

// addPeer copies through this virtual call, so a derived record that overrides it is stored whole
// rather than cut down to a PeerInfo.
PeerInfo* PeerInfo::clone() const { return new (std::nothrow) PeerInfo(*this); }

bool PeerInfo::connectionOpen(const PeerInfo* record)
{
    return record && record->mpConnection && record->mpConnection->isOpen();
}

PeerInfoManager::PeerInfoManager(int32_t timeoutSeconds, int32_t maximumPeers)
    : mTimeoutSeconds(timeoutSeconds), mMaximumPeers(maximumPeers)
{
}

PeerInfoManager::~PeerInfoManager()
{
    deleteAll();
    Kiv::Base::memFreeArray(mpPeers);
}

void PeerInfoManager::deleteAll()
{
    while (mCount) {
        // The count drops and the slot is cleared before the connections close, so a lookup made
        // during closeNow no longer finds this record.
        PeerInfo* peer = mpPeers[--mCount];
        mpPeers[mCount] = nullptr;
        closeIfOpen(peer->mpSecondConnection);
        closeIfOpen(peer->mpConnection);
        delete peer;
    }
}

bool networkStart(int32_t timeoutSeconds, int32_t maximumPeers)
{
    // A second start keeps the running manager with its first time-out and limit; the new
    // arguments are ignored.
    if (gManager)
        return true;
    gManager = new (std::nothrow) PeerInfoManager(timeoutSeconds, maximumPeers);
    if (!gManager) {
        KIV_LOG(Kiv::Base::kLogError, "networkStart out of memory");
        return false;
    }
    return true;
}

void networkStop()
{
    PeerInfoManager* manager = gManager;
    // Cleared before the delete, so lookups made while the destructor closes connections already
    // find no manager.
    gManager = nullptr;
    delete manager;
}

bool networkExists() { return gManager != nullptr; }

void networkUpdate() { PeerInfoManager::update(); }

PeerInfoManager* PeerInfoManager::instance() { return gManager; }

void PeerInfoManager::update()
{
    PeerInfoManager* manager = gManager;
    if (!manager || !manager->mCount)
        return;
    const int64_t now = Kiv::Base::timeNow();
    // Note the ids first: a removal moves records around.
    int32_t* expired = static_cast<int32_t*>(Kiv::Base::memAllocArray(manager->mCount * sizeof(int32_t)));
    // Without the scratch array nothing is removed this time; overdue records stay and are tested
    // again on the next update.
    if (!expired)
        return;
    uint32_t expiredCount = 0;
    for (uint32_t i = 0; i < manager->mCount; ++i) {
        PeerInfo* peer = manager->mpPeers[i];
        // The limit is inclusive: with a join time of 1000 and a time-out of 30, an unidentified
        // direct peer goes at 1030, not at 1029.
        if (peer->directPeer() && peer->mUuid.empty() && now >= peer->mJoinTime + manager->mTimeoutSeconds) {
            KIV_LOG(Kiv::Base::kLogInfo, "PeerInfoManager::update closing timed out connection peer=%d", peer->mPeerId);
            expired[expiredCount++] = peer->mPeerId;
        }
    }
    for (uint32_t i = 0; i < expiredCount; ++i)
        removePeer(expired[i], true);
    Kiv::Base::memFreeArray(expired);
}

bool PeerInfoManager::addPeer(int32_t peerId, const PeerInfo& peerTemplate)
{
    PeerInfoManager* manager = gManager;
    if (!manager)
        return false;
    // An empty UUID finds nothing here, so several peers that have not identified themselves can
    // be in the table together.
    if (findByUuid(peerTemplate.mUuid))
        return false;
    // A maximum of 0 refuses every peer; a negative one skips the test.
    if (manager->mMaximumPeers >= 0 && manager->mCount >= uint32_t(manager->mMaximumPeers))
        return false;
    if (manager->mCount == manager->mCapacity && !manager->grow())
        return false;
    PeerInfo* peer = peerTemplate.clone();
    if (!peer) {
        KIV_LOG(Kiv::Base::kLogError, "PeerInfoManager::addPeer out of memory");
        return false;
    }
    peer->mJoinTime = Kiv::Base::timeNow();
    peer->mPeerId = peerId;
    manager->mpPeers[manager->mCount++] = peer;
    return true;
}

bool PeerInfoManager::removePeer(int32_t peerId, bool close)
{
    PeerInfoManager* manager = gManager;
    if (!manager)
        return false;
    for (uint32_t i = 0; i < manager->mCount; ++i) {
        PeerInfo* peer = manager->mpPeers[i];
        if (peer->mPeerId != peerId)
            continue;
        if (close && peer->mpConnection)
            peer->mpConnection->closeNow();
        closeIfOpen(peer->mpSecondConnection);
        // With records A, B, C, D, removing B leaves A, D, C. When the record is itself the last,
        // it is copied onto itself and the next line clears the slot.
        manager->mpPeers[i] = manager->mpPeers[--manager->mCount];
        manager->mpPeers[manager->mCount] = nullptr;
        delete peer;
        return true;
    }
    return false;
}

void PeerInfoManager::removeAll()
{
    if (gManager)
        gManager->deleteAll();
}

void PeerInfoManager::setServerConnection(Connection* connection)
{
    if (gManager)
        gManager->mpServerConnection = connection;
}

Connection* PeerInfoManager::serverConnection() { return gManager ? gManager->mpServerConnection : nullptr; }

PeerInfo* PeerInfoManager::findByUuid(const Kiv::Base::String& uuid)
{
    PeerInfoManager* manager = gManager;
    if (!manager || uuid.empty())
        return nullptr;
    for (uint32_t i = 0; i < manager->mCount; ++i) {
        if (manager->mpPeers[i]->mUuid == uuid)
            return manager->mpPeers[i];
    }
    return nullptr;
}

PeerInfo* PeerInfoManager::findByActor(uint64_t actor)
{
    PeerInfoManager* manager = gManager;
    if (!manager || actor == 0)
        return nullptr;
    for (uint32_t i = 0; i < manager->mCount; ++i) {
        if (manager->mpPeers[i]->mActor == actor)
            return manager->mpPeers[i];
    }
    return nullptr;
}

PeerInfo* PeerInfoManager::directPeerByActor(uint64_t actor)
{
    PeerInfo* peer = findByActor(actor);
    return peer ? peer->directPeer() : nullptr;
}

PeerInfo* PeerInfoManager::infoById(int32_t peerId)
{
    PeerInfoManager* manager = gManager;
    if (!manager)
        return nullptr;
    for (uint32_t i = 0; i < manager->mCount; ++i) {
        if (manager->mpPeers[i]->mPeerId == peerId)
            return manager->mpPeers[i]->info();
    }
    return nullptr;
}

PeerInfo* PeerInfoManager::localPeer()
{
    PeerInfoManager* manager = gManager;
    if (!manager)
        return nullptr;
    for (uint32_t i = 0; i < manager->mCount; ++i) {
        // info() is virtual and its result may be null, so the local flag is read from that result
        // and not from the table entry.
        PeerInfo* info = manager->mpPeers[i]->info();
        if (info && info->mbIsLocal)
            return info;
    }
    return nullptr;
}

uint64_t PeerInfoManager::localPeerActor()
{
    const PeerInfo* peer = localPeer();
    return peer ? peer->mActor : 0;
}

uint32_t PeerInfoManager::peerCount() { return gManager ? gManager->mCount : 0; }

PeerInfo* PeerInfoManager::peerAt(uint32_t index)
{
    return gManager && index < gManager->mCount ? gManager->mpPeers[index] : nullptr;
}

bool PeerInfoManager::grow()
{
    // Capacities run 8, 16, 32 and so on. The old array is released only after the new one is
    // filled, so a failed allocation leaves the table as it was.
    const uint32_t capacity = mCapacity ? mCapacity * 2 : 8;
    auto* peers = static_cast<PeerInfo**>(Kiv::Base::memAllocArray(size_t(capacity) * sizeof(PeerInfo*)));
    if (!peers) {
        KIV_LOG(Kiv::Base::kLogError, "PeerInfoManager::addPeer out of memory");
        return false;
    }
    for (uint32_t i = 0; i < mCount; ++i)
        peers[i] = mpPeers[i];
    Kiv::Base::memFreeArray(mpPeers);
    mpPeers = peers;
    mCapacity = capacity;
    return true;
}

} // namespace Kiv::Gameplay
