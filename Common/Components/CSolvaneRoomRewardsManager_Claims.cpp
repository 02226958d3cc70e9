// What the player does with an offer: take rewards, reroll the choices and
// buy permanent upgrades and artifacts.
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/RewardSelectorLayout.h"
#include "Common/Helpers/GameStateStore.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>

namespace Kiv::Solvane {

namespace {

// Turns a player's numeric claim into a grant or a purchase. claim() first pays the bonus tied to
// the claim type, then hands the arguments to the method for that type. Offer claims look the
// reward up in the player's cached offer and record what was taken in that same offer, so without
// a cached offer they do nothing. Purchases leave the offer alone: they read gate and price from
// design records, test them against the player's statistics, pay, and then grant the level.
// Rerolls refill a choice list, clear its taken mark and send the offer out again.
constexpr uint32_t kOnPurchased = Kiv::Base::hashFnv1a("onPurchased");
constexpr const char* kCatchingUp = "Buff_RoomRewards_Instant_005_Catching_Up";

// Without definition pools, data and type both stay null and are passed on to ofType. Callers
// therefore test isValid() or rely on the readers to cope with an invalid record.
DesignRecord findRecord(uint32_t key, const Kiv::RTTI::TypeInfo& expected)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, key, &type) : nullptr;
    return DesignRecord::ofType(data, type, expected);
}

// An artifact's price list: of its "Artifact" record, else of the
// permanent upgrade the artifact is (its id names both kinds).
struct LevelList {
    DesignRecord mRecord;
    // Tells the level readers where in the record the list starts. It has to match the kind of
    // mRecord, as the two kinds keep their levels at different offsets, so the pair is handed
    // around together.
    uint32_t mOffset = PurchaseLayout::kPermaUpgradeLevels;
};

// The artifact record wins when the id names both kinds. When it names neither, the result holds
// an invalid record with the permanent upgrade offset; buyArtifact rules that case out before it
// asks for the levels.
LevelList artifactLevels(uint32_t artifact)
{
    const DesignRecord record = findRecord(artifact, DesignTypes::gArtifact.value);
    if (record.isValid())
        return {record, PurchaseLayout::kArtifactLevels};
    return {findRecord(artifact, DesignTypes::gPermaUpgrade.value), PurchaseLayout::kPermaUpgradeLevels};
}

// Applies the buff to the player by the player, with the integer parameter
// (a currency buff's amount); the new buff's world id.
uint64_t applyBuff(Kiv::Gameplay::CActor* player, uint32_t buff, uint32_t reference, float duration,
                   int32_t amount = 0)
{
    // The callers pass -1 as the duration for buffs that must last, and 0.1 or 0.5 s for those
    // that just deliver a currency amount or a narrative cue.
    Kiv::Gameplay::ActionApplyBuff apply(player, player, buff, reference, 0, 0, 0, duration, 1, 0.0f, 0.0f, 0.0f,
                                         amount, 0);
    apply.execute(false);
    return apply.mBuffGuid;
}

void signalPurchased(Kiv::Gameplay::CActor* player, uint64_t buffGuid)
{
    // An id of 0 means that no buff came out of the apply, so there is nothing the event could be
    // sent to.
    if (buffGuid == 0)
        return;
    Kiv::Gameplay::ActionSignalBuffEvent purchased(player, buffGuid, kOnPurchased, 0, 0, 0, 0);
    purchased.execute(false);
}

// Coins are never taken off the earned total. Two lifetime statistics grow separately and the
// balance is their difference: 120 earned and 50 spent leave 70. Without player info the balance
// is 0.
float available(Kiv::Gameplay::Component* player, uint32_t have, uint32_t spent)
{
    const CPlayerInfo* info = player ? PlayerInfo::find(player) : nullptr;
    if (!info)
        return 0.0f;
    return info->mLifetimeStats.getValue(have, 0) - info->mLifetimeStats.getValue(spent, 0);
}

