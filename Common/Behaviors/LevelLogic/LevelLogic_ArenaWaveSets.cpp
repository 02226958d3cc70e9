/*
 * Turns the rows of a constant table into arena level logic. During static initialization one
 * definition node per row is linked, and the thunk in each node leads to buildWaveSet with that
 * row's index. A build goes through its row in a fixed order: boss picks, common logic, start
 * events, enemy sets, special boss parts, spawn streams and last the win condition. The parts do
 * not call one another at run time; shared event ids and actor-set names connect them. Apart from
 * the link array, the one thing kept between calls is the profile list that namedProfiles caches.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaWaveSets.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/ArenaWaveSetTable.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Helpers/GameRandom.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/DelayBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>
#include <vector>

namespace Kiv::Solvane::ArenaWaveSets {

namespace G = Kiv::Gameplay;
using namespace ArenaEncounter;
using namespace Table;

namespace {

// levelLogicThunk takes its build function as a template argument, so the row index has to be part
// of the function itself: row 3 is built by buildAt<3>.
template <size_t I>
void buildAt(G::CLevelLogic* logic)
{
    buildWaveSet(static_cast<int32_t>(I), logic);
}

// Expands to one node per index in table order, so node i, waveSetName(i) and buildWaveSet(i)
// speak of the same row.
template <size_t... I>
std::array<G::DefinitionListNode, sizeof...(I)> makeLinks(std::index_sequence<I...>)
{
    return {{{kWaveSets[I].mpName, &levelLogicThunk<&buildAt<I>>, nullptr}...}};
}

// Not const, because linkDefinitions takes a span of mutable nodes. It has to stay above gLinker:
// dynamic initialization within one source file follows declaration order, and the linker needs
// the filled array.
std::array<G::DefinitionListNode, kWaveSetCount> gLinks = makeLinks(std::make_index_sequence<kWaveSetCount>{});

struct Linker {
    Linker() { linkDefinitions(std::span<G::DefinitionListNode>(gLinks)); }
};
const Linker gLinker;

// Key and name come from the same string, so the two cannot disagree.
G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(Kiv::Base::hashFnv1a(name), name, params);
}

// The profile takes the low 32 bits and the bit pattern of the float the high 32; the interval is
// not converted to an integer. Profile 0x10 with interval 1.0f gives 0x3F80000000000010.
uint64_t packProfile(uint32_t profile, float interval)
{
    return uint64_t(profile) | (uint64_t(std::bit_cast<uint32_t>(interval)) << 32);
}

// Both values pass through uint32_t first; otherwise a negative count would sign-extend over the
// eliteness in the upper half. Count 5 with eliteness 2 gives 0x0000000200000005.
uint64_t packCount(int32_t count, int32_t eliteness)
{
    return uint64_t(static_cast<uint32_t>(count)) | (uint64_t(static_cast<uint32_t>(eliteness)) << 32);
}

void addTableSet(G::CLevelLogic* logic, const SetSpec& set)
{
    const int32_t count = std::min(set.mCount, kMaxEntries);
    switch (set.mKind) {
    case SetKind::kEnemy:
        addEnemySet(logic, set.mEvent, set.mEntries, count, set.mSetName);
        break;
    case SetKind::kMiniboss:
        addMinibossSet(logic, set.mEvent, set.mEntries, count, set.mSetName, set.mDamage, set.mHealth);
        break;
    case SetKind::kBoss:
        addBossSet(logic, set.mEvent, set.mEntries, count, set.mSetName);
        break;
    }
    // Zero means that nothing follows this set. Otherwise mChainTo is the event tied to the defeat
    // of the set just added, which is how one set of a row starts the next.
    if (set.mChainTo != 0)
        addSetDefeatedEvent(logic, set.mChainTo, set.mSetName);
}

// Both branches hand over the same values from the row. The packed form puts profile and interval
// in one word and count and eliteness in the other, so a change to the argument order has to be
// made in both.
void addStream(G::CLevelLogic* logic, const StreamSpec& stream, bool unpacked)
{
    if (unpacked)
        addTimedSpawner(logic, stream.mEvent, stream.mEnd, stream.mCount, stream.mProfile, 0, stream.mEliteness,
                        stream.mInterval);
    else
        addTimedSpawnerPacked(logic, stream.mEvent, stream.mEnd, packProfile(stream.mProfile, stream.mInterval),
                              packCount(stream.mCount, stream.mEliteness), 0);
}

void addHealthBarClose(G::CLevelLogic* logic, uint32_t set)
{
    auto* dead = G::createCallback<G::LevelLogicCallback_AllTrackedActorsDead>(logic, set);
    RogueSteps::append(dead, EncounterSteps::closeBossHealth());
}

// Adds 1 rather than setting a value, so groups that count themselves in the same variable add up.
G::ModifyVariableParams addOwn(uint32_t key)
{
    G::ModifyVariableParams params(key);
    params.targetOwn().add(G::makeIntValue(1));
    return params;
}

// On the primary trigger, without a member's random delay: the Morthane boss
// at its locator, in the primary and arena-wide sets, with its four buffs,
// counted as planned and spawned; its health bar 1.5 s later.
void addMorthaneGroup(G::CLevelLogic* logic)
{
    G::LevelSpawnActorParams spawn;
    spawn.setActor(kEnemyArchetype, kMorthaneActor);
    spawn.spawnAtLocator(ArenaLocator_MorthaneSpawn);
    spawn.setTeam(G::makeIntValue(0));
    spawn.addToActorSet();
    // The boss goes into two sets. The primary one is what buildWaveSet watches to close the
    // health bar of a Morthane row.
    const G::ActorNameFilter tracked[2] = {G::ActorNameFilter(ArenaActorSet_Primary, 0),
                                           G::ActorNameFilter(ArenaActorSet_Enemy, 0)};
    const G::ApplyBuffParams buffs[4] = {
        RogueSteps::applyDefaults(Kiv::Base::hashFnv1a("Buff_Boss")),
        RogueSteps::applyDefaults(Kiv::Base::hashFnv1a("Buff_Boss_Morthane_P3")),
        RogueSteps::applyDefaults(Kiv::Base::hashFnv1a("Buff_ActorScaling_Arena_Morthane")),
        RogueSteps::applyDefaults(Kiv::Base::hashFnv1a("Buff_Boss_Morthane_HardMode"))};
    // Total and spawned rise together, so this group leaves the difference between the two
    // counters as it was.
    const G::ModifyVariableParams counts[2] = {addOwn(kScriptVar_Arena_EnemySetsTotal),
                                               addOwn(kScriptVar_Arena_EnemySetsSpawned)};
    G::DelayParams delay;
    G::setFloatPair(delay, 1.5f);
    G::BuildingBlockList group;
    appendMorthaneGroup(group, spawn, tracked, buffs, counts, delay);
    if (auto* spawned = G::createCallback<G::LevelLogicCallback_Custom>(logic, ArenaEvent_SpawnTriggerPrimary))
        spawned->mBlocks.appendList(group);
}

// The picked entries of a boss set, made before anything else is built.
struct Picks {
    SetEntry mEntries[2]{};
    int32_t mCount = 0;
};

// The Docks and Sewers rows have tables of their own; the City row and the Morthane row share the
// last one. Morthane takes a single draw and one entry, the others a pair. A draw of 7 on a table
// of five profiles picks index 2, and the modulo requires the table not to be empty.
Picks pick(Special special)
{
    Picks picks;
    const BossTable table = special == Special::kMixedDocks    ? BossTable::kDocks
                            : special == Special::kMixedSewers ? BossTable::kSewers
                                                               : BossTable::kCity;
    const std::span<const uint32_t> profiles = bossTable(table);
    if (special == Special::kMorthane) {
        picks.mEntries[0] = {profiles[static_cast<size_t>(GameRandom::draw() % int(profiles.size()))], 0};
        picks.mCount = 1;
        return picks;
    }
    const BossPair pair = pickBossPair(profiles);
    picks.mEntries[0] = {profiles[size_t(pair.mFirst)], 0};
    picks.mEntries[1] = {profiles[size_t(pair.mSecond)], 0};
    picks.mCount = 2;
    return picks;
}

// buildWaveSet asks this twice, once to draw and once to add the boss set, so both steps agree on
// the rows concerned. kWraithsBoss is absent because that row draws nothing from the boss tables.
bool picksBosses(Special special)
{
    return special == Special::kMixedDocks || special == Special::kMixedSewers || special == Special::kMixedCity ||
           special == Special::kMorthane;
}

} // namespace

// City is reached by leaving the switch, so a value outside the enum also answers the City table.
std::span<const uint32_t> bossTable(BossTable table)
{
    switch (table) {
    case BossTable::kDocks:
        return kDocksBosses;
    case BossTable::kSewers:
        return kSewersBosses;
    case BossTable::kCity:
        break;
    }
    return kCityBosses;
}

BossPair pickBossPair(std::span<const uint32_t> table)
{
    BossPair pair;
    const int n = static_cast<int>(table.size());
    if (n < 2)
        return pair;
    pair.mFirst = GameRandom::draw() % n;
    for (int tries = 0; tries < kMaxEqualDraws; ++tries) {
        pair.mSecond = GameRandom::draw() % n;
        // Profiles are compared, not indices, so two different positions that hold the same
        // profile would be refused as well.
        if (table[size_t(pair.mSecond)] != table[size_t(pair.mFirst)])
            return pair;
    }
    // The modulo wraps the last index to the first: with n = 5 and mFirst = 4 the second becomes
    // 0. As n is at least 2 here, the two indices differ.
    pair.mSecond = (pair.mFirst + 1) % n;
    KIV_LOG(Kiv::Base::kLogWarning, "[ArenaLL] Boss pair: %d equal draws, index %d taken", kMaxEqualDraws,
            pair.mSecond);
    return pair;
}

int32_t waveSetCount() { return static_cast<int32_t>(kWaveSetCount); }

const char* waveSetName(int32_t index)
{
    return index >= 0 && index < waveSetCount() ? kWaveSets[size_t(index)].mpName : nullptr;
}

// Rows are data, and each count is capped by its kMax limit before the loop, so entries beyond a
// limit are ignored rather than read.
void buildWaveSet(int32_t index, G::CLevelLogic* logic)
{
    if (!logic || index < 0 || index >= waveSetCount())
        return;
    const WaveSetSpec& spec = kWaveSets[size_t(index)];
    // The boss picks come first, before the common part draws.
    Picks picks;
    if (picksBosses(spec.mSpecial))
        picks = pick(spec.mSpecial);

    addCommonLogic(logic);
    for (int32_t i = 0; i < std::min(spec.mStartCount, kMaxStarts); ++i)
        addDelayedStartEvent(logic, spec.mStarts[i].mEvent, spec.mStarts[i].mDelay);
    for (int32_t i = 0; i < std::min(spec.mSetCount, kMaxSets); ++i)
        addTableSet(logic, spec.mSets[i]);
    // The picks answer the primary trigger but are tracked under ActorSet_SpawnTrigger_A. In a
    // Morthane row the picked miniboss and the Morthane boss therefore start on the same event and
    // stay in separate sets.
    if (picksBosses(spec.mSpecial))
        addBossSet(logic, ArenaEvent_SpawnTriggerPrimary, picks.mEntries, picks.mCount, ActorSet_SpawnTrigger_A);
    if (spec.mSpecial == Special::kMorthane)
        addMorthaneGroup(logic);
    // The pair of a Boss_Mixed set is tracked under ActorSet_SpawnTrigger_A:
    // its bar closes when both are dead.
    if (spec.mSpecial == Special::kWraithsBoss || spec.mSpecial == Special::kMorthane)
        addHealthBarClose(logic, ArenaActorSet_Primary);
    else if (picksBosses(spec.mSpecial))
        addHealthBarClose(logic, ActorSet_SpawnTrigger_A);
    for (int32_t i = 0; i < std::min(spec.mStreamCount, kMaxStreams); ++i)
        addStream(logic, spec.mStreams[i], spec.mSpecial == Special::kTestStreams);
    // kPrimary ends the encounter on the primary set alone; any other value waits for all sets.
    if (spec.mWon == Won::kPrimary)
        addFinalSetCompletion(logic, ArenaActorSet_Primary);
    else
        addAllSetsCompletion(logic);
}

// The spawn has to come first, since the tracking, buff and health bar blocks work on the actor it
// leaves selected. The delay stands directly before the health bar, so it holds back the bar and
// not the buffs or counters.
G::LevelLogicBlock* appendMorthaneGroup(G::BuildingBlockList& list, const G::LevelSpawnActorParams& spawn,
                                        const G::ActorNameFilter (&tracked)[2], const G::ApplyBuffParams (&buffs)[4],
                                        const G::ModifyVariableParams (&counts)[2], const G::DelayParams& delay)
{
    G::LevelLogicBlock* last = nullptr;
    auto add = [&](G::LevelLogicBlock* block) {
        last = block;
        list.append(block);
    };
    add(create("LB_SpawnActor", &spawn));
    for (const G::ActorNameFilter& set : tracked)
        add(create("LB_TrackSelectedActors", &set));
    for (const G::ApplyBuffParams& buff : buffs)
        add(create("LB_ApplyBuff", &buff));
    for (const G::ModifyVariableParams& count : counts)
        add(create("LB_ModifyInt", &count));
    add(create("LB_Delay", &delay));
    add(create("LB_SetupBossHUDHealth", nullptr));
    return last;
}

// Built on the first call and kept for the rest of the program, so the returned span stays valid.
// Profiles appear in the order they are first met: row by row, sets before streams, then the boss
// tables.
std::span<const uint32_t> namedProfiles()
{
    static const std::vector<uint32_t> profiles = [] {
        std::vector<uint32_t> out;
        auto note = [&](uint32_t profile) {
            if (std::find(out.begin(), out.end(), profile) == out.end())
                out.push_back(profile);
        };
        for (const WaveSetSpec& spec : kWaveSets) {
            // Uses the same caps as the build, so a profile past a limit, which would not be
            // spawned, is not listed either.
            for (int32_t s = 0; s < std::min(spec.mSetCount, kMaxSets); ++s)
                for (int32_t e = 0; e < std::min(spec.mSets[s].mCount, kMaxEntries); ++e)
                    note(spec.mSets[s].mEntries[e].mProfile);
            for (int32_t s = 0; s < std::min(spec.mStreamCount, kMaxStreams); ++s)
                note(spec.mStreams[s].mProfile);
        }
        for (const BossTable table : {BossTable::kDocks, BossTable::kSewers, BossTable::kCity})
            for (const uint32_t profile : bossTable(table))
                note(profile);
        return out;
    }();
    return profiles;
}

std::span<const G::DefinitionListNode> links() { return gLinks; }

} // namespace Kiv::Solvane::ArenaWaveSets
