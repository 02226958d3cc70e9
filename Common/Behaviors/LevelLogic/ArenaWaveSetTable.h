/*
 * Describes each wave set as one fixed-size constant row and gives the functions that build such
 * rows at compile time. set, miniboss and boss each make a SetSpec through makeSet, which turns
 * short runs of profiles into single entries; waveSet then copies starts, sets and streams into a
 * WaveSetSpec. Each array in a row has a count beside it. That count records what was written,
 * even past the array's end, so it must be checked against the kMax limits before anything loops
 * by it.
 */
#pragma once
// The wave sets' constant table: per wave set its start events, its sets
// (each with its chain to the next set's event), its timed spawners, how it
// is won and what its boss part adds. Constant-initialised: every row is
// complete before any wave set builds.
#include "Common/Behaviors/LevelLogic/ArenaEncounter.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace Kiv::Solvane::ArenaWaveSets::Table {

using ArenaEncounter::SetEntry;
using Kiv::Base::hashFnv1a;

// These limits size the arrays inside every row, so raising one grows the whole table. One more
// entry here adds a SetEntry to each of 5 sets in each of 75 rows, 375 in all.
constexpr int32_t kMaxEntries = 10;
constexpr int32_t kMaxSets = 5;
constexpr int32_t kMaxStarts = 5;
constexpr int32_t kMaxStreams = 3;

enum class SetKind : uint8_t { kEnemy, kMiniboss, kBoss };
enum class Won : uint8_t { kAll, kPrimary };
// What a row adds beyond its sets and streams.
enum class Special : uint8_t { kNone, kTestStreams, kWraithsBoss, kMixedDocks, kMixedSewers, kMixedCity, kMorthane };

// n entries of one profile in a row.
struct Run {
    int32_t mCount;
    uint32_t mProfile;
    int32_t mEliteness = 0;
};
struct StartSpec {
    uint32_t mEvent;
    float mDelay;
};
// Every member has a default because makeSet declares a bare SetSpec and then fills it; without
// them the unused entries could keep the row from being a constant.
struct SetSpec {
    SetKind mKind = SetKind::kEnemy;
    uint32_t mEvent = 0;
    uint32_t mSetName = 0;
    SetEntry mEntries[kMaxEntries]{};
    int32_t mCount = 0; // as written; the table's check keeps it within the array
    // Of the three builders below, miniboss alone passes these two; set and boss leave both at 0.
    float mDamage = 0.0f;
    float mHealth = 0.0f;
    // The link to the next set is by event value, not by position. With set(A, SetA, {{4,
    // RatsFeral}}, B), wiping out the four raises B, the event a following set carries as its
    // mEvent.
    uint32_t mChainTo = 0; // the event raised when the set is wiped out; 0 for none
};
// The first three fields share a type, so when they are filled by position, swapping an event with
// a profile still compiles.
struct StreamSpec {
    uint32_t mEvent;
    uint32_t mEnd;
    uint32_t mProfile;
    float mInterval;
    int32_t mCount;
    int32_t mEliteness = 0;
};
struct WaveSetSpec {
    const char* mpName = nullptr;
    StartSpec mStarts[kMaxStarts]{};
    int32_t mStartCount = 0;
    SetSpec mSets[kMaxSets]{};
    int32_t mSetCount = 0;
    StreamSpec mStreams[kMaxStreams]{};
    int32_t mStreamCount = 0;
    Won mWon = Won::kAll;
    Special mSpecial = Special::kNone;
};

// Writes each run out as single entries, in the order given. {{2, RatsFeral}, {1, RatsRabid, 1}}
// becomes feral, feral, rabid with eliteness 1, and mCount 3.
constexpr SetSpec makeSet(SetKind kind, uint32_t event, uint32_t setName, std::initializer_list<Run> runs,
                          uint32_t chainTo, float damage = 0.0f, float health = 0.0f)
{
    SetSpec set;
    set.mKind = kind;
    set.mEvent = event;
    set.mSetName = setName;
    set.mChainTo = chainTo;
    set.mDamage = damage;
    set.mHealth = health;
    // mCount goes up even when the array is full, so an overfull set shows in its count instead of
    // being cut short unseen. Two runs of 6 store ten entries, 6 of the first and 4 of the second,
    // and leave mCount at 12.
    for (const Run& run : runs)
        for (int32_t i = 0; i < run.mCount; ++i, ++set.mCount)
            if (set.mCount < kMaxEntries)
                set.mEntries[set.mCount] = {run.mProfile, run.mEliteness};
    return set;
}
constexpr SetSpec set(uint32_t event, uint32_t setName, std::initializer_list<Run> runs, uint32_t chainTo = 0)
{
    return makeSet(SetKind::kEnemy, event, setName, runs, chainTo);
}
// Damage and health are two floats side by side, so a swapped pair compiles without complaint. The
// chain is fixed at 0: wiping out a miniboss set raises no further event through mChainTo.
constexpr SetSpec miniboss(float damage, float health, uint32_t event, uint32_t setName, std::initializer_list<Run> runs)
{
    return makeSet(SetKind::kMiniboss, event, setName, runs, 0, damage, health);
}
constexpr SetSpec boss(uint32_t event, uint32_t setName, std::initializer_list<Run> runs)
{
    return makeSet(SetKind::kBoss, event, setName, runs, 0);
}

