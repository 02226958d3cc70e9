#pragma once
// What the room rewards and the content ask about rewards: the design
// record of a reward (RewardDefinitionView, the one reader of "Reward"
// records), the reward balancer of the current area and chapter stage, the
// reward behind a power buff, whether a player may be given light coins,
// chances that grow with the stacks of a permanent upgrade, and the current
// room-sequence element. Design records come from definition pool 0 by the
// FNV-1a hash of their symbol; a missing record reads as none. Frame
// thread only.
//
// Neighbours that answer related questions: GameModeHelpers::isArenaKind
// (the hub kinds 8, 10, 11, 12), RoomQueries::hasRoomChallenge (the room's
// challenge is running), PlayerProgression::isUnlocked (the progression
// test of reward conditions).
#include "Common/DesignData/DesignRecord.h"

#include <cstdint>
#include <vector>

namespace Kiv::RTTI {
struct TypeInfo;
}

namespace Kiv::Gameplay {
class CActor;
class CBuff;
class Component;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// A "Reward" design record read in place; an empty view reads as 0, null
// and empty lists.
class RewardDefinitionView {
public:
    enum TagList : uint8_t { kRequiredTags, kExcludedTags, kGrantedTags, kReplacedTags };

    RewardDefinitionView() = default;
    // The bytes of a "Reward" record (null: an empty view).
    explicit RewardDefinitionView(const void* record);
    // A record that a definition pool returned with its type: a view when the
    // type is "Reward", else an empty one.
    static RewardDefinitionView ofType(const void* data, const Kiv::RTTI::TypeInfo* type);
    // The "Reward" record of the symbol in definition pool 0.
    static RewardDefinitionView find(uint32_t symbol);

    bool isValid() const { return mRecord.isValid(); }
    const void* data() const { return mRecord.data(); }
    bool operator==(const RewardDefinitionView& other) const { return data() == other.data(); }

    // The name of the power buff the reward grants; null when it has none.
    const char* name() const { return mRecord.readText(RewardLayout::kName); }
    // FNV-1a of the name; 0 without one.
    uint32_t nameHash() const;
    int32_t kind() const { return mRecord.readI32(RewardLayout::kKind); }
    int32_t secondaryKind() const { return mRecord.readI32(RewardLayout::kSecondaryKind); }
    int32_t element() const { return mRecord.readI32(RewardLayout::kElement); }
    // The texts a run choice shows; null when missing.
    const char* titleId() const { return mRecord.readText(RewardLayout::kTitleId); }
    const char* descriptionId() const { return mRecord.readText(RewardLayout::kDescriptionId); }
    const char* iconAtlas() const { return mRecord.readText(RewardLayout::kIconAtlas); }
    const char* iconFrame() const { return mRecord.readText(RewardLayout::kIconFrame); }
    // The null-terminated list of the description's display variables;
    // null without one.
    const void* const* displayVariables() const;

    // The tag indices of a list, in order, up to its null.
    uint32_t tagCount(TagList list) const;
    int32_t tagAt(TagList list, uint32_t index) const;
    bool listsTag(TagList list, int32_t tag) const;
    // Whether the list field is set at all (an empty list is still a list).
    bool hasTagList(TagList list) const;

    // The progression conditions, in order: a met condition of flag 1
    // accepts at once, an unmet one of flag 0 rejects; past the last the
    // reward is accepted when one was met. No conditions accept.
    bool conditionsAccept() const;

