/*
 * Sets up the rewards screen on the base with flag false.
 */
#include "Client/Views/Store/RewardsMC.h"

namespace Kiv::Solvane {

RewardsMC::RewardsMC() : BaseStoreMCV2(kScreenType, false) {}

} // namespace Kiv::Solvane
