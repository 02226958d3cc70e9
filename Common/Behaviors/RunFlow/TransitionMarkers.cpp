// The hero indicator's hide marker: re-applied, it is only ever lengthened.
#include "Common/Behaviors/RunFlow/TransitionMarkers.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"

#include "KivBase/Hash/Fnv1a.h"

namespace Kiv::Solvane::TransitionMarkers {

namespace {

void buildHideIndicator(Kiv::Gameplay::CBuff* buff) { BehaviorList::appendExpandDuration(buff); }

// The builder is a template argument of the thunk, so the record holds a plain function pointer;
// the array stays non-const for the mutable span.
Kiv::Gameplay::BuffDefinitionRecord gRecords[] = {
    {"Buff_HideHeroIndicator", &buffThunk<&buildHideIndicator>, nullptr},
};

struct Linker {
    Linker() { linkDefinitions(std::span<Kiv::Gameplay::BuffDefinitionRecord>(gRecords)); }
};
// Keep this below gRecords: statics in one source initialise from top to bottom, and this
// constructor hands those records over.
const Linker gLinker;

} // namespace

} // namespace Kiv::Solvane::TransitionMarkers
