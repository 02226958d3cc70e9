#pragma once
// What a player earns and owns during a run: the reward ceremony, bonus
// rewards, the double-select confirmation, artifacts chosen and bought, the
// artifact cabinet's lock and the forced closing of the store.
#include "Common/Actions/GameActionFrame.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Solvane {

// Game events of these actions (their arguments in parentheses).
// (const RewardCeremonyRecord*)
constexpr uint32_t kOnPlayRewardCeremony = Kiv::Base::hashFnv1a("gameEvent_onPlayRewardCeremony");
// (CActor* or null, then the four {kind, amount} pairs as eight int32_t)
constexpr uint32_t kOnBonusRewards = Kiv::Base::hashFnv1a("gameEvent_onBonusRewards");
// (uint32_t value)
constexpr uint32_t kOnDoubleSelectSuccessful = Kiv::Base::hashFnv1a("gameEvent_onDoubleSelectSuccessful");
// (uint32_t artifact id)
constexpr uint32_t kOnArtifactChosen = Kiv::Base::hashFnv1a("gameEvent_onArtifactChosen");
constexpr uint32_t kOnArtifactPurchased = Kiv::Base::hashFnv1a("gameEvent_onArtifactPurchased");
// (CActor*, uint32_t artifact id)
constexpr uint32_t kOnArtifactChoiceRequested = Kiv::Base::hashFnv1a("gameEvent_onArtifactChoiceRequested");
// No arguments: the HUD closes its reward and store screens.
constexpr uint32_t kOnCloseHUDRewards = Kiv::Base::hashFnv1a("gameEvent_onCloseHUDRewards");

// What the ceremony shows.
struct RewardCeremonyRecord {
    uint32_t mCeremonyValue;
    uint32_t mArtifactA;
    uint32_t mArtifactB;
    uint32_t mArtifactC;
    uint16_t mCounters[19];
};

// The reward ceremony of a player: the server drains the player's queued
// rewards into the counters, every machine adds the artifacts and the
// player's own machine shows the ceremony.
class ActionDisplayQueuedRewards : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 208;
    static constexpr uint32_t kPacketSize = 76;
    static constexpr uint32_t kCounterCount = 19;

    ActionDisplayQueuedRewards() = default;
    explicit ActionDisplayQueuedRewards(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    int32_t mCeremonyValue = 0;
    uint32_t mArtifactA = 0;
    uint32_t mArtifactB = 0;
    uint32_t mArtifactC = 0;
    uint32_t mRewardId = 0;
    int32_t mValue6 = 0; // used by the authority only
    int32_t mValue7 = 0;
    uint16_t mCounters[kCounterCount] = {};
};

// Four {kind, amount} pairs of bonus rewards; each count travels as its low
// byte (kinds unsigned, amounts signed).
class ActionBonusRewards : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 201;
    static constexpr uint32_t kPacketSize = 18;
    static constexpr uint32_t kCountCount = 8;

    ActionBonusRewards() = default;
    explicit ActionBonusRewards(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    int32_t mCounts[kCountCount] = {};
};

class ActionHUDRewards : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 195;
    static constexpr uint32_t kPacketSize = 6;

    ActionHUDRewards() = default;
    explicit ActionHUDRewards(uint32_t value, ActorRef recipient = ActorRef()) : mValue(value), mRecipient(recipient) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    uint32_t mValue = 0;
    ActorRef mRecipient;
};

class ActionDoubleSelectSuccessful : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 206;
    static constexpr uint32_t kPacketSize = 11;

    ActionDoubleSelectSuccessful() = default;
    explicit ActionDoubleSelectSuccessful(ActorRef actor, uint8_t value = 0) : mActor(actor), mValue(value) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    uint8_t mValue = 0;
};

class ActionChosenArtifact : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 214;
    static constexpr uint32_t kPacketSize = 14;

    ActionChosenArtifact() = default;
    explicit ActionChosenArtifact(ActorRef actor, uint32_t artifactId = 0) : mActor(actor), mArtifactId(artifactId) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    uint32_t mArtifactId = 0;
};

class ActionArtifactPurchased : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 212;
    static constexpr uint32_t kPacketSize = 14;

    ActionArtifactPurchased() = default;
    explicit ActionArtifactPurchased(ActorRef actor, uint32_t artifactId = 0) : mActor(actor), mArtifactId(artifactId)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    uint32_t mArtifactId = 0;
};

// Sets the artifact the player carries, with its aux value.
class ActionChooseArtifact : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 213;
    static constexpr uint32_t kPacketSize = 18;

    ActionChooseArtifact() = default;
    explicit ActionChooseArtifact(ActorRef actor) : mActor(actor) {}
    ActionChooseArtifact(ActorRef actor, uint32_t artifact, int32_t aux) : mActor(actor), mArtifact(artifact), mAux(aux)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    uint32_t mArtifact = 0;
    int32_t mAux = 0;
};
using ActionSetChosenArtifact = ActionChooseArtifact;

class ActionLockArtifactCabinet : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 205;
    static constexpr uint32_t kPacketSize = 10;

    ActionLockArtifactCabinet() = default;
    explicit ActionLockArtifactCabinet(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
};
using ActionGamePacket205 = ActionLockArtifactCabinet;

class ActionForceCloseStore : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 210;
    static constexpr uint32_t kPacketSize = 2;

    ActionForceCloseStore() = default;
    explicit ActionForceCloseStore(ActorRef recipient) : mRecipient(recipient) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mRecipient;
};

} // namespace Kiv::Solvane
