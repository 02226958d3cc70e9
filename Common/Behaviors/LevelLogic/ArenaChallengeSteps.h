#pragma once
// What the arena challenges' units share: the set-up and art set-up
// builders (differing only in a fact bit and a challenge record), the stage
// events' short names and the profile hashes of the stages.
#include "Common/Behaviors/LevelLogic/ArenaEncounter.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
}

namespace Kiv::Solvane::ArenaChallenges {

using Kiv::Base::hashFnv1a;
using ArenaEncounter::SetEntry;

// The challenge records that carry each challenge's art.
constexpr uint32_t ArenaChallengeArt_Zorva = 0x21967418;
constexpr uint32_t ArenaChallengeArt_City = 0x42a79e2d;
constexpr uint32_t ArenaChallengeArt_Sewer = 0x594e8c01;
// The profile fact bits set on hero ready.
constexpr int32_t kZorvaFactBit = 46;
constexpr int32_t kSewerFactBit = 47;
constexpr int32_t kCityFactBit = 48;

// On start InitRun on every level logic; on each hero ready, the hero
// selected and the fact bit set.
void buildSetup(Kiv::Gameplay::CLevelLogic* logic, int32_t factBit);
// On start kScriptVar_Arena_ArtSetSymbol := the record, then InitChallenge
// on every level logic.
void buildArtSetup(Kiv::Gameplay::CLevelLogic* logic, uint32_t challengeRecord);

// Profiles of the stages.
namespace Profiles {
constexpr uint32_t RatsCarrier = 0x46537b1a;
constexpr uint32_t RatsFeral = 0xa4f34456;
constexpr uint32_t RatsRabid = 0x34fa8d26;
constexpr uint32_t GrimVelksAxe = hashFnv1a("*Profile_GrimVelks_Axe*");
constexpr uint32_t GrimVelksCrossbow = hashFnv1a("*Profile_GrimVelks_Crossbow*");
constexpr uint32_t GrimVelksMace = hashFnv1a("*Profile_GrimVelks_Mace*");
constexpr uint32_t GrimVelksPolearm = hashFnv1a("*Profile_GrimVelks_Polearm*");
constexpr uint32_t ThornkeepSword = hashFnv1a("*Profile_Thornkeep_Sword*");
constexpr uint32_t ThornkeepSwordBreaker = hashFnv1a("*Profile_Thornkeep_SwordBreaker*");
constexpr uint32_t ThornkeepShuriken = hashFnv1a("*Profile_Thornkeep_Shuriken*");
constexpr uint32_t ThornkeepShurikenFlame = hashFnv1a("*Profile_Thornkeep_Shuriken_Flame*");
constexpr uint32_t ThornkeepDaggers = hashFnv1a("*Profile_Thornkeep_Daggers*");
constexpr uint32_t SuperSoldierEnforcer = 0x80e3dae9;
constexpr uint32_t MinibossNibbotSupreme = hashFnv1a("*Profile_Miniboss_NibbotSupreme*");
constexpr uint32_t NibbotsMiniMine = hashFnv1a("*Profile_Nibbots_MiniMine*");
} // namespace Profiles

// Every profile hash the stages of this piece spawn, with the known-by-
// hash ones (the data ships an ActorScalingProfile under each).
extern const uint32_t kStageProfiles[];
extern const uint32_t kStageProfileCount;

// The stream of 20 mini mines (every 0.5 s from 2.0 s) of the two stream
// stages; the miniboss with mine adds of two stages.
void buildMineStream(Kiv::Gameplay::CLevelLogic* logic);
void buildGrimVelkMinibossWithMines(Kiv::Gameplay::CLevelLogic* logic);
// A miniboss stage: the primary set on SpawnTriggerPrimary at 2.0 s.
void buildPrimaryMiniboss(Kiv::Gameplay::CLevelLogic* logic, const SetEntry* entries, int32_t count);

template <size_t N>
constexpr int32_t countOf(const SetEntry (&)[N])
{
    return static_cast<int32_t>(N);
}

} // namespace Kiv::Solvane::ArenaChallenges
