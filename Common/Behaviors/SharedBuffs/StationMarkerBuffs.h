#pragma once
// The station markers: the stations' call-attention buffs and the heroes'
// extra-tutorial steps, the one-shot dreamer gift, the radar markers (state
// bits of the bearer that the radar view reads) and the dialog plaque.
#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
class EvalContext;
}

namespace Kiv::Solvane::StationMarkerBuffs {

// The game event the HUD answers by reminding the players of a pending
// step (its one integer: 0 the second dragon, 1 the dreamer, 2 the
// artifact): FNV-1a of "clientevent_OnRemindingPlayers".
constexpr uint32_t kRemindingPlayersEvent = 0x250fab45;
void publishReminder(int32_t step);

// The second-dragon step's amount for the statistic s: max(10 - s, 0), s
// clamped to [0, 10] first (0 when not finite).
int32_t secondDragonAmount(float statistic);
// The dreamer gift's test on attributes 4 and 10.
bool dreamerGiftDue(float attribute4, float attribute10);

void buildDragonCallAttention(Kiv::Gameplay::CBuff* buff);
void buildDreamerCallAttention(Kiv::Gameplay::CBuff* buff);
void buildArtifactCallAttention(Kiv::Gameplay::CBuff* buff);
void buildSecondDragonStep(Kiv::Gameplay::CBuff* buff);
void buildDreamerGift(Kiv::Gameplay::CBuff* buff);
void buildDreamerStep(Kiv::Gameplay::CBuff* buff);
void buildArtifactStep(Kiv::Gameplay::CBuff* buff);
void buildRadarDreamer(Kiv::Gameplay::CBuff* buff);
void buildRadarDragon(Kiv::Gameplay::CBuff* buff);
void buildRadarNewArtifact(Kiv::Gameplay::CBuff* buff);
void buildRadarArtifact(Kiv::Gameplay::CBuff* buff);
void buildRadarSwapChar(Kiv::Gameplay::CBuff* buff);
void buildRadarShimmering(Kiv::Gameplay::CBuff* buff);
void buildRadarGauntlet(Kiv::Gameplay::CBuff* buff);
void buildHasDialog(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::StationMarkerBuffs
