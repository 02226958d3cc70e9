#pragma once
// The game's level-logic callback nodes. Five listen to game events on the
// game event bus and run their list with the event's actor as first handle
// (empty handles otherwise); the pickup node listens to "onPickup" of its
// own level logic. Content builds them with createCallback like the
// engine's nodes; a bus node leaves the bus when it is destroyed.
// Frame thread only.
#include "Common/Actions/HudActions.h"
#include "Common/Actions/NarrativeActions.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <cstdint>

namespace Kiv::Solvane {

// The events and what their publishers pass after the subscriber
// (kOnCloseNarrativeDialog: with the narrative actions).
// (CActor* that obtained the reward, or null).
constexpr uint32_t kOnRewardObtained = Kiv::Base::hashFnv1a("gameEvent_onRewardObtained");
// nothing.
constexpr uint32_t kOnLoadedGameState = Kiv::Base::hashFnv1a("gameEvent_onLoadedGameState");
// nothing.
constexpr uint32_t kOnAllActorsReady = Kiv::Base::hashFnv1a("gameEvent_onAllActorsReady");
// The level event of a collected pickup: LevelEventArgs {collector, the
// pickup's owner, the collector's CTeam}.
constexpr uint32_t kOnPickup = Kiv::Base::hashFnv1a("onPickup");
static_assert(kOnPickup == 0xbfe372ec);

using RewardObtainedHandler = void (*)(void* subscriber, Kiv::Gameplay::CActor* actor);
using CloseHudElementHandler = void (*)(void* subscriber, uint32_t elementId, Kiv::Gameplay::CActor* actor);

// A node on the game event bus: leaves it when destroyed.
class GameEventCallback : public Kiv::Gameplay::LevelLogicCallback {
public:
    using LevelLogicCallback::LevelLogicCallback;
    ~GameEventCallback() override;
};

class LevelLogicCallback_CloseNarrativeDialog : public GameEventCallback {
public:
    explicit LevelLogicCallback_CloseNarrativeDialog(Kiv::Gameplay::CLevelLogic* owner) : GameEventCallback(owner) {}
    void attach(Kiv::Gameplay::CLevelLogic* owner) override;
};

class LevelLogicCallback_RoomRewardObtained : public GameEventCallback {
public:
    explicit LevelLogicCallback_RoomRewardObtained(Kiv::Gameplay::CLevelLogic* owner) : GameEventCallback(owner) {}
    void attach(Kiv::Gameplay::CLevelLogic* owner) override;
};

class LevelLogicCallback_LoadedGameState : public GameEventCallback {
public:
    explicit LevelLogicCallback_LoadedGameState(Kiv::Gameplay::CLevelLogic* owner) : GameEventCallback(owner) {}
    void attach(Kiv::Gameplay::CLevelLogic* owner) override;
};

// Runs only for the closing of its own element.
class LevelLogicCallback_ClosedHudElement : public GameEventCallback {
public:
    LevelLogicCallback_ClosedHudElement(Kiv::Gameplay::CLevelLogic* owner, uint32_t elementId)
        : GameEventCallback(owner), mElementId(elementId)
    {
    }
    void attach(Kiv::Gameplay::CLevelLogic* owner) override;

    uint32_t mElementId;
};

class LevelLogicCallback_AllPlayersReady : public GameEventCallback {
public:
    explicit LevelLogicCallback_AllPlayersReady(Kiv::Gameplay::CLevelLogic* owner) : GameEventCallback(owner) {}
    void attach(Kiv::Gameplay::CLevelLogic* owner) override;
};

// Runs with the event's arguments as they stand. The level's team is the
// CTeam whose team is that of the logic's delegate (a CTeam, or an actor's
// team); none without a delegate or for team 255. With mbSameTeamOnly it
// runs only when that team exists and the collector's team handle is live
// and designates it; with mbOtherTeamOnly only when that team exists and
// the collector's team handle does not designate it. A stale team handle
// counts as empty.
class LevelLogicCallback_Pickup : public Kiv::Gameplay::LevelLogicCallback {
public:
    explicit LevelLogicCallback_Pickup(Kiv::Gameplay::CLevelLogic* owner) : LevelLogicCallback(owner) {}
    void attach(Kiv::Gameplay::CLevelLogic* owner) override;

    uint8_t mbSameTeamOnly = 0;
    uint8_t mbOtherTeamOnly = 0;
};

} // namespace Kiv::Solvane
