// Reward and store actions whose apply and replicate have not been filled
// yet.
#include "Common/Actions/RewardStoreActions.h"

namespace Kiv::Solvane {

void ActionRewards::apply() {}
void ActionRewards::replicate() {}

void ActionRerollRewards::apply() {}
void ActionRerollRewards::replicate() {}

void ActionClaimReward::apply() {}
void ActionClaimReward::replicate() {}

void ActionRewardObtained::apply() {}
void ActionRewardObtained::replicate() {}

void ActionPermaUpgradePurchased::apply() {}
void ActionPermaUpgradePurchased::replicate() {}

void ActionMarkCurrencySeen::apply() {}
void ActionMarkCurrencySeen::replicate() {}

void ActionNotifyPlayerActivity::apply() {}
void ActionNotifyPlayerActivity::replicate() {}

} // namespace Kiv::Solvane