    const DesignRecord& record() const { return mRecord; }

private:
    DesignRecord mRecord;
};

namespace RewardHelpers {

// The symbol of the list of every reward; its entries begin with a reward's
// name.
constexpr uint32_t kAllRewardsList = 0xf1363267u;

constexpr const char* kFallbackBalancer = "*Balancer_Fallback*";

// The balancer's symbol for the game-mode kind and chapter stage. Kind 9
// logs an Error line and kinds without balancers a Debug line on every call;
// kinds 1 to 6 fall back silently for stages outside 0 to 6.
const char* balancerName(int32_t modeKind, int32_t chapterStage);
// The "RewardBalancer" record of that symbol; empty when the data lacks it.
DesignRecord balancerFor(int32_t modeKind, int32_t chapterStage);
// The "RewardBalancer" record of a symbol text (asterisks included).
DesignRecord findBalancer(const char* symbol);
// Value 0 to 5 of a balancer; 0 for an empty record or another value.
int32_t balancerValue(const DesignRecord& balancer, uint32_t value);
// chapter_state of the current room-sequence element.
int32_t currentBalancerStage();
// Value 3 of the current balancer; 0 (no bonus room) without one.
int32_t bonusRoomChance();
// The current element's room_type is 2 and the game-mode kind is 5.
bool isChapterRoomType2InKind5();
// The reward that granted the power buff: its back-reference, else (with a
// Warning line) the first reward of the all-rewards list whose name hashes
// to the buff's tag, else (with a second Warning line) none.
RewardDefinitionView rewardOfControlBuff(const Kiv::Gameplay::CBuff* buff);
// The same without the Warning lines, for walks over all of an actor's
// buffs, most of which no reward granted.
RewardDefinitionView findRewardOfBuff(const Kiv::Gameplay::CBuff* buff);
// Whose a power is, by the file word a mastery or affinity name carries
// ("Buff_Mastery_Zevrakin_003", "Buff_Affinity_Praxton_001"): the hero's
// index in HeroPredicates' hero table; kAnyHero for the common masteries,
// every other name and null; kNoHero for a mastery or affinity whose file
// word names none of the heroes.
constexpr int32_t kAnyHero = -1;
constexpr int32_t kNoHero = 6;
int32_t heroOfPower(const char* buffName);
// Whether the reward may go to the hero actor: its power is any hero's, or
// the actor is that hero (by either of its archetype symbols); a hero's
// power never goes to a missing actor.
bool suitsHero(const RewardDefinitionView& reward, const Kiv::Gameplay::CActor* hero);
// A pickup's dragon coins: an amount above 0 goes to the player's dark-coin
// statistic under the key, in the run's and the lifetime's sets, through the
// replicated statistic action; nothing for 0 or less or without an actor.
void grantPickupAmount(Kiv::Gameplay::CActor* actor, int32_t amount, uint32_t key);
// Kind 1 and the player's lifetime "stat_mirefang_reached", truncated, at
// most 0.
bool isFirstAreaBeforeMirefang(Kiv::Gameplay::Component* player);
// Stack-scaled chances of a "PermaUpgrade" record: n stacks of its buff on
// the player give min(first x n, 1) when further is 0, else
// min(first + further x (n - 1), 1); 0 without the record, the buff or a
// stack. A reads the record's second pair of floats, B its first.
float scaledChanceA(Kiv::Gameplay::Component* player, uint32_t symbol);
float scaledChanceB(Kiv::Gameplay::Component* player, uint32_t symbol);


// The scratch state of one fill of an offer's main slots.
struct RewardSelectionState {
    std::vector<uint32_t> mPicked;
    bool mbPickedKind7 = false;
    bool mbPickedKind9 = false;
    bool mbPickedKind3 = false;
    bool mbPickedKind13 = false;
    bool mbPickedKind4 = false;
    bool mbPickedKind10 = false;
    bool mbPickedKind1 = false;
    bool mbPickedKind12 = false;
    bool mbPickedKind6 = false;
    bool mbPickedKind8 = false;
    int32_t mPickCount = 0;
};

// How many slots of a slot type a player sees, and whether the last is
// shown locked.
struct RewardSlotCount {
    int32_t mCount = 3;
    bool mbLastLocked = false;
};

// One entry of a slot-unlock record.
struct SlotUnlockEntry {
    int32_t mThreshold = 0;
    int32_t mMaterialKind = 0;
};

// The buff whose bearer gets the catch-up help on the first room slot.
constexpr const char* kCatchingUpBuff = "Buff_RoomRewards_Instant_005_Catching_Up";

// The chance fields of a selector record, read once.
struct SelectorRules {
    int32_t mBaseChance = 0;
    int32_t mMissingHealthChance = 0;
    int32_t mHealthBelowAlways = 0;
    int32_t mHealthAboveAlways = 0;
    int32_t mMinPicksAlways = 0;
    int32_t mAlwaysInModeKind = 0;
    int32_t mNeverInModeKind = 0;
    int32_t mHealthAboveNever = 0;
    int32_t mEligibility = 0;
    int32_t mBalancerChance = 0;
    bool mbNeedsUpgradablePowers = false;
    bool mbAlwaysAfterKind7 = false;
    bool mbAlwaysBeforePowerPick = false;
    bool mbNotAsSecondAfterKind9 = false;
    bool mbNeverAtFullHealth = false;
    bool mbNeverAfterKind1 = false;
    bool mbNeverAfterKind4 = false;
    bool mbNeverAfterKind13 = false;
    bool mbNeverAfterKind3 = false;
    bool mbNeedsLightCoins = false;
    bool mbNeverInFirstAreaBeforeMirefang = false;

