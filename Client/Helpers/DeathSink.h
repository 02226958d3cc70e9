#pragma once
// The timeline elements of the death sink, and the shader flash of a buff:
// AB_DeathSink starts a CActorRepDeathSinker under the owner's
// representation (replacing one already running). AB_ResetDeathSink ends a
// running sink and shows the representation at offset 0 and scale 1 again
// (an actor that comes back after a death sink). "BB_ShaderFlash" flashes the bearer's representation.
// Client only.
#include "Client/Components/CActorRepDeathSinker.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActorRep;
}

namespace Kiv::Solvane {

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

} // namespace Kiv::Solvane
