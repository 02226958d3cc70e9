#pragma once
// The artifacts a player holds and equips. A player's CPlayerInfo keeps the
// held artifact ids ascending with a count each (PlayerInfo::hasArtifact
// searches them); the equipped artifact is the buff of the player's CBuffSet
// that carries the equipped-artifact flag. The run attribute that records an
// equipped artifact is PlayerStats::attributeForArtifact. Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CBuff;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class CPlayerInfo;

// The buff flag of the equipped artifact.
constexpr uint64_t kEquippedArtifactFlag = 0x1000;

// The buff name of the artifact's definition: an "Artifact" record, or the
// permanent upgrade the artifact is (the economy's records); null when the
// id names neither.
const char* artifactBuffName(uint32_t artifactId);

// One more of the artifact: a held artifact's count rises by 1 (it stays at
// 255 once there); a new one is first marked seen (replicated, seen 0), then
// inserted in order with count 1. Nothing without a CPlayerInfo.
void addArtifact(CPlayerInfo* info, uint32_t artifactId);

// Equips the artifact for the run (the server's part of choosing one):
// artifact 0 takes the equipped artifact off; a held artifact replaces it
// (its buff with the artifact id and count, permanent; the untuned guitar
// and the Ulvey portrait also take `value` as their script value); then the
// choice is told to the player's peer. A non-zero artifact the player does
// not hold, or one without a definition, changes nothing.
void chooseArtifact(Kiv::Gameplay::CActor* player, CPlayerInfo* info, uint32_t artifactId, int32_t value);

// The player's first buff with the equipped-artifact flag; null when none.
Kiv::Gameplay::CBuff* equippedArtifactBuff(Kiv::Gameplay::CActor* player);

// The category of the level's game mode is 4 (GameModeTable::levelCategory).
bool isLevelModeCategory4();

} // namespace Kiv::Solvane
