#pragma once
// AB_SetFacingDirection: points the owner's facing through the ability's
// facing service by the record's mode, options, lifetime and rate; with send
// correction a server then executes a position and facing correction of the
// owner, while any other process only removes the ability's facing override.
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"

namespace Kiv::Gameplay {

class AB_SetFacingDirection : public TimelineElement {
public:
    explicit AB_SetFacingDirection(const FacingParams& params) : mParams(params) {}

    void update(TimelineContext& context) override;

    FacingParams mParams;
};

} // namespace Kiv::Gameplay
