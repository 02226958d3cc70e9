#pragma once
// Pings on the map, a player's pet, hero accessories and the music.
#include "Common/Actions/GameActionFrame.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Kiv::Solvane {

// The music engine's commands 1 to 6: (uint8_t command, float parameter A,
// float parameter B, const char* name, int8_t parameter byte).
constexpr uint32_t kOnControlMusic = Kiv::Base::hashFnv1a("gameEvent_onControlMusic");
// A ping shown on this machine: (CActor* pinging actor or null, uint8_t kind,
// uint8_t team, const Kiv::Math::Vector3* position, float lifetime,
// uint8_t extra).
constexpr uint32_t kOnPing = Kiv::Base::hashFnv1a("gameEvent_onPing");

// A ping shown to the pinging player's team (or to all for team 0 or 255).
// A lifetime that is not above 0 becomes the kind's default: kinds 1 to 4
// last 2.5, 8, 2.5 and 2.5 seconds, any other kind 0.
class ActionGamePing : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 177;
    static constexpr uint32_t kPacketSize = 23;

    ActionGamePing() = default;
    explicit ActionGamePing(ActorRef actor, uint8_t kind = 0, uint8_t team = 0,
                            const Kiv::Math::Vector3& position = Kiv::Math::Vector3(), uint8_t extra = 0,
                            float lifetime = 0.0f);
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    static float defaultLifetime(uint8_t kind);

    ActorRef mActor;
    uint8_t mKind = 0;
    uint8_t mTeam = 0; // an i8 on the wire
    Kiv::Math::Vector3 mPosition;
    uint8_t mExtra = 0;
    float mLifetime = 0.0f;
};

// A player's ping request to the server.
class ActionRequestPing : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 178;
    static constexpr uint32_t kPacketSize = 17;

    ActionRequestPing() = default;
    explicit ActionRequestPing(ActorRef actor) : mActor(actor) {}
    ActionRequestPing(uint8_t kind, const Kiv::Math::Vector3& position, ActorRef actor)
        : mKind(kind), mPosition(position), mActor(actor)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint8_t mKind = 0;
    Kiv::Math::Vector3 mPosition;
    ActorRef mActor;
};
using ActionRequestGamePing = ActionRequestPing;

// Links a pet to its owner: mActor is the owner, mActor2 the pet. The
// owner's CPet is created when missing; an owner with a pet keeps it.
class ActionInitializePet : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 227;
    static constexpr uint32_t kPacketSize = 18;

    ActionInitializePet() = default;
    ActionInitializePet(ActorRef actor, ActorRef actor2) : mActor(actor), mActor2(actor2) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    ActorRef mActor2;
};

// Spawns a hero accessory for its owner; mCreated is the spawned actor.
// Apply raises kOnHeroAccessoryCreated (CActor* created); the created actor
// carries the instance group value and component flag bit 8, and the given
// world id when there is one. Replicate broadcasts only once that bit is set.
class ActionHeroAccessoryCreate : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 182;
    static constexpr uint32_t kPacketSize = 30;
    static constexpr uint32_t kOnHeroAccessoryCreated = 0x61efcc4b;
    static constexpr uint64_t kCreatedFlag = 0x100;

    ActionHeroAccessoryCreate() = default;
    ActionHeroAccessoryCreate(uint32_t definitionId, ActorRef owner, uint32_t spawnValue, uint32_t instanceGroup,
                              uint64_t worldId)
        : mDefinitionId(definitionId), mOwner(owner), mSpawnValue(spawnValue), mInstanceGroup(instanceGroup),
          mWorldId(worldId)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint32_t mDefinitionId = 0;
    ActorRef mOwner;
    uint32_t mSpawnValue = 0;
    uint32_t mInstanceGroup = 0;
    uint64_t mWorldId = 0; // the world id to give the created actor; 0 none
    ActorRef mCreated;
};

// A music command (1 to 6) for every machine, or for the recipient's.
class ActionControlMusic : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 188;
    static constexpr uint32_t kPacketSize = 40;
    static constexpr uint32_t kNameSize = 32;

    ActionControlMusic() = default;
    ActionControlMusic(uint8_t command, std::string name, int8_t parameter, float parameterA, float parameterB)
        : mCommand(command), mName(std::move(name)), mParameter(parameter), mParameterA(parameterA),
          mParameterB(parameterB)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint8_t mCommand = 0;
    std::string mName;
    int8_t mParameter = 0;
    float mParameterA = 0.0f; // halves on the wire
    float mParameterB = 0.0f;
    ActorRef mRecipient;
};

} // namespace Kiv::Solvane
