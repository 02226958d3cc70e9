#pragma once
// Match-wide state carried between the machines of a session: a player's
// saved game state, the host player, the simulation speed, the match's
// visibility, the boss bar, the arena challenge chosen, play menu
// requests and giving up the run.
#include "Common/Actions/GameActionFrame.h"
#include "Common/Models/GameStateRecord.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Solvane {

// Carries a game state to the peer that controls the actor: replicate sends
// it as "PktSaveGameState" (see SaveRecordPackets.h). mbReceived is 1 when
// rebuilt from a packet; mOption is passed through to the event.
class ActionSaveGameState : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 198;
    static constexpr uint32_t kHeaderSize = 10;

    ActionSaveGameState() = default;
    explicit ActionSaveGameState(ActorRef actor) : mActor(actor) {}
    ActionSaveGameState(ActorRef actor, const GameStateRecord& state) : mActor(actor), mState(state) {}
    ActionSaveGameState(const GameStateRecord& state, uint8_t received, uint8_t option)
        : mState(state), mbReceived(received), mOption(option)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    GameStateRecord mState;
    uint16_t mRecordSize = 0;
    uint8_t mbReceived = 0;
    uint8_t mOption = 0;
};

class ActionNotifyBecomingHost : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 218;
    static constexpr uint32_t kPacketSize = 10;

    ActionNotifyBecomingHost() = default;
    explicit ActionNotifyBecomingHost(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
};

class ActionSetSimulationSpeed : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 215;
    static constexpr uint32_t kPacketSize = 6;

    explicit ActionSetSimulationSpeed(float speed = 1.0f) : mSpeed(speed) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    float mSpeed = 1.0f;
};

class ActionUpdateMatchVisibility : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 172;
    static constexpr uint32_t kPacketSize = 3;

    explicit ActionUpdateMatchVisibility(uint8_t visibility = 0) : mVisibility(visibility) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint8_t mVisibility = 0;
};

class ActionPlayMenuRequest : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 171;
    static constexpr uint32_t kPacketSize = 3;

    explicit ActionPlayMenuRequest(uint8_t value = 0) : mValue(value) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint8_t mValue = 0;
};
using ActionGamePacket171 = ActionPlayMenuRequest;
// The play menu's ask to make the match public (value 1); the session
// answers with "PktUpdateMatchVisibility".
using ActionRequestMatchVisibility = ActionPlayMenuRequest;

// Gives up the run for the whole match. Apply, on the server only: when the
// actor is one of the players' heroes (an actor with a player record), every
// player's hero dies, which ends the run as a defeat. Replicate: packet 221
// (the actor's 48-bit world id), for the server.
class ActionGiveUpRun : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 221;
    static constexpr uint32_t kPacketSize = 10;

    ActionGiveUpRun() = default;
    explicit ActionGiveUpRun(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
};

class ActionSelectArenaChallenge : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 231;
    static constexpr uint32_t kPacketSize = 6;

    explicit ActionSelectArenaChallenge(uint32_t challengeId = 0) : mChallengeId(challengeId) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint32_t mChallengeId = 0;
};
using ActionGamePacket231 = ActionSelectArenaChallenge;

// Shows the boss bar for the boss; without one it closes the bar.
class ActionHUDBossHealth : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 209;
    static constexpr uint32_t kPacketSize = 10;

    ActionHUDBossHealth() = default;
    explicit ActionHUDBossHealth(ActorRef boss) : mBoss(boss) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mBoss;
};

} // namespace Kiv::Solvane
