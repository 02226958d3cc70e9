#pragma once
// The scaling unit: "Buff_ActorScaling_Base" and the buffs it holds while an
// enemy lives (health and barrier by kind and eliteness, the portal bonus,
// the radar marker, defeat statistics, grade, eliteness with its level
// buffs and ability gating, the currency its death grants). Its static
// initialiser links the fourteen definitions in the order of links().
//
// The rules below are the pure parts the builders and callbacks use; each
// reads nothing but its arguments. Frame thread only.
#include "Common/DesignData/DesignRecord.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class EvalContext;
}

namespace Kiv::Solvane::ActorScaling {

std::span<const Kiv::Gameplay::BuffDefinitionRecord> links();

// "ActorScalingProfile" fields read here.
namespace ProfileLayout {
constexpr uint32_t kSize = 152;
constexpr uint32_t kFamilyName = 0;     // text
constexpr uint32_t kRequiredFlags = 24; // five bytes: ultimate, dash, melee, ranged, ally
constexpr uint32_t kThresholds = 32;    // ten i32
constexpr uint32_t kEliteness = 112;    // null-terminated list of ActorEliteness
constexpr uint32_t kHealthKind = ActorScalingProfileLayout::kHealthKind; // i32, 0 to 78
} // namespace ProfileLayout
namespace ElitenessLayout {
constexpr uint32_t kSize = 32;
constexpr uint32_t kCurrencyFactor = 20; // float
} // namespace ElitenessLayout
// The family record: its number.
constexpr uint32_t kFamilyNumber = 68;
constexpr uint32_t kFamilyRecordSize = 72;
// The current game mode's enemy counts and currency divisors.
namespace ModeCurrencyLayout {
constexpr uint32_t kBaseEnemies = GameModeLayout::kEnemyCountBase;
constexpr uint32_t kExtraEnemies = GameModeLayout::kEnemyCountExtra;
constexpr uint32_t kDivisors = GameModeLayout::kCurrencyDivisors;
} // namespace ModeCurrencyLayout
// The reward balancer's enemy currency budget.
constexpr uint32_t kBalancerCurrency = 24;
// The tuning row's five statistic ids (words 12 to 16).
constexpr uint32_t kTuningStatistics = ActorLayout::kStatistics;
// The statistic that means "none".
constexpr uint32_t kNoStatistic = 212;

// Custom buff events of the eliteness buff.
constexpr uint32_t kElitePromoteRequest = 0xa639c2c6;
constexpr uint32_t kEliteDemoteRequest = 0x58fd1672;

// The grade with the raise chance: grade + 1 when u <= chance.
int32_t gradeFor(int32_t grade, float chance, float u);
// The divisor of the room kind: the mode's first for kind 1, second for 2,
// third for 3, 5 and 6, 10.0 otherwise.
float roomDivisor(const float (&divisors)[3], int32_t roomKind);
// (factor x eliteFactor) x budget / (divisor x n), n = base + draw mod
// (range + 1), all in single precision. A range below 0 counts as 0; a
// product not above 0 or a result that is not finite gives 0 with one
// Warning naming the mode kind.
float currencyAmount(float factor, float eliteFactor, float budget, float divisor, int32_t base, int32_t range,
                     int32_t draw, int32_t modeKind);
// The portal bonus: 0.15 per activated power, (p1 + p2) + (p3 + p4).
float portalBonus(const bool (&active)[4]);

// The level buff's name hash for an eliteness: above 1 the champion, 1 the
// veteran, else the common one.
uint32_t eliteBuffHash(int32_t eliteness);
// The level buff's defeat statistic and palette column for an eliteness.
int32_t eliteStatistic(int32_t eliteness);
// "u_colorpalette" of a family and column.
int32_t paletteValue(int32_t family, int32_t column);
// Promotion within 0 to 2: true (eliteness moved, flag 1) on a change.
bool promote(int32_t& eliteness, int32_t& changed);
bool demote(int32_t& eliteness, int32_t& changed);

// One block of the gating list: apply (or cancel) the named buff.
struct GateBlock {
    uint32_t mBuff = 0;
    bool mbApply = false;
};
// The gating list for an eliteness, the profile's ten thresholds and five
// required flags, and which of the three gated abilities the bearer holds
// (ultimate, special melee, special ranged). Answers the number of blocks
// written (at most 15); the list ends before "Buff_Marker_ActorScalingApplied",
// which the builder adds.
struct GateInput {
    int32_t mThresholds[10] = {};
    bool mRequired[5] = {};
    bool mbUltimate = false;
    bool mbSpecialMelee = false;
    bool mbSpecialRanged = false;
};
uint32_t gatingPlan(int32_t eliteness, const GateInput& input, GateBlock (&out)[15]);

// The callbacks, in the context of the buff that runs them.
int32_t gradeRoll(Kiv::Gameplay::EvalContext& context);
float currencyOnDeath(Kiv::Gameplay::EvalContext& context);
bool bearerIsTeam1(Kiv::Gameplay::EvalContext& context);
float elitenessCurrencyFactor(Kiv::Gameplay::EvalContext& context);
uint32_t eliteBuffName(Kiv::Gameplay::EvalContext& context);
void promoteEliteness(Kiv::Gameplay::EvalContext& context);
void demoteEliteness(Kiv::Gameplay::EvalContext& context);
bool elitenessChanged(Kiv::Gameplay::EvalContext& context);

// The builders, linked by ActorScaling.cpp.
void buildBase(Kiv::Gameplay::CBuff* buff);
void buildHealthCalculator(Kiv::Gameplay::CBuff* buff);
void buildRadar(Kiv::Gameplay::CBuff* buff);
void buildBossRadar(Kiv::Gameplay::CBuff* buff);
void buildPortalsOfPower(Kiv::Gameplay::CBuff* buff);
void buildStatsOnDeath(Kiv::Gameplay::CBuff* buff);
void buildHiddenArmor(Kiv::Gameplay::CBuff* buff);
void buildEliteness(Kiv::Gameplay::CBuff* buff);
void buildNonElite(Kiv::Gameplay::CBuff* buff);
void buildElite1(Kiv::Gameplay::CBuff* buff);
void buildElite2(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::ActorScaling
