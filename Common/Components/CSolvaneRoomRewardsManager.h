#pragma once
// The manager of the rewards offered between rooms and in shops. On the
// authority it rolls one offer per player (room or shop), keeps it so that
// asking again shows the same offer, can gather the requests of several
// players so that one room's offers are rolled together in local-slot
// order, and sends each offer to its player's screens. Granting powers
// lives in CSolvaneRoomRewardsManager_Grants.cpp, filling the main slots in
// _Slots.cpp and the choice lists in _Choices.cpp.
#include "Common/Components/GameComponentLifecycle.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>
#include <map>

namespace Kiv::Gameplay {
class CActor;
class CBuff;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class RewardDefinitionView;

// A bounded list of four with its count.
template <class T>
struct RewardList4 {
    uint32_t mCount = 0;
    T mItems[4] = {};

    bool push(T value)
    {
        if (mCount >= 4)
            return false;
        mItems[mCount++] = value;
        return true;
    }
    T at(uint32_t index) const { return index < mCount ? mItems[index] : T{}; }
    void clear() { *this = RewardList4{}; }
    void padTo4()
    {
        while (mCount < 4)
            mItems[mCount++] = T{};
    }
};

// Bonus currency attached to a main slot.
struct BonusEntry {
    uint8_t mClaimType = 0;
    uint32_t mCurrencyKind = 0;
    int32_t mAmount = 0;
};

// One player's offer.
struct RoomRewardsData {
    RewardList4<uint32_t> mRewards; // reward hashes per main slot; 0 an empty slot
    uint8_t mRewardsSlotLocked = 0;
    RewardList4<BonusEntry> mBonus;
    RewardList4<uint8_t> mClaimed;
    RewardList4<uint32_t> mPowerChoices;
    uint8_t mPowerChoicesSlotLocked = 0;
    uint8_t mTwoLevels = 0;
    RewardList4<uint32_t> mUpgradeChoices;
    uint8_t mUpgradeChoicesSlotLocked = 0;
    uint8_t mSource = 0;
    uint64_t mRollId = 0;
    uint8_t mDoubledSlots = 0; // bit (3 - i): main slot i is offered doubled
    uint8_t mItemsTaken = 0; // bit i: main slot i was taken (an item applied, a reward granted)
    uint8_t mChoicesTaken = 0; // kPowerChoiceTaken, kUpgradeChoiceTaken: picked since the list was filled
    // kPowerChoiceTaken, kUpgradeChoiceTaken: the list's free reroll was
    // used; kOfferRerolledFree: the offer is the one a free reroll of the
    // whole offer made.
    uint8_t mFreeRerollsUsed = 0;
};

inline constexpr uint8_t kPowerChoiceTaken = 1;
inline constexpr uint8_t kUpgradeChoiceTaken = 2;
inline constexpr uint8_t kOfferRerolledFree = 4;

// A player whose request is gathered.
struct PendingRewardRequest {
    Kiv::Gameplay::WeakHandle mPlayer;
    int32_t mLocalSlot = 0;
    uint8_t mSource = 0;
    uint8_t mbRequested = 0;
};

class CSolvaneRoomRewardsManager : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    enum RewardSource : uint8_t {
        kSourceRoom = 1,
        kSourceShop = 2,
    };

    // Well-known reward symbols.
    static constexpr uint32_t kPowerChoiceReward = 0x85bbdd8eu;
    static constexpr uint32_t kUpgradePackReward = 0x36f64b37u;
    static constexpr uint32_t kLightCoinsReward = 0x34eb2e62u;
    static constexpr uint32_t kBonusRoomReward = 0xa1b6ee24u;
    static constexpr uint32_t kFirstAreaReward = 0x343519b6u;

    CSolvaneRoomRewardsManager();
    ~CSolvaneRoomRewardsManager();

    // A new roll id from the process-wide counter.
    static uint64_t nextRollId();
    // The record of a fresh roll: empty lists, the source and a new roll id.
    static RoomRewardsData freshRecord(uint8_t source);

