#pragma once
// The dragon-coin pickup: the coin twin of the room's reward pickup. Its
// level logic collects when every reward pickup is asked to (0.2 s later);
// collecting waits for a hero, then holds the pickup for a second before it
// vanishes and shoots one gold coin at every hero. The coin's payload on
// the hero announces the coins (or tells the tutorial), grants the currency
// buff and the "dark_coins" statistic, and ends itself.
#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
class CLevelLogic;
class CShot;
class EvalContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::DragonCoinPickup {

constexpr uint32_t kCollectEvent = 0x064112b0;       // LogicEvent_DragonCoinPickup_Collect
constexpr uint32_t kCollectAllEvent = 0x0bd0c9e4;    // LogicEvent_CollectRewardPickups
constexpr uint32_t kCoinObtainedEvent = 0xc41565f4;  // LogicEvent_OnDragonCoinObtained
constexpr float kCollectDelay = 0.2f;
constexpr float kPollSeconds = 0.1f;
constexpr float kFireShotSeconds = 1.0f;
constexpr int32_t kDarkCoinsStat = 2;
constexpr const char* kTriggerBuff = "Buff_DragonCoinPickup_Trigger";
constexpr const char* kFireShotBuff = "Buff_DragonCoinPickup_Trigger_FireShot";
constexpr const char* kPayloadBuff = "Buff_DragonCoinPickup_Trigger_Payload";
constexpr const char* kCoinShot = "Shot_DragonCoinPickup_Trigger";
constexpr const char* kCurrencyBuff = "Buff_Currency_Gained_DarkCoins_FromMisc";

// The coin's flight: at a fraction of the way to the target, swung aside
// and raised by angles (radians) from four draws of the C generator.
struct Arc {
    float mFraction;
    float mSide;
    float mElevation;
};
// u1..u4 in [0, 1).
Arc arcFor(float u1, float u2, float u3, float u4);

// The payload's condition: the current mode is a first-time-experience one.
bool firstTimeMode(Kiv::Gameplay::EvalContext& context);

void buildLogic(Kiv::Gameplay::CLevelLogic* logic);
void buildTrigger(Kiv::Gameplay::CBuff* buff);
void buildFireShot(Kiv::Gameplay::CBuff* buff);
void buildPayload(Kiv::Gameplay::CBuff* buff);
void buildCoinShot(Kiv::Gameplay::CShot* shot, void* presentation);

// Links the five definitions (once).
void linkDefinitions();

} // namespace Kiv::Solvane::DragonCoinPickup
