#pragma once
// Writing a player's CPlayerInfo on every machine: the name, the identity
// record, info fields, statistics and their increments, and the loadout.
#include "Common/Actions/GameActionFrame.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Models/GearItem.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane {

class ActionSetPlayerName : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 173;
    static constexpr uint32_t kPacketSize = 74;
    static constexpr uint32_t kNameSize = 64;

    ActionSetPlayerName() = default;
    explicit ActionSetPlayerName(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
    // The same packet to one peer only: a player that joins later is told
    // of a name set before its join. Nothing when the actor does not resolve.
    void sendTo(int32_t peerId);

    ActorRef mActor;
    Kiv::Base::WString mName;
    uint8_t mIdentityFlag = 0;

private:
    // False when the actor does not resolve.
    bool pack(uint8_t (&packet)[kPacketSize]);
};

class ActionSetPlayerInfo : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 174;
    static constexpr uint32_t kPacketSize = 253;
    static constexpr uint32_t kNameSize = 64;
    static constexpr uint32_t kPeerIdSize = 37;
    static constexpr uint32_t kSecondIdSize = 64;
    static constexpr uint32_t kPlatformUserIdSize = 64;

    ActionSetPlayerInfo() = default;
    explicit ActionSetPlayerInfo(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    Kiv::Base::WString mName;
    std::string mPeerId;
    std::string mSecondId;
    uint64_t mDisconnectTime = 0;
    int32_t mPlatformFamily = 0;
    std::string mPlatformUserId;
    float mJoinOffset = 0.0f;
    uint8_t mIdentityFlag = 0;
    uint8_t mbIsHost = 0;
};

// Sets one field of the player's CPlayerInfo (created when missing): kinds 0
// to 2 the float fields, kind 3 a keyed field (the value truncated toward
// zero and clamped to the integer range, NaN as 0), stored under its key or
// in the first empty field.
class ActionSetPlayerInfoField : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 175;
    static constexpr uint32_t kPacketSize = 19;
    static constexpr uint8_t kKeyedField = 3;

    ActionSetPlayerInfoField() = default;
    explicit ActionSetPlayerInfoField(ActorRef actor) : mActor(actor) {}
    ActionSetPlayerInfoField(ActorRef actor, uint8_t kind, uint32_t key, float value)
        : mActor(actor), mKind(kind), mKey(key), mValue(value)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    uint8_t mKind = kKeyedField;
    uint32_t mKey = 0;
    float mValue = 0.0f;
};

// Adds to one info field; its packet is the set form with the result, so
// every peer ends with the sender's value.
class ActionIncPlayerInfoField : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 175;
    static constexpr uint32_t kPacketSize = 19;

    ActionIncPlayerInfoField() = default;
    explicit ActionIncPlayerInfoField(ActorRef actor, uint8_t field = 0, int32_t key = 0, float delta = 0.0f)
        : mActor(actor), mField(field), mKey(key), mDelta(delta)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    uint8_t mField = 0;
    int32_t mKey = 0;
    float mDelta = 0.0f;
    float mResult = 0.0f; // filled by apply
};
using ActionSetPlayerInfoFieldAlt = ActionIncPlayerInfoField;

// Sets one statistic of the player's CPlayerInfo: scope 0 the run set, 1
// the lifetime set.
class ActionSetPlayerStatField : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 176;
    static constexpr uint32_t kPacketSize = 21;

    ActionSetPlayerStatField() = default;
    explicit ActionSetPlayerStatField(ActorRef actor) : mActor(actor) {}
    ActionSetPlayerStatField(ActorRef actor, uint8_t scope, uint32_t attribute, uint32_t key, float value)
        : mActor(actor), mScope(scope), mAttribute(attribute), mKey(key), mValue(value)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    uint8_t mScope = 0;
    uint32_t mAttribute = 0;
    uint32_t mKey = 0;
    float mValue = 0.0f;
};

class ActionSetPlayerStatFieldAlt : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 176;

    ActionSetPlayerStatFieldAlt() = default;
    explicit ActionSetPlayerStatFieldAlt(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
};

// Adds a delta to one statistic of the player's CPlayerInfo: mode 0 the
// current set, 1 the base set, 2 both. Its packet carries both sets' values
// before the change, so a peer ends with the sender's values.
class ActionIncPlayerStatField : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 226;
    static constexpr uint32_t kPacketSize = 63;
    static constexpr uint32_t kSetStatPacketId = 176;
    static constexpr uint32_t kSetStatPacketSize = 21;
    // (attribute id, mode, context key, delta) after every change.
    static constexpr uint32_t kOnPlayerStatAdded = 0x5145ad62u;

    ActionIncPlayerStatField() = default;
    ActionIncPlayerStatField(ActorRef actor, uint32_t attribute, uint8_t mode, uint32_t key, float delta)
        : mActor(actor), mAttribute(attribute), mKey(key), mDelta(delta), mMode(mode)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    uint32_t mAttribute = 0;
    uint32_t mKey = 0;
    float mDelta = 0.0f;
    uint8_t mMode = 0;
    // Both sets' values before the change, kept by apply for the packet.
    float mBefore[2] = {0.0f, 0.0f};
};

class ActionSetLoadout : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 164;
    static constexpr uint32_t kPacketSize = 121;
    static constexpr uint32_t kItemIdSize = 32;

    ActionSetLoadout() = default;
    explicit ActionSetLoadout(ActorRef actor) : mActor(actor) {}
    ActionSetLoadout(ActorRef actor, const LoadoutRecord& loadout) : mActor(actor), mLoadout(loadout) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;
    // The same packet to one peer only: a player that joins later is told
    // of a loadout set before its join. Nothing when the actor does not
    // resolve.
    void sendTo(int32_t peerId);

    ActorRef mActor;
    LoadoutRecord mLoadout;

private:
    // False when the actor does not resolve.
    bool pack(uint8_t (&packet)[kPacketSize]);
};

// Queues rewards for the player's next reward ceremony (local only, no
// packet): ids into the two id sets, amounts of the ceremony's currency and
// material kinds; other kinds are ignored.
class ActionQueueCeremonyRewards : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 0;

    ActionQueueCeremonyRewards() = default;
    explicit ActionQueueCeremonyRewards(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    std::vector<uint32_t> mIdsA;
    std::vector<uint32_t> mIdsB;
    std::vector<QueuedAmount> mCurrencies;
    std::vector<QueuedAmount> mMaterials;
};

} // namespace Kiv::Solvane
