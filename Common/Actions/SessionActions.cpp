// Session actions whose apply and replicate have not been filled yet.
#include "Common/Actions/SessionActions.h"

namespace Kiv::Solvane {

void ActionSaveGameState::apply() {}

void ActionNotifyBecomingHost::apply() {}
void ActionNotifyBecomingHost::replicate() {}

void ActionSetSimulationSpeed::apply() {}
void ActionSetSimulationSpeed::replicate() {}

void ActionUpdateMatchVisibility::apply() {}
void ActionUpdateMatchVisibility::replicate() {}

void ActionPlayMenuRequest::apply() {}
void ActionPlayMenuRequest::replicate() {}

void ActionSelectArenaChallenge::apply() {}
void ActionSelectArenaChallenge::replicate() {}

void ActionHUDBossHealth::apply() {}
void ActionHUDBossHealth::replicate() {}

} // namespace Kiv::Solvane
