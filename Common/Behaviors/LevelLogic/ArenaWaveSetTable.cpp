/*
 * Holds the arena's wave sets as one compile-time table, followed by three lists of boss profiles
 * and the static checks over them; none of it is code that runs in an encounter. A row gives its
 * start events with a delay in seconds, the sets that spawn on events, timed streams with a start
 * and a stop event, a win rule and, for a few rows, a special case. Sets chain through events: in
 * Arena_Encounter_Combat_Rats_001, A comes after 1 s and spawns 7 + 2 actors, and their defeat
 * raises B, which spawns 1 + 4 + 1 more.
 */
#include "Common/Behaviors/LevelLogic/ArenaWaveSetTable.h"

namespace Kiv::Solvane::ArenaWaveSets::Table {

namespace {
// Most rows use this rule, including some without a set of their own:
// Arena_Encounter_Combat_ThornKeep_001 is a single stream of 10, and the four rows that close the
// table list neither sets nor streams. The Miniboss_Frogs rows use it as well and keep their
// minibosses in SetA, so "Miniboss" in a row's name does not tell which rule it has.
constexpr Won All = Won::kAll;
// Each row with this rule places its miniboss or boss set in SetP, and no row with All uses SetP,
// so the rule and the set name have to change together. Other enemies of such a row stay out of
// SetP: Arena_Encounter_Miniboss_Rats_002 puts its two RatsCarrier there and the 3 + 4 escorts in
// NoSet, although both groups spawn on the same event T.
constexpr Won P = Won::kPrimary;
} // namespace

// Sets are written {n, profile} or {n, profile, eliteness}; a set's last
// argument is the event its defeat raises.
constexpr WaveSetSpec kWaveSets[kWaveSetCount] = {
    waveSet("Arena_Encounter_ABC_XYZ_999", {{A, 1.0f}, {T, 1.0f}},
            {set(A, SetA, {{1, RatsFeral}}, B), set(B, SetB, {{1, RatsFeral}}, C), set(C, SetC, {{1, RatsFeral}})},
            {{T, Stop1, RatsRabid, 4.0f, 7}, {T, Stop2, RatsRabid, 4.0f, 7}, {T, Stop3, RatsRabid, 4.0f, 7}}, All,
            Special::kTestStreams),

    // Rats.
    waveSet("Arena_Encounter_Combat_Rats_001", {{A, 1.0f}},
            {set(A, SetA, {{7, RatsFeral}, {2, RatsRabid}}, B), set(B, SetB, {{1, RatsCarrier}, {4, RatsFeral}, {1, RatsRabid}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Rats_002", {{A, 1.0f}},
            {set(A, SetA, {{4, RatsFeral}, {2, RatsRabid}}, B), set(B, SetB, {{1, RatsFeral}, {4, RatsRabid}}, C),
             set(C, SetC, {{1, MinibossRabidRat}, {3, RatsFeral}, {1, RatsRabid}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Rats_003", {{A, 1.0f}},
            {set(A, SetA, {{1, MinibossRabidRat}, {3, RatsFeral}, {3, RatsRabid}}, B),
             set(B, SetB, {{2, MinibossRabidRat}, {2, RatsFeral}, {1, RatsRabid}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Rats_004", {{A, 1.0f}}, {set(A, NoSet, {{2, MinibossRabidRat}})},
            {{A, Stop1, RatsRabid, 3.0f, 7}, {A, Stop2, RatsFeral, 4.0f, 5}}, All),
    waveSet("Arena_Encounter_Combat_Rats_005", {{A, 1.0f}}, {set(A, NoSet, {{8, RatsFeral}})},
            {{A, Stop1, RatsRabid, 3.0f, 6, 1}}, All),
    waveSet("Arena_Encounter_Miniboss_Rats_001", {{T, 1.0f}}, {miniboss(0.0f, 0.0f, T, SetP, {{1, 0xcdd2a067}})},
            {{T, Stop1, RatsRabid, 3.0f, 10}, {T, Stop2, RatsFeral, 4.0f, 8}}, P),
    waveSet("Arena_Encounter_Miniboss_Rats_002", {{T, 1.0f}},
            {miniboss(0.0f, 0.0f, T, SetP, {{2, RatsCarrier}}), set(T, NoSet, {{3, RatsRabid}, {4, RatsFeral}})}, {}, P),
    waveSet("Arena_Encounter_Miniboss_Rats_003", {{T, 1.0f}}, {miniboss(0.0f, 0.0f, T, SetP, {{1, 0x8199e87a}})},
            {{T, Stop1, RatsRabid, 4.0f, 7}, {T, Stop2, RatsFeral, 6.0f, 4}, {T, Stop3, MinibossRabidRat, 15.0f, 2}}, P),

    // Super soldiers.
    waveSet("Arena_Encounter_Combat_SuperSoldiers_001", {{A, 1.0f}},
            {set(A, SetA, {{2, SoldierEnforcer}}, B),
             set(B, SetB, {{1, SoldierEnforcer}, {1, SoldierVanguard}, {1, SoldierEnforcer}})},
            {}, All),
    waveSet("Arena_Encounter_Miniboss_SuperSoldiers_001", {{T, 1.0f}},
            {miniboss(0.0f, 0.0f, T, SetP, {{1, MinibossEnforcer}, {1, Elite}})}, {{T, Stop1, NibScout, 2.0f, 15}}, P),
    waveSet("Arena_Encounter_Miniboss_SuperSoldiers_002", {{T, 1.0f}},
            {miniboss(0.0f, 0.0f, T, SetP, {{1, MinibossMark2}, {1, MinibossVanguard}})}, {}, P),
    waveSet("Arena_Encounter_Miniboss_SuperSoldiers_003", {{T, 1.0f}},
            {miniboss(0.0f, 0.0f, T, SetP, {{1, MinibossMark2}, {1, 0xb0fee6d5, 1}})}, {}, P),

    // Nibbots: the combat sets also raise the primary trigger, which nothing of theirs hears.
    waveSet("Arena_Encounter_Combat_Nibbots_001", {{A, 1.0f}, {T, 1.0f}},
            {set(A, SetA, {{6, NibScout}, {3, NibLight}}, B), set(B, SetB, {{1, NibRiot}, {5, NibScout}, {2, NibLight}}, C),
             set(C, SetC, {{2, NibRiot}, {2, NibLight}, {2, NibScout}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Nibbots_002", {{A, 1.0f}, {T, 1.0f}},
            {set(A, SetA, {{6, NibSlicer}}, B), set(B, SetB, {{6, NibPulser}, {2, NibMegaPulser}}, C),
             set(C, SetC, {{6, NibSlicer}, {4, NibMegaPulser}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Nibbots_003", {{A, 1.0f}, {T, 1.0f}},
            {set(A, SetA, {{4, NibLight}, {2, NibSuppressor}}, B), set(B, SetB, {{2, NibRiot}, {4, NibSuppressor}}, C),
             set(C, SetC, {{6, NibHeavy}, {4, NibSuppressor}})},
            {}, All),
    waveSet("Arena_Encounter_Miniboss_Nibbots_001", {{T, 1.0f}}, {miniboss(0.0f, 0.0f, T, SetP, {{1, 0xcba5cf3c}})},
            {{T, Stop1, NibMiniMine, 3.0f, 12}, {T, Stop2, NibMegaMine, 5.0f, 7}}, P),
    waveSet("Arena_Encounter_Miniboss_Nibbots_002", {{T, 1.0f}}, {miniboss(0.0f, 0.0f, T, SetP, {{3, 0xcba5cf3c}})},
            {{T, Stop1, NibScout, 2.5f, 20}}, P),
    waveSet("Arena_Encounter_Miniboss_Nibbots_003", {{T, 1.0f}}, {miniboss(0.0f, 0.0f, T, SetP, {{4, NibRiot, 1}})},
            {{T, Stop1, NibSlicer, 5.0f, 10, 1}}, P),
    // Both streams end on the first stop: the pulsers' end (30 s) cuts the scouts' short.
    waveSet("Arena_Encounter_Miniboss_Nibbots_004", {{T, 1.0f}}, {miniboss(0.0f, 0.0f, T, SetP, {{1, 0x9bf2eb4c}})},
            {{T, Stop1, NibScout, 2.0f, 15}, {T, Stop1, NibPulser, 5.0f, 5, 1}}, P),

    // The damage check and the early mixed sets.
    waveSet("Arena_Encounter_Combat_DPS_Check_001", {{A, 1.0f}},
            {set(A, SetA, {{1, FrogMace}}, B), set(B, SetB, {{1, NibScout}})}, {}, All),
    waveSet("Arena_Encounter_Combat_Early_Mixed_001", {{A, 1.0f}},
            {set(A, SetA, {{1, FrogMace}, {1, Caster1}}, B), set(B, SetB, {{1, FrogMace}, {1, FrogPolearm}, {1, Caster1}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Early_Mixed_002", {{A, 1.0f}},
            {set(A, SetA, {{1, FrogAxe}, {1, CloseCombat}}, B), set(B, SetB, {{2, FrogAxe}, {1, CloseCombat}})}, {}, All),
    waveSet("Arena_Encounter_Combat_Early_Mixed_003", {{A, 1.0f}},
            {set(A, SetA, {{1, FrogPolearm}, {1, Caster1}}, B), set(B, SetB, {{1, FrogPolearm}, {2, Caster1}})}, {}, All),
    waveSet("Arena_Encounter_Combat_Early_Mixed_004", {{A, 1.0f}},
            {set(A, SetA, {{1, Caster1}, {1, CloseCombat}}, B),
             set(B, SetB, {{1, FrogCrossbow}, {1, CloseCombat}, {1, Caster1}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Early_Mixed_005", {{A, 1.0f}},
            {set(A, SetA, {{3, RatsFeral}}, B), set(B, SetB, {{2, RatsFeral}, {2, Caster1}})}, {}, All),
    waveSet("Arena_Encounter_Combat_Early_Mixed_006", {{A, 1.0f}},
            {set(A, SetA, {{1, Caster1}, {1, RatsFeral}, {1, RatsRabid}}, B), set(B, SetB, {{2, RatsRabid}, {1, CloseCombat}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Early_Mixed_007", {{A, 1.0f}},
            {set(A, SetA, {{2, RatsFeral}, {1, 0x87008b80}}, B),
             set(B, SetB, {{1, RatsFeral}, {1, RatsRabid}, {1, 0x87008b80}, {1, NibSlicer}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Early_Mixed_008", {{A, 1.0f}},
            {set(A, SetA, {{1, RatsRabid}, {1, RatsFeral}, {1, NibPulser}}, B),
             set(B, SetB, {{1, RatsRabid}, {1, RatsFeral}, {2, NibPulser}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Early_Mixed_009", {{A, 1.0f}},
            {set(A, SetA, {{1, Caster1}, {1, TkShuriken}, {1, TkSword}}, B),
             set(B, SetB, {{1, Caster1}, {2, TkSword}, {1, TkShurikenFlame}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Early_Mixed_010", {{A, 1.0f}},
            {set(A, SetA, {{1, Caster1}, {2, NibScout}}, B), set(B, SetB, {{1, Caster1}, {1, NibScout}, {2, NibLight}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Early_Mixed_011", {{A, 1.0f}},
            {set(A, SetA, {{1, Caster1}, {1, TkShuriken}, {1, NibScout}}, B), set(B, SetB, {{2, Caster1}, {2, TkSword}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Early_Mixed_012", {{A, 1.0f}},
            {set(A, SetA, {{2, NibScout}, {1, TkShuriken}}, B), set(B, SetB, {{2, Caster1}, {2, TkSword}})}, {}, All),

    // GrimVelk frogs.
    waveSet("Arena_Encounter_Combat_Frogs_001", {{A, 1.0f}},
            {set(A, SetA, {{1, FrogMace}, {1, FrogCrossbow}}, B), set(B, SetB, {{1, FrogPolearm}, {2, FrogCrossbow}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Frogs_002", {{A, 1.0f}},
            {set(A, SetA, {{2, FrogAxe, 1}}, B), set(B, SetB, {{1, FrogPolearm}, {1, FrogMace}, {2, FrogAxe}})}, {}, All),
    waveSet("Arena_Encounter_Combat_Frogs_003", {{A, 1.0f}}, {set(A, NoSet, {{1, FrogAxe, 2}})},
            {{A, Stop1, FrogPolearm, 6.0f, 2}}, All),
    // Five sets on a schedule, nothing chained.
    waveSet("Arena_Encounter_Combat_Frogs_004", {{A, 1.0f}, {B, 6.0f}, {C, 11.0f}, {D, 16.0f}, {E, 21.0f}},
            {set(A, SetA, {{2, FrogCrossbow}}), set(B, SetB, {{1, FrogCrossbow}, {1, FrogMace}}),
             set(C, SetB, {{1, FrogCrossbow}, {1, FrogMace}}),
             set(D, SetB, {{1, FrogCrossbow}, {1, FrogMace}, {1, FrogPolearm}}),
             set(E, SetB, {{1, FrogCrossbow}, {1, FrogMace}, {1, FrogPolearm}})},
            {}, All),
    waveSet("Arena_Encounter_Miniboss_Frogs_001", {{A, 1.0f}},
            {miniboss(-0.2f, -0.2f, A, SetA, {{1, MinibossFrogAxe}, {1, MinibossFrogCrossbow}})},
            {{A, Stop1, NibScout, 4.0f, 4}}, All),
    waveSet("Arena_Encounter_Miniboss_Frogs_002", {{A, 1.0f}},
            {miniboss(-0.2f, -0.2f, A, SetA, {{1, MinibossFrogAxe}, {1, MinibossFrogMace}})},
            {{A, Stop1, Caster1, 6.0f, 2}}, All),
    waveSet("Arena_Encounter_Miniboss_Frogs_003", {{A, 1.0f}},
            {miniboss(-0.2f, -0.2f, A, SetA, {{1, MinibossFrogAxe}, {1, MinibossFrogPolearm}})},
            {{A, Stop1, TkShuriken, 4.0f, 3}}, All),
    waveSet("Arena_Encounter_Miniboss_Frogs_004", {{A, 1.0f}},
            {miniboss(-0.2f, -0.2f, A, SetA, {{1, MinibossFrogCrossbow}, {1, MinibossFrogMace}})},
            {{A, Stop1, NibSlicer, 5.0f, 2}}, All),
    waveSet("Arena_Encounter_Miniboss_Frogs_005", {{A, 1.0f}},
            {miniboss(-0.2f, -0.2f, A, SetA, {{1, MinibossFrogCrossbow}, {1, MinibossFrogPolearm}})},
            {{A, Stop1, NibMiniMine, 3.0f, 5}}, All),
    waveSet("Arena_Encounter_Miniboss_Frogs_006", {{A, 1.0f}},
            {miniboss(-0.2f, -0.2f, A, SetA, {{1, MinibossFrogMace}, {1, MinibossFrogPolearm}})},
            {{A, Stop1, NibLight, 2.0f, 4}}, All),

    // ThornKeep.
    waveSet("Arena_Encounter_Combat_ThornKeep_001", {{T, 1.0f}}, {}, {{T, Stop1, TkSwordBreaker, 2.0f, 10}}, All),
    waveSet("Arena_Encounter_Combat_ThornKeep_002", {{A, 1.0f}},
            {set(A, SetA, {{3, TkShurikenFlame}, {2, TkShuriken}, {2, TkDaggersFlame}}, B),
             set(B, SetB, {{2, TkShurikenFlame}, {2, TkDaggersShadow}, {3, TkDaggersFlame}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_ThornKeep_003", {{T, 1.0f}},
            {set(T, SetA, {{4, TkSpear}}, B), set(B, SetB, {{2, TkSpearShadow}, {2, TkSpearFlame}})}, {}, All),
    waveSet("Arena_Encounter_Combat_ThornKeep_004", {{A, 1.0f}},
            {set(A, SetA, {{4, TkDaggers}, {1, TkDaggersFlame}, {1, TkDaggersShadow}}, B),
             set(B, SetB, {{2, TkShurikenFlame}, {3, TkDaggersFlame}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_ThornKeep_005", {{A, 1.0f}, {T, 1.0f}}, {set(A, SetA, {{2, TkSpearFlame}})},
            {{T, Stop1, TkSword, 1.0f, 30}}, All),
    waveSet("Arena_Encounter_Miniboss_ThornKeep_001", {{A, 1.0f}, {T, 1.0f}},
            {miniboss(-0.5f, -0.5f, A, SetP, {{1, 0x9c7edb36, 1}, {1, 0x9c55c769, 1}})},
            {{T, Stop1, TkSwordBreaker, 4.0f, 8}}, P),
    waveSet("Arena_Encounter_Miniboss_ThornKeep_002", {{A, 1.0f}, {T, 1.0f}},
            {miniboss(-0.6f, -0.45f, A, SetP, {{1, 0x975a34fd, 2}})},
            {{T, Stop1, TkSpearFlame, 4.0f, 2}, {T, Stop2, TkSpearShadow, 5.0f, 2}}, P),
    waveSet("Arena_Encounter_Miniboss_ThornKeep_003", {{A, 1.0f}, {T, 1.0f}},
            {miniboss(-0.75f, -0.6f, A, SetP, {{1, 0x71c969a9, 2}})},
            {{T, Stop1, TkSword, 3.0f, 12}, {T, Stop2, TkSpearShadow, 8.0f, 2}}, P),
    waveSet("Arena_Encounter_Miniboss_ThornKeep_004", {{A, 1.0f}, {T, 1.0f}},
            {miniboss(-0.7f, -0.7f, A, SetP, {{2, 0xe75f0189, 2}})},
            {{T, Stop1, TkShurikenFlame, 6.0f, 4}, {T, Stop2, TkDaggers, 3.0f, 6}}, P),
    waveSet("Arena_Encounter_Miniboss_ThornKeep_005", {{A, 1.0f}, {T, 1.0f}},
            {miniboss(-0.6f, -0.6f, A, SetP, {{1, MinibossGuardNinja, 1}, {1, MinibossGuardShadow, 1}})},
            {{T, Stop1, TkSpear, 6.0f, 3}, {T, Stop2, TkShuriken, 4.0f, 4}, {T, Stop3, TkShurikenFlame, 8.0f, 2}}, P),

    // Wraiths.
    waveSet("Arena_Encounter_Combat_Wraiths_001", {{A, 1.0f}},
            {set(A, SetA, {{1, CloseCombat}, {2, Caster1}}, B), set(B, SetB, {{1, CloseCombat, 1}, {2, Caster2}})}, {},
            All),
    waveSet("Arena_Encounter_Combat_Wraiths_002", {{A, 1.0f}},
            {set(A, SetA, {{1, 0x3e97c4fe}, {1, 0x63b12044}, {1, 0x4f9671d7}}, B),
             set(B, SetB, {{1, 0xe09f7fc9}, {1, 0x63b12044}, {1, 0x4f9671d7}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Wraiths_003", {{A, 1.0f}},
            {set(A, SetA, {{1, CloseCombat}, {1, Caster1}, {1, Caster2}}, B), set(B, SetB, {{2, Elite}})}, {}, All),
    waveSet("Arena_Encounter_Combat_Wraiths_004", {{A, 1.0f}},
            {set(A, SetA, {{1, 0x4f9671d7}, {1, 0x6598d310}, {1, 0xb1ad63aa}}, B),
             set(B, SetB, {{1, 0x63b12044}, {1, 0xfdae411b}, {1, 0xf6834b5d}}, C),
             set(C, SetC, {{1, 0x3e97c4fe}, {1, 0xe09f7fc9}, {1, 0x45b63603}}, D),
             set(D, SetD, {{1, 0x275282e2, 1}, {1, 0x7253759c, 1}, {1, 0xf4db2dfb, 1}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Wraiths_005", {{A, 1.0f}},
            {set(A, SetA, {{1, Elite}, {2, Caster1}}, B), set(B, SetB, {{1, Elite}, {2, Caster2}, {1, Caster1}})}, {}, All),
    waveSet("Arena_Encounter_Miniboss_Wraiths_001", {{T, 1.0f}}, {miniboss(0.0f, 0.0f, T, SetP, {{2, Elite, 1}})},
            {{T, Stop1, Caster1, 6.0f, 2}}, P),
    // Both streams end on the first stop at the same 18 s.
    waveSet("Arena_Encounter_Miniboss_Wraiths_002", {{T, 1.0f}}, {miniboss(0.0f, 0.0f, T, SetP, {{1, Elite, 2}})},
            {{T, Stop1, Caster1, 6.0f, 2}, {T, Stop1, 0x87008b80, 6.0f, 2}}, P),
    waveSet("Arena_Encounter_Boss_Wraiths_001", {{T, 1.0f}}, {boss(T, SetP, {{1, 0x1102c0da, 2}})},
            {{T, Stop1, Caster1, 10.0f, 3}, {T, Stop1, CloseCombat, 10.0f, 3}}, P, Special::kWraithsBoss),

    // Mixed: every set starts 2 s in.
    waveSet("Arena_Encounter_Combat_Mixed_001", {{A, 2.0f}},
            {set(A, SetSA, {{1, RatsCarrier}, {2, RatsFeral}, {1, RatsRabid}, {1, Caster1}}, B),
             set(B, SetSB, {{1, RatsCarrier}, {2, RatsFeral}, {1, RatsRabid}, {1, Caster2}}, C),
             set(C, SetSC, {{2, FrogCrossbow, 1}, {1, Elite}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Mixed_002", {{A, 2.0f}},
            {set(A, SetSA, {{1, SoldierEnforcer, 1}, {1, Caster1}}, B),
             set(B, SetSB, {{1, SoldierEnforcer, 1}, {1, Caster1, 1}, {1, Caster2, 1}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Mixed_003", {{A, 2.0f}},
            {set(A, SetSA, {{1, FrogAxe}, {1, FrogCrossbow}, {1, CloseCombat}, {1, Caster1}}, B),
             set(B, SetSB, {{1, FrogMace}, {1, FrogPolearm}, {1, CloseCombat}, {1, Caster2}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Mixed_004", {{A, 2.0f}},
            {set(A, SetSA, {{3, TkShuriken}, {4, TkSword}, {2, Caster1}}, B),
             set(B, SetSB, {{2, TkDaggers}, {1, TkSwordBreaker}, {1, Caster2}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Mixed_005", {{A, 2.0f}},
            {set(A, SetSA, {{1, TkSwordBreaker}, {2, TkSpear}, {1, CloseCombat}}, B),
             set(B, SetSB, {{1, TkSpearFlame, 1}, {1, TkSpearShadow, 1}, {1, Caster2, 1}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Mixed_006", {{A, 2.0f}},
            {set(A, SetSA, {{5, RatsRabid}, {2, NibRiot}, {3, NibScout}}, B),
             set(B, SetSB, {{5, NibPulser}, {3, RatsFeral}, {1, RatsCarrier}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Mixed_007", {{A, 2.0f}},
            {set(A, SetSA, {{1, SoldierVanguard}, {1, RatsCarrier, 1}}, B),
             set(B, SetSB, {{3, NibSlicer}, {1, SoldierMark2}, {1, CloseCombat, 1}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Mixed_008", {{A, 2.0f}},
            {set(A, SetSA, {{1, TkSpear}, {2, NibSuppressor}, {1, FrogPolearm}}, B),
             set(B, SetSB, {{1, NibHeavy}, {4, RatsRabid}, {2, TkDaggers}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Mixed_009", {{A, 2.0f}},
            {set(A, SetSA, {{1, SoldierEnforcer, 1}, {2, CloseCombat}}, B),
             set(B, SetSB, {{1, SoldierMark2, 1}, {2, Caster2}, {3, TkSword}})},
            {}, All),
    waveSet("Arena_Encounter_Combat_Mixed_010", {{A, 2.0f}},
            {set(A, SetSA, {{3, NibScout}, {2, 0x87008b80}, {2, FrogAxe}}, B),
             set(B, SetSB, {{1, FrogPolearm}, {1, FrogMace}, {1, RatsCarrier, 1}})},
            {}, All),

    // The boss sets pick their bosses while they build.
    waveSet("Arena_Encounter_Boss_Mixed_Docks", {{T, 1.0f}}, {}, {}, All, Special::kMixedDocks),
    waveSet("Arena_Encounter_Boss_Mixed_Sewers", {{T, 1.0f}}, {}, {}, All, Special::kMixedSewers),
    waveSet("Arena_Encounter_Boss_Mixed_City", {{T, 1.0f}}, {}, {}, All, Special::kMixedCity),
    waveSet("Arena_Encounter_Boss_MorthanePlusMiniboss_City", {{T, 1.0f}}, {}, {}, All, Special::kMorthane),
};

// Entries are bare profile hashes, so unlike the entries of a set they carry no count and no
// eliteness. Some repeat hashes written in the rows above: 0xcba5cf3c stands in
// Arena_Encounter_Miniboss_Nibbots_001 and 0xb0fee6d5 in
// Arena_Encounter_Miniboss_SuperSoldiers_003, so a changed profile hash has to be changed in both
// places. The size and the entries change together: one entry too many stops the build, but one
// too few leaves a 0 at the end. A single 0 still counts as distinct in the check below; two of
// them do not.
constexpr uint32_t kDocksBosses[6] = {
    MinibossEnforcer, MinibossMark2, MinibossVanguard, 0xcba5cf3c, 0xb0fee6d5, MinibossNibbotSupreme,
};
// Named constants and raw hashes mix freely, as both are plain 32-bit values. What a row says
// about a profile does not come along with its hash: 0x975a34fd has eliteness 2 and the factors
// -0.6 and -0.45 in Arena_Encounter_Miniboss_ThornKeep_002, and none of that is recorded here. The
// four frog minibosses are the ones that the six Miniboss_Frogs rows combine in pairs (4 * 3 / 2 =
// 6), listed here one by one.
constexpr uint32_t kSewersBosses[10] = {
    0xa94a5bdd,   0x9c7edb36,      MinibossAssassinNinja, 0x9c55c769,       0x975a34fd,
    MinibossRuzz, MinibossFrogAxe, MinibossFrogCrossbow,  MinibossFrogMace, MinibossFrogPolearm,
};
// An entry is known only by its position, so reordering the list changes which profile an index
// gives while the checks below still pass. The list overlaps the rows above: 0xcdd2a067 and
// 0x8199e87a are the minibosses of Arena_Encounter_Miniboss_Rats_001 and 003, and MinibossRabidRat
// also appears as an ordinary member of several Combat_Rats sets and as a stream in
// Miniboss_Rats_003.
constexpr uint32_t kCityBosses[9] = {
    0x71c969a9, MinibossGuardFlame, MinibossGuardNinja, MinibossGuardShadow, 0xe75f0189,
    0x943cd0a6, MinibossRabidRat,   0xcdd2a067,         0x8199e87a,
};

namespace {

// Evaluated by the assert below while compiling, so a row that breaks a limit stops the build
// instead of reaching an encounter. It looks at names and counts alone and does not follow events.
// When a row changes, match those by hand: a set that ends in B needs another set that spawns on
// B, and the start event of a stream has to be raised by one of the row's starts or by a defeated
// set.
constexpr bool withinCapacity()
{
    // Covers all kWaveSetCount elements, not just the rows written out. If the constant is larger
    // than the number of rows, the elements left over get no initialiser, their name is null and
    // the next test fails. If it is smaller, the compiler rejects the extra rows. Adding or
    // removing a row therefore means changing the constant as well.
    for (const WaveSetSpec& spec : kWaveSets) {
        // A count equal to its limit passes, since the array is then full but not overrun.
        // Arena_Encounter_Combat_Frogs_004 lists the most starts and sets, five of each, and rows
        // such as Arena_Encounter_Miniboss_Rats_003 have three streams, so the limits cannot drop
        // below 5, 5 and 3 without changing those rows.
        if (!spec.mpName || spec.mStartCount > kMaxStarts || spec.mSetCount > kMaxSets ||
            spec.mStreamCount > kMaxStreams)
            return false;
        // Goes through the whole of mSets, including the slots past mSetCount, so an unused slot
        // must hold a count within the limit too; a count of 0 does. The longest entry lists in
        // the table have four entries, for example the first set of
        // Arena_Encounter_Combat_Mixed_001, which means kMaxEntries has to be at least 4.
        for (const SetSpec& set : spec.mSets)
            if (set.mCount > kMaxEntries)
                return false;
    }
    // Only upper limits are tested, so counts of 0 are valid. Arena_Encounter_Boss_Mixed_Docks
    // depends on this, with one start and neither sets nor streams.
    return true;
}
// The same message appears for each failure the function knows, so it can also mean a null name,
// which is what a kWaveSetCount larger than the number of rows leads to. It does not say which row
// failed.
static_assert(withinCapacity(), "a wave set row holds more than its arrays");

// Taking the array by reference lets the compiler deduce N, so a list is checked at its declared
// size and can grow without a change here; a plain pointer would lose that size. Entries are
// compared by value, which means a raw hash equal to the value of a named constant counts as a
// repeat.
template <size_t N>
constexpr bool distinct(const uint32_t (&table)[N])
{
    // Starting k at i + 1 compares each pair once and never an entry with itself, which would
    // always match. Six entries take 5 + 4 + 3 + 2 + 1 = 15 comparisons, nine take 36 and ten take
    // 45. For the last i the inner loop does not run, so a list of one entry is distinct.
    for (size_t i = 0; i < N; ++i)
        for (size_t k = i + 1; k < N; ++k)
            if (table[i] == table[k])
                return false;
    return true;
}
// Each list is checked on its own, so a profile may stand in two different lists but not twice in
// one. A repeat would fill two positions, and an even draw by position would then favour it: in a
// list of six, 2 chances in 6 against 1 in 6 for the others. A new list has to be added to this
// condition to be checked.
static_assert(distinct(kDocksBosses) && distinct(kSewersBosses) && distinct(kCityBosses),
              "a boss table repeats a profile");

} // namespace

} // namespace Kiv::Solvane::ArenaWaveSets::Table
