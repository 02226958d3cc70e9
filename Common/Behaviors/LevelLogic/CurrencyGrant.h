#pragma once
// Coins for kills: "Buff_Currency_GrantOnDeath", applied to enemies, hands
// the party coins when its bearer dies by a hero's hand. Elites (veterans
// and champions) give dark or light coins scaled by the area's balancer;
// common coins drop with a chance, in an amount fixed when the buff is
// applied. Every hero gets the same count from one death. Beside it the
// unit links the shot "Buff_Currency_GrantOnDeath_Shot", a slow lob that
// applies a short hit buff carrying the shot's integer value to the actor it
// touches and detonates. Frame thread only.
#include "Common/DesignData/DesignRecord.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class EvalContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::CurrencyGrant {

constexpr const char* kGrantOnDeathShot = "Buff_Currency_GrantOnDeath_Shot";

// The actor record's coins-on-death amount (integer) and coin chance (float).
constexpr uint32_t kDesignAmountOffset = ActorLayout::kCurrencyAmount;
constexpr uint32_t kDesignChanceOffset = ActorLayout::kCurrencyChance;
// The balancer's value that holds an elite's coins.
constexpr uint32_t kBalancerCoinValue = 0;

// One draw of rand() turned into the factor 0.8 .. 1.2.
float spreadFactor(int32_t draw);

// What the buff fixes when it is applied.
struct Grant {
    float mAmount = 0.0f; // A
    float mChance = 0.0f; // p, within [0, 1]
    int32_t mCommonCoins = 1; // N, at least 1
};
// Overrides above 0 win over the design values; a chance override divides
// the amount by the chance (a zero chance leaves the amount as it is).
Grant grantFor(float amountOverride, float chanceOverride, int32_t designAmount, float designChance, float factor);
// An elite's coins at the balancer's base: half as many again for a
// champion.
int32_t eliteCoins(int32_t base, bool champion, float factor);

// The design amount and chance of an actor's record; 0 without one.
int32_t designAmount(const Kiv::Gameplay::CActor* actor);
float designChance(const Kiv::Gameplay::CActor* actor);

// The callbacks of the buff's blocks (the run's target is the dying
// bearer, its second target the killer).
Kiv::Gameplay::ValueWord eliteCoinAmount(Kiv::Gameplay::EvalContext& context);
bool darkCoinChoice(Kiv::Gameplay::EvalContext& context);
bool killerOnTeam1(Kiv::Gameplay::EvalContext& context);
bool tripleCommonCoins(Kiv::Gameplay::EvalContext& context);

} // namespace Kiv::Solvane::CurrencyGrant
