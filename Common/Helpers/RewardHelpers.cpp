/*
 * Reads reward, balancer and permanent-upgrade records from the design pool and answers questions
 * about them for a player, hero or buff. RewardDefinitionView is a non-owning window on one
 * record; its find and ofType check the type first, so a wrong or absent record becomes an invalid
 * view. Balancer lookups go from mode kind and chapter stage to a symbol name, then to a record
 * and one of its values. Buff lookups try the record stored on the buff before walking the list of
 * all rewards. Player checks read lifetime statistics, and each decides for itself what missing
 * statistics mean.
 */
#include "Common/Helpers/RewardHelpers.h"

#include "Common/Actions/RewardStoreActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivRTTI/Schema/TypeInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace Kiv::Solvane {

namespace {

constexpr int32_t kDesignPool = 0;

// Attributes of the player's lifetime statistics read here.
constexpr uint32_t kLightCoins = 4;
constexpr uint32_t kSpentLightCoins = 5;
constexpr uint32_t kRunsStarted = 10;
constexpr uint32_t kMirefangReached = 59;

// Conditions of a reward: a met one of this flag accepts at once, an unmet
// one of the other rejects.
constexpr int32_t kConditionSuffices = 1;
constexpr int32_t kConditionRequired = 0;

// Indexed by TagList, so the order here must follow that enumeration; a swap would silently read
// another list.
constexpr uint32_t kTagLists[] = {RewardLayout::kRequiredTags, RewardLayout::kExcludedTags, RewardLayout::kGrantedTags,
                                  RewardLayout::kReplacedTags};
constexpr uint32_t kTagEntrySize = 4;

// The record of the key in pool 0 as a record of the type; empty otherwise.
DesignRecord findOfType(uint32_t key, const Kiv::RTTI::TypeInfo& expected)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(kDesignPool, key, &type) : nullptr;
    return DesignRecord::ofType(data, type, expected);
}

// The pointer leads into the player's own component and is not a copy. Null means no player or no
// player info, and the callers differ on it: isFirstAreaBeforeMirefang then takes the boss as not
// reached, while Reward_CanBeAwardedLightCoins refuses.
const AttributeSet* lifetimeStatsOf(Kiv::Gameplay::Component* player)
{
    const CPlayerInfo* info = player ? PlayerInfo::find(player) : nullptr;
    return info ? &info->mLifetimeStats : nullptr;
}

// The pair at `first` of a "PermaUpgrade" record: {first, further}.
float scaledChance(Kiv::Gameplay::Component* player, uint32_t symbol, uint32_t pairOffset)
{
    const DesignRecord record = findOfType(symbol, DesignTypes::gPermaUpgrade.value);
    const char* buffName = record.readText(PermaUpgradeLayout::kBuffName);
    const Kiv::Gameplay::CBuffSet* buffs = player ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(player) : nullptr;
    if (!buffName || !buffs)
        return 0.0f;
    const uint32_t stacks = buffs->getStacks(Kiv::Base::hashFnv1a(buffName));
    if (stacks == 0)
        return 0.0f;
    const float first = record.readF32(pairOffset);
    const float further = record.readF32(pairOffset + 4);
    // The first stack is worth `first` and each later one `further`: 0.2 and 0.1 at 4 stacks give
    // 0.5. A `further` of 0 means that all stacks are worth the same, so 0.3 at 4 stacks gives
    // 1.2, cut to 1. The subtraction cannot wrap because 0 stacks left above.
    const float chance = further == 0.0f ? first * float(stacks) : first + further * float(stacks - 1);
    return std::min(chance, 1.0f);
}

} // namespace

// Takes the pointer on trust and assumes a full reward record behind it, with no type check. Data
// of uncertain type belongs in ofType.
RewardDefinitionView::RewardDefinitionView(const void* record) : mRecord(record, record ? RewardLayout::kSize : 0) {}

RewardDefinitionView RewardDefinitionView::ofType(const void* data, const Kiv::RTTI::TypeInfo* type)
{
    const DesignRecord record = DesignRecord::ofType(data, type, DesignTypes::gReward.value);
    // The size test is needed because the constructor claims kSize bytes whatever the real size; a
    // shorter record would be read past its end.
    return RewardDefinitionView(record.isValid() && record.size() >= RewardLayout::kSize ? record.data() : nullptr);
}

RewardDefinitionView RewardDefinitionView::find(uint32_t symbol)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(kDesignPool, symbol, &type) : nullptr;
    return ofType(data, type);
}