// Paying raises the spent statistic by the price and plays a short narrative buff. With 120 earned
// and 50 spent, a price of 70 passes and brings spent to 120, while 71 is refused with nothing
// changed. A price of 0 counts as paid, so callers must have settled beforehand that there is
// something to sell.
bool pay(Kiv::Gameplay::Component* player, int64_t amount, uint32_t have, uint32_t spent, const char* narrative)
{
    // A price below 0 (past the last level) and a negative balance never pay.
    const auto balance = static_cast<int64_t>(available(player, have, spent));
    if (amount < 0 || balance < amount)
        return false;
    // Nothing is written before this point, so a refusal leaves no trace. Callers in turn grant
    // the level after a true result, never before.
    auto* actor = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(player);
    ActionIncPlayerStatField(ActorRef(actor), spent, 2, 0, static_cast<float>(amount)).execute(false);
    applyBuff(actor, Kiv::Base::hashFnv1a(narrative), 0, 0.5f);
    return true;
}

// Whether the player lacks the gate of the level after `current` of the
// record's level list.
bool materialMissing(Kiv::Gameplay::CActor* player, const DesignRecord& record, uint32_t levels, int32_t current)
{
    // These start values matter when getLevelGate returns false: the level then has no gate and
    // nothing can be missing. The gate is a condition only; the amount is compared with the
    // player's statistic but not deducted here.
    uint32_t currency = UpgradeValues::kNoGateCurrency;
    uint32_t amount = 0;
    if (!UpgradeValues::getLevelGate(record, current, currency, amount, levels))
        return false;
    const CPlayerInfo* info = PlayerInfo::find(player);
    // Missing player info counts as owning 0 of the gate currency, so a gate that asks for at
    // least 1 stays closed.
    const int32_t have = info ? PlayerInfo::statValue(*info, currency) : 0;
    return have < int32_t(amount);
}

int32_t maxLevelOf(const RewardDefinitionView& reward) { return reward.record().readI32(PurchaseLayout::kRewardMaxLevel); }

// Ends the catching-up buff early once a power or upgrade choice is claimed. The stack count is
// tested first, then hasBuff supplies the id through which the buff object is found; a player
// without the buff is left as is.
void endCatchingUp(Kiv::Gameplay::CActor* player)
{
    auto* buffs = Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(player);
    uint64_t id = 0;
    if (buffs && buffs->getStacks(Kiv::Base::hashFnv1a(kCatchingUp)) > 0 &&
        buffs->hasBuff(Kiv::Base::hashFnv1a(kCatchingUp), &id))
        if (Kiv::Gameplay::CBuff* buff = buffs->findByNetId(id))
            buff->end();
}

} // namespace

namespace RewardHelpers {

// The level of a permanent upgrade is not stored separately: it is the stack count of the
// upgrade's buff on the player. Three stacks mean level 3, and a player without a buff set is at
// level 0.
uint8_t permaUpgradeLevel(Kiv::Gameplay::Component* player, uint32_t upgrade)
{
    const char* buff = findRecord(upgrade, DesignTypes::gPermaUpgrade.value).readText(PermaUpgradeLayout::kBuffName);
    const auto* buffs = player ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(player) : nullptr;
    return buffs ? uint8_t(buffs->getStacks(buff ? Kiv::Base::hashFnv1a(buff) : 0)) : 0;
}

// The level is the one to be bought, not the one held: a player at level 2 is quoted the price for
// level 3, which is how buyPermaUpgrade counts too.
int32_t permaUpgradeCost(uint32_t upgrade, int32_t level)
{
    return UpgradeValues::getLevelCost(findRecord(upgrade, DesignTypes::gPermaUpgrade.value), level);
}

// Ids and counts are two parallel arrays, and the count sits at the index of its id. The binary
// search needs the ids in ascending order; anything that adds an artifact has to insert into both
// arrays at the same position.
int32_t artifactLevel(Kiv::Gameplay::Component* player, uint32_t artifact)
{
    const CPlayerInfo* info = player ? PlayerInfo::find(player) : nullptr;
    if (!info)
        return 0;
    const uint32_t* begin = info->mArtifactIds.data();
    const uint32_t* end = begin + info->mArtifactIds.count();
    const uint32_t* found = std::lower_bound(begin, end, artifact);
    // Three ways to level 0: the search ran off the end, it stopped at a larger id, or the counts
    // array is shorter than the ids array. The last test keeps the index below from reading past
    // the counts.
    if (found == end || *found != artifact || size_t(found - begin) >= info->mArtifactCounts.count())
        return 0;
    return info->mArtifactCounts[size_t(found - begin)];
}

// Takes record and offset from artifactLevels, so the quoted price comes from the same list that
// buyArtifact charges from.
int32_t artifactCost(uint32_t artifact, int32_t level)
{
    const LevelList levels = artifactLevels(artifact);
    return UpgradeValues::getLevelCost(levels.mRecord, level, levels.mOffset);
}

bool payDarkCoins(Kiv::Gameplay::Component* player, int64_t amount)
{
    return pay(player, amount, StatAttribute::DarkCoins, StatAttribute::SpentDarkCoins, "Buff_DragonCoinUpgradeNarrative");
}

bool payLightCoins(Kiv::Gameplay::Component* player, int64_t amount)
{
    return pay(player, amount, StatAttribute::LightCoins, StatAttribute::SpentLightCoins,
               "Buff_DreamerCoinUpgradeNarrative");
}

} // namespace RewardHelpers

