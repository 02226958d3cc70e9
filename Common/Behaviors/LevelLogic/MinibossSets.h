#pragma once
// The hand-made mini-boss encounters: 21 level-logic definitions built from
// one table (statistics and steps), each framed as a mini-boss fight, some
// with a spawn timer of their own, and the six Docks gauntlet stages that
// two of them arm. Every set puts its mini-bosses into one tracked set.
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class CLevelLogic;
}

namespace Kiv::Solvane::MinibossSets {

constexpr uint32_t trackedMinibossesSet = 0x9bf1baae;
constexpr uint32_t kScriptVar_Docks_Room_07_GauntletArmed = 0x515afd67;
constexpr uint32_t kScriptVar_Docks_Room_08_GauntletArmed = 0x511c9a22;
constexpr uint32_t kScriptVar_Gauntlet_Triggered = 0xd8bcfea6;
constexpr uint32_t Docks_Room_07_GauntletStage1 = 0x3ebd42ed;
constexpr uint32_t Docks_Room_07_GauntletStage2 = 0x3bbd3e34;
constexpr uint32_t Docks_Room_07_GauntletStage3 = 0x3cbd3fc7;
constexpr uint32_t Docks_Room_08_GauntletStage1 = 0x73feabfc;
constexpr uint32_t Docks_Room_08_GauntletStage2 = 0x76feb0b5;
constexpr uint32_t Docks_Room_08_GauntletStage3 = 0x75feaf22;

// The set's own timer or stage reactions.
// kBombardierStages: the light-support timer and the room 07 stages.
enum class Extra : uint8_t { kNone, kFeralRats, kMines, kPierScouts, kBombardierStages };

struct SetInfo {
    const char* mName;
    uint32_t mFirstStatistic; // reached; victory and victory in a hard room follow
    const char* mKey;
    Extra mExtra;
};

// The 21 sets in table order.
const std::vector<SetInfo>& sets();

// A spawn profile a set spawns: by the id its steps name (mpName null), or
// by the name its own timer or stages spawn.
struct SetProfile {
    const char* mpSet;
    uint32_t mProfile;
    const char* mpName;
};
// Every set's profiles, in table order, each once per set.
std::vector<SetProfile> setProfiles();
// The ids of the profiles the named set spawns, each once.
std::vector<uint32_t> profileIds(const char* name);
// The unit's tracked-set id, stored when the unit is initialised.
uint32_t unitTrackedSet();

// The builders (a scratch scope is open). An unknown name builds nothing.
void buildSet(Kiv::Gameplay::CLevelLogic* logic, const char* name);
void buildGauntletStage(Kiv::Gameplay::CLevelLogic* logic, uint32_t armingVariable, uint32_t stageEvent);

} // namespace Kiv::Solvane::MinibossSets