const void* const* RewardDefinitionView::displayVariables() const
{
    if (!isValid() || mRecord.size() < RewardLayout::kDisplayVariables + sizeof(void*))
        return nullptr;
    const void* const* list = nullptr;
    // Copies the stored pointer out of the raw record bytes, which needs no assumption about their
    // type or alignment. The list still belongs to the record.
    std::memcpy(&list, mRecord.data() + RewardLayout::kDisplayVariables, sizeof(list));
    return list;
}

uint32_t RewardDefinitionView::nameHash() const
{
    const char* text = name();
    // 0 stands for a reward without a name, and callers test for it before they look for the buff.
    return text ? Kiv::Base::hashFnv1a(text) : 0;
}

uint32_t RewardDefinitionView::tagCount(TagList list) const { return mRecord.listCount(kTagLists[list]); }

// An index past the end gives 0, which looks the same as a stored tag of 0; tagCount tells the two
// apart.
int32_t RewardDefinitionView::tagAt(TagList list, uint32_t index) const
{
    const void* entry = mRecord.listAt(kTagLists[list], index);
    return entry ? DesignRecord(entry, kTagEntrySize).readI32(0) : 0;
}

bool RewardDefinitionView::listsTag(TagList list, int32_t tag) const
{
    for (uint32_t i = 0; const void* entry = mRecord.listAt(kTagLists[list], i); ++i)
        if (DesignRecord(entry, kTagEntrySize).readI32(0) == tag)
            return true;
    return false;
}

bool RewardDefinitionView::hasTagList(TagList list) const
{
    const uint32_t offset = kTagLists[list];
    // Looks at both 32-bit halves of the 8-byte field, since a filled field may have one half
    // equal to 0. The entries themselves are not read.
    return mRecord.readU32(offset) != 0 || mRecord.readU32(offset + 4) != 0;
}

// Walks the conditions in list order, and the first decisive one ends the walk. A met sufficient
// condition therefore accepts even if an unmet required one follows, but not if that one comes
// before it. An empty list accepts. A list holding only unmet sufficient conditions rejects,
// because nothing was met.
bool RewardDefinitionView::conditionsAccept() const
{
    bool anyMet = false;
    bool anyCondition = false;
    for (uint32_t i = 0; const void* element = mRecord.listAt(RewardLayout::kGates, i); ++i) {
        const DesignRecord condition(element, ProgressGateLayout::kSize);
        anyCondition = true;
        const bool met = PlayerProgression::isUnlocked(condition.readU32(ProgressGateLayout::kAttribute),
                                                       float(condition.readI32(ProgressGateLayout::kThreshold)));
        const int32_t flag = condition.readI32(ProgressGateLayout::kFlag);
        if (met && flag == kConditionSuffices)
            return true;
        if (!met && flag == kConditionRequired)
            return false;
        anyMet = anyMet || met;
    }
    return anyMet || !anyCondition;
}

