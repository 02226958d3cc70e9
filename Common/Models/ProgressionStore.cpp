/*
 * Moves a game state between one shared GameStateRecord and the running world. Capturing reads
 * level variables, the chapter plan, the response manager and the heroes into that record;
 * applying copies a state into it first, rewrites shimmering codes above the known range, and then
 * pushes the result out. One table of integer members drives both directions, and a pair of
 * mirrored converters does the same for rooms. Heroes count for a capture only once their
 * data-load attribute is above 0, which the lifetime restore in ProgressionTransfer sets as its
 * last step. The record-copy helpers at the top decide what survives an assignment.
 */
#include "Common/Models/ProgressionStore.h"

#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/ShuffleInts.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Models/ProgressionRecords.h"
#include "Common/Models/ProgressionTransfer.h"
#include "Common/Models/RecordArray.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Kiv::Solvane {

// ---------------------------------------------------------------- records

void RunRecord::resizeRoomElements(uint32_t count, const RoomRecord& prototype)
{
    resizeArray(mRoomSequenceElements, count, prototype);
}

// The flag only reaches the lifetime clears, the store's own and each co-op entry's. Guests are
// dropped, while co-op entries stay in the map under their hash with an empty run and mValid at 0.
void GameStateRecord::reset(int32_t flag)
{
    mLevel.reset();
    mRun.clear();
    mLifetime.clear(flag);
    mGuests.clear();
    for (auto& [hash, player] : mCoop) {
        player.mRun.clear();
        player.mValid = 0;
        player.mLifetime.clear(flag);
    }
}

namespace {

// Hero, health, maximum health, the non-zero statistics and the enhancements.
void copyRunProgress(PlayerRunRecord& destination, const PlayerRunRecord& source)
{
    destination.mHero = source.mHero;
    destination.mPlayerHealth = source.mPlayerHealth;
    destination.mPlayerMaxHealth = source.mPlayerMaxHealth;
    AttributeSet::copyNonZero(destination.mStats, source.mStats);
    copyArray(destination.mEnhancements, source.mEnhancements);
}

// The inventory's two lists are copied without its version, and the narrative's assign leaves that
// version alone too, so the destination keeps both. The artifact is copied field by field, version
// included.
void copyLifetime(MetaRecord& destination, const MetaRecord& source)
{
    destination.mFtue = source.mFtue;
    AttributeSet::copyNonZero(destination.mStats, source.mStats);
    copyArray(destination.mUpgrades, source.mUpgrades);
    destination.mArtifact.mVersion = source.mArtifact.mVersion;
    destination.mArtifact.mArtifactSymbol = source.mArtifact.mArtifactSymbol;
    destination.mArtifact.mLevel = source.mArtifact.mLevel;
    destination.mArtifact.mAux = source.mArtifact.mAux;
    copyArray(destination.mArtifactInventory.mSymbols, source.mArtifactInventory.mSymbols);
    copyArray(destination.mArtifactInventory.mLevels, source.mArtifactInventory.mLevels);
    destination.mNarrative.assign(source.mNarrative);
}

} // namespace

// Guests are replaced as a whole, but co-op entries are merged: those in the source are created or
// overwritten, and those it lacks lose only their run. If the store has heroes A and B and the
// source only A, B stays with its lifetime, an empty run and mValid 0.
void GameStateRecord::assign(const GameStateRecord& source)
{
    // Without this check a self-assignment would empty mGuests and then iterate over the emptied
    // map, losing every guest.
    if (this == &source)
        return;
    mLevel.assign(source.mLevel);
    copyRunProgress(mRun, source.mRun);
    copyLifetime(mLifetime, source.mLifetime);
    mGuests.clear();
    for (const auto& [uuid, guest] : source.mGuests) {
        // Only the uuid and the run progress are taken over; other fields of the guest start at
        // their defaults.
        RunIdRecord copy;
        copy.mUuid = uuid;
        copyRunProgress(copy.mRun, guest.mRun);
        mGuests.insert_or_assign(uuid, std::move(copy));
    }
    for (const auto& [hash, player] : source.mCoop) {
        RunHashRecord& entry = mCoop[hash];
        entry.mHash = player.mHash;
        entry.mValid = player.mValid;
        copyRunProgress(entry.mRun, player.mRun);
        copyLifetime(entry.mLifetime, player.mLifetime);
    }
    // This second pass runs over the destination, because the loop above visits only hashes the
    // source knows.
    for (auto& [hash, player] : mCoop) {
        if (source.mCoop.count(hash))
            continue;
        player.mRun.clear();
        player.mValid = 0;
    }
}

