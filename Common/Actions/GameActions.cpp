/*
 * Leaves both process-local actions without effect: applying or replicating them does nothing.
 */
#include "Common/Actions/GameActions.h"

namespace Kiv::Solvane {

void ActionLocalActorNote::apply() {}
void ActionLocalActorNote::replicate() {}

void ActionLocalActorLists::apply() {}
void ActionLocalActorLists::replicate() {}

} // namespace Kiv::Solvane
