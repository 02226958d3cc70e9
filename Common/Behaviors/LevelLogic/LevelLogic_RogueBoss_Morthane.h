#pragma once
// The final boss's encounter, "Boss_Morthane", its add spawner
// "Morthane_SpawnAdds", and what its level logic shares with the run flow:
// the events the boss encounters raise, the final boss's actor group, and
// the builder of seven "LB_If" blocks in a row.
//
// The fight is a chain of level events: the intro line, the boss's entrance
// (phase 1, or straight into an attuned phase 3 in a hard room), the fight
// start with the adds and the health bar; the boss's own abilities raise
// the two phase transitions, at which the encounter counts the heroes'
// powers per family and attunes the boss to the one they hold most of; the
// boss's death ends it with the victory statistics and, under the chapter
// flow, the chapter win that ends the run.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <array>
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
constexpr const char* kAddsName = "Morthane_SpawnAdds";
constexpr const char* kBossActor = "*Morthane*";
constexpr const char* kVortexActor = "*GenericEffectsLocator*";
constexpr uint32_t kStartLocator = Kiv::Base::hashFnv1a("Boss_Morthane_Start");
constexpr uint32_t kVortexLocator = 0xc44e382c;
constexpr uint32_t kVortexGroup = Kiv::Base::hashFnv1a("VortexActor");

// The encounter's own variables, and the level's.
constexpr uint32_t kScriptVar_BossIntroActive = 0x2314ba27;
constexpr uint32_t kScriptVar_BossDefeated = 0xc79cea26;
constexpr uint32_t kHealthBar = Kiv::Base::hashFnv1a("Boss_Morthane_HealthBar");
constexpr uint32_t kScriptVar_Morthane_AttunedFamily = 0x431b4edb;

// The encounter's events. The phase-three transition is what the
// meditation raises at its end, the defeat what the boss's death raises.
constexpr uint32_t kIntroBoss = 0x1950aa83;
constexpr uint32_t kLineDone = 0xdce1e95e;
constexpr uint32_t kPhase2Transition = Kiv::Base::hashFnv1a("Boss_Morthane_Phase2_Transition");
constexpr uint32_t kPhase3Transition = 0x5eaf7765;
constexpr uint32_t kDefeated = 0x9d40fb07;
constexpr uint32_t kVictoryStats = 0xe5189422;
constexpr uint32_t kWinLineDone = 0x951f9b81;
constexpr uint32_t kChapterWin = 0xd15b6dd2;

// Saved profile bits.
constexpr int32_t kFlagMet = 10;
constexpr int32_t kFlagBeaten = 11;
constexpr int32_t kFlagHard = 30;

// Statistics.
constexpr uint32_t kStatHasSeenEnrage = 17;
constexpr uint32_t kStatVictories = 12;
constexpr uint32_t kStatCurrentStreak = 13;
constexpr uint32_t kStatVictory = 70;
constexpr uint32_t kStatVictoryHard = 71;
constexpr uint32_t kStatVictoryAny = 191;
constexpr uint32_t kStatDefeatBossAny = 216;
constexpr uint32_t kStatNarrativeVictory = 257;

// A combat bark: the boss's ability raises the event, the encounter says
// the concept.
struct Bark {
    uint32_t mEvent;
    uint32_t mConcept;
};
extern const std::array<Bark, 11> kBarks;

void build(Kiv::Gameplay::CLevelLogic* logic);
void buildSpawnAdds(Kiv::Gameplay::CLevelLogic* logic);
} // namespace MorthaneEncounter

namespace Morthane {
constexpr uint32_t kFamilyCount = 7;
enum Family : int32_t { kAstral, kFlame, kNinja, kWater, kZhelk, kOoze, kRobotics };

// One power family, in the fight's index order.
struct FamilyRow {
    const char* mpTracker;      // stacks per power the hero holds
    uint32_t mCountVariable;    // level variable of the heroes' count
    const char* mpAttunement;   // the boss's attunement buff
    const char* mpConcept;      // the attunement line
    const char* mpAnnouncement; // the attunement announcement key
    uint32_t mAddEvent;         // the phase-two add wave
};
extern const std::array<FamilyRow, kFamilyCount> kFamilies;

// A family's narrative victory: a trace and a statistic.
struct FamilyVictoryRow {
    const char* mpTrace;
    uint32_t mStat;
};
extern const std::array<FamilyVictoryRow, kFamilyCount> kFamilyVictories;

// A shimmering modifier taken in the run and its statistic at the defeat.
struct ShimmeringRow {
    const char* mpSuffix; // the modifier's name in its activated flag
    uint32_t mStat;
};
extern const std::array<ShimmeringRow, 19> kShimmering;

// Response completions: with the line over, the event on every level logic.
void raiseIntroBoss(void* user, bool lineOver);
void raiseLineDone(void* user, bool lineOver);
void raisePhase3Transition(void* user, bool lineOver);
void raiseWinLineDone(void* user, bool lineOver);

// The stacks of the tracker buff summed over every hero of the world.
int32_t countPowerFamily(const char* tracker);
Kiv::Gameplay::ValueWord countAstral();
Kiv::Gameplay::ValueWord countFlame();
Kiv::Gameplay::ValueWord countNinja();
Kiv::Gameplay::ValueWord countWater();
Kiv::Gameplay::ValueWord countZhelk();
Kiv::Gameplay::ValueWord countOoze();
Kiv::Gameplay::ValueWord countRobotics();
// The family of the largest level count; the lower index on a tie, Astral
// when every count is 0.
int32_t dominantFamily();
Kiv::Gameplay::ValueWord dominantFamilyWord();

// The buff on the tracked boss; the attunement's announcement, line and
// health bar 4.2 s later. Built while a definition builds.
Kiv::Gameplay::BuildingBlockList applyToBoss(const char* buff);
Kiv::Gameplay::BuildingBlockList attunementIntro(const char* conceptName, const char* announcement);
} // namespace Morthane

namespace LevelLogicList {
// Seven "LB_If" blocks made from the seven records, appended in order (a
// record's lists move into its block; a record without a condition makes
// no block).
void appendIfBlocks7(Kiv::Gameplay::BuildingBlockList& list, std::span<Kiv::Gameplay::IfParams, 7> records);
} // namespace LevelLogicList

} // namespace Kiv::Solvane
