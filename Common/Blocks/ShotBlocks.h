#pragma once
// The game's own shot blocks: detonate the shot, cancel a named buff on the
// actor hit (or the shot's owner), call content code, and run an actor
// query content sets up. Each returns 1: the shot's list goes on.
#include "KivGameplay/Common/Blocks/ShotBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class CActor;
class CShot;
struct ShotContext;
}

namespace Kiv::Solvane {

// A filter on the shot and the actor hit (or null); 0 stops the block.
using ShotFilter = int32_t (*)(Kiv::Gameplay::CShot* shot, Kiv::Gameplay::CActor* hit);
using ShotCallback = void (*)(Kiv::Gameplay::ShotContext& context);

struct ShotDetonateParams {
    ShotFilter mpFilter = nullptr;
    uint8_t mForceFlag = 0;
};

struct ShotCancelBuffParams {
    ShotFilter mpFilter = nullptr;
    const char* mpBuffName = nullptr;
    uint8_t mbOnOwner = 0;
};

struct ShotCallbackParams {
    ShotCallback mpCallback = nullptr;
};

// The setup callback configures a fresh query; the list callback gets the
// matching actors and answers how many to keep.
struct ShotQueryActorsParams {
    using Setup = void (*)(Kiv::Gameplay::ShotContext& context, Kiv::Gameplay::ActorQuery& query);
    using List = uint32_t (*)(Kiv::Gameplay::CActor** actors, uint32_t count);

    Setup mpSetup = nullptr;
    List mpList = nullptr;
};

namespace ShotBlocks {
// The most actors the query block keeps.
constexpr uint32_t kMaxQueriedActors = 20;
// The shot's position with the context's hit point, when it has one (not
// (0, 0)), in place of x and z.
bool detonationPoint(Kiv::Gameplay::ShotContext& context, float out[3]);
} // namespace ShotBlocks

class SB_Detonate : public Kiv::Gameplay::ShotBlock {
public:
    using ShotBlock::execute;
    uint32_t execute(Kiv::Gameplay::ShotContext& context) override;

    ShotDetonateParams mParams;
};

class SB_CancelBuff : public Kiv::Gameplay::ShotBlock {
public:
    using ShotBlock::execute;
    uint32_t execute(Kiv::Gameplay::ShotContext& context) override;

    ShotCancelBuffParams mParams;
};

class SB_Callback : public Kiv::Gameplay::ShotBlock {
public:
    using ShotBlock::execute;
    uint32_t execute(Kiv::Gameplay::ShotContext& context) override;

    ShotCallbackParams mParams;
};

class SB_QueryActorsWithCallback : public Kiv::Gameplay::ShotBlock {
public:
    using ShotBlock::execute;
    uint32_t execute(Kiv::Gameplay::ShotContext& context) override;

    ShotQueryActorsParams mParams;
};

} // namespace Kiv::Solvane