template <class T, size_t N>
constexpr int32_t copyInto(T (&to)[N], std::initializer_list<T> from)
{
    int32_t count = 0;
    for (const T& item : from) {
        // Items past N are counted but not stored: six starts against a kMaxStarts of 5 store five
        // and return 6, which a check can then catch.
        if (count < int32_t(N))
            to[count] = item;
        ++count;
    }
    return count;
}

// Copies the lists' items because the arrays behind initializer lists are gone once the row's
// expression ends. The name is kept as a pointer, so its string has to live as long as the row, as
// a literal does. An empty list gives a count of 0.
constexpr WaveSetSpec waveSet(const char* name, std::initializer_list<StartSpec> starts,
                              std::initializer_list<SetSpec> sets, std::initializer_list<StreamSpec> streams, Won won,
                              Special special = Special::kNone)
{
    WaveSetSpec spec;
    spec.mpName = name;
    spec.mStartCount = copyInto(spec.mStarts, starts);
    spec.mSetCount = copyInto(spec.mSets, sets);
    spec.mStreamCount = copyInto(spec.mStreams, streams);
    spec.mWon = won;
    spec.mSpecial = special;
    return spec;
}

// Events and sets.
constexpr uint32_t A = ArenaEncounter::ArenaEvent_SpawnTrigger_A_Start;
constexpr uint32_t B = ArenaEncounter::ArenaEvent_SpawnTrigger_B_Start;
constexpr uint32_t C = ArenaEncounter::ArenaEvent_SpawnTrigger_C_Start;
constexpr uint32_t D = ArenaEncounter::ArenaEvent_SpawnTrigger_D_Start;
constexpr uint32_t E = ArenaEncounter::ArenaEvent_SpawnTrigger_E_Start;
constexpr uint32_t T = ArenaEncounter::ArenaEvent_SpawnTriggerPrimary;
constexpr uint32_t Stop1 = ArenaEncounter::ArenaEvent_SpawnTrigger_A_Stop;
constexpr uint32_t Stop2 = ArenaEncounter::ArenaEvent_SpawnTrigger_B_Stop;
constexpr uint32_t Stop3 = ArenaEncounter::ArenaEvent_SpawnTrigger_C_Stop;
constexpr uint32_t SetA = ArenaEncounter::ArenaActorSet_A;
constexpr uint32_t SetB = ArenaEncounter::ArenaActorSet_B;
constexpr uint32_t SetC = ArenaEncounter::ArenaActorSet_C;
constexpr uint32_t SetD = ArenaEncounter::ArenaActorSet_D;
constexpr uint32_t SetP = ArenaEncounter::ArenaActorSet_Primary;
constexpr uint32_t SetSA = ArenaEncounter::ActorSet_SpawnTrigger_A;
constexpr uint32_t SetSB = ArenaEncounter::ActorSet_SpawnTrigger_B;
constexpr uint32_t SetSC = ArenaEncounter::ActorSet_SpawnTrigger_C;
constexpr uint32_t NoSet = 0;

