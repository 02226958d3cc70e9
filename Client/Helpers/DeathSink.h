#pragma once
// The sinking of a dead actor's representation into the floor, and the
// shader flash of a buff: AB_DeathSink starts a CActorRepDeathSinker under
// the owner's representation (replacing one already running), which lowers
// it by depth along a quarter cosine while its fade factor falls as
// sqrt(1 - (t / duration)^2), then leaves offset -depth and factor 0 and
// removes itself. AB_ResetDeathSink ends a running sink and shows the
// representation at offset 0 and factor 1 again (an actor that comes back
// after a death sink). "BB_ShaderFlash" flashes the bearer's representation.
// Client only.
#include "KivBase/Components/Component.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ComponentRegistry;
class CActorRep;
}

namespace Kiv::Solvane {

class CActorRepDeathSinker : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // Starts from offset 0 and factor 1 on the parent representation.
    void start(float depth, float duration);
    // Phase 4: advances by the frame's game time.
    static void update(Kiv::Gameplay::Component* component);
    // One step of `seconds`; true once the sink has ended.
    bool advance(float seconds);

    float mDepth = 0.0f;
    float mDuration = 0.0f;
    float mElapsed = 0.0f;
};

class AB_DeathSink : public Kiv::Gameplay::TimelineElement {
public:
    static constexpr uint32_t kHash = 0x134ef2dc;
    void update(Kiv::Gameplay::TimelineContext& context) override;
    Kiv::Gameplay::DeathSinkParams mParams;
};

class AB_ResetDeathSink : public Kiv::Gameplay::TimelineElement {
public:
    static constexpr uint32_t kHash = 0xababed37;
    void update(Kiv::Gameplay::TimelineContext& context) override;
};

class BB_ShaderFlash : public Kiv::Gameplay::BuildingBlock {
public:
    static constexpr uint32_t kHash = 0xe467fe47;
    int32_t execute(Kiv::Gameplay::EvalContext& context) override;
    Kiv::Gameplay::ShaderFlashParams mParams;
};

void registerDeathSinker(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