// Coins are handed out as a short buff that carries the amount in its integer parameter, and the
// flag selects which of two buffs names the source. Away from the server, or for an amount of 0 or
// less, nothing happens.
void CSolvaneRoomRewardsManager::grantDarkCoins(Kiv::Gameplay::CActor* player, int32_t amount, bool fromBonus)
{
    if (!Kiv::Gameplay::isServer() || amount <= 0 || !player)
        return;
    const char* buff =
        fromBonus ? "Buff_Currency_Gained_DarkCoins_FromRewardBonus" : "Buff_Currency_Gained_DarkCoins_FromRewards";
    applyBuff(player, Kiv::Base::hashFnv1a(buff), 0, 0.1f, amount);
}

// Marks the first slot of the asked kind as claimed and returns its reward entry. That first match
// decides: if it was claimed before, the result is 0 and later slots are not looked at. 0 also
// stands for no offer and no such kind.
uint32_t CSolvaneRoomRewardsManager::claimRewardOfKind(Kiv::Gameplay::CActor* player, int32_t kind)
{
    RoomRewardsData* offer = cachedOffer(player);
    if (!offer)
        return 0;
    // Two of the asked kinds stand for another kind in the offer: 5 looks for 9 and 10 looks for
    // 11, while the rest are looked up unchanged.
    const int32_t wanted = kind == 5 ? 9 : kind == 10 ? 11 : kind;
    for (uint32_t i = 0; i < offer->mRewards.mCount; ++i) {
        if (RewardDefinitionView::find(offer->mRewards.mItems[i]).kind() != wanted)
            continue;
        // The claimed list is indexed by the slot number of the reward list, so it is padded
        // before the first access.
        offer->mClaimed.padTo4();
        if (offer->mClaimed.mItems[i] != 0)
            return 0;
        offer->mClaimed.mItems[i] = 1;
        return offer->mRewards.mItems[i];
    }
    return 0;
}

namespace {

// Grants the entry of the list whose definition's name hash is the one
// asked for, at min(max level, current + increment) or at level 1; entries
// whose bit is set in `skipped` are passed over. The index of the entry
// granted, -1 when nothing was granted.
int32_t grantFromList(CSolvaneRoomRewardsManager* manager, Kiv::Gameplay::CActor* player,
                      const RewardList4<uint32_t>& list, uint32_t rewardHash, int32_t increment, bool atLevelOne,
                      uint8_t skipped = 0)
{
    for (uint32_t i = 0; i < list.mCount; ++i) {
        // Bit i belongs to slot i, so a reward that sits in two slots can be granted twice: the
        // second claim passes over the taken slot and reaches the other one.
        if ((skipped & (1u << i)) != 0)
            continue;
        const uint32_t entry = list.mItems[i];
        const RewardDefinitionView reward = RewardDefinitionView::find(entry);
        if (!reward.isValid())
            continue;
        // The level has to be worked out before the grant, since grantEnhancement cancels the
        // powers it replaces and their stacks are what currentLevelOf reads. At level 2 with an
        // increment of 2 and a maximum of 3, the result is min(3, 4) = 3.
        const int32_t level =
            atLevelOne ? 1
                       : std::min(maxLevelOf(reward), CSolvaneRoomRewardsManager::currentLevelOf(reward, player) + increment);
        if (reward.nameHash() == rewardHash) {
            const bool granted =
                CSolvaneRoomRewardsManager::grantEnhancement(manager, player, rewardHash, reward, entry, level, 1);
            // A match ends the search even when the grant fails. The caller then sees -1 and sets
            // no mark, so the choice stays open.
            return granted ? int32_t(i) : -1;
        }
    }
    return -1;
}

} // namespace

