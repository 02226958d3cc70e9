// Actor state actions whose apply and replicate have not been filled yet.
#include "Common/Actions/ActorStateActions.h"

namespace Kiv::Solvane {

void ActionSetAbilityEnabled::apply() {}
void ActionSetAbilityEnabled::replicate() {}

void ActionTransform::apply() {}
void ActionTransform::replicate() {}

void ActionSetCapturePointState::apply() {}
void ActionSetCapturePointState::replicate() {}

} // namespace Kiv::Solvane