    static SelectorRules of(const DesignRecord& selector);
};

// What the chances of one fill read of the player and the game, which a
// fill does not change.
struct SelectionContext {
    int32_t mModeKind = 0;
    int32_t mHealth = 100;

    static SelectionContext of(Kiv::Gameplay::Component* player);
};

// The chance in percent (0..100; balancer values as they stand) that the
// selector record fires for the player in this fill.
int32_t selectorChance(Kiv::Gameplay::Component* player, const DesignRecord& selector,
                       const RewardSelectionState& state);
int32_t selectorChance(Kiv::Gameplay::Component* player, const SelectorRules& selector,
                       const RewardSelectionState& state, const SelectionContext& context);
// Appends the pick and sets the flag of the picked definition's kind.
void recordPick(RewardSelectionState& state, uint32_t hash);
// The same when the caller already knows the definition's kind.
void recordPick(RewardSelectionState& state, uint32_t hash, int32_t kind);

// Sees the draws of each fill of an offer's main slots, in draw order (a
// trace hooks in here; there is none by default).
class RewardDrawObserver {
public:
    virtual ~RewardDrawObserver() = default;
    // A candidate selector's draw and the chance it was tested against; the
    // catch-up rule takes its selector without a chance (-1).
    virtual void onSelectorDraw(uint32_t selector, int32_t r, int32_t chance, bool taken) = 0;
    // The weighted pick of the taken selector: the draw, the point t and
    // the reward picked.
    virtual void onWeightedPick(uint32_t selector, int32_t r, float t, uint32_t picked) = 0;
    // One reward dropped at random (r mod count) to fit the slot count.
    virtual void onTrim(int32_t r, uint32_t count) = 0;
};
void setRewardDrawObserver(RewardDrawObserver* observer);
RewardSlotCount rewardSlotCount(Kiv::Gameplay::Component* player, int32_t slotType);
// Copies the entry of the slot type from the kind's slot-unlock record;
// true when it names a material and its threshold is at least 0. A slot
// type outside 0..4 tests `out` as it stands.
bool slotUnlockEntry(int32_t modeKind, int32_t slotType, SlotUnlockEntry& out);
// The player's health in whole percent of its maximum; 100 without one.
int32_t healthPercent(Kiv::Gameplay::Component* player);

// A reward of the random-power list that the player may take (not carried,
// required tags active, excluded tags not), drawn uniformly; 0 for none.
uint32_t randomEligiblePower(Kiv::Gameplay::Component* player);
// The element the player's artifacts favour and how many extra times;
// element 15 (no bias) with 0 extra.
struct ElementBias {
    int32_t mElement = 15;
    int32_t mExtra = 0;
};
ElementBias artifactElementBias(const Kiv::Gameplay::Component* buffs, int32_t elementCount);
int32_t slotTypeOfElement(int32_t element);
// The chance (0..1) that a power choice is offered doubled.
float powerDoubleChance(Kiv::Gameplay::Component* player, uint32_t firstPowerChoice);

} // namespace RewardHelpers

namespace RoomRewards {
// Asks the room rewards manager to open an offer for the actor (kind 1 the
// room's, 2 the shop's) through the replicated request action: served here
// on the server, sent to it from a client.
void requestOffer(Kiv::Gameplay::CActor* actor, uint8_t kind);
} // namespace RoomRewards

namespace LevelVariables {
// room_type of the current room-sequence element (the element at
// "kRogueVar_CurrentRoomSequenceIndex", else the table's default one).
int32_t currentRoomSequenceEntry();
} // namespace LevelVariables

// In the player's lifetime statistics: "runs_started" at least 5, or
// "spent_light_coins" at least 1, or light coins left (truncated) above 0.
// False without a CPlayerInfo.
bool Reward_CanBeAwardedLightCoins(Kiv::Gameplay::Component* player);

} // namespace Kiv::Solvane