// Uses up the free reroll of one choice list and tells whether there was one. Kind 2 is the power
// list and kind 5 the upgrade list; other kinds give false. The bits have the same names as those
// for taken choices but live in mFreeRerollsUsed, so picking from a list and rerolling it stay
// independent.
bool CSolvaneRoomRewardsManager::takeFreeChoiceReroll(Kiv::Gameplay::CActor* player, uint8_t rerollKind)
{
    RoomRewardsData* offer = cachedOffer(player);
    const uint8_t list = rerollKind == 2 ? kPowerChoiceTaken : rerollKind == 5 ? kUpgradeChoiceTaken : 0;
    if (!offer || list == 0 || (offer->mFreeRerollsUsed & list) != 0)
        return false;
    offer->mFreeRerollsUsed |= list;
    return true;
}

// Asks without using anything up, unlike takeFreeChoiceReroll. The caller has to follow with
// markFreeOfferReroll once the reroll goes ahead, otherwise the next question gets the same
// answer.
bool CSolvaneRoomRewardsManager::mayRerollOfferFree(Kiv::Gameplay::CActor* player)
{
    const RoomRewardsData* offer = cachedOffer(player);
    return offer && (offer->mFreeRerollsUsed & kOfferRerolledFree) == 0;
}

void CSolvaneRoomRewardsManager::markFreeOfferReroll(Kiv::Gameplay::CActor* player)
{
    if (RoomRewardsData* offer = cachedOffer(player))
        offer->mFreeRerollsUsed |= kOfferRerolledFree;
}

// Goes through the main rewards and compares the claim type that belongs to each one's kind. Slots
// holding 0 are empty and are passed over without a lookup.
bool CSolvaneRoomRewardsManager::holdsClaimType(const RoomRewardsData& offer, uint8_t claimType)
{
    for (uint32_t i = 0; i < offer.mRewards.mCount; ++i)
        if (offer.mRewards.mItems[i] != 0 &&
            RewardHelpers::claimTypeOfKind(RewardDefinitionView::find(offer.mRewards.mItems[i]).kind()) == claimType)
            return true;
    return false;
}

// The claims come from the player's machine. A choice list is picked from
// only when the offer holds the reward that opens it, once per fill; a main
// slot is granted once: a repeated claim does not raise the power again,
// and rerolled choices of an offer without such a reward give nothing. The
// lists are filled anew with every reroll.
void CSolvaneRoomRewardsManager::choosePowerChoice(Kiv::Gameplay::CActor* player, uint32_t rewardHash)
{
    RoomRewardsData* offer = cachedOffer(player);
    if (!offer || (offer->mChoicesTaken & kPowerChoiceTaken) != 0 || !holdsClaimType(*offer, 3))
        return;
    // With mTwoLevels set the pick raises the power by two levels instead of one. The mark is set
    // after a successful grant, so a hash that is not in the list does not use up the pick.
    if (grantFromList(this, player, offer->mPowerChoices, rewardHash, offer->mTwoLevels ? 2 : 1, false) >= 0)
        offer->mChoicesTaken |= kPowerChoiceTaken;
}

// Common path of the two main slot claims, which differ in the level alone. It shares mItemsTaken
// with applyPurchasedItem, so a slot used up through either method is gone for the other as well.
void CSolvaneRoomRewardsManager::grantMainReward(Kiv::Gameplay::CActor* player, uint32_t rewardHash, bool atLevelOne)
{
    RoomRewardsData* offer = cachedOffer(player);
    if (!offer)
        return;
    const int32_t slot = grantFromList(this, player, offer->mRewards, rewardHash, 1, atLevelOne, offer->mItemsTaken);
    if (slot >= 0)
        offer->mItemsTaken |= uint8_t(1u << slot);
}

