#pragma once
// Builders of the boss trees, registered by name in the game's tree table.
// The configuration name is ignored.
#include <cstdint>

namespace Kiv::Gameplay {
class BehaviorTreeBuilder;
}

namespace Kiv::Solvane {

// The final boss's tree variables (ints).
constexpr uint32_t kMorthaneFractureUsedKey = 0xfc016be2;
constexpr uint32_t kMorthaneGraspUsedKey = 0xc3a90af9;
constexpr uint32_t kMorthaneChargeUsedKey = 0x798a91c0;
constexpr uint32_t kMorthanePursuitUsedKey = 0x2fa50fff;
constexpr uint32_t kMorthaneShadowMovesUsedKey = 0x1ba60396;
constexpr uint32_t kMorthanePhase2TransitionSentKey = 0xc8a1b04a;

void buildBossMorthaneTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);

// The two bosses of the shared fight; each flag is 1 once its boss raised
// its injured event.
constexpr uint32_t kTazloInjuredEventSentKey = 0x3a1624a2;
constexpr uint32_t kWendolvastInjuredEventSentKey = 0x8bf609cf;

void buildBossTazloTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);
void buildBossWendolvastTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);

// Zorva's attack gates (ints; only ever written 0).
constexpr uint32_t kZorvaMeleeGateKey = 0xf90e7edb;
constexpr uint32_t kZorvaRangeGateKey = 0x841636ea;

void buildBossZorvaTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);

// 1 once Ruzz's spawn-threshold buff was applied (cleared until the first
// sighting).
constexpr uint32_t kRuzzThresholdAppliedKey = 0x92d95081;

void buildRuzzDefaultTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);

// The ambush fight's tree variables (ints).
constexpr uint32_t kAmbushDiveLimitKey = 0x76ba75f0;
constexpr uint32_t kIntroNarrativeDoneKey = 0x88b36e0a;
constexpr uint32_t kIntroNarrativeSeenKey = 0x93159afe;
constexpr uint32_t kAmbushDiveCountKey = 0x2cbfc291;
constexpr uint32_t kAmbushActiveKey = 0xcb176147;
constexpr uint32_t kAmbushDiveUnderwayKey = 0xcce4a054;
constexpr uint32_t kAmbushStage1DoneKey = 0x54fbf8b7;
constexpr uint32_t kAmbushStage2DoneKey = 0x55fbfa4a;

// The compact water-boss tree and the full fight with its ambush stages.
void buildMirefangTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);
void buildMirefangAmbushTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);

void buildGrimVelkMechTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);

// Not a boss, but built the same way: the teleporting caster.
void buildAstralWraithTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);

} // namespace Kiv::Solvane
