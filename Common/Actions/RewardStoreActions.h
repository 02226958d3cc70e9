/*
 * Carries reward offers, player requests and store notices between the server and the players'
 * machines. An offer travels to its player, where apply copies it into a notice and raises an
 * event for the screens. Rerolls and claims go the other way: replicate sends the request, and
 * apply acts on the server alone, through the room rewards manager. Where replicate packs fields
 * at fixed offsets, a changed field also needs a new packet size and a matching reader.
 */
#pragma once
// The traffic of reward offers and the store: the offer itself, the
// player's requests (decided on the server), notices and the bookkeeping of
// currencies and artifacts seen.
#include "Common/Actions/GameActionFrame.h"
#include "Common/Models/ValueArray.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Solvane {

// What "gameEvent_onRewards" hands its subscribers (a pointer to it): the
// offer as the player's screens show it.
struct RewardsNotice {
    // ActionRewards::apply builds the notice on its stack, so the pointer handed to subscribers
    // dies when apply returns; one that needs the offer later must copy it.
    Kiv::Gameplay::WeakHandle mPlayer;
    uint64_t mRollId = 0;
    uint8_t mOfferMode = 0;
    uint32_t mRewards[4] = {};
    uint32_t mPowerChoices[4] = {};
    uint32_t mUpgradeChoices[4] = {};
    uint8_t mDoubledSlots = 0;
    uint8_t mClaimed[4] = {};
    uint8_t mRewardsSlotLocked = 0;
    uint8_t mTwoLevels = 0;
    uint8_t mPowerChoicesSlotLocked = 0;
    uint8_t mReserved = 0;
    uint8_t mUpgradeChoicesSlotLocked = 0;
};

inline constexpr uint32_t kEventOnRewards = Kiv::Base::hashFnv1a("gameEvent_onRewards");
// The argument is the player's CActor*, null when the actor reference does not resolve.
inline constexpr uint32_t kEventOnRewardObtained = Kiv::Base::hashFnv1a("gameEvent_onRewardObtained");
inline constexpr uint32_t kEventOnPermaUpgradePurchased = Kiv::Base::hashFnv1a("gameEvent_onPermaUpgradePurchased");

// A player's reward offer, sent to that player's peer only.
class ActionRewards : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 200;
    // Two bytes of id, eight of actor, eight of roll id and one of mode put mRewards at 19,
    // mPowerChoices at 35 and mUpgradeChoices at 51, four bytes a slot; mRewards[2] sits at 19 + 8
    // = 27. Single bytes fill 67 to 76.
    static constexpr uint32_t kPacketSize = 77;
    // Tied to the packet offsets and to the arrays of four in RewardsNotice: a fifth slot would
    // make mRewards run to byte 38, over mPowerChoices at 35, and apply would write past the
    // notice's arrays.
    static constexpr uint32_t kSlots = 4;

    ActionRewards() = default;
    explicit ActionRewards(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    uint64_t mRollId = 0;
    uint8_t mOfferMode = 0; // 0 room, 1 shop, 2 power choices rerolled, 5 upgrade choices rerolled
    uint32_t mRewards[kSlots] = {};
    uint8_t mDoubledSlots = 0;
    uint8_t mRewardsSlotLocked = 0;
    uint8_t mRewardsTwoLevels = 0;
    uint32_t mPowerChoices[kSlots] = {};
    uint8_t mPowerChoicesSlotLocked = 0;
    uint8_t mTwoLevels = 0;
    uint32_t mUpgradeChoices[kSlots] = {};
    uint8_t mUpgradeChoicesSlotLocked = 0;
    uint8_t mClaimed[kSlots] = {};
};

// A player asks for a reward offer: source 1 the room's, 2 the shop's. The
// server's room rewards manager serves it.
class ActionRequestRewards : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 202;
    static constexpr uint32_t kPacketSize = 11;

    ActionRequestRewards() = default;
    ActionRequestRewards(ActorRef actor, uint8_t source) : mActor(actor), mSource(source) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    uint8_t mSource = 0;
};

// The server checks everything before it changes anything. A paid reroll needs at least one whole
// die left: 5 owned and 4 spent passes, 5 and 5 does not. The die is spent just before the reroll,
// so a refused request costs nothing. A free one skips the dice but must pass the manager's limit
// for its kind.
class ActionRerollRewards : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 203;
    static constexpr uint32_t kPacketSize = 12;

    ActionRerollRewards() = default;
    explicit ActionRerollRewards(ActorRef actor, uint8_t rerollKind = 0, uint8_t free = 0)
        : mActor(actor), mRerollKind(rerollKind), mbFree(free)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    // Kinds 0 and 1 replace the whole offer, calling requestRewards with 1 and 2 respectively.
    // Kinds 2 and 5 reroll a choice list and need a cached offer; when paid, that offer must also
    // hold claim type 3 or 4 respectively. Other kinds are ignored.
    uint8_t mRerollKind = 0;
    // Any nonzero value counts as free.
    uint8_t mbFree = 0;
};
using ActionGamePacket203 = ActionRerollRewards;