void CSolvaneRoomRewardsManager::chooseReward(Kiv::Gameplay::CActor* player, uint32_t rewardHash)
{
    grantMainReward(player, rewardHash, false);
}

void CSolvaneRoomRewardsManager::chooseRewardAtLevelOne(Kiv::Gameplay::CActor* player, uint32_t rewardHash)
{
    grantMainReward(player, rewardHash, true);
}

void CSolvaneRoomRewardsManager::chooseUpgradeChoice(Kiv::Gameplay::CActor* player, uint32_t rewardHash)
{
    RoomRewardsData* offer = cachedOffer(player);
    if (!offer || (offer->mChoicesTaken & kUpgradeChoiceTaken) != 0 || !holdsClaimType(*offer, 4))
        return;
    for (uint32_t i = 0; i < offer->mUpgradeChoices.mCount; ++i) {
        const uint32_t entry = offer->mUpgradeChoices.mItems[i];
        const RewardDefinitionView reward = RewardDefinitionView::find(entry);
        if (reward.isValid() && reward.nameHash() == rewardHash) {
            // Upgrades skip grantEnhancement: there is no level and no replaced power, just one
            // lasting buff with the list entry as its reference.
            applyBuff(player, rewardHash, entry, -1.0f);
            offer->mChoicesTaken |= kUpgradeChoiceTaken;
            return;
        }
    }
}

void CSolvaneRoomRewardsManager::applyPurchasedItem(Kiv::Gameplay::CActor* player, int32_t itemType, uint32_t buffHash)
{
    // Item types outside 9 to 12 end here. claim() passes its claim type straight on as the item
    // type, so its case labels and this range have to be changed together.
    if (itemType < 9 || itemType > 12 || !player || buffHash == 0)
        return;
    // The claim comes from the player's machine: only an item the offer
    // holds is applied, and each of its slots once, so that a repeated or
    // made-up claim neither hands out any buff nor the same currency again.
    RoomRewardsData* offer = cachedOffer(player);
    if (!offer)
        return;
    for (uint32_t i = 0; i < offer->mRewards.mCount; ++i) {
        const uint8_t bit = uint8_t(1u << i);
        if ((offer->mItemsTaken & bit) != 0 || offer->mRewards.mItems[i] == 0)
            continue;
        const RewardDefinitionView reward = RewardDefinitionView::find(offer->mRewards.mItems[i]);
        if (!reward.isValid() || reward.nameHash() != buffHash)
            continue;
        // The bit is set before the buff is applied, so the slot already counts as taken while the
        // apply and its purchase event run.
        offer->mItemsTaken |= bit;
        signalPurchased(player, applyBuff(player, buffHash, 0, -1.0f));
        return;
    }
}

// Checks first, then payment, then the level. Each return before the payment leaves the player
// unchanged; after it the buff is applied, the purchase is announced and the game is saved. Moving
// a check behind the payment could take coins without giving a level.
void CSolvaneRoomRewardsManager::buyPermaUpgrade(Kiv::Gameplay::CActor* player, uint32_t upgradeHash)
{
    const DesignRecord upgrade = findRecord(upgradeHash, DesignTypes::gPermaUpgrade.value);
    if (!player || !upgrade.isValid())
        return;
    // A level is the upgrade's buff: without a buff that can be applied
    // there is nothing to sell, and nothing is paid.
    const char* buff = upgrade.readText(PermaUpgradeLayout::kBuffName);
    const uint32_t buffHash = buff ? Kiv::Base::hashFnv1a(buff) : 0;
    if (!Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(player) ||
        !Kiv::Gameplay::findNamedDefinition(buffHash, "*AllBuffs*"))
        return;
    const int32_t current = RewardHelpers::permaUpgradeLevel(player, upgradeHash);
    if (materialMissing(player, upgrade, PurchaseLayout::kPermaUpgradeLevels, current))
        return;
    // Price and gate both concern the next level: a player at level 2 passes current = 2 to the
    // gate and asks for the cost of level 3. Past the last level the cost is below 0, which pay()
    // refuses.
    const int64_t price = UpgradeValues::getLevelCost(upgrade, current + 1);
    // Currency state 1 is the dreamer (light) coins; any other the dragon
    // (dark) coins.
    const bool paid = upgrade.readU32(PermaUpgradeLayout::kCurrencyState) == 1
                          ? RewardHelpers::payLightCoins(player, price)
                          : RewardHelpers::payDarkCoins(player, price);
    if (!paid)
        return;
    // The level lasts: a buff applied for 0 s would run out on the next
    // frame and take the bought level with it.
    const uint64_t applied = applyBuff(player, buffHash, 0, -1.0f);
    ActionPermaUpgradePurchased(ActorRef(player), int32_t(upgradeHash)).execute(false);
    signalPurchased(player, applied);
    // Saving comes last, so that the spent coins and the new level go into the same save.
    SavePoint::saveAll(0);
}

