// Arena actions whose apply and replicate have not been filled yet.
#include "Common/Actions/ArenaActions.h"

namespace Kiv::Solvane {

void ActionArenaAnalyticsGameStart::apply() {}
void ActionArenaAnalyticsGameStart::replicate() {}

void ActionArenaAnalyticsStageStart::apply() {}
void ActionArenaAnalyticsStageStart::replicate() {}

void ActionArenaAnalyticsGameEnd::apply() {}
void ActionArenaAnalyticsGameEnd::replicate() {}

void ActionArenaAnalyticsFlexHexOffered::apply() {}
void ActionArenaAnalyticsFlexHexOffered::replicate() {}

void ActionArenaAnalyticsFlexHexChosen::apply() {}
void ActionArenaAnalyticsFlexHexChosen::replicate() {}

void ActionRequestArenaBiome::apply() {}
void ActionRequestArenaBiome::replicate() {}

} // namespace Kiv::Solvane
