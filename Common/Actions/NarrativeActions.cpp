// Narrative actions whose apply and replicate have not been filled yet.
#include "Common/Actions/NarrativeActions.h"

namespace Kiv::Solvane {

void ActionNarrativeDialog::apply() {}
void ActionNarrativeDialog::replicate() {}

void ActionNarrativePause::apply() {}
void ActionNarrativePause::replicate() {}

void ActionNarrativeRewardDialog::apply() {}
void ActionNarrativeRewardDialog::replicate() {}

void ActionStartNearestDialog::apply() {}
void ActionStartNearestDialog::replicate() {}

} // namespace Kiv::Solvane
