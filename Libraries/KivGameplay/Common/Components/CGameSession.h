#pragma once
// The single root component of a running game session. It owns the game's
// session delegate and tells it what happens to the session (start and stop,
// the level set or destroyed, peers joining and players leaving, the world
// sync, the match state, a game-mode switch); it holds the level root, the
// match state and the clock offset of the last world sync, and runs the
// mode switch and the wait for reconnecting players. Frame thread only.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Strings/String.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CLevel;
class GameSessionDelegate;

class CGameSession : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    static constexpr uint32_t kMatchStatePre = 0x057c2065;
    static constexpr uint32_t kMatchStateInProgress = 0x871cf74c;
    static constexpr uint32_t kMatchStatePost = 0x06ad6596;
    static constexpr uint32_t kMaxPendingPeers = 16;
    static constexpr uint32_t kMaxReconnectPeers = 16;
    // Game events: (the new mode name) switches the mode; the session raises
    // the other two without arguments.
    static constexpr uint32_t kEventOnSwitchMode = 0x0138bd00;
    static constexpr uint32_t kEventOnGameSessionJoined = 0x2b72553e;
    static constexpr uint32_t kEventOnGameSessionLeft = 0x3bd41936;
    // The wait for reconnecting players ends this many seconds after it began.
    static constexpr uint64_t kReconnectWaitSeconds = 31;

    // Subscribes to the mode switch; the clock offset from the world time.
    CGameSession();
    // Destroys a live level (telling the delegate), disables the action
    // queue, stops and deletes the delegate, clears the peer table.
    ~CGameSession() override;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // The first live session of the world, or null.
    static CGameSession* findLive();

    // Keeps both texts, clears the peer table, enables the action queue,
    // takes the delegate and starts it.
    void start(GameSessionDelegate* delegate, const char* modeName, const char* extra);
    // The same level again: onLevelSetAgain. Another: the old one is
    // destroyed (onLevelDestroyed), the new one becomes the session's child
    // (onLevelSet).
    void setLevel(CLevel* level);
    CLevel* getLevel();
    GameSessionDelegate* getDelegate() const { return mpDelegate; }
    // A peer is in the peer table: the delegate hears of it while a level is
    // set; otherwise it waits for the next restart (16 at most).
    void onPeerJoined(uint32_t peerId);
    void onPlayerLeft(uint32_t peerId);
    void onWorldSyncComplete();
    // A new state is kept and told to the delegate; the same does nothing.
    void setMatchState(uint32_t state);
    uint32_t getMatchState() const { return mMatchState; }
    // The world time of the last world sync, against the local wall clock.
    void setWorldSyncTime(float worldTime);
    double getClockOffset() const { return mClockOffset; }
    bool isFirstStart() const { return mbFirstStart != 0; }
    void setFirstStart(bool first) { mbFirstStart = first ? 1 : 0; }
    // Disables the action queue, then the deferred destroy.
    void destroy(uint32_t flags) override;

    // Phase 4: the mode switch, the reconnection wait, the delegate's update.
    static void update(Component* component);

    GameSessionDelegate* mpDelegate = nullptr;
    WeakHandle mLevel;
    uint32_t mMatchState = kMatchStatePre;
    double mClockOffset = 0.0;
    Kiv::Base::String mModeName;
    Kiv::Base::String mModeExtra;
    uint32_t mPendingPeers[kMaxPendingPeers] = {};
    uint32_t mPendingCount = 0;
    Kiv::Base::String mReconnectUuids[kMaxReconnectPeers];
    int32_t mReconnectCount = 0;
    uint64_t mReconnectStart = 0;
    uint8_t mbSwitchPending = 0;
    uint8_t mbFirstStart = 1;

    // Counts the updates of a mode switch; one per process.
    static uint32_t sSwitchCounter;

    // "gameEvent_onSwitchMode": ignored while a local player has an actor
    // (whoever moves that player on passes the switch on once it is gone).
    static void onSwitchMode(void* subscriber, const char* modeName);

private:
    void runUpdate();
};

} // namespace Kiv::Gameplay