// Unlike a permanent upgrade, no buff is applied here: the purchase action follows the payment.
// The price is in light coins whichever of the two record kinds supplies the levels.
void CSolvaneRoomRewardsManager::buyArtifact(Kiv::Gameplay::CActor* player, uint32_t artifactHash)
{
    const bool known = findRecord(artifactHash, DesignTypes::gArtifact.value).isValid() ||
                       findRecord(artifactHash, DesignTypes::gPermaUpgrade.value).isValid();
    if (!player || !known)
        return;
    const int32_t current = RewardHelpers::artifactLevel(player, artifactHash);
    const LevelList levels = artifactLevels(artifactHash);
    if (materialMissing(player, levels.mRecord, levels.mOffset, current))
        return;
    // The offset from artifactLevels goes along with the record in both the gate and the price
    // lookup; leaving it out of one would read that value from the other kind's list position.
    const int64_t price = UpgradeValues::getLevelCost(levels.mRecord, current + 1, levels.mOffset);
    if (!RewardHelpers::payLightCoins(player, price))
        return;
    ActionArtifactPurchased(ActorRef(player), artifactHash).execute(false);
    ActionIncPlayerStatField(ActorRef(player), 34, 2, 0xf7bdd513u, 1.0f).execute(false);
}

void CSolvaneRoomRewardsManager::rerollPowerChoices(Kiv::Gameplay::CActor* player, uint8_t twoLevels, uint8_t notify)
{
    RoomRewardsData* offer = cachedOffer(player);
    if (!offer)
        return;
    // The list is filled before its taken mark is cleared, and both happen before the copy is
    // made, so the offer that goes out shows the new choices as open.
    populatePowerChoices(player, offer->mPowerChoices, offer->mPowerChoicesSlotLocked);
    offer->mChoicesTaken &= uint8_t(~kPowerChoiceTaken);
    offer->mTwoLevels = twoLevels;
    const RoomRewardsData sent = *offer;
    sendOffer(player, sent, 2, false);
    // The flag reports whether the refill found anything: a first entry of 0 means the list came
    // back empty.
    if (notify)
        ActionDoubleSelectSuccessful(ActorRef(player), sent.mPowerChoices.at(0) != 0 ? 1 : 0).execute(false);
}

void CSolvaneRoomRewardsManager::rerollUpgradeChoices(Kiv::Gameplay::CActor* player, uint8_t notify)
{
    RoomRewardsData* offer = cachedOffer(player);
    if (!offer)
        return;
    populateUpgradeChoices(player, offer->mUpgradeChoices, offer->mUpgradeChoicesSlotLocked);
    offer->mChoicesTaken &= uint8_t(~kUpgradeChoiceTaken);
    const RoomRewardsData sent = *offer;
    if (notify)
        ActionDoubleSelectSuccessful(ActorRef(player), sent.mUpgradeChoices.at(0) != 0 ? 1 : 0).execute(false);
    sendOffer(player, sent, 5, false);
}