// On the server, apply passes the claim type and first two arguments to the manager, which decides
// the claim; without a manager or a resolved player nothing happens.
class ActionClaimReward : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 207;
    static constexpr uint32_t kPacketSize = 18;

    ActionClaimReward() = default;
    explicit ActionClaimReward(ActorRef actor, uint8_t claimType = 0, int32_t argA = 0, int32_t argB = 0,
                               int32_t argC = 0)
        : mActor(actor), mClaimType(claimType), mArgA(argA), mArgB(argB), mArgC(argC)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    uint8_t mClaimType = 0;
    // Travels as its low byte, so only 0 to 255 arrive unchanged: 300 is sent as 44.
    int32_t mArgA = 0;
    int32_t mArgB = 0;
    int32_t mArgC = 0;
};
using ActionGamePacket207 = ActionClaimReward;

class ActionRewardObtained : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 197;
    // Id and actor only. The shared sender for such requests packs into a 16-byte buffer, so the
    // size must not grow past that.
    static constexpr uint32_t kPacketSize = 10;

    ActionRewardObtained() = default;
    explicit ActionRewardObtained(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
};

// Sent by the server only; the event is raised just on the machine that controls the player
// locally.
class ActionPermaUpgradePurchased : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 211;
    static constexpr uint32_t kPacketSize = 14;

    ActionPermaUpgradePurchased() = default;
    explicit ActionPermaUpgradePurchased(ActorRef actor, int32_t upgradeId = 0) : mActor(actor), mUpgradeId(upgradeId)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    int32_t mUpgradeId = 0;
};

// Spends coins on a client's behalf: adds the amount to "spent_coins" of
// both statistics sets of the player's CPlayerInfo.
class ActionSpendCoins : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 204;
    static constexpr uint32_t kPacketSize = 12;

    ActionSpendCoins() = default;
    ActionSpendCoins(ActorRef actor, float amount) : mActor(actor), mAmount(amount) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    float mAmount = 0.0f;
};
using ActionRequestPlayerStatSpend = ActionSpendCoins;

// The server sets attribute 259 of the player's lifetime statistics to 1, under the hash of a key
// built from the id: 7 gives "currency_was_seen_7". Marking twice leaves the same value. Changing
// the key text would orphan marks already stored.
class ActionMarkCurrencySeen : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 222;
    static constexpr uint32_t kPacketSize = 14;

    ActionMarkCurrencySeen() = default;
    explicit ActionMarkCurrencySeen(ActorRef actor, int32_t currencyId = 0) : mActor(actor), mCurrencyId(currencyId)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    int32_t mCurrencyId = 0;
};

// Marks an artifact as seen: attribute 265 of the player's current set
// under the artifact's symbol becomes 1 while it is 0.
class ActionMarkArtifactSeen : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 223;
    static constexpr uint32_t kPacketSize = 15;

    ActionMarkArtifactSeen() = default;
    ActionMarkArtifactSeen(ActorRef actor, uint32_t artifact, uint8_t seen)
        : mActor(actor), mArtifact(artifact), mbSeen(seen)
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
    uint8_t mbSeen = 0;
};

// Unlike the other requests, apply has no server check: it messages the player's actor on
// whichever machine runs it. An unresolved actor is neither messaged nor sent.
class ActionNotifyPlayerActivity : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 224;
    static constexpr uint32_t kPacketSize = 10;

    ActionNotifyPlayerActivity() = default;
    explicit ActionNotifyPlayerActivity(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
};
using ActionGamePacket224 = ActionNotifyPlayerActivity;

// Sets the player's live artifact inventory: parallel artifact symbols and
// counts (the shorter list decides), kept sorted by symbol. The packet
// carries the first 32 pairs.
class ActionSetArtifactInventory : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 217;
    // At four bytes a symbol and one a count, 32 pairs take 160 bytes, which leaves 10 for the
    // rest; change this together with kPacketEntries.
    static constexpr uint32_t kPacketSize = 170;
    static constexpr uint32_t kPacketEntries = 32;

    ActionSetArtifactInventory() = default;
    explicit ActionSetArtifactInventory(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    ValueArray<uint32_t> mValues32;
    ValueArray<uint8_t> mValues8;
};

} // namespace Kiv::Solvane