namespace RewardHelpers {

// Builds the symbol from area and stage: kind 3 with stage 3 gives "*Balancer_Streets_Miniboss*".
// The text lives in static storage, so callers may keep the pointer and must not free it. Kinds 10
// to 12 ignore the stage.
const char* balancerName(int32_t modeKind, int32_t chapterStage)
{
    static const char* const kAreas[] = {"Sewers", "Docks", "Streets", "Junkyard", "Rooftops", "Rooftops"};
    static const char* const kStages[] = {"Entry", "Early", "Middle", "Miniboss", "Break", "Late", "Boss"};
    static char sNames[6][7][48];
    switch (modeKind) {
    case 1: case 2: case 3: case 4: case 5: case 6: {
        // Guards the indexing of both tables below; a stage outside 0 to 6 falls back without a
        // log line.
        if (chapterStage < 0 || chapterStage > 6)
            return kFallbackBalancer;
        char* name = sNames[modeKind - 1][chapterStage];
        // Static storage starts zeroed, so an empty first character marks a name not formatted
        // yet. Each is formatted once, without locking, so calls must not overlap across threads.
        // The longest name has 28 characters and fits the 48 bytes.
        if (!name[0])
            std::snprintf(name, sizeof sNames[0][0], "*Balancer_%s_%s*", kAreas[modeKind - 1], kStages[chapterStage]);
        return name;
    }
    case 10:
        return "*Balancer_ThinPlace_Docks_Generic*";
    case 11:
        return "*Balancer_ThinPlace_City_Generic*";
    case 12:
        return "*Balancer_ThinPlace_Sewers_Generic*";
    case 9:
        KIV_LOG(Kiv::Base::kLogError,
                "We have a shop in the sub lair? Sounds like an error to me! We will still Fallback though.");
        return kFallbackBalancer;
    default:
        KIV_LOG(Kiv::Base::kLogDebug, "When searching for a Reward Balancer, we hit the Fallback.");
        return kFallbackBalancer;
    }
}

DesignRecord findBalancer(const char* symbol)
{
    // The asterisks are part of the symbol and go into the hash; a name passed without them finds
    // a different key.
    return findOfType(Kiv::Base::hashFnv1a(symbol), DesignTypes::gRewardBalancer.value);
}

DesignRecord balancerFor(int32_t modeKind, int32_t chapterStage)
{
    return findBalancer(balancerName(modeKind, chapterStage));
}

int32_t balancerValue(const DesignRecord& balancer, uint32_t value)
{
    // Keeps an index past the last value from reading whatever follows the values in the record.
    return value < RewardBalancerLayout::kValueCount ? balancer.readI32(RewardBalancerLayout::valueOffset(value)) : 0;
}

int32_t currentBalancerStage() { return RoomQueries::currentEntry().mChapterState; }

int32_t bonusRoomChance()
{
    // Mode kind and stage are read at the time of the call, so the chance changes as soon as the
    // current room entry does.
    const DesignRecord balancer = balancerFor(GameModeHelpers::modeKind(), currentBalancerStage());
    return balancerValue(balancer, RewardBalancerLayout::kBonusRoomChance);
}

bool isChapterRoomType2InKind5()
{
    return LevelVariables::currentRoomSequenceEntry() == 2 && GameModeHelpers::modeKind() == 5;
}

namespace {

// Compares the tag with the hash of each reward's buff name, not with the reward's own key. The
// first match in list order wins. Each step costs a pool lookup, which is why callers try the
// buff's own record first.
RewardDefinitionView listedRewardOfTag(uint32_t tag)
{
    for (const char* rewardName : DesignRows::listedNames(kDesignPool, kAllRewardsList)) {
        const RewardDefinitionView reward = RewardDefinitionView::find(Kiv::Base::hashFnv1a(rewardName));
        if (reward.isValid() && reward.nameHash() == tag)
            return reward;
    }
    return {};
}

} // namespace

RewardDefinitionView findRewardOfBuff(const Kiv::Gameplay::CBuff* buff)
{
    if (!buff)
        return {};
    // The buff keeps an untyped record pointer with its type beside it; ofType turns anything but
    // a reward into an invalid view, which leads to the list search.
    const RewardDefinitionView backReference =
        RewardDefinitionView::ofType(buff->mpDataRecord, static_cast<const Kiv::RTTI::TypeInfo*>(buff->mpDataAux));
    return backReference.isValid() ? backReference : listedRewardOfTag(Kiv::Gameplay::getSlotTag(buff));
}

static_assert(kNoHero == int32_t(HeroPredicates::kHeroCount), "a hero power of no hero lies past the table");

// Takes the word between the prefix and the next underscore: "Buff_Mastery_Yuskavarin_005" gives
// "Yuskavarin", hero 1. "Common", a null name and a name with neither prefix all give kAnyHero.
int32_t heroOfPower(const char* buffName)
{
    // The file words, in the order of the hero table.
    static constexpr std::string_view kFileWords[HeroPredicates::kHeroCount] = {
        "Zevrakin", "Yuskavarin", "Jexamunde", "Praxton", "UlveyDorsk", "Kettlejaw"};
    if (!buffName)
        return kAnyHero;
    for (const char* prefix : {"Buff_Mastery_", "Buff_Affinity_"}) {
        const size_t length = std::strlen(prefix);
        if (std::strncmp(buffName, prefix, length) != 0)
            continue;
        const char* word = buffName + length;
        const char* end = std::strchr(word, '_');
        // Without a closing underscore the word stays empty and matches nothing, so such a name
        // ends as kNoHero.
        const std::string_view fileWord = end ? std::string_view(word, size_t(end - word)) : std::string_view();
        if (fileWord == "Common")
            return kAnyHero;
        for (uint32_t hero = 0; hero < HeroPredicates::kHeroCount; ++hero)
            if (fileWord == kFileWords[hero])
                return int32_t(hero);
        // A known prefix with an unknown word belongs to no hero; falling through to the last
        // return would offer it to every hero.
        return kNoHero;
    }
    return kAnyHero;
}

bool suitsHero(const RewardDefinitionView& reward, const Kiv::Gameplay::CActor* hero)
{
    const int32_t owner = heroOfPower(reward.name());
    if (owner == kAnyHero)
        return true;
    // The range test turns away kNoHero, which equals the hero count, before the cast to the
    // enumeration.
    return owner >= 0 && owner < int32_t(HeroPredicates::kHeroCount) &&
           HeroPredicates::actorIsHero(hero, static_cast<HeroPredicates::Hero>(owner));
}

// Searches in the same order as findRewardOfBuff but reports the detour: one warning when the buff
// carries no reward record, and a second when the list has no match either.
RewardDefinitionView rewardOfControlBuff(const Kiv::Gameplay::CBuff* buff)
{
    if (!buff)
        return {};
    const RewardDefinitionView backReference =
        RewardDefinitionView::ofType(buff->mpDataRecord, static_cast<const Kiv::RTTI::TypeInfo*>(buff->mpDataAux));
    if (backReference.isValid())
        return backReference;

    // A null name must not reach the %s of the log lines, so it is replaced here.
    const char* name = buff->getName() ? buff->getName() : "<Unnamed>";
    const uint32_t tag = Kiv::Gameplay::getSlotTag(buff);
    // The tag is logged as a signed number, so a hash of 0x80000000 or more appears negative;
    // 0xFFFFFFFF prints as -1.
    KIV_LOG(Kiv::Base::kLogWarning, "[Reward] Reward back-ref missing from a control buff %s (%s [%d])", name, "",
            static_cast<int32_t>(tag));
    if (const RewardDefinitionView reward = listedRewardOfTag(tag); reward.isValid())
        return reward;
    KIV_LOG(Kiv::Base::kLogWarning, "[Reward] Attempted to get a Reward from a control buff %s (%s [%d]) with no back-link",
            name, "", static_cast<int32_t>(tag));
    return {};
}

void grantPickupAmount(Kiv::Gameplay::CActor* actor, int32_t amount, uint32_t key)
{
    // Statistic 2 ("dark_coins") in both sets, as the dragon-coin pickup's
    // own payload grants it.
    constexpr uint32_t kDarkCoinsStat = 2;
    constexpr uint32_t kRunAndLifetime = 2;
    // Zero and negative amounts are dropped, so this path can only add coins.
    if (!actor || amount <= 0)
        return;
    // The statistic takes a float, which holds whole numbers exactly up to 16777216; larger
    // amounts may be rounded.
    PlayerInfo::executeAddStat(actor, kDarkCoinsStat, kRunAndLifetime, key, static_cast<float>(amount));
}

bool isFirstAreaBeforeMirefang(Kiv::Gameplay::Component* player)
{
    if (GameModeHelpers::modeKind() != 1)
        return false;
    const AttributeSet* stats = lifetimeStatsOf(player);
    // The value is truncated before the test, so anything below 1 still counts as not reached.
    // Missing statistics count the same way and give true.
    return !stats || truncateToInt(stats->getValue(kMirefangReached, 0)) <= 0;
}

float scaledChanceA(Kiv::Gameplay::Component* player, uint32_t symbol)
{
    // Starts at the third value and takes the word after it as the step for further stacks;
    // scaledChanceB does the same from the bonus value.
    return scaledChance(player, symbol, PermaUpgradeLayout::kValue3);
}

float scaledChanceB(Kiv::Gameplay::Component* player, uint32_t symbol)
{
    return scaledChance(player, symbol, PermaUpgradeLayout::kBonus);
}

} // namespace RewardHelpers

namespace RoomRewards {

void requestOffer(Kiv::Gameplay::CActor* actor, uint8_t kind)
{
    // The action is a temporary, built and executed within this statement, so nothing is left for
    // the caller to hold or release.
    ActionRequestRewards(ActorRef(actor), kind).execute(false);
}

} // namespace RoomRewards

namespace LevelVariables {

int32_t currentRoomSequenceEntry() { return RoomQueries::currentEntry().mRoomType; }

} // namespace LevelVariables

bool Reward_CanBeAwardedLightCoins(Kiv::Gameplay::Component* player)
{
    const AttributeSet* stats = lifetimeStatsOf(player);
    if (!stats)
        return false;
    const float spent = stats->getValue(kSpentLightCoins, 0);
    // Any one sign is enough: five runs started, a coin already spent, or a whole coin in hand.
    // The balance is truncated after subtracting, so 1.2 earned and 0.5 spent leave 0.7, which
    // counts as 0.
    return stats->getValue(kRunsStarted, 0) >= 5.0f || spent >= 1.0f ||
           truncateToInt(stats->getValue(kLightCoins, 0) - spent) > 0;
}

} // namespace Kiv::Solvane
