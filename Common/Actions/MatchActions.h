#pragma once
// Setting up a match and keeping the per-player match records in step: the
// game mode, the player's readiness and links, rating, statistics, assists,
// scores, the capture of capture points and conquest points.
#include "Common/Actions/GameActionFrame.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Kiv::Gameplay {
class CActor;
class CTeam;
class CGameSession;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class CCapturePoint;

// Whether the actor is the actor of one of the four player slots of the
// session (slot 0 the host's player).
bool isLocalSlotActor(const Kiv::Gameplay::CActor* actor);

// Creates the game mode of a definition (the FNV-1a hash of its symbol)
// under the first game session: the level with its game-mode actor, the
// teams (each with its script memory), the level tags and, on the server,
// the match keeper, slot 0's stored team, the level logics and the rest of
// the mode's content. Then "gameEvent_onLevelCreated" (const uint32_t* the
// definition id) and kOnGameModeCreated (no argument), and kMsgStartCamps
// to the whole level subtree. A receiver gives the level it creates the
// sender's level world id.
class ActionGameModeCreate : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 160;
    static constexpr uint32_t kPacketSize = 14;
    static constexpr uint32_t kOnLevelCreated = Kiv::Base::hashFnv1a("gameEvent_onLevelCreated");
    static constexpr uint32_t kOnGameModeCreated = 0x61db16fc;
    static constexpr uint32_t kMsgStartCamps = 0x23ed04d9;
    // The level variable that takes the action's flag byte.
    static constexpr uint32_t kFlagVariable = 0x387d39f0;

    explicit ActionGameModeCreate(uint32_t definitionId = 0, uint8_t flag = 0, uint64_t levelWorldId = 0)
        : mDefinitionId(definitionId), mFlag(flag), mLevelWorldId(levelWorldId)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
    // The packet for a level (its world id, 0 for none) of the definition.
    static void writePacket(uint8_t (&packet)[kPacketSize], uint64_t levelWorldId, uint32_t definitionId);

    uint32_t mDefinitionId = 0;
    uint8_t mFlag = 0;
    uint64_t mLevelWorldId = 0;
    // Working fields of apply.
    Kiv::Gameplay::CGameSession* mpSession = nullptr;
    Kiv::Gameplay::WeakHandle mLevel;
};

// Logs the player's UUID and raises kOnPlayerReady (const char* UUID).
class ActionNotifyPlayerReady : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kOnPlayerReady = Kiv::Base::hashFnv1a("gameEvent_onPlayerReady");
    static constexpr uint32_t kPacketId = 225;
    static constexpr uint32_t kPacketSize = 39;
    static constexpr uint32_t kUuidSize = 37;

    ActionNotifyPlayerReady() = default;
    explicit ActionNotifyPlayerReady(std::string uuid) : mUuid(std::move(uuid)) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    std::string mUuid;
};

// Tells the server that the local player's actor (A) knows another
// player's actor (B); only B travels. Apply sends kMsgLink with B to A's
// direct children.
class ActionLinkPlayerActor : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kMsgLink = 0x2f49058f;
    static constexpr uint32_t kPacketId = 193;
    static constexpr uint32_t kPacketSize = 10;

    ActionLinkPlayerActor() = default;
    ActionLinkPlayerActor(ActorRef actor, ActorRef actor2) : mActor(actor), mActor2(actor2) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;  // the local player's actor
    ActorRef mActor2; // the other player's actor
};
using ActionGamePacket193 = ActionLinkPlayerActor;

class ActionInitElo : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 165;
    static constexpr uint32_t kPacketSize = 14;

    ActionInitElo() = default;
    explicit ActionInitElo(ActorRef actor, float rating = 0.0f) : mActor(actor), mRating(rating) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    float mRating = 0.0f;
};

// Empties the player's statistics: mode 0 the run set, 1 the profile set, 2
// both.
class ActionClearPlayerStats : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 199;
    static constexpr uint32_t kPacketSize = 11;

    ActionClearPlayerStats() = default;
    explicit ActionClearPlayerStats(ActorRef actor, int32_t mode = 0) : mActor(actor), mMode(mode) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    int32_t mMode = 0;
};

// Sends kMsgAssist (no payload) to the actor's direct children.
class ActionAwardAssist : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kMsgAssist = 0x29680544;
    static constexpr uint32_t kPacketId = 179;
    static constexpr uint32_t kPacketSize = 10;

    ActionAwardAssist() = default;
    explicit ActionAwardAssist(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
};

class ActionIncScoreValue : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 187;
    static constexpr uint32_t kPacketSize = 16;

    ActionIncScoreValue() = default;
    explicit ActionIncScoreValue(ActorRef actor, uint32_t scoreKey = 0, int8_t change = 0, uint8_t flag = 0)
        : mActor(actor), mScoreKey(scoreKey), mChange(change), mbFlag(flag)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    uint32_t mScoreKey = 0;
    int8_t mChange = 0;
    uint8_t mbFlag = 0;
};

// On the server, for a requesting actor of a player slot or a local
// player: every spawned human player actor that is down dies with the
// requester as its killer.
class ActionRequestKillActors : public Kiv::Gameplay::GameplayAction {
public:
    // The world flags every actor killed carries.
    static constexpr uint64_t kRequiredFlags = 2048;
    static constexpr uint32_t kPacketId = 221;
    static constexpr uint32_t kPacketSize = 10;

    ActionRequestKillActors() = default;
    explicit ActionRequestKillActors(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
};
using ActionGamePacket221 = ActionRequestKillActors;

// A completed capture: the capture point and the capturing team, both live
// components.
class ActionCaptureCapturePoint : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 167;
    static constexpr uint32_t kPacketSize = 11;

    ActionCaptureCapturePoint() = default;
    ActionCaptureCapturePoint(CCapturePoint* capturePoint, Kiv::Gameplay::CTeam* team)
        : mpCapturePoint(capturePoint), mpTeam(team)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    CCapturePoint* mpCapturePoint = nullptr;
    Kiv::Gameplay::CTeam* mpTeam = nullptr;
};

class ActionAddConquestPoints : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 192;
    static constexpr uint32_t kPacketSize = 11;

    ActionAddConquestPoints() = default;
    explicit ActionAddConquestPoints(ActorRef actor, int32_t points = 0) : mActor(actor), mPoints(points) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    int32_t mPoints = 0; // an i8 on the wire
};

} // namespace Kiv::Solvane
