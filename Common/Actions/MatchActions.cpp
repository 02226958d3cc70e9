// Match actions whose apply and replicate the match rules have not filled
// yet: applied, they change nothing and send nothing.
#include "Common/Actions/MatchActions.h"

namespace Kiv::Solvane {

void ActionGameModeCreate::apply() {}
void ActionGameModeCreate::replicate() {}

void ActionNotifyPlayerReady::apply() {}
void ActionNotifyPlayerReady::replicate() {}

void ActionLinkPlayerActor::apply() {}
void ActionLinkPlayerActor::replicate() {}

void ActionInitElo::apply() {}
void ActionInitElo::replicate() {}

void ActionClearPlayerStats::apply() {}
void ActionClearPlayerStats::replicate() {}

void ActionAwardAssist::apply() {}
void ActionAwardAssist::replicate() {}

void ActionIncScoreValue::apply() {}
void ActionIncScoreValue::replicate() {}

void ActionRequestKillActors::apply() {}
void ActionRequestKillActors::replicate() {}


void ActionAddConquestPoints::apply() {}
void ActionAddConquestPoints::replicate() {}

} // namespace Kiv::Solvane
