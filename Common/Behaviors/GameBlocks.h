#pragma once
// The blocks that turn level-logic and buff events into game events for the
// in-game HUD and the tutorial. Each
// block keeps a copy of its parameter record (the factory moves it in); the
// client registers their factories. Frame thread only.
#include "Common/Behaviors/GameBlockParams.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {
class EvalContext;
struct LevelLogicRunContext;
}

namespace Kiv::Solvane {

// Game events published by these blocks (keys of the game event bus).
// (element id i32, visible bool)
constexpr uint32_t kEventHudElementVisibility = Kiv::Base::hashFnv1a("gameEvent_onSetGameModeHUDElementVisibility");
// (flag a bool, value i32, flag b bool)
constexpr uint32_t kEventJoystickDemo = Kiv::Base::hashFnv1a("gameEvent_onJoystickDemo");
// (const ArrayOf<uint16_t>* ids, uint8_t a, int32_t b, uint8_t c, uint8_t d)
constexpr uint32_t kEventNotifyIdList = 0x418b9e3f;
// no arguments
constexpr uint32_t kEventNotifySignal = 0x433a28df;
// (uint8_t flag)
constexpr uint32_t kEventNotifyFlag = 0x852ef5bf;

// The element id of the level-logic HUD blocks.
struct HudElementParams {
    int32_t mElement = 0;
};

class LB_ShowHUDElement : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("LB_ShowHUDElement");
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    HudElementParams mParams;
};

class LB_HideHUDElement : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("LB_HideHUDElement");
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    HudElementParams mParams;
};

// Buff forms: the element id and a flag that lets the block run on a
// machine without a local player actor; only a bearer that is a local
// player's actor publishes.
class BB_ShowHUDElement : public Kiv::Gameplay::BuildingBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("BB_ShowHUDElement");
    int32_t execute(Kiv::Gameplay::EvalContext& context) override;

    Int32Param mParams;
};

class BB_HideHUDElement : public Kiv::Gameplay::BuildingBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("BB_HideHUDElement");
    int32_t execute(Kiv::Gameplay::EvalContext& context) override;

    Int32Param mParams;
};

// Publishes the joystick demonstration (value as an integer, both flags).
class LB_JoystickDemo : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("LB_JoystickDemo");
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    FloatFlagParam mParams;
};

// Publishes its own copy of the id list with the four scalars.
class LB_NotifyIdList : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xdf241f67;
    using LevelLogicBlock::execute;
    // Copies the ids into the scratch arena (the caller's list is its own).
    void init() override;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    IdListParams mParams;
};

class LB_NotifySignal : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xb1fc1ec2;
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;
};

// Publishes its flag only when its value is exactly 1.
class LB_NotifyFlag : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x06d059f3;
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    Int32Param mParams;
};

} // namespace Kiv::Solvane