// ---------------------------------------------------------------- shimmering codes

namespace ShimmeringPortals {

// Looks at the consumed mask only, not at the activated one. With codes 1 to 6 and 11 to 16
// consumed, 17 and 18 are left; a count of 3 then gives those two in shuffled order followed by 0.
// Non-zero results are distinct, and padding stands only at the end.
std::vector<int32_t> pickFreeModifiers(const RunRecord& run, uint32_t count)
{
    std::vector<int32_t> candidates;
    for (int32_t code : kFreeModifierCodes)
        if (((uint32_t(run.mHasConsumed) >> code) & 1u) == 0)
            candidates.push_back(code);
    if (!candidates.empty())
        shuffleInts<ProgressionShuffle>(candidates.data(), candidates.data() + candidates.size());
    // One resize covers both cases: it cuts surplus candidates and fills a shortfall with Storms.
    candidates.resize(count, kStorms);
    return candidates;
}

// Each room field is looked up once against the old codes, so a new code that is also an old one
// is not replaced again: with 19 to 20 and 20 to 5, a field of 19 ends as 20.
void remapRoomModifiers(Kiv::Base::Array<RoomRecord>& rooms, const std::vector<int32_t>& oldCodes,
                        const std::vector<int32_t>& newCodes)
{
    // Old code -> new code, keyed by the code's lookup2 entry key, sorted.
    std::vector<std::pair<uint32_t, int32_t>> lookup;
    // Entries beyond the shorter list have no partner and are left out.
    const size_t count = std::min(oldCodes.size(), newCodes.size());
    lookup.reserve(count);
    for (size_t i = 0; i < count; ++i)
        lookup.emplace_back(Kiv::Base::hashLookup2(nullptr, 0, uint32_t(oldCodes[i])), newCodes[i]);
    // The binary search below needs the keys in ascending order.
    std::sort(lookup.begin(), lookup.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto remap = [&](int32_t& code) {
        // The key must be built exactly as it was for the table, or no entry would match.
        const uint32_t key = Kiv::Base::hashLookup2(nullptr, 0, uint32_t(code));
        const auto at = std::lower_bound(lookup.begin(), lookup.end(), key,
                                         [](const auto& entry, uint32_t k) { return entry.first < k; });
        // lower_bound also stops at the next larger key, so equality is tested too; a code without
        // an entry keeps its value.
        if (at != lookup.end() && at->first == key)
            code = at->second;
    };
    for (RoomRecord& room : rooms) {
        remap(room.mPortalIfShimmering);
        remap(room.mRoomIfShimmering);
    }
}

} // namespace ShimmeringPortals

// ---------------------------------------------------------------- the level side

namespace {

using Kiv::Gameplay::CLevel;

// A run restores at most this many rooms.
constexpr uint32_t kMaxRestoredRooms = 24;

// Ties a level variable to the run field that mirrors it. Adding a row to the table makes the
// variable part of both capture and apply.
struct LevelMember {
    uint32_t mKey;
    int32_t RunRecord::*mpField;
};

// The integer members captured from and applied to level variables, in the
// order both walk them.
constexpr LevelMember kCapturedMembers[] = {
    {RogueVar_SaveCompatibility, &RunRecord::mSaveCompatibility},
    {RogueVar_CurrentGeneratedChapter, &RunRecord::mCurrentGeneratedChapter},
    {RogueVar_GameHasInfiniteLives, &RunRecord::mGameHasInfiniteLives},
    {RogueVar_GameIsMultiplayer, &RunRecord::mCurrentRunIsMultiplayer},
    {RogueVar_TotalPlayerDeaths, &RunRecord::mTotalPlayerDeaths},
    {RogueVar_CurrentChapter, &RunRecord::mCurrentChapter},
    {kRogueVar_CurrentRoom, &RunRecord::mCurrentRoom},
    {kRogueVar_CurrentRoomSequenceIndex, &RunRecord::mCurrentRoomSequenceIndex},
    {kRogueVar_RoomState, &RunRecord::mRoomState},
    {kRogueVar_CurrentRoomChallenge, &RunRecord::mCurrentRoomChallenge},
    {kRogueVar_CurrentRoomShimmering, &RunRecord::mCurrentRoomShimmering},
    {kRogueVar_CurrentRoomWeather, &RunRecord::mCurrentRoomWeather},
    {kRogueVar_LastRoomWeather, &RunRecord::mLastRoomWeather},
    {kRogueVar_CurrentRoomLightning, &RunRecord::mCurrentRoomLightning},
    {kRogueVar_HasDeclined_Shimmering_Portal, &RunRecord::mHasDeclinedShimmeringPortal},
    {kRogueVar_PortalChallengeActivated, &RunRecord::mHasActivatedChallengePortal},
};

// Reads a float whose bits are held in an integer variable: bits 0x3F800000 give 1.0f. A missing
// variable gives 0.0f. The memcpy keeps the bit pattern, where a cast would convert the number.
float rawFloat(uint32_t key)
{
    const int32_t bits = LevelVariables::getInt(key, 0);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Sets or clears one bit and leaves the others: word 5 with bit 1 on becomes 7, and word 5 with
// bit 2 off becomes 1. The bit must lie between 0 and 31, since a larger shift is undefined.
uint32_t withBit(uint32_t word, int32_t bit, bool on)
{
    return on ? (word | (1u << bit)) : (word & ~(1u << bit));
}

// Must list the same fields as planFromRoom; a field added to only one of them is lost between
// capture and apply.
void roomFromPlan(RoomRecord& room, const PlannedRoom& planned)
{
    room.mInjectedRoomMarker = planned.mInjectedRoomMarker;
    room.mScriptedRoomIndex = planned.mScriptedRoomIndex;
    room.mRoomId = planned.mRoomId;
    room.mRoomType = planned.mRoomType;
    room.mReward = planned.mReward;
    room.mFaction = planned.mFaction;
    room.mBehavior = planned.mBehavior;
    room.mPortal = planned.mPortal;
    room.mPortalSecondary = planned.mPortalSecondary;
    room.mPortalIfShimmering = planned.mPortalIfShimmering;
    room.mRoomIfShimmering = planned.mRoomIfShimmering;
    room.mWeatherState = planned.mWeatherState;
    room.mChapterState = planned.mChapterState;
    room.mSelectedMinibossId = planned.mSelectedMinibossId;
    room.mChapterStateStart = planned.mChapterStateStart;
    room.mChapterStateFinal = planned.mChapterStateFinal;
    // These two are signed in the plan and unsigned in the record. The cast back in planFromRoom
    // restores negative values: -1 is held as 0xFFFFFFFF and returns as -1.
    room.mEncounterOverride = uint32_t(planned.mEncounterOverride);
    room.mStartLevelEvent = uint32_t(planned.mStartLevelEvent);
}

PlannedRoom planFromRoom(const RoomRecord& room)
{
    PlannedRoom planned;
    planned.mInjectedRoomMarker = room.mInjectedRoomMarker;
    planned.mScriptedRoomIndex = room.mScriptedRoomIndex;
    planned.mRoomId = room.mRoomId;
    planned.mRoomType = room.mRoomType;
    planned.mReward = room.mReward;
    planned.mFaction = room.mFaction;
    planned.mBehavior = room.mBehavior;
    planned.mPortal = room.mPortal;
    planned.mPortalSecondary = room.mPortalSecondary;
    planned.mPortalIfShimmering = room.mPortalIfShimmering;
    planned.mRoomIfShimmering = room.mRoomIfShimmering;
    planned.mWeatherState = room.mWeatherState;
    planned.mChapterState = room.mChapterState;
    planned.mSelectedMinibossId = room.mSelectedMinibossId;
    planned.mChapterStateStart = room.mChapterStateStart;
    planned.mChapterStateFinal = room.mChapterStateFinal;
    planned.mEncounterOverride = int32_t(room.mEncounterOverride);
    planned.mStartLevelEvent = int32_t(room.mStartLevelEvent);
    return planned;
}

// Unknown codes (bits 19 to 30 of "has_consumed") move to free codes in both
// masks. A code whose target is padding (0, Storms) is ORed into bit 0 so a
// set Storms bit never clears, and its rooms keep the old code.
void migrateUnknownCodes(RunRecord& level)
{
    // Example: consumed 0x80002 has bits 1 and 19, so only 19 is unknown. If it moves to code 5,
    // consumed becomes 0x22, bit 5 of the activated mask takes over what its bit 19 held, and
    // rooms naming 19 name 5.
    const int32_t unknown = int32_t(uint32_t(level.mHasConsumed) & ~ShimmeringPortals::kKnownCodeMask);
    // Below 1 means that no unknown bit is set, or that bit 31 is and the value is negative. Past
    // this check only bits 19 to 30 can be set, which is why the loop ends before 31.
    if (unknown < 1)
        return;
    std::vector<int32_t> oldCodes;
    for (int32_t bit = 0; bit < 31; ++bit)
        if ((uint32_t(unknown) >> bit) & 1u)
            oldCodes.push_back(bit);
    // All targets are picked in one call before either mask changes, so two old codes cannot
    // receive the same free code; only the Storms padding repeats.
    const std::vector<int32_t> newCodes = ShimmeringPortals::pickFreeModifiers(level, uint32_t(oldCodes.size()));
    std::vector<int32_t> remapFrom;
    std::vector<int32_t> remapTo;
    for (size_t i = 0; i < oldCodes.size(); ++i) {
        const int32_t from = oldCodes[i];
        const int32_t to = newCodes[i];
        for (int32_t* mask : {&level.mHasConsumed, &level.mHasActivated}) {
            // The old bit is read before anything is written. A real target bit is overwritten
            // with that state, so it may also be cleared in the activated mask. The source bit is
            // cleared last.
            uint32_t word = uint32_t(*mask);
            const bool old = ((word >> from) & 1u) != 0;
            word = to == ShimmeringPortals::kStorms ? (old ? word | 1u : word) : withBit(word, to, old);
            *mask = int32_t(withBit(word, from, false));
        }
        if (to != ShimmeringPortals::kStorms) {
            remapFrom.push_back(from);
            remapTo.push_back(to);
        }
    }
    ShimmeringPortals::remapRoomModifiers(level.mRoomSequenceElements, remapFrom, remapTo);
}

// Adds the saved facts the response manager lacks and restores the active
// interactions.
class FactExport final : public Kiv::Gameplay::ResponseMemoryVisitor, public Kiv::Gameplay::InteractionListener {
public:
    // Forwards what a visit of the response manager yields to the two sinks and writes nothing
    // back to the manager. Only references are held, so both sinks must outlive the exporter.
    FactExport(FactSink& facts, InteractionSink& interactions) : mFacts(facts), mInteractions(interactions) {}
    void visitFloat(const Kiv::Gameplay::RememberedFact& fact, float value, float timeLeft) override
    {
        // The sink takes the lifetime before the value, the reverse of this visitor's order. Both
        // are floats, so swapping them would still compile.
        mFacts.addNumericFact(fact.mKey, timeLeft, value);
    }
    void visitInt(const Kiv::Gameplay::RememberedFact& fact, const int32_t* value, float timeLeft) override
    {
        // A fact without a stored value is passed on as 0.
        mFacts.addFact(fact.mKey, value ? *value : 0, timeLeft);
    }
    void onAvailable(const uint32_t* hash) override { mInteractions.addActiveInteraction(*hash); }
    void onConsumed(const uint32_t* hash) override { mInteractions.addCompletedInteraction(*hash); }

private:
    FactSink& mFacts;
    InteractionSink& mInteractions;
};

// Null when there is no live level or the level has no such child; both callers then do nothing.
Kiv::Gameplay::CResponseManager* levelResponseManager()
{
    CLevel* level = CLevel::findLive();
    return level ? Kiv::Gameplay::findChild<Kiv::Gameplay::CResponseManager>(level) : nullptr;
}

// Puts back the two fact lists and the active interactions. Completed interactions and the bit
// bytes are not read here.
void applyNarrative(const FactsRecord& narrative)
{
    Kiv::Gameplay::CResponseManager* manager = levelResponseManager();
    if (!manager)
        return;
    for (const FactRecord& fact : narrative.mFacts)
        manager->rememberInt(fact.mKey, fact.mValue);
    for (const NumericFactRecord& fact : narrative.mNumericFacts)
        manager->rememberFloat(fact.mKey, fact.mValue);
    for (uint32_t symbol : narrative.mActiveInteractions)
        manager->history().add(symbol);
}

} // namespace

namespace ProgressionStore {

// Does not empty the record itself; captureLifetime clears the four lists before it calls in.
void exportNarrative(FactsRecord& narrative)
{
    Kiv::Gameplay::CResponseManager* manager = levelResponseManager();
    if (!manager)
        return;
    // The record is passed twice because it implements both sink interfaces.
    FactExport exporter(narrative, narrative);
    manager->visitMemory(exporter);
    manager->history().forEach(exporter);
}

void captureLevelState()
{
    // In an arena mode the store keeps the level side it already had.
    if (GameModeHelpers::isArenaKind())
        return;
    RunRecord& level = GameStateRecord::instance()->mLevel;
    const GameModeDefinition* mode = GameModeHelpers::currentMode();
    const char* name = mode ? mode->record().readText(GameModeLayout::kSaveLevelName) : nullptr;
    // No mode, or a mode without the name, gives an empty text, so a null pointer never reaches
    // the string.
    level.mLevelName = name ? name : "";
    for (const LevelMember& member : kCapturedMembers)
        level.*member.mpField = LevelVariables::getInt(member.mKey, 0);
    const ChapterPlan& plan = GameStatics::chapterPlan();
    level.mRoomSequenceSymbol = plan.mRoomSequenceSymbol;
    // Starting from the stored masks keeps bits at kCodeCount and above as they were; the loop
    // rewrites only the lower ones.
    uint32_t consumed = uint32_t(level.mHasConsumed);
    uint32_t activated = uint32_t(level.mHasActivated);
    for (int32_t code = 0; code < int32_t(ShimmeringPortals::kCodeCount); ++code) {
        consumed = withBit(consumed, code, LevelVariables::getInt(ShimmeringPortals::consumedFlagKey(code), 0) != 0);
        activated = withBit(activated, code, LevelVariables::getInt(ShimmeringPortals::activatedFlagKey(code), 0) != 0);
    }
    level.mHasConsumed = int32_t(consumed);
    level.mHasActivated = int32_t(activated);
    level.mRooms.clear();
    level.mRooms.reserve(uint32_t(plan.mRoomSequence.size()));
    for (uint32_t value : plan.mRoomSequence)
        level.mRooms.add(value);
    level.resizeRoomElements(uint32_t(plan.mRooms.size()), RoomRecord());
    // Both bounds are tested, so neither list is read or written past its end even if their
    // lengths differ.
    for (uint32_t i = 0; i < level.mRoomSequenceElements.count() && i < plan.mRooms.size(); ++i)
        roomFromPlan(level.mRoomSequenceElements[i], plan.mRooms[i]);
    level.mSlainEnemyPos.x = rawFloat(RogueVar_LastSlainEnemyX);
    level.mSlainEnemyPos.y = rawFloat(RogueVar_LastSlainEnemyY);
    level.mSlainEnemyPos.z = rawFloat(RogueVar_LastSlainEnemyZ);
}

// The source is first copied into the store and all later steps read the store, so the migrated
// codes end up both there and in the world while the argument stays unchanged.
void applyToWorld(const GameStateRecord& state)
{
    GameStateRecord& store = *GameStateRecord::instance();
    store.assign(state);
    RunRecord& level = store.mLevel;
    // Must come before the variables and the rooms go out, since both carry shimmering codes.
    migrateUnknownCodes(level);

    for (const LevelMember& member : kCapturedMembers) {
        // The match id has no row in the table. It is written just ahead of the multiplayer flag,
        // and this order depends on the flag's row.
        if (member.mKey == RogueVar_GameIsMultiplayer)
            LevelVariables::setName(RogueVar_MatchId, uint32_t(level.mMatchId));
        LevelVariables::setInt(member.mKey, level.*member.mpField);
    }
    // Writes zeros as well as ones, so flags left set in the world by an earlier run are cleared.
    for (int32_t code = 0; code < int32_t(ShimmeringPortals::kCodeCount); ++code) {
        LevelVariables::setInt(ShimmeringPortals::consumedFlagKey(code), (uint32_t(level.mHasConsumed) >> code) & 1);
        LevelVariables::setInt(ShimmeringPortals::activatedFlagKey(code), (uint32_t(level.mHasActivated) >> code) & 1);
    }
    LevelVariables::setFloat(RogueVar_LastSlainEnemyZ, level.mSlainEnemyPos.z);

    ChapterPlan& plan = GameStatics::chapterPlan();
    plan.mRooms.clear();
    for (uint32_t i = 0; i < level.mRoomSequenceElements.count() && i < kMaxRestoredRooms; ++i) {
        const RoomRecord& room = level.mRoomSequenceElements[i];
        // A room of type 0 ends the list, even if later elements are filled: types 3, 1, 0, 2
        // restore two rooms.
        if (room.mRoomType == 0)
            break;
        plan.mRooms.push_back(planFromRoom(room));
    }

    applyNarrative(store.mLifetime.mNarrative);
    // Published last, so that handlers run after the variables, rooms and narrative have been
    // pushed.
    Kiv::Base::gGameEventBus.publish(kOnLoadedGameState);
}

void applyGameState(const GameStateRecord& state) { applyToWorld(state); }

// The run is reset before the event, so a handler that saves sees the cleared store. The explicit
// int32_t gives the argument the type named in the handler signature.
void abandonRun(uint32_t argument)
{
    GameStateRecord* store = GameStateRecord::instance();
    store->resetRun();
    Kiv::Base::gGameEventBus.publish(kSaveGameState, store, int32_t(0), argument);
}

void setStoryModeVariable(const DifficultyRecord& difficulty)
{
    // The unsigned cast turns a negative mode into a large number: -1 becomes 4294967295 and
    // yields 0, not 1.
    LevelVariables::setInt(kScriptVar_StoryMode_IsActive, uint32_t(difficulty.mDifficultyMode) < 2 ? 1 : 0);
}

void captureWorld()
{
    using namespace Kiv::Gameplay;
    constexpr uint32_t kDataLoad = 44;
    GameStateRecord& store = *GameStateRecord::instance();
    std::vector<CBuff*> enhancements;
    std::vector<CBuff*> upgrades;
    std::vector<CBuff*> artifacts;
    // The three lists are gathered once and hold the buffs of all heroes together; the capture
    // functions pick out those borne by their hero. The limits therefore apply to the whole world,
    // not to one hero.
    ProgressionTransfer::collectBuffs(ProgressionTransfer::kEnhancementBuffs, 256, enhancements);
    ProgressionTransfer::collectBuffs(ProgressionTransfer::kUpgradeBuffs, 256, upgrades);
    ProgressionTransfer::collectBuffs(ProgressionTransfer::kArtifactBuffs, 4, artifacts);
    Component* local = LocalActorHandle::resolve();

    std::vector<Component*> infos(64);
    const uint32_t count = enumerateComponents(infos.data(), uint32_t(infos.size()), CPlayerInfo::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i) {
        auto* info = componentAs<CPlayerInfo>(infos[i]);
        CActor* hero = info ? componentAs<CActor>(info->parent()) : nullptr;
        CAttributeSet* attributes = hero ? findChild<CAttributeSet>(hero) : nullptr;
        // The attribute is set at the end of a lifetime restore. Skipping heroes without it keeps
        // one that was not restored yet from overwriting saved progress with its starting values.
        if (!attributes || !(attributes->getValue(kDataLoad) > 0.0f))
            continue;
        if (hero == local) {
            // A missing player count reads as -1 and fails the test, so the stored level side is
            // left alone while the hero is still captured.
            if (LevelVariables::getInt(RogueVar_CurrentPlayerCount, -1) >= 1)
                captureLevelState();
            ProgressionTransfer::captureRun(hero, store.mRun, enhancements.data(), uint32_t(enhancements.size()));
            ProgressionTransfer::captureLifetime(hero, store.mLifetime, upgrades.data(), uint32_t(upgrades.size()),
                                                 artifacts.data(), uint32_t(artifacts.size()));
            const uint32_t symbol = ProgressionTransfer::heroSymbol(hero);
            // The co-op entry for the local hero's symbol mirrors the run and lifetime just
            // captured, so restorePlayer can find them by hero later.
            RunHashRecord& entry = store.mCoop[symbol];
            entry.mHash = symbol;
            entry.mRun.assign(store.mRun);
            entry.mLifetime = store.mLifetime;
        } else {
            // For a remote hero only the lifetime is captured here, not its run. The cache creates
            // the entry when the peer id is new.
            ProgressionTransfer::captureLifetime(hero, RemoteLifetimeCache::entry(info->mPeerId), upgrades.data(),
                                                 uint32_t(upgrades.size()), artifacts.data(),
                                                 uint32_t(artifacts.size()));
        }
    }
}

} // namespace ProgressionStore

uint32_t onReapplyProgressionStore(Kiv::Gameplay::LevelLogicRunContext&)
{
    // applyToWorld writes to the store while it works, so it is given a separate copy as its
    // source.
    GameStateRecord copy;
    copy.assign(*GameStateRecord::instance());
    ProgressionStore::applyToWorld(copy);
    return 0;
}

} // namespace Kiv::Solvane
