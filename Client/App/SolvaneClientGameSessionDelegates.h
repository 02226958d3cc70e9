#pragma once
// The game's two session delegates. Local co-op: this process is server and
// client at once and holds the authority; the players of the local slots
// play on this device. Online (MP): a client of a remote server. Each runs
// its role's session set-up when made (startSession, which sets the roles
// and registers the game's and the client's blocks) and undoes it when
// destroyed, so every session registers afresh.
#include "Client/App/LocalSessionStart.h"
#include "Client/App/SolvaneClientGameSessionDelegate.h"
#include "Client/Models/DifficultyModel.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class PeerInfo;
}

namespace Kiv::Solvane {

// The co-op flags word of the local slots: 2, 4 and 8 for slots 1, 2 and 3.
uint32_t coopSlotFlags(const std::vector<uint32_t>& localSlots);

class SolvaneClientGameSessionDelegateLocalCoop : public SolvaneClientGameSessionDelegate {
public:
    // The local player slots that play, in order (slot 0 alone by default).
    explicit SolvaneClientGameSessionDelegateLocalCoop(std::vector<uint32_t> localSlots = {0});
    ~SolvaneClientGameSessionDelegateLocalCoop() override;

    // Every player plays on this device.
    bool isLocalSession() const override { return true; }
    // Attach, then the match starts: each mode the session starts (a mode
    // switch starts the session again) is created here with the save
    // applied.
    void start(Session* session, const char* modeName, const char* extra) override;
    // The level of the mode, keyed by its symbol's hash (0 for none), once
    // per start of the session: a begin after the start changes nothing.
    void startConnection() override;
    // The run's rules take the play difficulty, then a player actor for
    // each local slot: slot 0's player is named with the network player id,
    // the others "Player N"; then
    // "gameEvent_onAllActorsReady". False (leave reason 1) when slot 0 gets
    // no actor.
    bool initialisePlayers(uint8_t& leaveReason) override;

    const std::vector<uint32_t>& localSlots() const { return mLocalSlots; }
    bool isCoop() const { return mbCoop; }

    static constexpr uint32_t kOnDifficultyChanged = Kiv::Base::hashFnv1a("gameEvent_onDifficultychanged");
    // The input device of the keyboard; while it plays for a local slot it
    // is the engine's keyboard player.
    static constexpr uint8_t kKeyboardDevice = 7;
    // The name and flags of a player actor that a spawn hands this session.
    static constexpr const char* kSpawnedPlayerName = "Anonymous";

private:
    // "gameEvent_onSetPlayerActor": the actor becomes the player of its
    // local slot (slot 0 when it has none), named kSpawnedPlayerName with
    // empty gear and the local player's flags, and connects
    // ("gameEvent_onPlayerConnect" with its world id and 1).
    static void onSetPlayerActor(void* self, Kiv::Gameplay::CActor* actor);
    // "gameEvent_onPreDestroyActor": the actor's visibility group goes back
    // to the free groups.
    static void onPreDestroyActor(void* self, Kiv::Gameplay::CActor* actor);
    // "gameEvent_onDifficultychanged": the run's rules take the play
    // difficulty.
    static void onDifficultyChanged(void* self);

    LocalSessionStart mLocalStart;
    std::vector<uint32_t> mLocalSlots;
    bool mbCoop = false;
    bool mbModeCreated = false; // since the session's last start
    uint32_t mFilledSlots = 0; // bit per slot this delegate filled
};

// What the coordinator hands an online match.
struct OnlineMatchParams {
    std::string mSessionName;
    std::string mSessionData;
    std::string mHost;
    uint32_t mPort = 0;
    bool mbFlagA = false;
    bool mbMatchVisible = false;
    std::vector<int32_t> mTeams; // the first is this client's
    std::vector<uint32_t> mLocalSlots{0};
    std::string mPlayerName; // "" until the player names themself
    // The hero chosen for the match, which the player's set-up names to
    // the server; 0 leaves the saved game's.
    uint32_t mHeroId = 0;
};

class SolvaneClientGameSessionDelegateMP : public SolvaneClientGameSessionDelegate {
public:
    // The local player leaves for this reason when a save is asked for
    // without the authority.
    static constexpr uint8_t kLeaveNoAuthority = 8;
    static constexpr uint32_t kOnUpdateMatchVisibility = Kiv::Base::hashFnv1a("gameEvent_onUpdateMatchVisibility");

    explicit SolvaneClientGameSessionDelegateMP(OnlineMatchParams params = {});
    // A slot 0 this session filled is emptied: its actor was the match's.
    ~SolvaneClientGameSessionDelegateMP() override;

    // Attach, then the simulation resumes.
    void start(Session* session, const char* modeName, const char* extra) override;
    // Detach; the connection closes unless the session only switches its
    // mode.
    void stop(Session* session) override;
    // The local peer's arrival: the match waits ("gameEvent_onMatchStatePre").
    void onPeerJoined(Session* session, uint32_t peerId) override;
    // Connects to the match server with the match's host, port, session
    // name and data.
    void startConnection() override;
    // "PktInitializePlayer" to every peer.
    bool initialisePlayers(uint8_t& leaveReason) override;

    const char* sessionName() const override { return mParams.mSessionName.c_str(); }
    const char* sessionData() const override { return mParams.mSessionData.c_str(); }
    const char* sessionUuid() const override { return mSessionUuid.c_str(); }
    bool matchVisibility() const override { return mParams.mbMatchVisible; }
    // The name the server is told: the Game Center alias, else the match's
    // player name, else the stored player name, else "Anonymous#0000".
    std::string displayName() const;
    int32_t team() const { return mTeam; }

private:
    // The local player leaves the match, locally, for kLeaveNoAuthority.
    void refuseGameState() override;
    static void onPlayerConnect(void* self);
    static void onUpdateMatchVisibility(void* self, uint8_t visible);
    // "onPeerInfoChanged": the local peer's actor is set up as the player
    // of slot 0 and learns every other peer's actor; a remote peer's actor
    // is linked to the local player's. Nothing for a peer without a live
    // actor.
    static void onPeerInfoChanged(void* self, Kiv::Gameplay::PeerInfo* peer);

    OnlineMatchParams mParams;
    std::string mSessionUuid;
    int32_t mTeam = 0;
    bool mbFilledFirstSlot = false; // the local peer's actor plays as slot 0
};

} // namespace Kiv::Solvane
