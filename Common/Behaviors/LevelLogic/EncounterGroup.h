#pragma once
// A group of an encounter: the actors it placed. The encounter builder
// measures it through ActorGroup (GameplayHelpers.h).
#include "KivGameplay/Common/Session/ActorSelection.h"

namespace Kiv::Solvane {

struct EncounterGroup {
    Kiv::Gameplay::ActorSelection mActors;
};

} // namespace Kiv::Solvane