    // Registers the players whose next requests are gathered (at most
    // four); a count below 1 turns gathering off.
    void setPlayers(Kiv::Gameplay::CActor* const* actors, int32_t count);
    // The offer of one player from one source (1 room, 2 shop); other
    // sources are ignored. While gathering, waits until every registered
    // player has asked.
    void requestRewards(Kiv::Gameplay::CActor* player, uint8_t source, uint8_t noBonusConversion);
    // Builds (or reuses) the player's room or shop offer and sends it.
    void rollRoomRewards(Kiv::Gameplay::CActor* player, uint8_t noBonusConversion);
    void rollShopRewards(Kiv::Gameplay::CActor* player);
    static void copyRewardsData(RoomRewardsData& destination, const RoomRewardsData& source);
    // Every cached offer dropped; the override and fixed symbol reset.
    void resetRewards();
    // Drops the player's cached offer, so that the next request rolls anew.
    void forgetRewards(Kiv::Gameplay::CActor* player);
    // Claims, rerolls and purchases (on the authority). Operations on the
    // offer do nothing without a cached offer.
    void grantDarkCoins(Kiv::Gameplay::CActor* player, int32_t amount, bool fromBonus);
    // Marks the first main reward of the kind (5 looks for 9, 10 for 11) as
    // claimed unless it already is; its hash, 0 without one.
    uint32_t claimRewardOfKind(Kiv::Gameplay::CActor* player, int32_t kind);
    void choosePowerChoice(Kiv::Gameplay::CActor* player, uint32_t rewardHash);
    void chooseUpgradeChoice(Kiv::Gameplay::CActor* player, uint32_t rewardHash);
    void chooseReward(Kiv::Gameplay::CActor* player, uint32_t rewardHash);
    void chooseRewardAtLevelOne(Kiv::Gameplay::CActor* player, uint32_t rewardHash);
    // Applies the item (types 9 to 12) whose buff names a main reward of
    // the player's offer, each main slot once.
    void applyPurchasedItem(Kiv::Gameplay::CActor* player, int32_t itemType, uint32_t buffHash);
    void buyPermaUpgrade(Kiv::Gameplay::CActor* player, uint32_t upgradeHash);
    void buyArtifact(Kiv::Gameplay::CActor* player, uint32_t artifactHash);
    void rerollPowerChoices(Kiv::Gameplay::CActor* player, uint8_t twoLevels, uint8_t notify);
    void rerollUpgradeChoices(Kiv::Gameplay::CActor* player, uint8_t notify);
    // A reroll of the choice lists (kind 2 power choices, kind 5 upgrade
    // choices; others nothing), with the element lock kept for powers.
    void rerollChoices(Kiv::Gameplay::CActor* player, uint8_t rerollKind, uint8_t notify);
    // A claim of the reward screens: pays the claim type's bonus currency,
    // then carries out the claim.
    void claim(Kiv::Gameplay::CActor* player, uint8_t claimType, int32_t argA, int32_t argB);
    // A free reroll of the power choices (kind 2) or upgrade choices (kind
    // 5): one per list and offer, the second selection of a doubled slot.
    // False (nothing to reroll) when it was used or there is no offer.
    bool takeFreeChoiceReroll(Kiv::Gameplay::CActor* player, uint8_t rerollKind);
    // A free reroll of the whole offer (kinds 0 and 1): one per offer, the
    // offer it makes included. Whether the player's cached offer may still
    // be rerolled for free; false without one. The reroll marks the offer
    // it made with markFreeOfferReroll.
    bool mayRerollOfferFree(Kiv::Gameplay::CActor* player);
    void markFreeOfferReroll(Kiv::Gameplay::CActor* player);
    // Whether the offer's main rewards hold one taken under the claim type
    // (3 opens the power choices, 4 the upgrade choices).
    static bool holdsClaimType(const RoomRewardsData& offer, uint8_t claimType);
    // The one manager of the world; null without one.
    static CSolvaneRoomRewardsManager* find();

    // The player's cached offer, or null.
    RoomRewardsData* cachedOffer(Kiv::Gameplay::CActor* player);
    // The source of the player's cached offer; 0 for none.
    uint8_t cachedSource(Kiv::Gameplay::CActor* player);
    static uint32_t playerKey(const Kiv::Gameplay::CActor* player);

    // Fills record.mRewards (and mRewardsSlotLocked) from four slot symbols.
    void buildRewardBuckets(Kiv::Gameplay::CActor* player, const RewardList4<uint32_t>& slotSymbols,
                            RoomRewardsData& record);
    // The player's powers that can still go up a level: buffs with a reward
    // back-reference of an upgradable kind, below their maximum stacks.
    // With `ids`, it receives the counted buffs' ids (up to `capacity`).
    static uint32_t countUpgradablePowers(Kiv::Gameplay::CActor* player, uint32_t* ids = nullptr,
                                          uint32_t capacity = 0);
    // Drops upgrade packs a player cannot use, fills the choice lists, rolls
    // the doubled slots and pads the main rewards to four.
    void filterUpgradePacks(Kiv::Gameplay::CActor* player, RoomRewardsData& record, bool& hasPowerChoiceReward,
                            bool& hasUpgradePack);
    // The four power choices (0 where none) of one element the player may
    // take, and whether the last is shown locked.
    void populatePowerChoices(Kiv::Gameplay::CActor* player, RewardList4<uint32_t>& choices, uint8_t& locked);
    // Up to four ids of the player's upgradable powers, shuffled.
    void populateUpgradeChoices(Kiv::Gameplay::CActor* player, RewardList4<uint32_t>& choices, uint8_t& locked);
    // Attaches bonus currency to the main slots of a room offer; true when
    // bonus entries were written.
    bool assignBonusRewards(Kiv::Gameplay::CActor* player, RoomRewardsData& record);
    // Logs that no currency could be offered as a bonus (with a cached
    // offer only).
    void populateBonusRewards(Kiv::Gameplay::CActor* player);

