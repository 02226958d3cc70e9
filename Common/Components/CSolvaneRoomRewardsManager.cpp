/*
 * Decides which rewards a player is offered in a room or a shop and sends the offer out as
 * actions. setPlayers opens a gathering round; requestRewards then holds requests back until every
 * registered player still present has asked, and rolls them in order of local slot. With no round
 * open, a request rolls at once. A roll fills one RoomRewardsData and stores it in mOffers under
 * the player's key. Asking again from the same source repeats that stored offer, while a request
 * from the other source replaces it; forgetRewards and resetRewards drop it.
 */
#include "Common/Components/CSolvaneRoomRewardsManager.h"

#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <cstdlib>

namespace Kiv::Solvane {

uint32_t CSolvaneRoomRewardsManager::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

namespace {

// Shared by all managers of the process and not touched by resetRewards, so an id is not handed
// out again after a reset.
uint64_t gNextRollId = 0;

constexpr int32_t kRoomKindBonus = 16;

void fillList(RewardList4<uint32_t>& list, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    list.clear();
    list.push(a);
    list.push(b);
    list.push(c);
    list.push(d);
}

// Differs from isFixedRoomKind in kind 6 only: as an override it takes the fixed path, while as a
// room's own kind it goes through the reward buckets.
bool isFixedOverride(int32_t kind)
{
    return kind == 5 || kind == 6 || kind == 7 || kind == 8 || kind == 9 || kind == kRoomKindBonus;
}

bool isFixedRoomKind(int32_t kind)
{
    return kind == 5 || kind == 7 || kind == 8 || kind == 9 || kind == kRoomKindBonus;
}

int32_t rewardKindOf(uint32_t hash) { return RewardDefinitionView::find(hash).kind(); }

// Used when a cached room offer is shown again: the flag a fresh roll gets beside
// filterUpgradePacks is not stored, so it is derived from the first power choice.
bool hasPowerChoice(const RoomRewardsData& record)
{
    return record.mPowerChoices.mCount != 0 && record.mPowerChoices.mItems[0] != 0;
}

} // namespace

CSolvaneRoomRewardsManager::CSolvaneRoomRewardsManager()
{
    fillList(mRoomSlotSymbols, 0x754999cf, 0xdfa2734f, 0x218ccf98, 0xb4580158);
    fillList(mShopSlotSymbols, 0x87dc4bfe, 0xecafcdb2, 0x8fa74368, 0x22077bc2);
    fillList(mShopSlotSymbolsKind5, 0x1d01329d, 0xe34d0b08, 0xcfd78362, 0xa395fa97);
    fillList(mShopSlotSymbolsHub, 0xf7d1c3ce, 0x51638db3, 0x531198db, 0x8c54f934);
}

CSolvaneRoomRewardsManager::~CSolvaneRoomRewardsManager() { mOffers.clear(); }

uint64_t CSolvaneRoomRewardsManager::nextRollId() { return gNextRollId++; }

// Uses up a roll id on every call. A cached offer copied over the record brings its own id back,
// so ids are distinct but may have gaps.
RoomRewardsData CSolvaneRoomRewardsManager::freshRecord(uint8_t source)
{
    RoomRewardsData record;
    record.mSource = source;
    record.mRollId = nextRollId();
    return record;
}

// Takes the low 32 bits of the world id. A null player gets key 0, so offers rolled without a
// player share one entry.
uint32_t CSolvaneRoomRewardsManager::playerKey(const Kiv::Gameplay::CActor* player)
{
    return player ? static_cast<uint32_t>(Kiv::Gameplay::getWorldId(player)) : 0;
}

// The pointer leads into mOffers and ends with its entry, so callers copy the record before they
// store or erase anything.
RoomRewardsData* CSolvaneRoomRewardsManager::cachedOffer(Kiv::Gameplay::CActor* player)
{
    auto found = mOffers.find(playerKey(player));
    return found == mOffers.end() ? nullptr : &found->second;
}

uint8_t CSolvaneRoomRewardsManager::cachedSource(Kiv::Gameplay::CActor* player)
{
    const RoomRewardsData* offer = player ? cachedOffer(player) : nullptr;
    return offer ? offer->mSource : 0;
}

void CSolvaneRoomRewardsManager::copyRewardsData(RoomRewardsData& destination, const RoomRewardsData& source)
{
    if (&destination == &source)
        return;
    destination = source;
}

// An override of 2 means that none is set, and the room's own kind decides. A gathering round in
// progress is not cancelled here.
void CSolvaneRoomRewardsManager::resetRewards()
{
    mOffers.clear();
    mRewardKindOverride = 2;
    mFixedPowerChoiceSymbol = 0;
}

void CSolvaneRoomRewardsManager::forgetRewards(Kiv::Gameplay::CActor* player) { mOffers.erase(playerKey(player)); }

CSolvaneRoomRewardsManager* CSolvaneRoomRewardsManager::find()
{
    Kiv::Gameplay::Component* found = nullptr;
    // The index is tested first, so no search runs while the class has no type index. One result
    // is asked for, so with several managers the first one found is returned.
    if (sTypeIndex == Kiv::Gameplay::kNoTypeIndex || Kiv::Gameplay::enumerateComponents(&found, 1, sTypeIndex, false) == 0)
        return nullptr;
    return Kiv::Gameplay::componentAs<CSolvaneRoomRewardsManager>(found);
}

void CSolvaneRoomRewardsManager::setPlayers(Kiv::Gameplay::CActor* const* actors, int32_t count)
{
    // Cleared before the authority check, so where the authority is remote the count stays 0 and
    // requestRewards rolls directly instead of waiting for a round.
    mPlayerCount = 0;
    // Only the authority gathers requests.
    if (Kiv::Gameplay::isRemoteAuthority())
        return;
    if (count < 1) {
        mPlayerCount = count;
        return;
    }
    // mPlayers has four entries; with a count of 6, the last two actors are not registered.
    count = std::min(count, 4);
    for (int32_t i = 0; i < count; ++i) {
        PendingRewardRequest& entry = mPlayers[i];
        entry = PendingRewardRequest{};
        Kiv::Gameplay::CActor* actor = actors ? actors[i] : nullptr;
        entry.mPlayer = Kiv::Gameplay::WeakHandle(actor);
        entry.mLocalSlot = actor ? Kiv::Gameplay::ActorHelpers::getLocalSlotOfActor(actor) : 255;
    }
    mPlayerCount = count;
}

void CSolvaneRoomRewardsManager::requestRewards(Kiv::Gameplay::CActor* player, uint8_t source,
                                               uint8_t noBonusConversion)
{
    // No round is open, or the call comes from the loop below, which sets the count to 0 first.
    // Other source values do nothing.
    if (mPlayerCount == 0) {
        if (source == kSourceShop)
            rollShopRewards(player);
        else if (source == kSourceRoom)
            rollRoomRewards(player, noBonusConversion);
        return;
    }

    bool allAsked = true;
    for (int32_t i = 0; i < mPlayerCount && i < 4; ++i) {
        PendingRewardRequest& entry = mPlayers[i];
        Kiv::Gameplay::Component* resolved = entry.mPlayer.resolve();
        if (!resolved)
            entry.mPlayer = Kiv::Gameplay::WeakHandle();
        if (resolved == player) {
            entry.mbRequested = 1;
            entry.mSource = source;
        }
        // A player whose actor is gone can never ask: it counts as asked and
        // is skipped below.
        if (!entry.mbRequested && resolved)
            allAsked = false;
    }
    // The request is only noted so far; the last player to ask triggers the rolls for everyone.
    if (!allAsked)
        return;

    const int32_t registered = std::min(mPlayerCount, 4);
    // All four entries are sorted, so an unused one may end up before a registered one. The loop
    // below therefore walks the whole array and counts only entries it rolled. Entries with equal
    // slots keep the order in which they were registered.
    std::stable_sort(mPlayers, mPlayers + 4, [](const PendingRewardRequest& a, const PendingRewardRequest& b) {
        return a.mLocalSlot < b.mLocalSlot;
    });
    // Must be 0 before the loop: the nested requestRewards calls would otherwise enter the
    // gathering branch again instead of rolling.
    mPlayerCount = 0;
    int32_t rolled = 0;
    for (PendingRewardRequest& entry : mPlayers) {
        if (rolled >= registered)
            break;
        auto* actor = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(entry.mPlayer.resolve());
        if (!actor || entry.mSource == 0)
            continue;
        requestRewards(actor, entry.mSource, 0);
        ++rolled;
    }
    for (PendingRewardRequest& entry : mPlayers)
        entry = PendingRewardRequest{};
}

// Works in four steps: repeat a cached room offer, settle the room kind, fill the reward list by
// the fixed or the bucket path, then filter, store and send. The record is stored after
// filterUpgradePacks and assignBonusRewards, so a repeat shows their results without running them
// again.
void CSolvaneRoomRewardsManager::rollRoomRewards(Kiv::Gameplay::CActor* player, uint8_t noBonusConversion)
{
    RoomRewardsData record = freshRecord(kSourceRoom);
    if (const RoomRewardsData* cached = cachedOffer(player)) {
        copyRewardsData(record, *cached);
        if (record.mSource == kSourceRoom) {
            // Shown again as it was: the offer and its bonus currency.
            sendOffer(player, record, 0, hasPowerChoice(record));
            sendBonus(player, record);
            return;
        }
        KIV_LOG(Kiv::Base::kLogWarning,
                "[REWARD SELECTOR] Cached rewards came from wrong source (not ROOM), rerolling rewards\n");
        // The copy has overwritten the whole record, so a new one with a new roll id is needed
        // before rolling.
        record = freshRecord(kSourceRoom);
    }

    int32_t roomKind = RoomQueries::currentEntry().mReward;
    bool converted = false;
    if (noBonusConversion == 0 && roomKind == 2 && mRewardKindOverride == 2) {
        // r runs from 0 to 100 and the comparison is inclusive: a chance of 30 converts for r from
        // 0 to 30, which is 31 of 101 values.
        const int32_t r = std::rand() % 101;
        if (r <= RewardHelpers::bonusRoomChance()) {
            roomKind = kRoomKindBonus;
            converted = true;
        }
    }

    const bool hub = GameModeHelpers::isArenaKind();
    // In arena mode neither the override nor the room kind selects the fixed path; the buckets
    // always fill the list.
    const bool fixedPath = !hub && (isFixedOverride(mRewardKindOverride) ||
                                    (mRewardKindOverride == 2 && isFixedRoomKind(roomKind)));
    const int32_t kind = mRewardKindOverride == 2 ? roomKind : mRewardKindOverride;
    if (fixedPath) {
        if (kind == 7) {
            // With 2 upgradable powers the player gets the power choice, with 3 the upgrade pack.
            record.mRewards.push(countUpgradablePowers(player) < 3 ? kPowerChoiceReward : kUpgradePackReward);
        } else if (kind == kRoomKindBonus) {
            if (Reward_CanBeAwardedLightCoins(player))
                record.mRewards.push(kLightCoinsReward);
            record.mRewards.push(kBonusRoomReward);
            if (!RewardHelpers::isFirstAreaBeforeMirefang(player))
                record.mRewards.push(kFirstAreaReward);
        }
        bool powerChoiceListed = false;
        for (uint32_t i = 0; i < record.mRewards.mCount; ++i)
            powerChoiceListed = powerChoiceListed || rewardKindOf(record.mRewards.mItems[i]) == 9;
        // Kinds 5, 6, 8 and 9 push nothing above, so this is their only reward. The bonus kind can
        // have pushed three, and this one then fills the fourth and last slot of the offer.
        if (!powerChoiceListed)
            record.mRewards.push(kPowerChoiceReward);
    } else {
        buildRewardBuckets(player, mRoomSlotSymbols, record);
        if (record.mRewards.mCount == 1 && rewardKindOf(record.mRewards.mItems[0]) == 12)
            record.mRewards.push(kBonusRoomReward);
        // Keeps the offer from being empty when the buckets yield nothing.
        if (record.mRewards.mCount == 0)
            record.mRewards.push(kPowerChoiceReward);
    }

    bool hasPowerChoiceReward = false;
    bool hasUpgradePack = false;
    filterUpgradePacks(player, record, hasPowerChoiceReward, hasUpgradePack);
    assignBonusRewards(player, record);
    mOffers[playerKey(player)] = record;

    sendOffer(player, record, 0, hasPowerChoiceReward);
    // A room converted to the bonus kind in this roll sends its offer without the bonus currency.
    if (!converted)
        sendBonus(player, record);
}

// Same caching as rollRoomRewards, but a shop has no fixed path and no fallback reward, assigns no
// bonus currency and never counts a power offer.
void CSolvaneRoomRewardsManager::rollShopRewards(Kiv::Gameplay::CActor* player)
{
    RoomRewardsData record = freshRecord(kSourceShop);
    if (const RoomRewardsData* cached = cachedOffer(player)) {
        copyRewardsData(record, *cached);
        if (record.mSource == kSourceShop) {
            sendOffer(player, record, 1, false);
            return;
        }
        KIV_LOG(Kiv::Base::kLogWarning,
                "[REWARD SELECTOR] Cached rewards came from wrong source (not SHOP), rerolling rewards\n");
        record = freshRecord(kSourceShop);
    }
    // Arena mode is tested first, so it wins even if modeKind() is 5.
    const RewardList4<uint32_t>& symbols = GameModeHelpers::isArenaKind()      ? mShopSlotSymbolsHub
                                           : GameModeHelpers::modeKind() == 5 ? mShopSlotSymbolsKind5
                                                                               : mShopSlotSymbols;
    buildRewardBuckets(player, symbols, record);
    bool hasPowerChoiceReward = false;
    bool hasUpgradePack = false;
    filterUpgradePacks(player, record, hasPowerChoiceReward, hasUpgradePack);
    record.mClaimed.padTo4();
    mOffers[playerKey(player)] = record;
    sendOffer(player, record, 1, false);
}

void CSolvaneRoomRewardsManager::sendBonus(Kiv::Gameplay::CActor* player, const RoomRewardsData& record)
{
    if (record.mBonus.mCount == 0)
        return;
    ActionBonusRewards bonus{ActorRef(player)};
    for (uint32_t i = 0; i < 4; ++i) {
        // mCounts holds the four currency kinds at 0 to 3 and their amounts at 4 to 7: an amount
        // of 50 in bonus item 1 goes to mCounts[5], its kind to mCounts[1].
        bonus.mCounts[i] = static_cast<int32_t>(record.mBonus.mItems[i].mCurrencyKind);
        bonus.mCounts[4 + i] = record.mBonus.mItems[i].mAmount;
    }
    bonus.execute(false);
}

void CSolvaneRoomRewardsManager::sendOffer(Kiv::Gameplay::CActor* player, const RoomRewardsData& record,
                                           uint8_t offerMode, bool countPowerOffer)
{
    // The statistic is raised only where the player is local, so machines that see the same player
    // as remote do not add to it.
    if (countPowerOffer && player && Kiv::Gameplay::ActorHelpers::isLocalPlayerActor(player))
        ActionIncPlayerStatField(ActorRef(player), 230, 0, 0, 1.0f).execute(false);
    // Copies the record slot by slot, always four per list, whatever the lists' counts. The roll
    // id goes along, so a repeated offer carries the id of its first showing.
    ActionRewards offer{ActorRef(player)};
    offer.mRollId = record.mRollId;
    offer.mOfferMode = offerMode;
    for (uint32_t i = 0; i < 4; ++i) {
        offer.mRewards[i] = record.mRewards.at(i);
        offer.mPowerChoices[i] = record.mPowerChoices.at(i);
        offer.mUpgradeChoices[i] = record.mUpgradeChoices.at(i);
        offer.mClaimed[i] = record.mClaimed.at(i);
    }
    offer.mDoubledSlots = record.mDoubledSlots;
    offer.mRewardsSlotLocked = record.mRewardsSlotLocked;
    // Both two-level fields of the action come from the record's single mTwoLevels.
    offer.mRewardsTwoLevels = record.mTwoLevels;
    offer.mTwoLevels = record.mTwoLevels;
    offer.mPowerChoicesSlotLocked = record.mPowerChoicesSlotLocked;
    offer.mUpgradeChoicesSlotLocked = record.mUpgradeChoicesSlotLocked;
    offer.execute(false);
}

} // namespace Kiv::Solvane
