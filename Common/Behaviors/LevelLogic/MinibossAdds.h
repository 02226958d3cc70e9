#pragma once
// The start of a room's mini-boss encounter and the spawners of its adds.
// "Rogue_EncounterBuilder_Boss" starts the level logic the selected
// mini-boss encounter names; the three adds spawners spawn the entries of
// the roster's slots 1 to 3 into a set of their own and end when their adds
// are dead or the encounter ends; a slot marked as repeating also starts a
// handler that instantiates the slot's spawner again after its adds died.
#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
}

namespace Kiv::Solvane::MinibossAdds {

constexpr uint32_t encounterSpawner_AddsA_GracefulEnd = 0x51fba081;
constexpr uint32_t encounterSpawner_AddsA_ForceEnd = 0x02ff512b;
constexpr uint32_t encounterSpawner_AddsB_GracefulEnd = 0x4efb9bc8;
constexpr uint32_t encounterSpawner_AddsB_ForceEnd = 0x03ff52be;
constexpr uint32_t encounterSpawner_AddsC_GracefulEnd = 0x4ffb9d5b;
constexpr uint32_t encounterSpawner_AddsC_ForceEnd = 0x04ff5451;
constexpr uint32_t kScriptVar_EncounterBuilder_RepeatEvent = 0xa42e451c;
constexpr uint32_t kScriptVar_EncounterBuilder_AddsReset = 0xa8ee53cf;

struct AddsSlot {
    uint32_t mSlot; // roster slot 1..3
    const char* mSpawner;
    const char* mHandler;
    uint32_t mGracefulEnd;
    uint32_t mForceEnd;
    uint32_t mEventOffset; // the slot's adds event name in the BossEncounter
    uint32_t mRepeatOffset; // its repeating flag
};

// Slots 1 (A), 2 (B) and 3 (C); null outside.
const AddsSlot* addsSlot(uint32_t slot);

// The builders (a scratch scope is open).
void buildBoss(Kiv::Gameplay::CLevelLogic* logic);
void buildSpawner(Kiv::Gameplay::CLevelLogic* logic, uint32_t slot);
void buildHandler(Kiv::Gameplay::CLevelLogic* logic, uint32_t slot);

} // namespace Kiv::Solvane::MinibossAdds
