#pragma once
// What the game's session delegates share: the match start one world frame
// after the level is created ("gameEvent_onLevelCreated": the match goes in
// progress, "gameEvent_onMatchStateInProgress" is published and the players
// are initialised) and the local player's readiness announced 10 frames
// after that; the camera's modes at creation (3) and at the match start (2);
// the first local player spawn; the player actors the coordinator adds. A
// failed player initialisation makes the local player leave instead of
// announcing readiness. The local co-op and online delegates derive from it.
//
// Both delegates save and load the run state on "gameEvent_SaveGameState"
// and "gameEvent_LoadGameState" through the progression model.
//
// It keeps a log of the calls the session makes to it. For the match keeper
// it knows no host peer id and keeps the second since which the host is gone.
// From the first level set until stop it holds the animation manager's
// keep-alive scope, so clips released during the session stay loaded.
#include "Common/Helpers/MatchHost.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/GameSessionDelegate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {
class GameStateRecord;
}

namespace Kiv::Solvane {

class SolvaneClientGameSessionDelegate : public Kiv::Gameplay::GameSessionDelegate, public MatchHostDelegate {
public:
    using Session = Kiv::Gameplay::CGameSession;

    SolvaneClientGameSessionDelegate() = default;
    ~SolvaneClientGameSessionDelegate() override = default;

    void start(Session* session, const char* modeName, const char* extra) override;
    void stop(Session* session) override;
    void gameOperation1() override {}
    void gameOperation2() override {}
    void update(Session* session) override;
    void gameOperation3() override {}
    void gameOperation4() override {}
    void gameOperation5() override {}
    void gameOperation6() override {}
    void gameOperation7() override {}
    void gameOperation8() override {}
    void onPeerJoined(Session* session, uint32_t peerId) override;
    void onPlayerLeft(Session* session, uint32_t peerId) override;
    void onLevelSet(Session* session) override;
    void onLevelDestroyed(Session* session) override;
    void onLevelSetAgain(Session* session) override;
    void onSwitchMode(Session* session, const char* modeName) override;
    void onWorldSyncComplete(Session* session) override;
    void onMatchStateChanged(Session* session, uint32_t oldState, uint32_t newState) override;
    void gameOperation9() override {}
    void gameOperation10() override {}
    void gameOperation11() override {}
    void gameOperation12() override {}
    const char* levelName() const override { return mLevelName.c_str(); }

    // Game events of the session (FNV-1a of "gameEvent_" and the name).
    static constexpr uint32_t kOnMatchStateInProgress = 0x1485de01;
    static constexpr uint32_t kOnAllActorsReady = 0x099ed2b7;
    static constexpr uint32_t kOnResumeSimulation = 0x262e315b;
    static constexpr uint32_t kOnMatchStatePre = 0x461129f6;
    static constexpr uint32_t kOnMatchStatePost = 0x2268a497;
    static constexpr uint32_t kOnPlayerConnect = 0xe9a557f4;
    static constexpr uint32_t kLoadGameState = Kiv::Base::hashFnv1a("gameEvent_LoadGameState");
    // The world flag every player actor carries.
    static constexpr uint64_t kPlayerActorFlag = 0x100000;
    // Readiness follows the match start by this many world frames.
    static constexpr uint64_t kReadyDelayFrames = 10;

    // Called by the coordinator: the actor follows the camera and is one of
    // the session's players (once; a second call changes nothing).
    void addPlayer(Kiv::Gameplay::CActor* actor);
    // The player quits an online match: on a remote client only, the leave
    // request of the local player is posted to the server.
    void requestLeave();
    // The player actor's set-up: the local player slot, a link to the first
    // player, the camera's target (slot 0), a reveal of the level fog (one
    // CFogOfWarRep, while there is a level fog) and the player flag; then it
    // is one of the session's players.
    void setUpPlayerActor(Kiv::Gameplay::CActor* actor, uint32_t slot);

    // Whether the match start or the readiness is due, and at which frame.
    bool levelCreatedFrameSet() const { return mbLevelCreatedFrameSet; }
    bool readyFrameSet() const { return mbReadyFrameSet; }
    uint64_t readyFrame() const { return mReadyFrame; }
    size_t playerCount() const { return mPlayers.size(); }

    std::string hostPeerId() const override { return {}; }
    uint64_t loadHostGoneSince() const override { return mHostGoneSince; }
    void saveHostGoneSince(uint64_t second) override { mHostGoneSince = second; }

    // The calls so far, one line each ("onPeerJoined 3"); updates are
    // counted instead.
    const std::vector<std::string>& calls() const { return mCalls; }
    uint64_t updateCount() const { return mUpdates; }
    const std::string& modeName() const { return mModeName; }

protected:
    // "gameEvent_onLevelCreated" and "gameEvent_onLocalPlayerActorSpawn".
    static void onLevelCreated(void* self, const uint32_t* definitionId);
    static void onLocalPlayerActorSpawn(void* self, Kiv::Gameplay::CActor* actor);
    // "gameEvent_SaveGameState" (the state, 1 when it came from another
    // machine, the save's argument): a state made on this machine, or one
    // the progression model accepts, is saved with the argument (the
    // to-cloud flag); any other goes to refuseGameState. Nothing without a
    // state.
    static void onSaveGameState(void* self, GameStateRecord* state, int32_t received, uint32_t argument);
    // "gameEvent_LoadGameState": the progression model's state into the
    // running game's state.
    static void onLoadGameState(void* self);
    // A state from another machine that the progression model refuses.
    virtual void refuseGameState() {}

    std::vector<Kiv::Gameplay::WeakHandle> mPlayers;
    std::string mLevelName;
    bool mbAwaitingLocalSpawn = true;
    // The world frame of the level's creation and of the readiness; each is
    // kept beside a flag, as the world's frames count from 0.
    uint64_t mLevelCreatedFrame = 0;
    bool mbLevelCreatedFrameSet = false;
    uint64_t mReadyFrame = 0;
    bool mbReadyFrameSet = false;

private:
    std::vector<std::string> mCalls;
    uint64_t mUpdates = 0;
    std::string mModeName;
    uint64_t mHostGoneSince = 0;
    bool mbKeepingClips = false;
    // The first start loaded the saved progression; a mode switch's start
    // goes on from the running game's state.
    bool mbProgressionLoaded = false;
};

} // namespace Kiv::Solvane
