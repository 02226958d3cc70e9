/*
 * Reads a hero's run and lifetime progress into records and puts such records back onto a hero.
 * Capturing looks at the hero's player info, attributes and the buffs it bears; restoring works
 * mostly through actions. Entries that cannot be granted are parked on the hero in
 * CInvalidUpgradeStorage, and the next capture appends them again, so they survive a round trip.
 * restorePlayer chooses which records belong to a hero, always applies the lifetime before the
 * run, and signals an event when no run was put back. A process-wide cache keeps remote players'
 * lifetimes by uuid.
 */
#include "Common/Helpers/Artifacts.h"
#include "Common/Models/ProgressionTransfer.h"

#include "Common/Actions/GameActions.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Components/CInvalidUpgradeStorage.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Models/RecordArray.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentQuery.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffScript.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace Kiv::Solvane {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;

// ---------------------------------------------------------------- records

void PlayerRunRecord::assign(const PlayerRunRecord& from) { *this = from; }

// With mHero at 0, the host's hero comparison in restorePlayer no longer matches this run to a
// hero with a non-zero symbol.
void PlayerRunRecord::clear()
{
    mHero = 0;
    mPlayerHealth = 0.0f;
    mPlayerMaxHealth = 0.0f;
    mStats.clear();
    mEnhancements.clear();
}

namespace {

// Built on first use, destroyed at process exit.
std::map<std::string, MetaRecord>& remoteLifetimes()
{
    static std::map<std::string, MetaRecord> cache;
    return cache;
}

} // namespace

// An unknown uuid gets a default record, so a lookup also inserts. The reference stays valid while
// other entries are added, but not past clear().
MetaRecord& RemoteLifetimeCache::entry(const std::string& uuid) { return remoteLifetimes()[uuid]; }

void RemoteLifetimeCache::clear() { remoteLifetimes().clear(); }

