#pragma once
// The currency buffs: the per-source buffs through which content pays a hero
// (the amount in integer parameter A), the three grant buffs that apply the
// run's modifiers and add to the currency statistic, the final-boss victory
// statistics and the debug buff that grants every artifact. Each buff is a
// transaction: it cancels itself once its apply handler ran (a tutorial
// scrap grant, a locked light-coin source and the running-start grant stay
// until their duration ends).
//
// The callbacks read the evaluating buff's bearer; a missing bearer, buff
// set or player info reads as nothing, a missing design record as 0 with
// one Error line naming it. Frame thread only.
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class EvalContext;
}

namespace Kiv::Solvane::Currency {

// The statistics the file writes.
namespace Stat {
constexpr uint32_t kCoins = 0;
constexpr uint32_t kDarkCoins = 2;
constexpr uint32_t kLightCoins = 4;
constexpr uint32_t kCoinsEarnedReward = 36;
constexpr uint32_t kCoinsEarnedRewardBonus = 37;
constexpr uint32_t kCoinsEarnedEnemy = 38;
constexpr uint32_t kCoinsEarnedMiniBoss = 41;
constexpr uint32_t kCoinsEarnedBoss = 42;
constexpr uint32_t kCoinsEarnedDestructible = 43;
constexpr uint32_t kCoinsEarnedRunningStart = 44;
constexpr uint32_t kDarkCoinsEarnedReward = 45; // then bonus, veteran, champion, mini-boss, boss
constexpr uint32_t kLightCoinsEarnedReward = 51; // the same order
} // namespace Stat

// The scope of every increment: the run and the lifetime.
constexpr int32_t kBothScopes = 2;
// The run balance is never raised past this under the Coffers modifier.
constexpr int32_t kCoffersCap = 500;
// The design record holding the coin bonus per activated modifier.
constexpr uint32_t kShimmeringCoinBonusKey = 0x9e1c370e;

// What a scrap grant of `amount` adds to a run balance of `balance`: never
// below a zero balance; under the Coffers modifier never past the cap.
int32_t scrapGrant(int32_t amount, int32_t balance, bool coffers);
// floor(amount x multiplier x (1 + bonus x modifiers)), the first product in
// single precision; saturating.
int32_t coinGrant(int32_t amount, float multiplier, float bonusPerModifier, int32_t modifiers);
// The coin artifacts' multiplier: 1 without stacks, else (base + 1) +
// perStack x (stacks - 1).
float coinMultiplier(int32_t stacks, float base, float perStack);

// The value callbacks the definitions bind (the evaluating buff's bearer
// and integer parameter A).
Kiv::Gameplay::ValueWord scrapGrantAmount(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord destructibleScrapAmount(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord shimmeringRichesAmount(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord darkCoinMultiplier(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord lightCoinMultiplier(Kiv::Gameplay::EvalContext& context);
// Conditions.
bool lightCoinsEligible(Kiv::Gameplay::EvalContext& context);
bool isTutorialModeCondition(Kiv::Gameplay::EvalContext& context);
bool isBossStatRoom(Kiv::Gameplay::EvalContext& context);
bool isFinalBossRoom(Kiv::Gameplay::EvalContext& context);
// Adds the 23 artifacts, in order, to the bearer's collection.
void addAllArtifacts(Kiv::Gameplay::EvalContext& context);
// The 23 artifact ids in the order they are added (001 to 023, their
// symbols in the artifact table).
std::span<const uint32_t> allArtifactIds();
// The upgrade records whose floats the coin multipliers read by name (the
// two artifacts' records are read by their table symbols).
std::span<const char* const> readRecordNames();

// The definitions' names in linking order (the list begins with the last).
std::span<const char* const> definitionNames();
// Links the records into the buff definition list, once (the file's static
// initialiser does; later calls link nothing).
void linkDefinitions();

} // namespace Kiv::Solvane::Currency
