// The reward offer, the player's reward and store requests (decided on the
// server by the room rewards manager) and the store's notices.
#include "Common/Actions/RewardStoreActions.h"

#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace {

constexpr uint32_t kLuckyDice = 29;
constexpr uint32_t kSpentLuckyDice = 30;
constexpr uint32_t kCurrencySeen = 259;

// Requests that carry only the id and the player.
void sendPlayerRequest(uint32_t id, uint32_t size, ActorRef& player, const char* name)
{
    uint8_t packet[16] = {};
    Kiv::Base::writeU16(packet, uint16_t(id));
    Kiv::Base::writeU64(packet + 2, wireActorId(player));
    sendRequestToServer(packet, size, name);
}

} // namespace

void ActionRewards::apply()
{
    if (!recipientAllowsApply(mActor))
        return;
    RewardsNotice notice;
    notice.mPlayer = Kiv::Gameplay::WeakHandle(mActor.resolve());
    notice.mRollId = mRollId;
    notice.mOfferMode = mOfferMode;
    for (uint32_t i = 0; i < kSlots; ++i) {
        notice.mRewards[i] = mRewards[i];
        notice.mPowerChoices[i] = mPowerChoices[i];
        notice.mUpgradeChoices[i] = mUpgradeChoices[i];
        notice.mClaimed[i] = mClaimed[i];
    }
    notice.mDoubledSlots = mDoubledSlots;
    notice.mRewardsSlotLocked = mRewardsSlotLocked;
    notice.mTwoLevels = mTwoLevels;
    notice.mPowerChoicesSlotLocked = mPowerChoicesSlotLocked;
    notice.mUpgradeChoicesSlotLocked = mUpgradeChoicesSlotLocked;
    const RewardsNotice* pointer = &notice;
    raiseGameEvent(kEventOnRewards, pointer);
}

void ActionRewards::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    Kiv::Base::writeU64(packet + 10, mRollId);
    packet[18] = mOfferMode;
    for (uint32_t i = 0; i < kSlots; ++i) {
        Kiv::Base::writeU32(packet + 19 + 4 * i, mRewards[i]);
        Kiv::Base::writeU32(packet + 35 + 4 * i, mPowerChoices[i]);
        Kiv::Base::writeU32(packet + 51 + 4 * i, mUpgradeChoices[i]);
        packet[68 + i] = mClaimed[i];
    }
    packet[67] = mDoubledSlots;
    packet[72] = mRewardsSlotLocked;
    packet[73] = mRewardsTwoLevels;
    packet[74] = mPowerChoicesSlotLocked;
    packet[75] = mTwoLevels;
    packet[76] = mUpgradeChoicesSlotLocked;
    sendToRecipientOnly(mActor, packet, kPacketSize, "PktRewards");
}

void ActionRerollRewards::apply()
{
    if (!Kiv::Gameplay::isServer())
        return;
    CSolvaneRoomRewardsManager* manager = CSolvaneRoomRewardsManager::find();
    Kiv::Gameplay::CActor* player = mActor.resolve();
    if (!manager || !player)
        return;
    // Only a reroll that changes something costs a die: the whole offer, or
    // the choice lists of an offer the player holds, when the offer holds the
    // reward that opens them.
    const bool rerollsOffer = mRerollKind == 0 || mRerollKind == 1;
    const RoomRewardsData* offer = manager->cachedOffer(player);
    const bool rerollsChoices = (mRerollKind == 2 || mRerollKind == 5) && offer;
    if (!rerollsOffer && !rerollsChoices)
        return;
    if (mbFree == 0 && rerollsChoices && !CSolvaneRoomRewardsManager::holdsClaimType(*offer, mRerollKind == 2 ? 3 : 4))
        return;
    // A free choice reroll is the second selection of a doubled slot: the
    // player's machine gets one per list and offer, not one per request.
    if (mbFree != 0 && rerollsChoices && !manager->takeFreeChoiceReroll(player, mRerollKind))
        return;
    // A free reroll of the whole offer is granted once per offer, for the
    // host's own player as for any other: the offer it makes carries the
    // mark, so free rerolls do not chain.
    if (mbFree != 0 && rerollsOffer && !manager->mayRerollOfferFree(player))
        return;
    if (mbFree == 0) {
        const CPlayerInfo* info = PlayerInfo::find(player);
        const float left = info ? info->mRunStats.getValue(kLuckyDice, 0) - info->mRunStats.getValue(kSpentLuckyDice, 0)
                                : 0.0f;
        // Less than one whole die left (a peer's stats can hold any value:
        // more spent than owned, or a count past any integer) buys nothing.
        if (!(left >= 1.0f))
            return;
        ActionIncPlayerStatField(ActorRef(player), kSpentLuckyDice, 2, 0, 1.0f).execute(false);
    }
    switch (mRerollKind) {
    case 0:
    case 1:
        manager->forgetRewards(player);
        manager->requestRewards(player, mRerollKind == 0 ? 1 : 2, 1);
        if (mbFree != 0)
            manager->markFreeOfferReroll(player);
        break;
    default:
        manager->rerollChoices(player, mRerollKind, mbFree);
        break;
    }
}