// Entry point for both lists: kind 5 refills the upgrades, kind 2 the powers, others are ignored.
// For powers, the tag belonging to the element of the first current choice is raised during the
// refill and lowered again afterwards.
void CSolvaneRoomRewardsManager::rerollChoices(Kiv::Gameplay::CActor* player, uint8_t rerollKind, uint8_t notify)
{
    static const struct {
        int32_t element;
        int32_t lockTag;
    } kLockTags[] = {{1, 31}, {3, 1}, {5, 19}, {6, 12}, {7, 45}, {8, 6}, {9, 55}, {11, 93}};
    const RoomRewardsData* offer = cachedOffer(player);
    if (rerollKind == 5) {
        if (offer)
            rerollUpgradeChoices(player, notify);
        return;
    }
    if (rerollKind != 2)
        return;
    // With no first choice there is no element to look up, so the list is refilled without a tag
    // and for single levels.
    if (!offer || offer->mPowerChoices.at(0) == 0) {
        rerollPowerChoices(player, 0, notify);
        return;
    }
    // Read before the refill, because rerollPowerChoices overwrites both the choices and
    // mTwoLevels; passing the value back in keeps a two-level pick a two-level pick.
    const uint8_t twoLevels = offer->mTwoLevels != 0 ? 1 : 0;
    const int32_t element = RewardDefinitionView::find(offer->mPowerChoices.at(0)).element();
    CSolvaneTagManager* tags = CSolvaneTagManager::findOn(player);
    for (const auto& lock : kLockTags) {
        if (lock.element != element)
            continue;
        if (tags)
            tags->raise(lock.lockTag);
        rerollPowerChoices(player, twoLevels, notify);
        // The count is tested again because the tag may be gone after the refill; lowering is done
        // only while it is still raised.
        if (tags && tags->count(lock.lockTag) > 0)
            tags->lower(lock.lockTag);
        return;
    }
    // Elements without a row in the table, such as 2 or 4, come here and are refilled without a
    // tag.
    rerollPowerChoices(player, twoLevels, notify);
}

// argA is used by claim type 1 alone, as a reward kind; the other handled types take argB as a
// name hash. Unknown types do nothing after the bonus step.
void CSolvaneRoomRewardsManager::claim(Kiv::Gameplay::CActor* player, uint8_t claimType, int32_t argA, int32_t argB)
{
    if (RoomRewardsData* offer = cachedOffer(player)) {
        for (uint32_t i = 0; i < offer->mBonus.mCount; ++i) {
            BonusEntry& bonus = offer->mBonus.mItems[i];
            if (bonus.mClaimType != claimType)
                continue;
            // A currency kind other than 13, 4 or 3 has no buff; its entry is then neither paid
            // nor set to 0.
            const char* buff = bonus.mCurrencyKind == 13 ? "Buff_Currency_Gained_LightCoins_FromRewardBonus"
                               : bonus.mCurrencyKind == 4 ? "Buff_Currency_Gained_DarkCoins_FromRewardBonus"
                               : bonus.mCurrencyKind == 3 ? "Buff_Currency_Gained_FromRewardsBonus"
                                                          : nullptr;
            if (buff && bonus.mAmount > 0) {
                applyBuff(player, Kiv::Base::hashFnv1a(buff), 0, 0.1f, bonus.mAmount);
                // The bonus rides on one main reward: it is paid once, however
                // often its claim type is claimed (a doubled pick, a repeated
                // request).
                bonus.mAmount = 0;
            }
            break;
        }
    }
    // The hash travels as a signed integer. The cast brings back the same 32 bits, so -1 becomes
    // 0xffffffff.
    const auto hash = static_cast<uint32_t>(argB);
    switch (claimType) {
    case 1: claimRewardOfKind(player, argA); break;
    case 3: endCatchingUp(player); choosePowerChoice(player, hash); break;
    case 4: endCatchingUp(player); chooseUpgradeChoice(player, hash); break;
    case 7: chooseReward(player, hash); break;
    case 8: buyPermaUpgrade(player, hash); break;
    case 9: case 10: case 11: case 12: applyPurchasedItem(player, claimType, hash); break;
    case 13: case 14: chooseRewardAtLevelOne(player, hash); break;
    case 15: buyArtifact(player, hash); break;
    default: break;
    }
}

} // namespace Kiv::Solvane
