#pragma once
// The level logic's and the buffs' handles on the rewards: queue rewards
// into each selected player's ceremony, play the ceremony, and open the
// room rewards for a buff's bearer.
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
class EvalContext;
struct LevelLogicRunContext;
}

namespace Kiv::Solvane {

struct QueuedAmount;

// Four callbacks, each may be null; they fill the player's lists.
struct QueueRewardsParams {
    using Ids = void (*)(Kiv::Gameplay::LevelLogicRunContext& context, Kiv::Gameplay::CActor* player,
                         std::vector<uint32_t>* out);
    using Amounts = void (*)(Kiv::Gameplay::LevelLogicRunContext& context, Kiv::Gameplay::CActor* player,
                             std::vector<QueuedAmount>* out);

    Ids mpIdsA = nullptr;
    Ids mpIdsB = nullptr;
    Amounts mpCurrencies = nullptr;
    Amounts mpMaterials = nullptr;
};

// The ceremony value: the record's when useValue is set, else the
// callback's, else 0.
struct DisplayQueuedRewardsParams {
    using Value = int32_t (*)(Kiv::Gameplay::LevelLogicRunContext& context, Kiv::Gameplay::CActor* player);

    Value mpCallback = nullptr;
    int32_t mValue = 0;
    uint8_t mbUseValue = 0;
};

// Queues on this machine only, per selected player.
class LB_QueueRewards : public Kiv::Gameplay::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    QueueRewardsParams mParams;
};

class LB_DisplayQueuedRewards : public Kiv::Gameplay::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    DisplayQueuedRewardsParams mParams;
};

// The room reward kind and the fixed power choice that the next room offers
// take.
struct RoomRewardsOverrideParams {
    int32_t mRewardKind = 0;
    uint32_t mFixedPowerChoiceSymbol = 0;
};

// Empties every cached offer and clears the override (kind 2, no symbol).
class LB_ResetRoomRewards : public Kiv::Gameplay::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;
};

// Sets the override's kind and symbol together.
class LB_RoomRewardsOverride : public Kiv::Gameplay::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    RoomRewardsOverrideParams mParams;
};

// Asks for the room offer for a bearer this machine controls.
class BB_RequestRoomRewards : public Kiv::Gameplay::BuildingBlock {
public:
    static constexpr uint8_t kRoomOffer = 1;

    int32_t execute(Kiv::Gameplay::EvalContext& context) override;
};

} // namespace Kiv::Solvane
