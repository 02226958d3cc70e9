#pragma once
// The last stages of a chapter plan (exit portals with the shimmering
// modifiers the chapter offers, enemy factions, weather), the bookkeeping of
// shimmering modifiers (offered: "consumed"; taken: "activated"; both level
// variables of the run), and the push of a weather intensity to the client's
// weather presentation. Frame thread only.
#include <cstdint>
#include <vector>

namespace Kiv::Solvane {

class DesignRecord;
struct ChapterPlan;
struct ScriptedRoom;

namespace ShimmeringPortals {
constexpr uint32_t kCodeCount = 19;
constexpr int32_t kStorms = 0;
constexpr int32_t kFirstPowerTier = 7; // codes 7 to 10

// The modifier's name as its flags spell it ("Storms", ...); null outside
// 0..18. The players see modifierName's localised key instead.
const char* flagSuffix(int32_t code);
// The level variables of a code: offered, and taken by the players; 0
// outside 0..18.
uint32_t consumedFlagKey(int32_t code);
uint32_t activatedFlagKey(int32_t code);
bool isConsumed(int32_t code);

// Unset consumed flags among the fifteen plain modifiers, and among the
// four power tiers.
int32_t countUnconsumed();
int32_t countUnconsumedPowerTiers();
// Offers a plain modifier: Storms first when allowed and still free, else
// a picked one of the others; false, without a draw, when none is left.
bool consumeRandom(int32_t& outCode, bool allowStorms);
// Offers the power tier of the mode kind, once its previous tier was.
bool consumePowerTier(int32_t& outCode, int32_t modeKind);
// Taken modifiers: the four tiers, and the plain ones (Mice once).
int32_t countActivatedPower();
int32_t countActivatedOther();
} // namespace ShimmeringPortals

namespace RogueWeather {
// The message the weather components handle: (intensity, duration), both
// doubles.
constexpr uint32_t kSetWeatherIntensity = 0x15f603ae;
// The name of the level's presentation component, whose subtree holds the
// weather components.
constexpr const char* kLevelRepName = "CLevelRep";

// On a client: 0.1, 0.33 or 1.0 for weather levels 1 to 3, else 0, sent
// to every component below the level's presentation that handles it.
void setWeatherIntensity(int32_t level, double duration);
} // namespace RogueWeather

namespace ChapterPlanStages {
// Labels the draws that follow (ChapterPlan::currentStage).
void setStage(const char* stage);
void planPortals(ChapterPlan& plan, const DesignRecord& mode, const std::vector<ScriptedRoom>& scripted);
void planFactions(ChapterPlan& plan, const DesignRecord& chapterMap);
void planWeather(ChapterPlan& plan, const DesignRecord& mode, const DesignRecord& chapterMap);
} // namespace ChapterPlanStages

} // namespace Kiv::Solvane
