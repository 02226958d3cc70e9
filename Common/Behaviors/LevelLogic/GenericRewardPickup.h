#pragma once
// The chain that turns a cleared room's reward pickup into the reward
// choice: "GenericRewardPickup" runs on the pickup's trigger volume and
// collects it when a hero walks in (after the pickup's response in rooms
// of type 2); "Buff_GenericRewardPickup_Trigger" waits for a hero, makes
// every hero a recipient of the room reward, shoots one
// "Shot_GenericRewardPickup_Trigger" at each and removes the pickup; the
// shot carries "Buff_GenericRewardPickup_Trigger_Payload" to its hero,
// which asks for the room's reward unless the hero already has it.
// "Buff_GenericRewardPickup_Trigger_FireShot" shoots at every hero and
// removes its bearer when its time runs out.
#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
class CLevelLogic;
class CShot;
class EvalContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::GenericRewardPickup {

constexpr uint32_t kDefinition = 0xdf98aac5; // "GenericRewardPickup"
// The pickup logic's own variable: 1 once a hero collected it.
constexpr uint32_t kScriptVar_GenericRewardPickup_Collected = 0xaeb72647;
// The order to collect now.
constexpr uint32_t LogicEvent_GenericRewardPickup_Collect = 0x56b6c942;
// Raised on every level logic when a reward pickup is collected.
constexpr uint32_t LogicEvent_OnRewardPickupCollected = 0x9a3482ec;
// Asks every reward pickup to collect itself (answered 0.8 s later).
constexpr uint32_t LogicEvent_CollectRewardPickups = 0x0bd0c9e4;
constexpr uint32_t ResponseConcept_RewardPickup = 0xd20a90fd;
// The profile bit set when the pickup's response is asked for.
constexpr int32_t kResponseProfileBit = 13;

constexpr const char* kTriggerBuff = "Buff_GenericRewardPickup_Trigger";
constexpr const char* kShot = "Shot_GenericRewardPickup_Trigger";
constexpr const char* kPayloadBuff = "Buff_GenericRewardPickup_Trigger_Payload";
constexpr const char* kFireShotBuff = "Buff_GenericRewardPickup_Trigger_FireShot";

constexpr const char* kVanishSound = "event:/PC/Character_Power_Shot";
constexpr const char* kVanishEffect = "build://Effects/UI/RewardDrop_Despawn/RewardDrop_Despawn.pfx";
constexpr const char* kShotEffect = "build://Effects/UI/RewardDrop_Shot/RewardDrop_Shot.pfx";
constexpr const char* kArrivalSound = "event:/UI/UI_Reward_Menu_Open_01";
constexpr const char* kReceiveEffect = "build://Effects/UI/RewardDrop_Receive/RewardDrop_Receive.pfx";

// The shot's flight: the time to its target, speed, lifetime.
constexpr float kFlightSeconds = 0.7f;
constexpr float kShotSpeed = 0.2f;
constexpr float kShotLifetime = 1.0f;

// The control point of one shot's arc from its four draws u1..u4 in [0, 1):
// the fraction of the way, the sideways angle and the elevation angle.
struct ArcPoint {
    float mFraction;
    float mLateral;
    float mElevation;
};
ArcPoint arcPoint(float u1, float u2, float u3, float u4);

void build(Kiv::Gameplay::CLevelLogic* logic);
void buildTrigger(Kiv::Gameplay::CBuff* buff);
void buildShot(Kiv::Gameplay::CShot* shot, void* presentation);
void buildPayload(Kiv::Gameplay::CBuff* buff);
void buildFireShot(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::GenericRewardPickup

namespace Kiv::Solvane::RewardPickupCallbacks {

// A finished pickup response: a nonzero result raises the collect order on
// every level logic (server only) and answers that call's result (1); 0
// does nothing and answers 0.
uint32_t onResponseFinished(int32_t result);
// On the server: the run's selected actors, in selection order, become the
// recipients of the room reward (at most four; a selected actor that no
// longer exists is an empty entry). Nothing on a client or without a
// rewards manager.
void setRewardRecipients(Kiv::Gameplay::EvalContext& context);

} // namespace Kiv::Solvane::RewardPickupCallbacks