namespace ProgressionTransfer {

namespace {

constexpr uint32_t kHealth = 0;
constexpr uint32_t kHealthMax = 1;
// putLifetime sets this attribute to 1 and ProgressionStore::captureWorld tests the same index, so
// both constants must stay equal.
constexpr uint32_t kDataLoad = 44;
// The three limits bound one query over all heroes; the bearer is checked only afterwards.
constexpr uint32_t kMaxUpgradeBuffs = 256;
constexpr uint32_t kMaxEnhancementBuffs = 256;
constexpr uint32_t kMaxArtifactBuffs = 4;

CPlayerInfo* playerInfoOf(CActor* hero)
{
    return hero ? Kiv::Gameplay::findChild<CPlayerInfo>(hero) : nullptr;
}

// Gives 0 when the buff has no such variable, which cannot be told apart from a stored 0.
// restoreRun writes the value back under the same key.
int32_t auxOf(CBuff* buff)
{
    const void* stored = buff->mVariables.find(kBuffVar_Aux, false);
    int32_t value = 0;
    if (stored)
        std::memcpy(&value, stored, sizeof value);
    return value;
}

// An unnamed buff gives 0. The restore functions treat a 0 symbol as an empty entry and grant
// nothing for it.
uint32_t buffSymbolOf(const CBuff* buff)
{
    const char* name = buff->getName();
    return name && *name ? Kiv::Base::hashFnv1a(name) : 0;
}

// Every context of every id of `from` into `to`, id by id.
void copyStats(AttributeSet& to, const AttributeSet& from)
{
    // Nothing is removed from the destination first: an id or context that the source lacks keeps
    // its earlier value.
    for (uint32_t id = 0; id < kAttributeCount; ++id) {
        const AttributeValues* entry = from.findEntry(id);
        if (!entry)
            continue;
        for (const ContextValue& value : entry->mValues)
            to.setValue(id, value.mKey, value.mValue);
    }
}

// "time_in_game" of the scope from the play clock and the keyed field that
// carried the saved time into this session.
void capturePlayTime(CPlayerInfo& info, AttributeSet& stats, uint32_t fieldKey)
{
    // With 600 saved, 120 elapsed and 20 excluded, the result is 700. The restore functions put
    // the saved time into this field; without it only the present session would count.
    const int32_t* saved = info.keyedField(fieldKey);
    const float offset = saved ? float(*saved) : 0.0f;
    const float elapsed = PlayerInfo::elapsedTime(info);
    // Callers run copyStats first, because that copy can carry its own kTimeInGame and would
    // overwrite this sum.
    stats.setValue(kTimeInGame, 0, elapsed + offset - PlayerInfo::excludedTime(info));
}

// A definition of pool 0 with the symbol whose name also names a buff of
// "*AllBuffs*".
bool isGrantableArtifact(uint32_t symbol)
{
    // Three things lead to false: no pools, no definition under the symbol, and no buff for the
    // name.
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const void* definition = pools ? pools->find(0, symbol, nullptr) : nullptr;
    if (!definition)
        return false;
    // An artifact's own record (or a permanent upgrade's) names its buff
    // in its buff-name field, as equipping reads it; another definition
    // names its buff first.
    const char* name = artifactBuffName(symbol);
    // Reads the pointer stored in the first bytes of the definition, so this fallback relies on a
    // name being its first field.
    if (!name)
        std::memcpy(&name, definition, sizeof name);
    const uint32_t buff = name && *name ? Kiv::Base::hashFnv1a(name) : 0;
    return Kiv::Gameplay::findNamedDefinition(buff, "*AllBuffs*") != nullptr;
}

// Sends one action per stored value and context. Statistics that the record does not hold are left
// as they are on the hero.
void executeStat(CActor* hero, uint8_t scope, const AttributeSet& stats)
{
    for (uint32_t id = 0; id < kAttributeCount; ++id) {
        const AttributeValues* entry = stats.findEntry(id);
        if (!entry)
            continue;
        for (const ContextValue& value : entry->mValues)
            ActionSetPlayerStatField(hero, scope, id, value.mKey, value.mValue).execute(false);
    }
}

// Writes the base value, which is also what captureRun reads for health, so modifiers are not
// baked into the saved number.
void setAttribute(CActor* hero, uint8_t index, float value)
{
    Kiv::Gameplay::ActionModifyAttribute(hero, Kiv::Gameplay::ActionModifyAttribute::kSetBase, index, 0, value)
        .execute(false);
}

CSolvaneRoomRewardsManager* roomRewardsManager()
{
    Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    // The type index is unset when the component type is not registered, and a search by it would
    // be meaningless. restoreRun hands the resulting null on to the grant call.
    if (!level || CSolvaneRoomRewardsManager::sTypeIndex == Kiv::Gameplay::kNoTypeIndex)
        return nullptr;
    return Kiv::Gameplay::findChild<CSolvaneRoomRewardsManager>(level);
}

// Only context 0 is copied; values under other contexts stay as the destination had them.
void copySharedStatistics(AttributeSet& to, const AttributeSet& from)
{
    for (uint32_t id : kSharedStatistics)
        to.setValue(id, 0, from.getValue(id, 0));
}

} // namespace

// The output is emptied before the early return, so a reused vector never keeps pointers from an
// earlier query.
void collectBuffs(uint64_t kind, uint32_t maximum, std::vector<CBuff*>& out)
{
    out.clear();
    if (CBuff::sTypeIndex == Kiv::Gameplay::kNoTypeIndex || !Kiv::Gameplay::getGameplayWorld())
        return;
    Kiv::Gameplay::ComponentQuery query;
    query.mFlags = Kiv::Gameplay::kQueryType | Kiv::Gameplay::kQueryMaskEqual;
    query.mTypeIndex = CBuff::sTypeIndex;
    query.mMask = kind;
    query.mValue = kind;
    // The query writes into a raw buffer, so it is sized to the maximum beforehand. Matches beyond
    // that number are not returned.
    std::vector<Kiv::Gameplay::Component*> found(maximum);
    const uint32_t count = query.collect(found.data(), maximum);
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        if (CBuff* buff = Kiv::Gameplay::componentAs<CBuff>(found[i]))
            out.push_back(buff);
}

// This id is both what a run stores in mHero and the key of the co-op map.
uint32_t heroSymbol(const CActor* hero) { return hero ? hero->mDefinitionId : 0; }

// Without player info the record is left untouched. The passed buffs may belong to several heroes.
void captureRun(CActor* hero, PlayerRunRecord& run, CBuff* const* buffs, uint32_t count)
{
    CPlayerInfo* info = playerInfoOf(hero);
    if (!info)
        return;
    run.mHero = heroSymbol(hero);
    if (auto* attributes = Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(hero)) {
        // Health is taken as its base value, maximum health as the value with modifiers;
        // restoreRun writes back only the first.
        run.mPlayerHealth = attributes->mAttributes.getBase(kHealth);
        run.mPlayerMaxHealth = attributes->getValue(kHealthMax);
    }
    copyStats(run.mStats, info->mRunStats);
    // In an arena mode the run's time keeps what the copied statistics gave it.
    if (!GameModeHelpers::isArenaKind())
        capturePlayTime(*info, run.mStats, kPlayerInfoField_RunTime);
    run.mEnhancements.clear();
    for (uint32_t i = 0; i < count; ++i) {
        CBuff* buff = buffs[i];
        if (!buff || buff->getBearer() != hero)
            continue;
        EnhancementRecord record;
        record.mVersion = 1;
        record.mBuffSymbol = buffSymbolOf(buff);
        record.mEnhancementSymbol = buff->getId();
        record.mLevel = buff->getStackCount();
        record.mAux = auxOf(buff);
        run.mEnhancements.add(record);
    }
    // Parked entries follow the live ones. Since restoreRun reads at most kMaxEnhancements from
    // the front, live enhancements take precedence when the list is too long.
    if (CInvalidUpgradeStorage* parked = CInvalidUpgradeStorage::findOrCreate(hero))
        for (const EnhancementRecord& record : parked->mEnhancements)
            run.mEnhancements.add(record);
}

// Fills an existing record: upgrades, narrative lists and inventory are rebuilt, while statistics
// are written over the old ones.
void captureLifetime(CActor* hero, MetaRecord& meta, CBuff* const* upgrades, uint32_t upgradeCount,
                     CBuff* const* artifacts, uint32_t artifactCount)
{
    CPlayerInfo* info = playerInfoOf(hero);
    if (!info)
        return;
    copyStats(meta.mStats, info->mLifetimeStats);
    capturePlayTime(*info, meta.mStats, kPlayerInfoField_LifetimeTime);

    CInvalidUpgradeStorage* parked = CInvalidUpgradeStorage::findOrCreate(hero);
    meta.mUpgrades.clear();
    for (uint32_t i = 0; i < upgradeCount; ++i) {
        CBuff* buff = upgrades[i];
        if (buff && buff->getBearer() == hero)
            meta.mUpgrades.add(UpgradeRecord(buffSymbolOf(buff), buff->getStackCount()));
    }
    // Upgrades whose buff was unknown at restore are not on the hero as buffs, so they would
    // vanish from the save without this step.
    if (parked)
        for (const UpgradeRecord& record : parked->mUpgrades)
            meta.mUpgrades.add(record);

    // The lists are emptied here because exportNarrative only adds. Without a level or response
    // manager they stay empty; the bit bytes are not touched.
    FactsRecord& narrative = meta.mNarrative;
    narrative.mFacts.clear();
    narrative.mNumericFacts.clear();
    narrative.mActiveInteractions.clear();
    narrative.mCompletedInteractions.clear();
    ProgressionStore::exportNarrative(narrative);

    // The first artifact buff borne by the hero wins. If there is none, the record keeps the
    // artifact it already had.
    for (uint32_t i = 0; i < artifactCount; ++i) {
        CBuff* buff = artifacts[i];
        if (!buff || buff->getBearer() != hero)
            continue;
        meta.mArtifact.mVersion = 3;
        meta.mArtifact.mArtifactSymbol = buff->getId();
        meta.mArtifact.mLevel = buff->getStackCount();
        meta.mArtifact.mAux = auxOf(buff);
        break;
    }

    // The shorter count is used, so each symbol read has a level beside it.
    meta.mArtifactInventory.fromLevels(info->mArtifactIds.data(), info->mArtifactCounts.data(),
                                       std::min(info->mArtifactIds.count(), info->mArtifactCounts.count()));
    // Added after fromLevels, which leaves out symbols without an artifact definition and would
    // drop these. Levels parked by putLifetime come from bytes, so the mask does not change them.
    if (parked)
        for (const ArtifactRecord& record : parked->mArtifacts)
            meta.mArtifactInventory.add(record.mArtifactSymbol, uint8_t(record.mLevel & 0xff));
}

namespace {

// The enhancement buffs the hero bears before its run is put back: what its
// spawn gave it, such as the partner powers its lifetime buff keeps on it.
std::vector<CBuff*> borneEnhancements(CActor* hero)
{
    std::vector<CBuff*> found;
    collectBuffs(kEnhancementBuffs, kMaxEnhancementBuffs, found);
    // The query covers all heroes, and inactive buffs must not count as held, or a saved power
    // would be skipped.
    std::erase_if(found, [hero](CBuff* buff) { return buff->getBearer() != hero || !buff->isActive(); });
    return found;
}

// The lifetime buff that keeps the saved enhancement on its hero (a partner
// power), by hash; 0 for any other enhancement.
uint32_t keepingLifetimeBuff(const EnhancementRecord& record)
{
    return HeroCore::lifetimeBuffKeeping(record.mBuffSymbol, record.mEnhancementSymbol);
}

// The stacks of a saved enhancement that the hero's spawn is still to give
// it: the one stack of a partner power whose lifetime buff the hero does
// not bear yet.
int32_t stacksToCome(CActor* hero, const EnhancementRecord& record)
{
    const uint32_t lifetime = keepingLifetimeBuff(record);
    // A hero that already bears the lifetime buff gets 0, because that stack is then part of the
    // count on the power itself.
    return lifetime && ActorHelpers::buffStackCount(hero, &lifetime) == 0 ? 1 : 0;
}

// A saved enhancement the hero already bears: the same buff under the same
// record, not matched by an earlier entry (a partner power, which the hero
// holds once, matches every entry of it). The saved level counted the
// stacks the hero's spawn gives, so the power is not granted again; only
// stacks the spawn does not give are added, without a second grant (its
// tags were counted when the hero got it).
CBuff* holdSaved(CActor* hero, const EnhancementRecord& record, std::vector<CBuff*>& borne)
{
    const auto held = std::find_if(borne.begin(), borne.end(), [&record](CBuff* buff) {
        return buffSymbolOf(buff) == record.mBuffSymbol && buff->getId() == record.mEnhancementSymbol;
    });
    if (held == borne.end())
        return nullptr;
    CBuff* buff = *held;
    // A matched buff is used up, so two equal saved entries need two buffs. Partner powers stay in
    // the list because one buff answers for all their entries.
    if (!keepingLifetimeBuff(record))
        borne.erase(held);
    // Example: saved level 3 and 1 stack on the hero leaves 2 to add if the lifetime buff is
    // borne, but 1 if it is still to come. A result of 0 or less changes nothing; surplus stacks
    // are not removed.
    const int32_t missing = record.mLevel - int32_t(buff->getStackCount()) - stacksToCome(hero, record);
    if (missing > 0)
        CSolvaneRoomRewardsManager::applyPowerStacks(hero, record.mBuffSymbol, record.mEnhancementSymbol, missing);
    return buff;
}

} // namespace

// Expects the lifetime to be restored already, since the stack counts depend on which lifetime
// buffs the hero bears.
void restoreRun(CActor* hero, const PlayerRunRecord& run)
{
    if (!hero)
        return;
    // Taken before any grant, so that the list holds only what the hero had beforehand and not
    // what this loop gives.
    std::vector<CBuff*> borne = borneEnhancements(hero);
    setAttribute(hero, kHealth, run.mPlayerHealth);
    executeStat(hero, uint8_t(StatScope::Run), run.mStats);
    // capturePlayTime adds this field to the session's elapsed time, so the run clock continues
    // instead of starting at 0.
    ActionSetPlayerInfoField(hero, ActionSetPlayerInfoField::kKeyedField, kPlayerInfoField_RunTime,
                             run.mStats.getValue(kTimeInGame, 0))
        .execute(false);
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    CSolvaneRoomRewardsManager* manager = roomRewardsManager();
    const uint32_t count = std::min(run.mEnhancements.count(), kMaxEnhancements);
    for (uint32_t i = 0; i < count; ++i) {
        const EnhancementRecord& record = run.mEnhancements[i];
        // The first empty entry ends the list. Later entries are neither granted nor parked.
        if (record.mBuffSymbol == 0 || record.mLevel < 1)
            break;
        const Kiv::RTTI::TypeInfo* type = nullptr;
        const void* definition = pools ? pools->find(0, record.mEnhancementSymbol, &type) : nullptr;
        // A buff the hero already bears is tried first; a grant follows only when none matches.
        CBuff* buff = definition ? holdSaved(hero, record, borne) : nullptr;
        if (definition && !buff) {
            // A partner power its lifetime buff is still to give is not
            // granted at its first stack; nor is it parked (it is valid).
            const int32_t level = record.mLevel - stacksToCome(hero, record);
            // Saved level 1 with the lifetime buff still to come gives 0: the spawn will supply
            // that stack, so there is nothing to grant and no script value to set yet.
            if (level < 1)
                continue;
            buff = CSolvaneRoomRewardsManager::grantEnhancement(manager, hero, record.mBuffSymbol,
                                                                RewardDefinitionView::ofType(definition, type),
                                                                record.mEnhancementSymbol, level, 0);
            // Remembered so that a later entry of the same partner power tops up this buff instead
            // of granting a second one.
            if (buff && keepingLifetimeBuff(record))
                borne.push_back(buff);
        }
        // Reached when the definition is gone or the grant gave no buff. captureRun writes the
        // parked entry into the next save.
        if (!buff) {
            CInvalidUpgradeStorage::addEnhancement(hero, record);
            continue;
        }
        // Runs for held and newly granted buffs alike, since neither path above carries the saved
        // aux.
        Kiv::Gameplay::ActionModifyBuffScript<int32_t>(hero, buff->worldId(), Kiv::Gameplay::ScriptVariables::kOpSet,
                                                       kBuffVar_Aux, record.mAux)
            .execute(false);
    }
}

namespace {

// The lifetime onto the hero. With `keepBorne`, an upgrade the hero already
// bears at the level of one of the record's entries stays as it is and that
// entry is not applied again: a refresh then leaves an unchanged hero alone,
// so nothing an upgrade does on its application runs twice.
void putLifetime(CActor* hero, const MetaRecord& meta, bool keepBorne)
{
    if (!hero)
        return;
    // One flag per saved upgrade. An entry can keep only one buff, so with two equal buffs and one
    // entry the second buff is cancelled.
    std::vector<bool> satisfied(meta.mUpgrades.count(), false);
    std::vector<CBuff*> found;
    for (const auto& [kind, maximum] : {std::pair{kUpgradeBuffs, kMaxUpgradeBuffs}, std::pair{kArtifactBuffs, kMaxArtifactBuffs}}) {
        collectBuffs(kind, maximum, found);
        for (CBuff* buff : found) {
            if (buff->getBearer() != hero)
                continue;
            bool kept = false;
            // Artifact buffs are never kept, even on a refresh; the chosen artifact is set again
            // further down.
            if (keepBorne && kind == kUpgradeBuffs) {
                const uint32_t symbol = buffSymbolOf(buff);
                const int32_t level = int32_t(buff->getStackCount());
                for (uint32_t i = 0; i < meta.mUpgrades.count() && !kept; ++i) {
                    const UpgradeRecord& upgrade = meta.mUpgrades[i];
                    // Symbol and level must both agree. A buff at level 1 against a saved level 2
                    // is cancelled here and applied anew at 2 below.
                    if (!satisfied[i] && upgrade.mBuffSymbol == symbol && upgrade.mLevel == level)
                        satisfied[i] = kept = true;
                }
            }
            if (!kept)
                Kiv::Gameplay::ActionCancelBuff(hero, buff->worldId()).execute(false);
        }
    }

    executeStat(hero, uint8_t(StatScope::Lifetime), meta.mStats);
    ActionSetPlayerInfoField(hero, ActionSetPlayerInfoField::kKeyedField, kPlayerInfoField_LifetimeTime,
                             meta.mStats.getValue(kTimeInGame, 0))
        .execute(false);

    for (uint32_t i = 0; i < meta.mUpgrades.count(); ++i) {
        const UpgradeRecord& upgrade = meta.mUpgrades[i];
        // An empty entry is skipped and the loop goes on, unlike in restoreRun, where it ends the
        // list.
        if (upgrade.mBuffSymbol == 0 || upgrade.mLevel < 1 || satisfied[i])
            continue;
        // An upgrade whose buff no longer exists cannot be applied, so it is parked for the next
        // capture.
        if (!Kiv::Gameplay::findNamedDefinition(upgrade.mBuffSymbol, "*AllBuffs*")) {
            CInvalidUpgradeStorage::addUpgrade(hero, upgrade);
            continue;
        }
        Kiv::Gameplay::ActionApplyBuff(hero, hero, upgrade.mBuffSymbol, 0, 0, 0, 0, -1.0f, upgrade.mLevel, -1.0f,
                                       0.0f, 0.0f, 0, upgrade.mLevel)
            .execute(false);
    }

    // Both lists are cut to the shorter one first, so a symbol always keeps
    // its own level while invalid entries are swapped out.
    const ArtifactLevelsRecord& inventory = meta.mArtifactInventory;
    const uint32_t n = std::min(inventory.mSymbols.count(), inventory.mLevels.count());
    // With no complete pair, no inventory action is sent and the hero's inventory stays as it is.
    if (n > 0) {
        std::vector<uint32_t> symbols(inventory.mSymbols.begin(), inventory.mSymbols.begin() + n);
        std::vector<uint8_t> levels(inventory.mLevels.begin(), inventory.mLevels.begin() + n);
        // Walking backwards makes the swap with the last element work: whatever moves into slot i
        // was checked already. For A, X, B, Y with X and Y invalid, Y is popped, B passes, and X
        // is replaced by B, leaving A, B. Levels make the same moves.
        for (uint32_t i = n; i-- > 0;) {
            if (isGrantableArtifact(symbols[i]))
                continue;
            ArtifactRecord parked;
            parked.mVersion = inventory.mVersion;
            parked.mArtifactSymbol = symbols[i];
            parked.mLevel = levels[i];
            parked.mAux = 0;
            CInvalidUpgradeStorage::addArtifact(hero, parked);
            symbols[i] = symbols.back();
            levels[i] = levels.back();
            symbols.pop_back();
            levels.pop_back();
        }
        ActionSetArtifactInventory action(hero);
        // Both reservations must succeed before either list is filled, so symbols and levels
        // cannot end up with different lengths.
        if (action.mValues32.reserve(uint32_t(symbols.size())) && action.mValues8.reserve(uint32_t(levels.size()))) {
            for (uint32_t symbol : symbols)
                action.mValues32.add(symbol);
            for (uint8_t level : levels)
                action.mValues8.add(level);
        }
        action.execute(false);
    }

    const ArtifactRecord& artifact = meta.mArtifact;
    // The level only decides whether the artifact counts; the action receives the symbol and the
    // aux value.
    if (artifact.mArtifactSymbol != 0 && artifact.mLevel >= 1 && isGrantableArtifact(artifact.mArtifactSymbol))
        ActionSetChosenArtifact(hero, artifact.mArtifactSymbol, artifact.mAux).execute(false);

    // Comes last, as captureWorld takes a value above 0 to mean that the hero may be saved.
    setAttribute(hero, kDataLoad, 1.0f);
}

} // namespace

// Cancels the upgrade and artifact buffs found on the hero and applies the record from scratch, so
// effects tied to applying an upgrade run again. refreshLifetime avoids that for unchanged
// upgrades.
void restoreLifetime(CActor* hero, const MetaRecord& meta) { putLifetime(hero, meta, false); }

void refreshLifetime(CActor* hero, const MetaRecord& meta) { putLifetime(hero, meta, true); }

// Picks the records by role. The local hero uses the state's own lifetime and run, a remote hero
// on a client uses the cache and the guests, and any other hero uses the co-op entry of its
// symbol. The state is changed as well: runs that do not fit the hero are cleared or erased.
void restorePlayer(Kiv::Gameplay::WeakHandle& handle, GameStateRecord& state)
{
    CActor* hero = Kiv::Gameplay::componentAs<CActor>(handle.resolve());
    if (!hero)
        return;
    Kiv::Gameplay::Component* local = LocalActorHandle::resolve();
    const uint32_t symbol = heroSymbol(hero);
    // An index of -1 marks a state with no run under way, so only lifetimes are restored.
    const bool fresh = state.mLevel.mCurrentRoomSequenceIndex == -1;
    // Without a live session this is false, and the hero is handled as on the host.
    const bool client = Kiv::Gameplay::CGameSession::findLive() && !SessionHelpers::isAuthority();
    auto clearRuns = [&state] {
        state.mRun.clear();
        state.mGuests.clear();
        // Co-op entries are kept because they also hold lifetimes; only their runs are
        // invalidated.
        for (auto& [hash, player] : state.mCoop) {
            player.mRun.clear();
            player.mValid = 0;
        }
    };

    if (hero == local && fresh) {
        restoreLifetime(hero, state.mLifetime);
        clearRuns();
    } else if (hero == local) {
        restoreLifetime(hero, state.mLifetime);
        // A client takes the run without comparing heroes; the host requires the run to belong to
        // the present hero.
        if (client || symbol == state.mRun.mHero) {
            restoreRun(hero, state.mRun);
            return;
        }
        // The host came back with another hero. A valid co-op run for that hero becomes the
        // state's current run; otherwise the old run is cleared.
        const auto entry = state.mCoop.find(symbol);
        if (entry != state.mCoop.end() && entry->second.mValid != 0) {
            state.mRun.assign(entry->second.mRun);
            restoreRun(hero, state.mRun);
            return;
        }
        state.mRun.clear();
    } else if (client) {
        CPlayerInfo* info = playerInfoOf(hero);
        const std::string uuid = info ? info->mPeerId : std::string();
        restoreLifetime(hero, RemoteLifetimeCache::entry(uuid));
        const auto guest = state.mGuests.find(uuid);
        if (guest != state.mGuests.end()) {
            // A guest run that is outdated or belongs to another hero is erased, so a later
            // restore cannot pick it up.
            if (fresh || symbol != guest->second.mRun.mHero) {
                state.mGuests.erase(guest);
            } else {
                restoreRun(hero, guest->second.mRun);
                return;
            }
        }
    } else if (auto entry = state.mCoop.find(symbol); entry != state.mCoop.end()) {
        RunHashRecord& player = entry->second;
        // Upgrades and shared statistics follow the state's own lifetime each time, while the
        // entry's artifacts and remaining statistics stay its own.
        copyArray(player.mLifetime.mUpgrades, state.mLifetime.mUpgrades);
        copySharedStatistics(player.mLifetime.mStats, state.mLifetime.mStats);
        restoreLifetime(hero, player.mLifetime);
        if (!fresh && player.mValid != 0) {
            restoreRun(hero, player.mRun);
            return;
        }
        player.mRun.clear();
    } else {
        // First time this hero is seen: the entry starts with the state's inventory, upgrades and
        // shared statistics. mValid is set so that a later restore may resume its run.
        RunHashRecord& player = state.mCoop[symbol];
        player.mVersion = 1;
        player.mHash = symbol;
        player.mValid = 1;
        player.mLifetime.mArtifactInventory = state.mLifetime.mArtifactInventory;
        copyArray(player.mLifetime.mUpgrades, state.mLifetime.mUpgrades);
        copySharedStatistics(player.mLifetime.mStats, state.mLifetime.mStats);
        restoreLifetime(hero, player.mLifetime);
    }

    // Reached only when no saved run was put back, because each branch that calls restoreRun
    // returns before it.
    Kiv::Gameplay::ActionSignalBuffEvent(hero, kOnProgressionRestored, 0, 0, 0, 0).post(false, true);
}

} // namespace ProgressionTransfer

namespace {

uint32_t restoreEventActor(Kiv::Gameplay::LevelLogicRunContext& context, GameStateRecord& state)
{
    // restorePlayer takes a non-const handle, so it works on a local copy and not on the
    // callback's arguments.
    Kiv::Gameplay::WeakHandle hero = context.mArgs.mActorA;
    ProgressionTransfer::restorePlayer(hero, state);
    return 0;
}

} // namespace

uint32_t onRestorePlayerProgression(Kiv::Gameplay::LevelLogicRunContext& context)
{
    return restoreEventActor(context, *GameStateRecord::instance());
}

uint32_t onRestorePlayerFromEmptyState(Kiv::Gameplay::LevelLogicRunContext& context)
{
    // Everything restorePlayer changes in the state is lost with this local object, and the store
    // is untouched. A remote hero on a client still gets its lifetime from the shared cache.
    GameStateRecord empty;
    return restoreEventActor(context, empty);
}

} // namespace Kiv::Solvane
