#pragma once
// The room's reward phase: "RewardLogic" marks every hero who obtains the
// room reward and, once every player choosing a reward has one (or a player
// leaves and the ones who stay all have one, or the room is forced to end),
// announces the end of the phase to every level logic; when every hero is
// down it removes the room's reward actors instead.
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class CLevelLogic;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::RewardLogic {

constexpr uint32_t kDefinition = 0x60040708; // "RewardLogic"
constexpr uint32_t kScriptVar_RewardLogic_RewardsObtained = 0xbc673231;
constexpr uint32_t kScriptVar_RewardLogic_PlayersRemaining = 0xeb89acb3;
// Broadcast when the phase is over; the room flow hears it as the reward
// being collected.
constexpr uint32_t LogicEvent_OnRoomRewardsComplete = 0x42d445c8;
constexpr uint32_t RogueEvent_OnRoomRewardCollected = LogicEvent_OnRoomRewardsComplete;

constexpr const char* kRewardsObtainedBuff = "Buff_Rewards_Obtained";
constexpr const char* kPayloadBuff = "Buff_GenericRewardPickup_Trigger_Payload";
constexpr const char* kRewardActorSet = "rewardsActor";

// The heroes, dead ones included, that carry the reward payload.
void rewardPayloadCarriersFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

void build(Kiv::Gameplay::CLevelLogic* logic);

} // namespace Kiv::Solvane::RewardLogic
