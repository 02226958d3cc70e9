/*
 * Turns one player actor into the plain values the run details screen shows: names, texts, icons,
 * levels, currencies, time and health. fill clears the old lists and then runs the gathering steps
 * in order, so buff modifiers come before portal modifiers in the list. Buffs on the actor say
 * what is carried, and reward or design records looked up from them supply the texts and icons.
 * The currency and time updates can also run alone later to renew those values in a filled record.
 */
#include "Client/Views/RunDetails/RunDetailsPlayer.h"

#include "Client/Views/EndRunVictory/RunSummary.h"

#include "Client/Helpers/TextTokens.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameplayHelpers.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Models/ProgressionRecords.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Components/ComponentQuery.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::WString;

namespace {

// The two kinds bound what addPowers accepts: 5 to 8 inclusive. The upper one also selects the
// separate level lookup in powerLevel.
constexpr uint32_t kKindPower = 5;
constexpr uint32_t kKindHeroPower = 8;
constexpr uint32_t kMaxBuffChildren = 512;

const WString& textOfKey(const char* key)
{
    // A null or empty key becomes hash 0 instead of being hashed, so a record without a text key
    // needs no check in the callers.
    return Kiv::Base::getLocalizedText(key && key[0] ? Kiv::Base::hashFnv1a(key) : 0u);
}

Kiv::Base::String stringOf(const char* text) { return Kiv::Base::String(text ? text : ""); }

// The CBuff children of the actor's buff set carrying the tag, in order.
std::vector<G::CBuff*> taggedBuffs(G::CActor* actor, uint64_t tag)
{
    std::vector<G::CBuff*> buffs;
    auto* set = G::findChild<G::CBuffSet>(actor);
    if (!set)
        return buffs;
    G::Component* children[kMaxBuffChildren];
    // The count is capped to the array's size, so the loop stays inside `children` whatever number
    // is reported. Children beyond 512 are not looked at.
    const uint32_t count = std::min(G::childrenOfType(set, G::CBuff::sTypeIndex, children, kMaxBuffChildren),
                                    kMaxBuffChildren);
    for (uint32_t i = 0; i < count; ++i)
        if ((G::getWorldFlags(children[i]) & tag) == tag)
            buffs.push_back(static_cast<G::CBuff*>(children[i]));
    return buffs;
}

// Buffs are matched by the hash of their name. The set folds several buffs of one name into a
// single entry, and buffs without a name are left out.
std::set<uint32_t> nameHashes(const std::vector<G::CBuff*>& buffs)
{
    std::set<uint32_t> names;
    for (G::CBuff* buff : buffs)
        if (const char* name = buff->getName())
            names.insert(Kiv::Base::hashFnv1a(name));
    return names;
}

// A float value rounded up, saturated to the unsigned range (NaN and
// negatives give 0).
uint32_t roundedUp(float value)
{
    // Works in double because it holds the largest uint32_t exactly, which float does not. 99.2
    // gives 100, 0.3 gives 1 and 5e9 gives 4294967295. The test is written as a negation so that
    // NaN, which fails each comparison, also ends at 0.
    const double up = std::ceil(double(value));
    if (!(up > 0.0))
        return 0;
    if (up >= double(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(up);
}

// The buff's integer variable of what is left of its duration; 0 without
// one (a negative value shows none either).
uint32_t durationOf(const G::CBuff& buff)
{
    const void* value = buff.mVariables.find(RunDetailsPlayer::kDurationVariable, false);
    if (!value)
        return 0;
    int32_t duration = 0;
    // The variable comes back as an untyped pointer, so its bytes are copied rather than read
    // through a cast, which would assume type and alignment.
    std::memcpy(&duration, value, sizeof duration);
    return duration > 0 ? uint32_t(duration) : 0;
}

} // namespace

uint32_t RunDetailsPlayer::heroIndexOf(uint32_t definitionId)
{
    const uint32_t index = vonnelIndexOfHeroId(definitionId);
    // An id that is not a known hero falls back to index 0, so the result is below kVonnelCount
    // and fit for indexing.
    return index < kVonnelCount ? index : 0;
}

uint32_t RunDetailsPlayer::slotOfTags(const std::vector<int32_t>& tags)
{
    // The slot found so far is passed in with each tag, carrying it through the loop. An empty tag
    // list leaves kNoSlot, which makes addPowers put the power in the paged list.
    uint32_t slot = RunDetailsPowerEntry::kNoSlot;
    for (int32_t tag : tags)
        slot = RunSummary::slotOfPowerTag(tag, slot);
    return slot;
}

uint32_t RunDetailsPlayer::heroPowerUpgrade(const char* symbol)
{
    return RunSummary::heroPowerUpgradeOf(symbol);
}

// Level of a power from its buff stacks, with a floor of 1: 0 or 1 stacks give level 1, 3 stacks
// give 3. Hero powers are counted by the stacks of their upgrade, other kinds by the stacks of the
// buff named by the symbol. A null actor, an upgrade of 0 or a missing buff set also gives 1.
uint32_t RunDetailsPlayer::powerLevel(G::CActor* actor, int32_t kind, const char* symbol)
{
    if (!actor)
        return 1;
    uint32_t stacks = 0;
    if (uint32_t(kind) == kKindHeroPower) {
        const uint32_t upgrade = heroPowerUpgrade(symbol);
        auto* set = G::findChild<G::CBuffSet>(actor);
        stacks = upgrade && set ? set->getStacks(upgrade) : 0;
    } else {
        const uint32_t id = Kiv::Base::hashFnv1a(symbol ? symbol : "");
        stacks = ActorHelpers::buffStackCountOrZero(actor, &id);
    }
    return stacks < 2 ? 1 : stacks;
}

const std::array<const char*, RunDetailsPlayer::kPortalModifierCount>& RunDetailsPlayer::portalModifiers()
{
    // The order here is the order in which the modifiers are listed. kPortalModifierCount must
    // match the number of symbols: one too many does not compile, while one too few leaves a null
    // pointer at the end that appendPortalModifiers would hash.
    static const std::array<const char*, kPortalModifierCount> symbols = {
        "*ModifierInfo_Portal_Storms*",     "*ModifierInfo_Portal_Mice*",         "*ModifierInfo_Portal_Thorn*",
        "*ModifierInfo_Portal_Pacing*",     "*ModifierInfo_Portal_Projection*",   "*ModifierInfo_Portal_PlunderedPizza*",
        "*ModifierInfo_Portal_Paupers*",    "*ModifierInfo_Portal_Power1*",       "*ModifierInfo_Portal_Power2*",
        "*ModifierInfo_Portal_Power3*",     "*ModifierInfo_Portal_Power4*",       "*ModifierInfo_Portal_Protection*",
        "*ModifierInfo_Portal_Scarcity*",   "*ModifierInfo_Portal_Coffers*",      "*ModifierInfo_Portal_Pockets*",
        "*ModifierInfo_Portal_Utility*",    "*ModifierInfo_Portal_Specials*",     "*ModifierInfo_Portal_Dashes*",
        "*ModifierInfo_Portal_StolenSlices*",
    };
    return symbols;
}

void RunDetailsPlayer::fill(G::CActor* actor, const G::CActor* shown)
{
    mHeroIndex = actor ? heroIndexOf(actor->mDefinitionId) : 0;
    auto* info = actor ? G::findChild<CPlayerInfo>(actor) : nullptr;
    // Without a CPlayerInfo the name stays empty. This is the name that
    // RunDetailsMC::onPlayerLeave compares to drop a record.
    mPlayerName = info ? info->mDisplayName.str().c_str() : "";
    // The actor is tested first, since two null pointers would otherwise compare equal and mark an
    // empty record as the selected one.
    mbSelectedAtOpen = actor && actor == shown ? 1 : 0;
    // The steps below append, so a second fill would double the lists without this. mPowerSlots
    // needs it too, because emplace would keep the entry of the earlier fill.
    mModifiers.clear();
    mModifierPages.clear();
    mCurrentModifierPage = -1;
    mPowers.clear();
    mPowerPages.clear();
    mCurrentPowerPage = -1;
    mPowerSlots.clear();
    // carriedArtifact leaves its entry alone when it finds nothing, so the previous artifact has
    // to be emptied here.
    mArtifact = RunDetailsModifierEntry{};
    if (!actor)
        return;
    addBuffModifiers(actor);
    appendPortalModifiers(actor, mModifiers);
    addPowers(actor);
    carriedArtifact(actor, mArtifact);
    updateCurrencies(actor);
    updateTimeText(actor);
    updateHealth(actor);
}

std::set<uint32_t> RunDetailsPlayer::taggedBuffNames(G::CActor* actor, uint64_t tag)
{
    return actor ? nameHashes(taggedBuffs(actor, tag)) : std::set<uint32_t>{};
}

// Works in two passes: first the names of the actor's own buffs with kNamedBuffTag, then a query
// over reward buffs of any bearer. A buff is listed when this actor bears it and both its own name
// and the name of its reward are in that set.
void RunDetailsPlayer::addBuffModifiers(G::CActor* actor)
{
    const std::set<uint32_t> names = taggedBuffNames(actor, kNamedBuffTag);
    G::ComponentQuery query;
    query.mFlags = G::kQueryType | G::kQueryMaskEqual;
    query.mTypeIndex = G::CBuff::sTypeIndex;
    query.mMask = kRewardBuffTag;
    query.mValue = kRewardBuffTag;
    G::Component* found[kModifierScanLimit];
    // The limit applies to the query's result, before the bearer test below, so buffs borne by
    // other actors take up places in the array as well.
    const uint32_t count = query.collect(found, kModifierScanLimit);
    for (uint32_t i = 0; i < count && i < kModifierScanLimit; ++i) {
        auto* buff = static_cast<G::CBuff*>(found[i]);
        const char* name = buff->getName();
        if (buff->getBearer() != actor || !name || !names.count(Kiv::Base::hashFnv1a(name)))
            continue;
        const RewardDefinitionView reward = RewardDefinitionView::find(buff->getId());
        if (!reward.isValid() || !names.count(reward.nameHash()))
            continue;
        RunDetailsModifierEntry& entry = mModifiers.emplace_back();
        entry.mName = textOfKey(reward.titleId());
        entry.mAtlas = stringOf(reward.iconAtlas());
        entry.mIcon = stringOf(reward.iconFrame());
        entry.mDescription = expandTextTokens(textOfKey(reward.descriptionId()), reward.displayVariables(), actor,
                                              reward.name(), 0, 0, WString(), 0);
        entry.mSymbol = stringOf(reward.name());
        // Portal modifiers and artifacts store 0 here; buffs without a positive duration variable
        // end up with the same value.
        entry.mDuration = durationOf(*buff);
    }
}

// Adds the portal modifiers that are switched on for the level. The check takes no actor, so it
// does not depend on whose record is being filled; the actor serves to expand the description
// text.
void RunDetailsPlayer::appendPortalModifiers(const G::CActor* actor, std::vector<RunDetailsModifierEntry>& list)
{
    for (const char* symbol : portalModifiers()) {
        const DesignRecord info =
            ArchetypeParts::findRecord(Kiv::Base::hashFnv1a(symbol), DesignTypes::gModifierInfo.value);
        if (!info.isValid())
            continue;
        const char* variable = info.readText(ModifierInfoLayout::kLevelVariable);
        // A modifier counts as on when its level variable is exactly 1. An unset variable reads as
        // the default 0 and is skipped, as is a record that names no variable.
        if (!variable || LevelVariables::getInt(Kiv::Base::hashFnv1a(variable), 0) != 1)
            continue;
        RunDetailsModifierEntry& entry = list.emplace_back();
        entry.mName = textOfKey(info.readText(ModifierInfoLayout::kName));
        entry.mDescription = expandTextTokens(textOfKey(info.readText(ModifierInfoLayout::kDescription)),
                                              info.readList(ModifierInfoLayout::kDisplayVariables), actor, variable,
                                              0, 0, WString(), 0);
        entry.mAtlas = stringOf(info.readText(ModifierInfoLayout::kIconAtlas));
        entry.mIcon = stringOf(info.readText(ModifierInfoLayout::kIconImage));
        // The symbol stored is the name of the level variable, not the portal symbol the record
        // was found by.
        entry.mSymbol = stringOf(variable);
        entry.mDuration = 0;
    }
}

// Walks the artifact list and fills the entry from a record whose buff the actor carries. The loop
// does not stop at a match, so with several carried artifacts the last one in list order is shown.
// Returns false and leaves the entry untouched when none matches.
bool RunDetailsPlayer::carriedArtifact(G::CActor* actor, RunDetailsModifierEntry& entry)
{
    const std::set<uint32_t> carried = taggedBuffNames(actor, BuffKind::kArtifact);
    const G::DefinitionPools* pools = G::getDefinitionPools();
    // A null-terminated array of the listed artifact records, each starting
    // with its own name.
    const auto* entries =
        !carried.empty() && pools ? static_cast<const void* const*>(pools->find(0, kArtifactListSymbol, nullptr))
                                  : nullptr;
    bool found = false;
    for (; entries && *entries; ++entries) {
        const DesignRecord artifact(*entries, PermaUpgradeLayout::kSize);
        const char* buff = artifact.readText(PermaUpgradeLayout::kBuffName);
        if (!buff || !carried.count(Kiv::Base::hashFnv1a(buff)))
            continue;
        // The player's artifacts are held under the artifact's own symbol,
        // which for some is not the hash of the record's name.
        const ArtifactSymbol* known = artifactByBuff(Kiv::Base::hashFnv1a(buff));
        const char* name = artifact.readText(PermaUpgradeLayout::kName);
        // An artifact missing from the symbol table falls back to the hash of its record name, or
        // of an empty text when it has none.
        const uint32_t id = known ? known->mSymbol : Kiv::Base::hashFnv1a(name ? name : "");
        const int32_t held = RewardHelpers::artifactLevel(actor, id);
        // An artifact held at level 0 or below is still shown at level 1, the same floor
        // powerLevel uses.
        const int32_t level = held < 2 ? 1 : held;
        // Built in a fresh entry and moved over at the end, so nothing of an earlier match remains
        // in the result.
        RunDetailsModifierEntry shown;
        shown.mName = textOfKey(artifact.readText(PermaUpgradeLayout::kTitleKey));
        shown.mAtlas = stringOf(artifact.readText(PermaUpgradeLayout::kIconAtlas));
        shown.mIcon = stringOf(artifact.readText(PermaUpgradeLayout::kIconName));
        // The artifacts screen's text of the same artifact at that level.
        shown.mDescription = textOfKey(artifact.readText(PermaUpgradeLayout::kDescriptionKey));
        expandUpgradeVariables(shown.mDescription, artifact.data(), level);
        shown.mSymbol = stringOf(buff);
        shown.mDuration = 0;
        entry = std::move(shown);
        found = true;
    }
    return found;
}

// Sorts the actor's reward buffs into two places: powers whose tags name a slot go to mPowerSlots,
// the others to mPowers, which RunDetailsMC::refresh cuts into pages.
void RunDetailsPlayer::addPowers(G::CActor* actor)
{
    for (G::CBuff* buff : taggedBuffs(actor, kRewardBuffTag)) {
        const RewardDefinitionView reward = RewardHelpers::rewardOfControlBuff(buff);
        const int32_t kind = reward.kind();
        // Kinds 5, 6, 7 and 8 pass; a reward of kind 4 or 9 is not a power and is skipped.
        if (!reward.isValid() || kind < int32_t(kKindPower) || kind > int32_t(kKindHeroPower))
            continue;
        std::vector<int32_t> tags;
        for (uint32_t i = 0; i < reward.tagCount(RewardDefinitionView::kGrantedTags); ++i)
            tags.push_back(reward.tagAt(RewardDefinitionView::kGrantedTags, i));
        RunDetailsPowerEntry entry;
        entry.mName = textOfKey(reward.titleId());
        entry.mDescription = expandTextTokens(textOfKey(reward.descriptionId()), reward.displayVariables(), actor,
                                              reward.name(), uint32_t(reward.element()), 0, WString(), 0);
        entry.mAtlas = stringOf(reward.iconAtlas());
        entry.mIcon = stringOf(reward.iconFrame());
        entry.mSymbol = stringOf(reward.name());
        entry.mSubKind = uint32_t(reward.secondaryKind());
        entry.mCategory = uint32_t(reward.element());
        entry.mSlot = slotOfTags(tags);
        entry.mReward = reward;
        entry.mLevel = powerLevel(actor, kind, reward.name());
        if (entry.mSlot == RunDetailsPowerEntry::kNoSlot)
            mPowers.push_back(entry);
        else
            mPowerSlots.emplace(entry.mSlot, entry); // the first buff keeps its slot
    }
}

void RunDetailsPlayer::updateCurrencies(G::CActor* actor)
{
    // Zeroed before the lookup, so a missing actor or player info leaves zeros instead of the
    // amounts of an earlier update.
    mCurrencies.fill(0);
    auto* info = actor ? G::findChild<CPlayerInfo>(actor) : nullptr;
    if (!info)
        return;
    namespace P = PlayerInfo;
    // The array is positional: index 0 holds the run coins, 3 the shadow tokens, 4 to 9 the
    // talismans, 10 to 15 the wraps and 19 the gauntlet medallions. Reordering the lines changes
    // what a reader of a given index gets.
    mCurrencies = {P::runCoins(*info),
                   P::darkCoins(*info),
                   P::lightCoins(*info),
                   P::shadowTokens(*info),
                   P::zevrakinTalismans(*info),
                   P::yuskavarinTalismans(*info),
                   P::praxtonTalismans(*info),
                   P::jexamundeTalismans(*info),
                   P::ulveydorskTalismans(*info),
                   P::kettlejawTalismans(*info),
                   P::zevrakinWraps(*info),
                   P::yuskavarinWraps(*info),
                   P::praxtonWraps(*info),
                   P::jexamundeWraps(*info),
                   P::ulveydorskWraps(*info),
                   P::kettlejawWraps(*info),
                   P::shimmeringBlades(*info),
                   P::astralHearts(*info),
                   P::luckyDice(*info),
                   P::gauntletMedallions(*info)};
}

void RunDetailsPlayer::updateTimeText(G::CActor* actor)
{
    auto* info = actor ? G::findChild<CPlayerInfo>(actor) : nullptr;
    double seconds = 0.0;
    if (info) {
        const int32_t* tracked = info->keyedField(kPlayerInfoField_RunTime);
        // Elapsed time plus the tracked run time, if there is one, minus the excluded time: 600 +
        // 30 - 45 gives 585 seconds, shown as "9 min 45 s". Doubles let the result go below zero,
        // which timeText turns into 0.
        seconds = double(PlayerInfo::elapsedTime(*info)) + (tracked ? double(*tracked) : 0.0) -
                  double(PlayerInfo::excludedTime(*info));
    }
    mTimeText = timeText(seconds);
}

std::string RunDetailsPlayer::timeText(double seconds)
{
    // A paused time above the run time, or no time at all, shows 0.
    const double ms = seconds * 1000.0;
    // The range is tested before the cast, because converting a negative, NaN or too large double
    // to uint64_t is undefined. The bound 1.8e19 lies just under 2^64.
    const uint64_t total = ms > 0.0 && ms < 1.8e19 ? uint64_t(ms) : 0;
    char text[64];
    // Both parts are cut off, not rounded: 125.5 seconds are 125500 ms, so 2 minutes and 5500 /
    // 1000 = 5 seconds. Minutes are not turned into hours; 3600 seconds read "60 min 0 s".
    std::snprintf(text, sizeof text, "%ld min %ld s", long(total / 60000), long((total % 60000) / 1000));
    return text;
}

// Health is read for the local player's actor alone; for another actor the fields are left as they
// are. refresh passes mbIsLocalPlayer on to the view along with the two values.
void RunDetailsPlayer::updateHealth(G::CActor* actor)
{
    if (actor != G::ActorHelpers::getLocalPlayerActor(0))
        return;
    mbIsLocalPlayer = 1;
    if (auto* attributes = G::findChild<G::CAttributeSet>(actor)) {
        // Attribute 0 is the current health and 1 the maximum. Rounding up keeps a player with 0.4
        // health left from being shown at 0.
        mHealth = roundedUp(attributes->getValue(0));
        mMaxHealth = roundedUp(attributes->getValue(1));
    }
}

} // namespace Kiv::Solvane
