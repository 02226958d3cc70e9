#pragma once
// Small operations on the progression store that content and the client
// call directly: the lifetime's narrative bits (bound to "LB_Callback"
// blocks), the first-time-experience flags with the replicated push of the
// store that follows them, the carried artifact's aux reset and the
// currency-seen query. Frame thread only.
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"

#include <cstdint>

namespace Kiv::Gameplay {
class Component;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// Narrative bit n (byte n / 8, bit n % 8 of the lifetime narrative's seven
// bytes); an n outside 0..55 is ignored.
uint32_t setNarrativeBit(Kiv::Gameplay::LevelLogicRunContext& context, int32_t n);
uint32_t clearNarrativeBit(Kiv::Gameplay::LevelLogicRunContext& context, int32_t n);

namespace Callbacks {
// The bound callbacks {setNarrativeBit, 1, n} and {clearNarrativeBit, 1, n}.
Kiv::Gameplay::CallbackParams makeBound(int32_t n);
Kiv::Gameplay::CallbackParams makeBoundClear(int32_t n);
} // namespace Callbacks

namespace ProgressionStore {
// By the current mode's variant: 1 sets "ftue" bit 0, 2 bit 1, then the
// store is pushed with ActionSaveGameState; variant 0 (or no mode) does
// nothing.
void markModeFtue();
uint32_t onMarkModeFtue(Kiv::Gameplay::LevelLogicRunContext& context);
// "ftue" |= mask, then the store is pushed with ActionSaveGameState.
void addFtueFlags(int32_t mask);
} // namespace ProgressionStore

// Bit 0 of the store's "ftue".
uint32_t isFirstTutorialDone(Kiv::Gameplay::LevelLogicRunContext& context);
// The carried artifact buffs' aux variable and the store's artifact aux
// become 0; written directly, without an action.
uint32_t onResetArtifactAux(Kiv::Gameplay::LevelLogicRunContext& context);

namespace NarrativeFlags {
// The story's stage, 0 to 6, as the saved progression tells it: the home
// lair's stage (the story-progress flags and the mech victories).
int32_t storyStage();
} // namespace NarrativeFlags

namespace PlayerInfo {
// Whether the actor's lifetime "stat_currency_seen" is non-zero in the
// context of currency n; false without a CPlayerInfo.
bool hasSeenCurrency(Kiv::Gameplay::Component* actor, int32_t n);
} // namespace PlayerInfo

} // namespace Kiv::Solvane
