#pragma once
// The game's shot blocks whose behaviour lives in the game's gameplay. Each
// keeps its record in mParams; a block whose line says it executes an
// action does so with replication, the others do nothing until the game's
// gameplay gives them their behaviour.
#include "Common/Behaviors/GameBlockRecords.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {
class EvalContext;
class TimelineContext;
struct LevelLogicRunContext;
struct ShotContext;
}

namespace Kiv::Solvane {

// Calls the callback of its record and is done.
class SB_Callback : public Kiv::Gameplay::ShotBlock {
public:
    using ShotBlock::execute;
    uint32_t execute(Kiv::Gameplay::ShotContext& context) override;

    ShotCallbackParams mParams;
};

// Cancels a buff by name on the hit actor, optionally gated by its callback.
class SB_CancelBuff : public Kiv::Gameplay::ShotBlock {
public:
    using ShotBlock::execute;
    uint32_t execute(Kiv::Gameplay::ShotContext& context) override;

    ShotCancelBuffParams mParams;
};

// Detonates the shot, optionally gated by its callback.
class SB_Detonate : public Kiv::Gameplay::ShotBlock {
public:
    using ShotBlock::execute;
    uint32_t execute(Kiv::Gameplay::ShotContext& context) override;

    ShotDetonateParams mParams;
};

// Runs an actor query that its callback sets up, optionally narrowed to one name, collecting up to 20 actors.
class SB_QueryActors : public Kiv::Gameplay::ShotBlock {
public:
    using ShotBlock::execute;
    uint32_t execute(Kiv::Gameplay::ShotContext& context) override;

    ShotQueryActorsParams mParams;
};

} // namespace Kiv::Solvane