void ActionRerollRewards::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    packet[10] = mRerollKind;
    packet[11] = mbFree;
    sendRequestToServer(packet, kPacketSize, "PktRerollRewards");
}

void ActionClaimReward::apply()
{
    if (!Kiv::Gameplay::isServer())
        return;
    CSolvaneRoomRewardsManager* manager = CSolvaneRoomRewardsManager::find();
    Kiv::Gameplay::CActor* player = mActor.resolve();
    if (!manager || !player)
        return;
    manager->claim(player, mClaimType, mArgA, mArgB);
}

void ActionClaimReward::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    packet[10] = mClaimType;
    packet[11] = uint8_t(mArgA);
    Kiv::Base::writeU32(packet + 12, uint32_t(mArgB));
    Kiv::Base::writeU16(packet + 16, uint16_t(mArgC));
    sendRequestToServer(packet, kPacketSize, "PktClaimReward");
}

void ActionRewardObtained::apply()
{
    if (!Kiv::Gameplay::isServer())
        return;
    Kiv::Gameplay::CActor* player = mActor.resolve();
    raiseGameEvent(kEventOnRewardObtained, player);
}

void ActionRewardObtained::replicate()
{
    sendPlayerRequest(kPacketId, kPacketSize, mActor, "PktRewardObtained");
}

void ActionPermaUpgradePurchased::apply()
{
    Kiv::Gameplay::CActor* player = mActor.resolve();
    if (player && Kiv::Gameplay::ActorHelpers::isLocallyControlled(player))
        raiseGameEvent(kEventOnPermaUpgradePurchased, mUpgradeId);
}

void ActionPermaUpgradePurchased::replicate()
{
    if (!Kiv::Gameplay::isServer())
        return;
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    Kiv::Base::writeU32(packet + 10, uint32_t(mUpgradeId));
    Kiv::Gameplay::sendReplicated(-1, mOriginPeer, packet, kPacketSize, "PktPermaUpgradePurchased");
}

void ActionMarkCurrencySeen::apply()
{
    if (!Kiv::Gameplay::isServer())
        return;
    Kiv::Gameplay::CActor* player = mActor.resolve();
    CPlayerInfo* info = player ? PlayerInfo::find(player) : nullptr;
    if (!info)
        return;
    char key[48];
    std::snprintf(key, sizeof key, "%s%d", "currency_was_seen_", mCurrencyId);
    info->mLifetimeStats.setValue(kCurrencySeen, Kiv::Base::hashFnv1a(key), 1.0f);
}

void ActionMarkCurrencySeen::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    Kiv::Base::writeU32(packet + 10, uint32_t(mCurrencyId));
    sendRequestToServer(packet, kPacketSize, "PktMarkCurrencySeen");
}

void ActionNotifyPlayerActivity::apply()
{
    Kiv::Gameplay::CActor* player = mActor.resolve();
    if (player)
        sendActorMessage(player, 1, CPlayerInfo::kMsgPlayerActivity);
}

void ActionNotifyPlayerActivity::replicate()
{
    if (!mActor.resolve())
        return;
    sendPlayerRequest(kPacketId, kPacketSize, mActor, "PktNotifyPlayerActivity");
}

} // namespace Kiv::Solvane
