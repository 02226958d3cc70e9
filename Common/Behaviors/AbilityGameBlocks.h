#pragma once
// The game's ability timeline elements whose behaviour lives in the game's gameplay. Each
// keeps its record in mParams; a block whose line says it executes an
// action does so with replication, the others do nothing until the game's
// gameplay gives them their behaviour.
#include "Common/Behaviors/GameBlockRecords.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"

#include <cstdint>

namespace Kiv::Gameplay {
class EvalContext;
class TimelineContext;
struct LevelLogicRunContext;
struct ShotContext;
}

namespace Kiv::Solvane {

// Raises one fixed custom buff event on the caster's buffs.
class AB_CasterBuffEvent : public Kiv::Gameplay::TimelineElement {
public:
    void update(Kiv::Gameplay::TimelineContext& context) override;
};

// Raises another fixed custom buff event on the caster's buffs, passing its value.
class AB_CasterBuffEventWithValue : public Kiv::Gameplay::TimelineElement {
public:
    void update(Kiv::Gameplay::TimelineContext& context) override;

    BuffEventValueParams mParams;
};

// Adds the caster's pet to the selection.
class AB_SelectMyPet : public Kiv::Gameplay::TimelineElement {
public:
    void update(Kiv::Gameplay::TimelineContext& context) override;
};

// Executes ActionTransform for the caster.
class AB_Transform : public Kiv::Gameplay::TimelineElement {
public:
    void update(Kiv::Gameplay::TimelineContext& context) override;
};

} // namespace Kiv::Solvane
