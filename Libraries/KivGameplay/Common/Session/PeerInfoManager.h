#pragma once
// The peer table of a networked game: one record per peer with its router
// connection id, its player UUID, the actor it controls and when it joined.
// It exists while a networked world runs (networkStart to networkStop);
// without it every lookup answers null and every change does nothing.
// Frame thread only.
#include "KivBase/Strings/String.h"

#include <cstdint>

namespace Kiv::Gameplay {

class Connection;

class PeerInfo {
public:
    PeerInfo() = default;
    PeerInfo(const PeerInfo&) = default;
    PeerInfo& operator=(const PeerInfo&) = default;
    virtual ~PeerInfo() = default;

    // A new record with every field copied; null when memory runs out.
    virtual PeerInfo* clone() const;
    virtual PeerInfo* info() { return this; }
    // The record itself when the peer is reached through a connection of its
    // own; null here: a client reaches every peer through the server.
    virtual PeerInfo* directPeer() { return nullptr; }

    int32_t mPeerId = -1;
    Kiv::Base::String mUuid; // empty until the peer identified itself
    uint64_t mActor = 0;     // world id of the controlled actor; 0 for none
    int64_t mJoinTime = 0;   // wall clock seconds when it entered the table
    // The connection the peer is served through (for the local player on a
    // client: the server connection); not owned, closed with the peer when a
    // removal asks for it.
    Connection* mpConnection = nullptr;
    // A further closable handle, closed whenever the record goes.
    Connection* mpSecondConnection = nullptr;
    bool mbIsLocal = false;

    // The record's connection is set and open.
    static bool connectionOpen(const PeerInfo* record);
};

class PeerInfoManager {
public:
    static PeerInfoManager* instance();

    // Closes (removes) every peer reached directly that has not identified
    // itself once its join time plus the time-out has passed.
    static void update();
    // Appends a clone of the template with the given id, joined now. Refused
    // when a record has the template's non-empty UUID or the table is full.
    static bool addPeer(int32_t peerId, const PeerInfo& peerTemplate);
    // Removes the first record with the id; the last record takes its place.
    // With `close` the record's connection is closed first. The second
    // connection is always closed.
    static bool removePeer(int32_t peerId, bool close = false);
    // Closes every open connection of the records (last to first) and
    // deletes them.
    static void removeAll();
    static void setServerConnection(Connection* connection);
    static Connection* serverConnection();
    // Null for an empty UUID or actor 0.
    static PeerInfo* findByUuid(const Kiv::Base::String& uuid);
    static PeerInfo* findByActor(uint64_t actor);
    // The directPeer of the first record with the actor (null for actor 0):
    // where a packet for the actor's controller goes.
    static PeerInfo* directPeerByActor(uint64_t actor);
    static PeerInfo* infoById(int32_t peerId);
    // The first record that is this process's own player, and its actor (0
    // without one).
    static PeerInfo* localPeer();
    static uint64_t localPeerActor();
    static uint32_t peerCount();
    static PeerInfo* peerAt(uint32_t index);

private:
    friend bool networkStart(int32_t timeoutSeconds, int32_t maximumPeers);
    friend void networkStop();

    PeerInfoManager(int32_t timeoutSeconds, int32_t maximumPeers);
    ~PeerInfoManager();
    PeerInfoManager(const PeerInfoManager&) = delete;
    PeerInfoManager& operator=(const PeerInfoManager&) = delete;

    bool grow();
    void deleteAll();

    Connection* mpServerConnection = nullptr;
    PeerInfo** mpPeers = nullptr;
    uint32_t mCount = 0;
    uint32_t mCapacity = 0;
    int32_t mTimeoutSeconds;
    int32_t mMaximumPeers; // negative: no limit
};

// Creates the manager with an empty table (a maximum below 0 means no limit).
// False when memory runs out; true when one exists already.
bool networkStart(int32_t timeoutSeconds, int32_t maximumPeers);
// Closes every peer's connections from the last record to the first, frees
// them, then the manager.
void networkStop();
bool networkExists();
// PeerInfoManager::update when a manager exists.
void networkUpdate();

} // namespace Kiv::Gameplay
