// Reward, artifact and store actions whose apply and replicate the reward
// rules have not filled yet: applied, they change nothing and send nothing.
#include "Common/Actions/RewardArtifactActions.h"

namespace Kiv::Solvane {

void ActionDisplayQueuedRewards::apply() {}
void ActionDisplayQueuedRewards::replicate() {}

void ActionBonusRewards::apply() {}
void ActionBonusRewards::replicate() {}

void ActionHUDRewards::apply() {}
void ActionHUDRewards::replicate() {}

void ActionDoubleSelectSuccessful::apply() {}
void ActionDoubleSelectSuccessful::replicate() {}

void ActionChosenArtifact::apply() {}
void ActionChosenArtifact::replicate() {}

void ActionArtifactPurchased::apply() {}
void ActionArtifactPurchased::replicate() {}

void ActionLockArtifactCabinet::apply() {}
void ActionLockArtifactCabinet::replicate() {}

void ActionForceCloseStore::apply() {}
void ActionForceCloseStore::replicate() {}

} // namespace Kiv::Solvane
