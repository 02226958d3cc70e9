#pragma once
// The final boss's encounter, "Boss_Morthane", and what its level logic
// shares with the run flow: the events the boss encounters raise, the final
// boss's actor group, and the builder of seven "LB_If" blocks in a row.
//
// On its start the encounter spawns "*Morthane*" at "Boss_Morthane_Start",
// tracks him as "Morthane" and marks his first phase (and hard mode in a
// room with its challenge on); when his tree raises the phase-two
// transition it queues his meditation, and when the meditation is done it
// gives him the Astral attunement. The boss's death, the teleport-out and
// the run's end are not this logic's.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CLevelLogic;
struct BuildingBlockList;
struct IfParams;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

namespace BossEvents {
constexpr uint32_t LogicEvent_OnChapterComplete = 0xad967499;
constexpr uint32_t RogueEvent_OnBossDefeated = 0x747d18ad;
constexpr uint32_t RogueEvent_OnMinibossDefeated = 0x52c1f24c;
constexpr uint32_t RogueMusicEvent_StateNormal = 0x8593076d;
// The final boss encounter tracks its boss in this group.
constexpr uint32_t kMorthaneGroup = Kiv::Base::hashFnv1a("Morthane");
} // namespace BossEvents

namespace MorthaneEncounter {
constexpr const char* kName = "Boss_Morthane";
constexpr const char* kBossActor = "*Morthane*";
constexpr uint32_t kStartLocator = Kiv::Base::hashFnv1a("Boss_Morthane_Start");
constexpr uint32_t kPhase2Transition = Kiv::Base::hashFnv1a("Boss_Morthane_Phase2_Transition");
void build(Kiv::Gameplay::CLevelLogic* logic);
} // namespace MorthaneEncounter

namespace LevelLogicList {
// Seven "LB_If" blocks made from the seven records, appended in order (a
// record's lists move into its block; a record without a condition makes
// no block).
void appendIfBlocks7(Kiv::Gameplay::BuildingBlockList& list, std::span<Kiv::Gameplay::IfParams, 7> records);
} // namespace LevelLogicList

} // namespace Kiv::Solvane
