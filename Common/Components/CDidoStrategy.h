#pragma once
// The drop-in, drop-out keeper of a match on the simulating side. Every
// frame its bot strategy fills empty places with bots; once per wall-clock
// second, in an online session, it kicks players inactive or disconnected
// for too long, ends the match when the host is inactive or gone, and ends
// a match that has had no human player for too long. Created under the
// game session by the game mode, which fills its settings and installs the
// strategy.
#include "Common/Components/DidoBotStrategy.h"
#include "KivBase/Components/Component.h"

#include <cstdint>
#include <string>

namespace Kiv::Gameplay {
class CActor;
class CGameSession;
class ComponentRegistry;
}

namespace Kiv::Solvane {

class CPlayerInfo;
class GameStateRecord;

class CDidoStrategy : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // Kick reasons of the player-leave action.
    static constexpr uint8_t kReasonInactive = 2;
    static constexpr uint8_t kReasonHostLeft = 6;
    static constexpr uint64_t kHumanFlag = 0x40000;
    static constexpr uint64_t kDeadFlag = 0x800;

    // Subscribes the keeper to the game events it follows.
    CDidoStrategy();
    // Unsubscribes, then destroys the bot strategy.
    ~CDidoStrategy() override;

    // Builds the bot strategy in place and installs it (once).
    DidoBotStrategy* installBotStrategy();

    // Phase 4: the bot strategy's update, then (online only, once per
    // wall-clock second) the three checks.
    static void update(Kiv::Gameplay::Component* component);
    void checkEmptyMatch(uint64_t now);
    void checkInactivePlayers(uint64_t now);
    void checkHostPresence(uint64_t now);

    // The game session the keeper belongs to (its parent, else the world's).
    Kiv::Gameplay::CGameSession* session() const;
    // The host's peer id; empty when the session does not know it.
    std::string hostPeerId() const;

    // The strategy lives in the keeper's own storage.
    alignas(DidoBotStrategy) unsigned char mStrategyStorage[sizeof(DidoBotStrategy)] = {};
    DidoBotStrategy* mpBotStrategy = nullptr;
    uint32_t mSettings[3] = {0xffffffffu, 0xffffffffu, 0xffffffffu};
    int32_t mMinBots = 0;
    int32_t mExtraPlayers = 0;
    uint8_t mTeamMode = 0;
    uint64_t mLastTickSecond = 0;
    uint64_t mEmptySince = 0;
    uint64_t mHostGoneSince = 0;
    // Null-terminated lists of personality names.
    const char* const* mpBotPersonalities = nullptr;
    const char* const* mpTeamModeBotPersonalities = nullptr;
    uint8_t mPlayerTeam = 0;

private:
    void shutDown();
    void kick(CPlayerInfo* info, uint8_t reason);
    static void onPlayerLeave(void* self, const char* peerId, const uint64_t* avatarId, uint8_t reason);
    static void onActorPreSpawn(void* self, Kiv::Gameplay::CActor* actor, uint8_t flag);
    static void onPlayerDisconnect(void* self, const std::string* peerId);
    static void onPlayerConnect(void* self, const char* peerId, const uint64_t* avatarId, uint8_t flag);
    static void onLevelCreated(void* self, const uint32_t* definitionId);
    static void onSaveGameState(void* self, GameStateRecord* state, int32_t received, uint32_t option);
};

// Registers the class with its phase hook.
void registerDidoStrategy(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
