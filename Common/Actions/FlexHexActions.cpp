// Flex-hex actions whose apply and replicate have not been filled yet.
#include "Common/Actions/FlexHexActions.h"

namespace Kiv::Solvane {

void ActionInitFlexHexChoice::apply() {}
void ActionInitFlexHexChoice::replicate() {}

void ActionSelectFlexHexChoice::apply() {}
void ActionSelectFlexHexChoice::replicate() {}

void ActionFlexHexVoteResult::apply() {}
void ActionFlexHexVoteResult::replicate() {}

} // namespace Kiv::Solvane