// Profiles.
constexpr uint32_t RatsFeral = hashFnv1a("*Profile_Rats_Feral*");
constexpr uint32_t RatsRabid = hashFnv1a("*Profile_Rats_Rabid*");
constexpr uint32_t RatsCarrier = hashFnv1a("*Profile_Rats_Carrier*");
constexpr uint32_t MinibossRabidRat = hashFnv1a("*Profile_Miniboss_RabidRat*");
constexpr uint32_t SoldierEnforcer = hashFnv1a("*Profile_SuperSoldier_Enforcer*");
constexpr uint32_t SoldierVanguard = hashFnv1a("*Profile_SuperSoldier_Vanguard*");
constexpr uint32_t SoldierMark2 = hashFnv1a("*Profile_SuperSoldier_Mark2*");
constexpr uint32_t MinibossEnforcer = hashFnv1a("*Profile_Miniboss_Enforcer*");
constexpr uint32_t MinibossVanguard = hashFnv1a("*Profile_Miniboss_Vanguard*");
constexpr uint32_t MinibossMark2 = hashFnv1a("*Profile_Miniboss_Mark2*");
constexpr uint32_t NibScout = hashFnv1a("*Profile_Nibbots_Scout*");
constexpr uint32_t NibLight = hashFnv1a("*Profile_Nibbots_LightSupport*");
constexpr uint32_t NibHeavy = hashFnv1a("*Profile_Nibbots_HeavySupport*");
constexpr uint32_t NibRiot = hashFnv1a("*Profile_Nibbots_RiotGuard*");
constexpr uint32_t NibSuppressor = hashFnv1a("*Profile_Nibbots_Suppressor*");
constexpr uint32_t NibSlicer = hashFnv1a("*Profile_Nibbots_Slicer*");
constexpr uint32_t NibPulser = hashFnv1a("*Profile_Nibbots_Pulser*");
constexpr uint32_t NibMegaPulser = hashFnv1a("*Profile_Nibbots_MegaPulser*");
constexpr uint32_t NibMiniMine = hashFnv1a("*Profile_Nibbots_MiniMine*");
constexpr uint32_t NibMegaMine = hashFnv1a("*Profile_Nibbots_MegaMine*");
constexpr uint32_t FrogAxe = hashFnv1a("*Profile_GrimVelks_Axe*");
constexpr uint32_t FrogCrossbow = hashFnv1a("*Profile_GrimVelks_Crossbow*");
constexpr uint32_t FrogMace = hashFnv1a("*Profile_GrimVelks_Mace*");
constexpr uint32_t FrogPolearm = hashFnv1a("*Profile_GrimVelks_Polearm*");
constexpr uint32_t MinibossFrogAxe = hashFnv1a("*Profile_Miniboss_GrimVelk_Axe*");
constexpr uint32_t MinibossFrogCrossbow = hashFnv1a("*Profile_Miniboss_GrimVelk_Crossbow*");
constexpr uint32_t MinibossFrogMace = hashFnv1a("*Profile_Miniboss_GrimVelk_Mace*");
constexpr uint32_t MinibossFrogPolearm = hashFnv1a("*Profile_Miniboss_GrimVelk_Polearm*");
constexpr uint32_t TkSword = hashFnv1a("*Profile_Thornkeep_Sword*");
constexpr uint32_t TkSwordBreaker = hashFnv1a("*Profile_Thornkeep_SwordBreaker*");
constexpr uint32_t TkSpear = hashFnv1a("*Profile_Thornkeep_Spear*");
constexpr uint32_t TkSpearFlame = hashFnv1a("*Profile_Thornkeep_Spear_Flame*");
constexpr uint32_t TkSpearShadow = hashFnv1a("*Profile_Thornkeep_Spear_Shadow*");
constexpr uint32_t TkShuriken = hashFnv1a("*Profile_Thornkeep_Shuriken*");
constexpr uint32_t TkShurikenFlame = hashFnv1a("*Profile_Thornkeep_Shuriken_Flame*");
constexpr uint32_t TkDaggers = hashFnv1a("*Profile_Thornkeep_Daggers*");
constexpr uint32_t TkDaggersFlame = hashFnv1a("*Profile_Thornkeep_Daggers_Flame*");
constexpr uint32_t TkDaggersShadow = hashFnv1a("*Profile_Thornkeep_Daggers_Shadow*");
constexpr uint32_t MinibossGuardNinja = hashFnv1a("*Profile_Miniboss_GuardNinja*");
constexpr uint32_t MinibossGuardShadow = hashFnv1a("*Profile_Miniboss_GuardShadow*");
constexpr uint32_t MinibossGuardFlame = hashFnv1a("*Profile_Miniboss_GuardFlame*");
constexpr uint32_t MinibossNibbotSupreme = hashFnv1a("*Profile_Miniboss_NibbotSupreme*");
constexpr uint32_t MinibossAssassinNinja = hashFnv1a("*Profile_Miniboss_AssassinNinja*");
constexpr uint32_t MinibossRuzz = hashFnv1a("*Profile_Miniboss_Ruzz*");
// The random keys.
constexpr uint32_t Caster1 = hashFnv1a("Profile_AstralWraith_Caster1");
// These names have no asterisks, unlike the profiles above; the asterisks are part of the hashed
// text, so adding them would give different keys.
constexpr uint32_t Caster2 = hashFnv1a("Profile_AstralWraith_Caster2");
constexpr uint32_t CloseCombat = hashFnv1a("Profile_AstralWraith_CloseCombat");
constexpr uint32_t Elite = hashFnv1a("Profile_AstralWraith_Elite");

// The definition must use this same bound. If it lists fewer rows, the rest still exist with a
// null mpName and zero counts, so a new row and this number change together.
constexpr size_t kWaveSetCount = 75;
extern const WaveSetSpec kWaveSets[kWaveSetCount];

extern const uint32_t kDocksBosses[6];
extern const uint32_t kSewersBosses[10];
extern const uint32_t kCityBosses[9];

} // namespace Kiv::Solvane::ArenaWaveSets::Table
