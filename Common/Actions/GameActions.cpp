#include "Common/Actions/GameActions.h"

namespace Kiv::Solvane {

void ActionGameModeCreate::apply() {}
void ActionGameModeCreate::replicate() {}

void ActionSetLoadout::apply() {}
void ActionSetLoadout::replicate() {}

void ActionInitElo::apply() {}
void ActionInitElo::replicate() {}

void ActionTransform::apply() {}
void ActionTransform::replicate() {}

void ActionCaptureCapturePoint::apply() {}
void ActionCaptureCapturePoint::replicate() {}

void ActionSetCapturePointState::apply() {}
void ActionSetCapturePointState::replicate() {}

void ActionAnnounce::apply() {}
void ActionAnnounce::replicate() {}

void ActionCancelAnnouncement::apply() {}
void ActionCancelAnnouncement::replicate() {}

void ActionGamePacket171::apply() {}
void ActionGamePacket171::replicate() {}

void ActionUpdateMatchVisibility::apply() {}
void ActionUpdateMatchVisibility::replicate() {}

void ActionSetPlayerName::apply() {}
void ActionSetPlayerName::replicate() {}

void ActionSetPlayerInfo::apply() {}
void ActionSetPlayerInfo::replicate() {}

void ActionSetPlayerInfoFieldAlt::apply() {}
void ActionSetPlayerInfoFieldAlt::replicate() {}

void ActionSetPlayerStatFieldAlt::apply() {}
void ActionSetPlayerStatFieldAlt::replicate() {}

void ActionGamePing::apply() {}
void ActionGamePing::replicate() {}

void ActionRequestGamePing::apply() {}
void ActionRequestGamePing::replicate() {}

void ActionAwardAssist::apply() {}
void ActionAwardAssist::replicate() {}

void ActionSetAbilityEnabled::apply() {}
void ActionSetAbilityEnabled::replicate() {}

void ActionHeroAccessoryCreate::apply() {}
void ActionHeroAccessoryCreate::replicate() {}

void ActionHUDTimer::apply() {}
void ActionHUDTimer::replicate() {}

void ActionEventScoreboard::apply() {}
void ActionEventScoreboard::replicate() {}

void ActionCloseHUDElement::apply() {}
void ActionCloseHUDElement::replicate() {}

void ActionHighlightHudElement::apply() {}
void ActionHighlightHudElement::replicate() {}

void ActionIncScoreValue::apply() {}
void ActionIncScoreValue::replicate() {}

void ActionControlMusic::apply() {}
void ActionControlMusic::replicate() {}

void ActionAddConquestPoints::apply() {}
void ActionAddConquestPoints::replicate() {}

void ActionGamePacket193::apply() {}
void ActionGamePacket193::replicate() {}

void ActionNarrativeDialog::apply() {}
void ActionNarrativeDialog::replicate() {}

void ActionHUDRewards::apply() {}
void ActionHUDRewards::replicate() {}

void ActionRewardObtained::apply() {}
void ActionRewardObtained::replicate() {}

void ActionSaveGameState::apply() {}

void ActionClearPlayerStats::apply() {}
void ActionClearPlayerStats::replicate() {}

void ActionRewards::apply() {}
void ActionRewards::replicate() {}

void ActionBonusRewards::apply() {}
void ActionBonusRewards::replicate() {}

void ActionGamePacket203::apply() {}
void ActionGamePacket203::replicate() {}


void ActionGamePacket205::apply() {}
void ActionGamePacket205::replicate() {}

void ActionDoubleSelectSuccessful::apply() {}
void ActionDoubleSelectSuccessful::replicate() {}

void ActionGamePacket207::apply() {}
void ActionGamePacket207::replicate() {}

void ActionDisplayQueuedRewards::apply() {}
void ActionDisplayQueuedRewards::replicate() {}

void ActionHUDBossHealth::apply() {}
void ActionHUDBossHealth::replicate() {}

void ActionForceCloseStore::apply() {}
void ActionForceCloseStore::replicate() {}

void ActionPermaUpgradePurchased::apply() {}
void ActionPermaUpgradePurchased::replicate() {}

void ActionArtifactPurchased::apply() {}
void ActionArtifactPurchased::replicate() {}

void ActionChosenArtifact::apply() {}
void ActionChosenArtifact::replicate() {}

void ActionSetSimulationSpeed::apply() {}
void ActionSetSimulationSpeed::replicate() {}

void ActionGamePacket216::apply() {}
void ActionGamePacket216::replicate() {}

void ActionNotifyBecomingHost::apply() {}
void ActionNotifyBecomingHost::replicate() {}

void ActionNarrativeRewardDialog::apply() {}
void ActionNarrativeRewardDialog::replicate() {}

void ActionNarrativePause::apply() {}
void ActionNarrativePause::replicate() {}

void ActionGamePacket221::apply() {}
void ActionGamePacket221::replicate() {}

void ActionMarkCurrencySeen::apply() {}
void ActionMarkCurrencySeen::replicate() {}


void ActionGamePacket224::apply() {}
void ActionGamePacket224::replicate() {}

void ActionNotifyPlayerReady::apply() {}
void ActionNotifyPlayerReady::replicate() {}

void ActionInitFlexHexChoice::apply() {}
void ActionInitFlexHexChoice::replicate() {}

void ActionSelectFlexHexChoice::apply() {}
void ActionSelectFlexHexChoice::replicate() {}

void ActionFlexHexVoteResult::apply() {}
void ActionFlexHexVoteResult::replicate() {}

void ActionGamePacket231::apply() {}
void ActionGamePacket231::replicate() {}

void ActionRequestArenaBiome::apply() {}
void ActionRequestArenaBiome::replicate() {}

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

void ActionLocalActorNote::apply() {}
void ActionLocalActorNote::replicate() {}

void ActionLocalActorLists::apply() {}
void ActionLocalActorLists::replicate() {}

} // namespace Kiv::Solvane