    // The one grant of a power from a reward (run on the authority): the
    // player's powers whose rewards grant a tag that `reward` replaces are
    // told to the tag manager as replaced and cancelled; the tag manager is
    // told of the grant; the buff (`buffSymbol` in "*AllBuffs*") is applied
    // with `level` stacks, keyed by `choiceEntry` (its back-reference);
    // "onPurchased" is raised on it when `firePurchased` is set; a choice
    // entry whose reward is of secondary kind 4 counts as equipped; then the
    // element variety is checked. The manager is not consulted (it may be
    // null). The new buff, or null when the list has no such buff (nothing
    // changes then) or nothing was applied.
    static Kiv::Gameplay::CBuff* grantEnhancement(CSolvaneRoomRewardsManager* manager, Kiv::Gameplay::CActor* player,
                                                  uint32_t buffSymbol, const RewardDefinitionView& reward,
                                                  uint32_t choiceEntry, int32_t level, int32_t firePurchased);
    // Applies `stacks` of the power buff to the player as a grant does (by
    // the player, unlimited, keyed by `choiceEntry`; a client names the
    // player as its source): the id of the buff applied, 0 for none.
    static uint64_t applyPowerStacks(Kiv::Gameplay::CActor* player, uint32_t buffSymbol, uint32_t choiceEntry,
                                     int32_t stacks);
    // The level (stack count) of the power `reward` would replace: over its
    // replaced tags in order, the stacks of the first power granting the
    // tag; the last tag with a holder wins. 0 without one.
    static int32_t currentLevelOf(const RewardDefinitionView& reward, Kiv::Gameplay::CActor* player);
    // When the player's powers hold the four slot tags with four pairwise
    // different elements, the player's "equipped" statistic counts it.
    static void checkElementVariety(Kiv::Gameplay::CActor* player);

    RewardList4<uint32_t> mRoomSlotSymbols;
    RewardList4<uint32_t> mShopSlotSymbols;
    RewardList4<uint32_t> mShopSlotSymbolsKind5;
    RewardList4<uint32_t> mShopSlotSymbolsHub;
    std::map<uint32_t, RoomRewardsData> mOffers;
    int32_t mRewardKindOverride = 2;
    uint32_t mFixedPowerChoiceSymbol = 0;
    PendingRewardRequest mPlayers[4];
    int32_t mPlayerCount = 0;
    // The reward offers kept by key; released with the manager.
    RewardRecordTable mRewards;

private:
    // Executes the offer (and the power-choice statistic) for the player.
    void sendOffer(Kiv::Gameplay::CActor* player, const RoomRewardsData& record, uint8_t offerMode,
                   bool countPowerOffer);
    // Executes the bonus currency of a room offer, when it has any.
    void sendBonus(Kiv::Gameplay::CActor* player, const RoomRewardsData& record);
    // Grants the main reward of the player's offer named by the hash (at
    // level 1, or one level up), each main slot once.
    void grantMainReward(Kiv::Gameplay::CActor* player, uint32_t rewardHash, bool atLevelOne);
};

namespace RewardHelpers {
// Fills the amounts of the record's bonus entries.
void rollBonusAmounts(RoomRewardsData& record, bool firstRoom);
// The factor of bonus amounts by game-mode kind, doubled late in the game.
int32_t bonusAmountMultiplier();
// The first room of a player's first run.
bool isFirstRoomBonus(Kiv::Gameplay::Component* player);
// The claim type under which a main reward of the kind is taken.
uint8_t claimTypeOfKind(int32_t kind);
// The permanent upgrade's level: the stacks of its buff on the player.
uint8_t permaUpgradeLevel(Kiv::Gameplay::Component* player, uint32_t upgrade);
// The cost of a level (1 the first); -1 outside the list.
int32_t permaUpgradeCost(uint32_t upgrade, int32_t level);
int32_t artifactLevel(Kiv::Gameplay::Component* player, uint32_t artifact);
int32_t artifactCost(uint32_t artifact, int32_t level);
// Pays the price from the available coins; false (nothing paid) when the
// price is below 0 or above what the player has.
bool payDarkCoins(Kiv::Gameplay::Component* player, int64_t amount);
bool payLightCoins(Kiv::Gameplay::Component* player, int64_t amount);
} // namespace RewardHelpers

} // namespace Kiv::Solvane
