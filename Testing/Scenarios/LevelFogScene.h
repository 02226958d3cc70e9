#pragma once
// A level with the client's fog of war, on a host: a 100 x 100 rectangle
// with a 256 x 256 fog texture and two occluders (a wall and a pillar), the
// local player walking along the wall revealing its attribute range, a
// scout circling the pillar with a radius of its own and a bystander that
// claims no source. Used by the fog scenario and the level fog's golden.
#include "Testing/Scenarios/ActorScene.h"

#include <cstdint>
#include <memory>

namespace Kiv::Gameplay {
class CActor;
class CClientVisibility;
}

namespace Kiv::Rasterizer {
struct FogContext;
struct FogLayer;
}

namespace Kiv::Testing {

class ScenarioTrace;

// One frame's fog line: every vision source in use (slot, position,
// radius, triangles' vertices), the frame's vertex total and the layer's
// fog switch.
void traceFogFrame(ScenarioTrace& trace, uint32_t frame, const Kiv::Rasterizer::FogContext& context,
                   const Kiv::Rasterizer::FogLayer* layer);

class LevelFogScene {
public:
    static constexpr uint32_t kFrames = 30;
    static constexpr uint32_t kSourceActors = 3;

    LevelFogScene();
    ~LevelFogScene();
    LevelFogScene(const LevelFogScene&) = delete;
    LevelFogScene& operator=(const LevelFogScene&) = delete;

    // The renderer's fog (started by the caller, after the back end when
    // there is one) gets the level fog and the actors; false when the world,
    // the fog or an actor is missing.
    bool build();
    // Frame `frame` of kFrames: the actors move, the world runs its phases
    // and the fog's jobs finish.
    void step(uint32_t frame);

    Kiv::Gameplay::CActor* actor(uint32_t index) const { return mpActors[index]; }
    Kiv::Gameplay::CClientVisibility* playerVisibility() const { return mpPlayerVisibility; }

private:
    struct Data;
    std::unique_ptr<Data> mpData;
    ActorScene mScene;
    Kiv::Gameplay::CActor* mpActors[kSourceActors] = {};
    Kiv::Gameplay::CClientVisibility* mpPlayerVisibility = nullptr;
};

} // namespace Kiv::Testing
